// LZSS level 4 against zlib level 6 on a blob shaped like a data file of a few
// thousand instruments: UTF-16 texts with their byte counts and filler, ids, dates.
#include "core/lzss.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <zlib.h>

#include <cstdio>
#include <functional>

namespace {

class Blob {
public:
    void u8(uint8_t v) { b_.append(char(v)); }
    void i32(int32_t v) { b_.append(reinterpret_cast<const char *>(&v), 4); }
    void f64(double v) { b_.append(reinterpret_cast<const char *>(&v), 8); }
    void text(const QString &t)
    {
        const uint16_t n = uint16_t(t.size() * 4);
        b_.append(char(n & 0xFF)).append(char(n >> 8));
        if (n == 0)
            return;
        b_.append(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
        b_.append(QByteArray(n - t.size() * 2, '\0'));
    }
    QByteArray b_;
};

QByteArray makeBlob(int instruments)
{
    QRandomGenerator rng(2024);
    const QStringList names = {"Манометр показывающий", "Термометр сопротивления", "Весы лабораторные",
                               "Штангенциркуль", "Микрометр гладкий", "Вольтметр цифровой",
                               "Амперметр", "Мегаомметр", "Секундомер механический",
                               "Преобразователь давления", "Расходомер электромагнитный",
                               "Гигрометр психрометрический", "Динамометр", "Калибр-пробка"};
    const QStringList types = {"МП-100", "ТСМ-50М", "ВЛТЭ-500", "ШЦ-I-125", "МК-25", "В7-78/1",
                               "Э59", "ЭСО202/2Г", "СОСпр-2б", "Метран-150", "ПРЭМ-50", "ВИТ-2"};
    const QStringList places = {"Цех №1", "Цех №2", "Котельная", "Лаборатория ОТК", "Склад",
                                "Участок сборки", "Энергоцех", "Административный корпус"};
    const QStringList people = {"Иванов И.И.", "Петров П.П.", "Сидорова А.В.", "Кузнецов С.Н.",
                                "Смирнова Е.А.", "Попов Д.М."};
    const QStringList units = {"МПа", "°C", "г", "мм", "В", "А", "МОм", "с", "м³/ч", "%", "Н"};
    const QStringList states = {"В эксплуатации", "На поверке", "В ремонте", "Списан", "Резерв"};
    Blob b;
    b.u8(5);
    b.u8(4);
    b.b_.append("2.3n");
    b.i32(instruments);
    for (int i = 0; i < instruments; ++i) {
        b.i32(1000 + 3 * i);
        b.f64(44000 + rng.bounded(2000) + rng.generateDouble());
        b.f64(45000 + rng.bounded(600) + rng.generateDouble());
        b.i32(0);
        b.text(QString::number(rng.bounded(1, 40)) + "-PC");
        b.i32(rng.bounded(1, 6));
        for (int k = 0; k < 10; ++k)
            b.i32(rng.bounded(3) ? rng.bounded(1, 300) : 0);
        b.text(rng.bounded(4) == 0 ? "Прибор " + names[rng.bounded(names.size())].toLower() : QString());
        b.i32(1);
        b.i32(rng.bounded(1, 500));
        b.f64(rng.bounded(4) ? 0.0 : rng.bounded(100) * 1.0);
        b.f64(rng.bounded(2) ? 10.0 * rng.bounded(1, 100) : 1.6);
        b.i32(rng.bounded(1, 30));
        b.text(units[rng.bounded(units.size())]);
        b.text(QString::number(rng.bounded(1, 5)) + "," + QString::number(rng.bounded(10)));
        b.text(QString::number(rng.bounded(100000, 999999)));
        b.text(rng.bounded(2) ? "ПС-" + QString::number(rng.bounded(10000)) : QString());
        b.text(rng.bounded(3) ? QString::number(rng.bounded(1000)).rightJustified(6, '0') : QString());
        b.text(QString());
        b.i32(rng.bounded(1, 50));
        for (int k = 0; k < 3; ++k)
            b.i32(38000 + rng.bounded(8000));
        b.f64(rng.bounded(50000) / 10.0);
        b.i32(44000 + rng.bounded(2000));
        b.i32(QList<int>{6, 12, 12, 24, 36}[rng.bounded(5)]);
        b.f64(rng.bounded(3000) / 10.0);
        for (int k = 0; k < 5; ++k)
            b.i32(rng.bounded(0, 40));
        b.text("№ " + QString::number(rng.bounded(100000)) + "/" + QString::number(rng.bounded(20, 26)));
        b.i32(rng.bounded(5));
        b.text(rng.bounded(2) ? QString::number(rng.bounded(1000)) : QString());
        b.i32(rng.bounded(5));
        b.i32(0);
        b.i32(0);
        b.f64(0);
        b.text(rng.bounded(5) == 0 ? "Замена " + types[rng.bounded(types.size())] : QString());
        for (int k = 0; k < 6; ++k) {
            const bool on = rng.bounded(6) == 0;
            b.u8(on);
            b.i32(on ? 44000 + rng.bounded(2000) : 0);
            b.i32(on ? 12 : 0);
            b.f64(0);
            b.f64(0);
        }
        b.text(names[rng.bounded(names.size())]);
        b.text(types[rng.bounded(types.size())]);
        b.text(places[rng.bounded(places.size())]);
        b.text(people[rng.bounded(people.size())]);
        b.text(states[rng.bounded(states.size())]);
        b.text(rng.bounded(3) == 0 ? "ФГУП \"ВНИИМС\"" : "ЦСМ");
        const int ranges = rng.bounded(1, 3);
        b.i32(ranges);
        for (int r = 0; r < ranges; ++r) {
            b.i32(4000 + i * 2 + r);
            b.f64(0);
            b.f64(QList<double>{1.6, 2.5, 6, 10, 25, 100, 250}[rng.bounded(7)]);
            b.text(units[rng.bounded(units.size())]);
            b.text(QString::number(rng.bounded(1, 5)) + "," + QString::number(rng.bounded(10)));
        }
        b.i32(0);
        b.i32(0);
    }
    b.u8(5);
    return b.b_;
}

// Best of reps, the two contenders taking turns so that a busy machine hurts both alike.
void bestOfBoth(int reps, const std::function<void()> &a, const std::function<void()> &b, double *ta, double *tb)
{
    *ta = *tb = 1e9;
    for (int r = 0; r < reps; ++r) {
        QElapsedTimer t;
        t.start();
        a();
        *ta = std::min(*ta, t.nsecsElapsed() / 1e9);
        t.restart();
        b();
        *tb = std::min(*tb, t.nsecsElapsed() / 1e9);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int instruments = argc > 1 ? std::atoi(argv[1]) : 4000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
    const QByteArray blob = makeBlob(instruments);
    const double mb = blob.size() / 1e6;

    QByteArray lz, back;
    QByteArray zb(qsizetype(compressBound(uLong(blob.size()))), Qt::Uninitialized);
    QByteArray zback(blob.size(), Qt::Uninitialized);
    uLongf zlen = 0;
    double tLzC, tZC, tLzD, tZD;
    bestOfBoth(
        reps,
        [&] {
            if (HS_LZSS_Compress().Compress(blob, lz, 4) != 0)
                std::printf("LZSS compression failed\n");
        },
        [&] {
            zlen = uLongf(zb.size());
            compress2(reinterpret_cast<Bytef *>(zb.data()), &zlen,
                      reinterpret_cast<const Bytef *>(blob.constData()), uLong(blob.size()), 6);
        },
        &tLzC, &tZC);
    bestOfBoth(
        reps * 4,
        [&] {
            if (HS_LZSS_Uncompress().Uncompress(lz, back) != 0)
                std::printf("LZSS decompression failed\n");
        },
        [&] {
            uLongf outLen = uLongf(zback.size());
            uncompress(reinterpret_cast<Bytef *>(zback.data()), &outLen,
                       reinterpret_cast<const Bytef *>(zb.constData()), zlen);
        },
        &tLzD, &tZD);
    if (back != blob)
        std::printf("LZSS round trip differs\n");
    if (zback != blob)
        std::printf("zlib round trip differs\n");

    std::printf("blob: %d instruments, %lld bytes\n", instruments, (long long)blob.size());
    std::printf("LZSS level 4 : compress %7.1f MB/s, decompress %7.1f MB/s, size %lld (%.1f%%)\n",
                mb / tLzC, mb / tLzD, (long long)lz.size(), 100.0 * lz.size() / blob.size());
    std::printf("zlib level 6 : compress %7.1f MB/s, decompress %7.1f MB/s, size %lld (%.1f%%)\n",
                mb / tZC, mb / tZD, (long long)zlen, 100.0 * zlen / blob.size());
    std::printf("LZSS/zlib time: compress %.2f (goal <= 1.50), decompress %.2f (goal <= 1.00)\n",
                tLzC / tZC, tLzD / tZD);
    return 0;
}
