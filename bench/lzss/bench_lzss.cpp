// LZSS level 4 against zlib level 6, the two taking turns in one process so that a
// busy machine hurts both alike. The main case is the data file of generated registers
// (the blob the save compresses); sizes are given in instruments.
#include "bench/support/register_gen.h"
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/lzss.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Byte buffer for a hand-made layout: numbers go in with the machine's own byte order and no
// alignment, and b_ is open so that the caller can append raw bytes and take the result.
class Blob {
public:
    void u8(uint8_t v) { b_.append(char(v)); }
    void i32(int32_t v) { b_.append(reinterpret_cast<const char *>(&v), 4); }
    void f64(double v) { b_.append(reinterpret_cast<const char *>(&v), 8); }
    void text(const QString &t)
    {
        // The length prefix counts four bytes per UTF-16 unit and must fit 16 bits, so a text may
        // have at most 16,383 units. ЦСМ has 3 units: prefix 12, 6 bytes of text, then 6 zero
        // bytes.
        const uint16_t n = uint16_t(t.size() * 4);
        b_.append(char(n & 0xFF)).append(char(n >> 8));
        // An empty text is just the two zero bytes of the prefix.
        if (n == 0)
            return;
        b_.append(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
        b_.append(QByteArray(n - t.size() * 2, '\0'));
    }
    QByteArray b_;
};

// The older synthetic case: a blob of its own layout, which zlib finds harder.
QByteArray sinteticheskiiBlob(int instruments)
{
    // The fixed seed gives the same stream of numbers on each run, so sizes can be compared
    // between runs; a draw added in the middle changes the fields after it.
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
        // On average two in three of these ten numbers are 1 to 299 and the rest 0; the upper
        // bound of bounded() is exclusive.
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
            // A slot takes 25 bytes (1 + 4 + 4 + 8 + 8) whether on or not; about one in six is on,
            // which leaves long runs of zeros for the compressors.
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
        // Gives 1 or 2, written ahead of the ranges themselves.
        const int ranges = rng.bounded(1, 3);
        b.i32(ranges);
        for (int r = 0; r < ranges; ++r) {
            // Two numbers are set aside per instrument, so none repeats: i = 5 has 4010 and 4011,
            // i = 6 starts at 4012.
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

// BlobDan takes no argument and works from the global register that PostroitRegistr has just
// built, so it must run before SbrosSostoyaniya; the caller gets the bytes alone.
QByteArray registrBlob(int instruments)
{
    PostroitRegistr(instruments);
    QByteArray blob = BlobDan();
    SbrosSostoyaniya();
    return blob;
}

// Takes a copy, so sorting leaves the caller's turn order alone. An even count averages the middle
// two: 1, 2, 4, 10 give 3. v must not be empty, which main ensures by keeping reps at 1 or more.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Zamery {
    std::vector<double> a, b, ab;   // seconds of each, and the ratio pair by pair
};

// reps turns of a then b.
Zamery poocheredno(int reps, const std::function<void()> &a, const std::function<void()> &b)
{
    Zamery z;
    for (int r = 0; r < reps; ++r) {
        QElapsedTimer t;
        t.start();
        a();
        const double ta = t.nsecsElapsed() / 1e9;
        t.restart();
        b();
        const double tb = t.nsecsElapsed() / 1e9;
        z.a.push_back(ta);
        z.b.push_back(tb);
        // Divided within the turn, so a load that slows both cancels out: 0.30 / 0.25 and 0.60 /
        // 0.50 both give 1.20.
        z.ab.push_back(ta / tb);
    }
    return z;
}

// Times compression first, since the decompression turns unpack what the last compression turn
// left in lz, zb and zlen. The zlib buffers are allocated outside the timing; the LZSS objects are
// made anew in each turn, so their construction counts.
void sravnit(const char *imya, const QByteArray &blob, int reps)
{
    const double mb = blob.size() / 1e6;
    QByteArray lz, back;
    // compressBound is zlib's upper limit for the compressed size, so compress2 can't run out of
    // room.
    QByteArray zb(qsizetype(compressBound(uLong(blob.size()))), Qt::Uninitialized);
    QByteArray zback(blob.size(), Qt::Uninitialized);
    uLongf zlen = 0;
    bool sboi = false;
    const Zamery c = poocheredno(
        reps,
        [&] {
            if (HS_LZSS_Compress().Compress(blob, lz, 4) != 0)
                sboi = true;
        },
        [&] {
            // compress2 reads zlen as the room available and overwrites it with the size produced,
            // so it is set again before each turn.
            zlen = uLongf(zb.size());
            compress2(reinterpret_cast<Bytef *>(zb.data()), &zlen,
                      reinterpret_cast<const Bytef *>(blob.constData()), uLong(blob.size()), 6);
        });
    const Zamery d = poocheredno(
        reps,
        [&] {
            if (HS_LZSS_Uncompress().Uncompress(lz, back) != 0)
                sboi = true;
        },
        [&] {
            uLongf outLen = uLongf(zback.size());
            uncompress(reinterpret_cast<Bytef *>(zback.data()), &outLen,
                       reinterpret_cast<const Bytef *>(zb.constData()), zlen);
        });
    // Checks the buffers as the last turn left them, length and content. A mismatch is printed and
    // the figures still follow.
    if (sboi || back != blob || zback != blob)
        std::printf("ROUND TRIP FAILED\n");
    auto mn = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    auto mx = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("%s: %.1f MB, %d turns each\n", imya, mb, reps);
    // The LZSS/zlib figure is the median of the paired ratios, not the ratio of the two medians:
    // times 1, 2, 9 against 1, 4, 3 give 1.00, while the medians 2 and 3 would give 0.67.
    std::printf("  compress   LZSS 4 %.3f s, zlib 6 %.3f s (medians); LZSS/zlib %.2f (min %.2f, max %.2f)"
                " [goal <= 1.25]\n",
                mediana(c.a), mediana(c.b), mediana(c.ab), mn(c.ab), mx(c.ab));
    std::printf("  decompress LZSS 4 %.3f s, zlib 6 %.3f s (medians); LZSS/zlib %.2f (min %.2f, max %.2f)\n",
                mediana(d.a), mediana(d.b), mediana(d.ab), mn(d.ab), mx(d.ab));
    std::printf("  size       LZSS %.1f %%, zlib %.1f %%\n", 100.0 * lz.size() / blob.size(),
                100.0 * zlen / blob.size());
    // Shows each case as soon as it is done, also when stdout is a pipe or a file and so fully
    // buffered.
    std::fflush(stdout);
}

} // namespace

// bench_lzss [-n TURNS] [--synthetic N] [INSTRUMENTS ...]
// Default: registers of 3,300, 20,000 and 100,000 instruments (3.5, 21 and 107 MB blobs).
int main(int argc, char **argv)
{
    int reps = 5;
    std::vector<int> razmery;
    int sint = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--synthetic") && i + 1 < argc)
            sint = std::atoi(argv[++i]);
        else
            razmery.push_back(std::atoi(argv[i]));
    }
    // The default sizes apply only when nothing was asked for; --synthetic 500 alone runs just the
    // synthetic case.
    if (razmery.empty() && sint == 0)
        razmery = {3300, 20000, 100000};
    ZapolnPolya();
    RolPolz = 4;
    for (int n : razmery) {
        // Lives for one pass of the loop, so the blob of one size is freed before the next is
        // built.
        const QByteArray blob = registrBlob(n);
        const QByteArray imya = "register of " + QByteArray::number(n) + " instruments";
        sravnit(imya.constData(), blob, reps);
    }
    if (sint > 0) {
        const QByteArray imya = "synthetic blob of " + QByteArray::number(sint) + " records";
        sravnit(imya.constData(), sinteticheskiiBlob(sint), reps);
    }
    return 0;
}
