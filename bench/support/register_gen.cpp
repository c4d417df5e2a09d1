/*
 * Fills the shared lists with synthetic records for benchmarks to work on. Reference entries are
 * built first and their ids collected, then the owners, then the instruments, because an
 * instrument draws its references from those ids and copies its owner's short name and e-mail from
 * the owner list. The random choices come from one generator with a fixed seed, so a draw that is
 * added, removed or moved changes the values drawn after it. The lists are appended to and not
 * cleared, so they must be empty on entry.
 */
#include "bench/support/register_gen.h"

#include "core/app_state.h"
#include "core/records.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// The order and length of these lists shape the output: ids are handed out in list order, and the
// length sets the range of the random pick. One more name here shifts the id of each entry in the
// lists built later.
const QStringList kNaim = {"Манометр показывающий", "Термометр сопротивления", "Весы лабораторные",
                           "Штангенциркуль", "Микрометр гладкий", "Вольтметр цифровой", "Амперметр",
                           "Мегаомметр", "Секундомер механический", "Преобразователь давления",
                           "Расходомер электромагнитный", "Гигрометр психрометрический", "Динамометр",
                           "Калибр-пробка"};
const QStringList kTip = {"МП-100", "ТСМ-50М", "ВЛТЭ-500", "ШЦ-I-125", "МК-25", "В7-78/1",
                          "Э59", "ЭСО202/2Г", "СОСпр-2б", "Метран-150", "ПРЭМ-50", "ВИТ-2"};
const QStringList kMesta = {"Цех №1", "Цех №2", "Котельная", "Лаборатория ОТК", "Склад",
                            "Участок сборки", "Энергоцех", "Административный корпус"};
const QStringList kLyudi = {"Иванов И.И.", "Петров П.П.", "Сидорова А.В.", "Кузнецов С.Н.",
                            "Смирнова Е.А.", "Попов Д.М."};
const QStringList kEdinicy = {"МПа", "°C", "г", "мм", "В", "А", "МОм", "с", "м³/ч", "%", "Н"};
const QStringList kSost = {"В эксплуатации", "На поверке", "В ремонте", "Списан", "Резерв"};

// Ownership passes to SpisSpr. The type number is narrowed to uint8_t, so it must stay within 0 to
// 255.
void dobavitSpr(int id, int tip, const QString &name)
{
    auto e = std::make_unique<AListSpr>();
    e->ID = id;
    e->tip = uint8_t(tip);
    e->NAME = name;
    SpisSpr.push_back(std::move(e));
}

} // namespace

// A register shaped like a real one: shared reference entries, a few dozen owners, and
// instruments with two ranges, a metal, a document and maintenance slots each.
void PostroitRegistr(int n)
{
    QRandomGenerator rng(2024);
    // One counter runs through all the reference lists in steps of 3, so an id is unique across
    // types. The 14 names take 3 to 42 and the first entry of kTip gets 45.
    int id = 3;
    auto spisok = [&](int tip, const QStringList &imena) {
        std::vector<int> ids;
        for (const QString &s : imena) {
            dobavitSpr(id, tip, s);
            ids.push_back(id);
            id += 3;
        }
        return ids;
    };
    const auto naim = spisok(0, kNaim), tip = spisok(1, kTip), mesta = spisok(7, kMesta),
               lyudi = spisok(8, kLyudi), sost = spisok(9, kSost), ed = spisok(12, kEdinicy);
    const auto metally = spisok(14, {"Золото", "Серебро", "Платина", "Палладий"});
    const auto param = spisok(11, {"Давление", "Температура", "Масса", "Длина", "Напряжение"});
    for (int i = 0; i < 40; ++i) {
        auto h = std::make_unique<AListHozn>();
        h->ID_H = i + 1;
        h->KratNn = QStringLiteral("ООО \"Предприятие %1\"").arg(i);
        h->PolnNn = QStringLiteral("Общество с ограниченной ответственностью \"Предприятие %1\"").arg(i);
        h->Adres = QStringLiteral("г. Москва, ул. Заводская, д. %1").arg(i + 1);
        h->Email = QStringLiteral("info%1@example.ru").arg(i);
        h->INN = QString::number(7700000000LL + i);
        SpisHozn.push_back(std::move(h));
    }
    // The list must not be empty; the shortest one used here, the metals, has four ids.
    auto pick = [&](const std::vector<int> &v) { return v[size_t(rng.bounded(int(v.size())))]; };
    // n must not be negative: converted to size_t it would become huge and reserve would throw.
    SpisSI.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<AListSI>();
        // Runs before the assignments, so that the values set below are the ones that remain.
        NovSI(*r, false);
        r->ID_SI = 3 * i + 3;
        r->DAT_SOZD = 43000 + rng.bounded(3000) + rng.generateDouble();
        r->DAT_IZM = 44000 + rng.bounded(2000) + rng.generateDouble();
        r->COMP = QStringLiteral("PC-%1").arg(rng.bounded(1, 40));
        r->ID_U = 5;
        // The upper bound is exclusive, giving 1 to 40. Owner ID_H sits at index ID_H - 1, which
        // holds only when SpisHozn was empty at the start.
        r->ID_H = rng.bounded(1, 41);
        r->NmHoz = SpisHozn[size_t(r->ID_H - 1)]->KratNn;
        r->EmHoz = SpisHozn[size_t(r->ID_H - 1)]->Email;
        r->ID_NS = pick(naim);
        r->ID_TS = pick(tip);
        r->ID_MU = pick(mesta);
        r->ID_FR_OTV = pick(lyudi);
        r->ID_SS = pick(sost);
        r->PRIM = rng.bounded(3) == 0 ? QStringLiteral("Прибор установлен на линии %1, проверить крепление")
                                            .arg(rng.bounded(1, 20))
                                      : QString();
        for (int k = 0; k < 2; ++k) {
            AListIzmer d;
            // Two ids per instrument without gaps: i = 0 gives 1 and 2, i = 1 gives 3 and 4.
            d.ID_IS = 2 * i + k + 1;
            d.ID_SI = r->ID_SI;
            d.POZ = k;
            d.ID_NP = pick(param);
            d.N_PREDEL = k == 0 ? 0.0 : -40.0 * rng.bounded(3);
            d.V_PREDEL = QList<double>{1.6, 2.5, 6, 10, 25, 100, 250}[rng.bounded(7)];
            d.ID_EI = pick(ed);
            d.NAME_KT = QString::number(rng.bounded(1, 5)) + "," + QString::number(rng.bounded(10));
            r->Izmer.push_back(d);
        }
        AListMetl m;
        m.ID_MT = i + 1;
        m.ID_SI = r->ID_SI;
        m.ID_MI = pick(metally);
        m.GRAM = rng.bounded(1000) / 1000.0;
        r->Metl.push_back(m);
        r->ZAV_NOM = QString::number(rng.bounded(100000, 999999));
        r->PASPORT = rng.bounded(2) ? QStringLiteral("ПС-%1").arg(rng.bounded(10000)) : QString();
        // Padded with zeros to six characters, so 42 becomes 000042.
        r->INV_NOM = QString::number(rng.bounded(1000)).rightJustified(6, '0');
        r->DAT_IZG = 38000 + rng.bounded(8000);
        r->DAT_EXPL = r->DAT_IZG + rng.bounded(300);
        r->NACH_STOIM = rng.bounded(50000) / 10.0;
        r->DAT_POV = 44000 + rng.bounded(2000);
        // 12 is listed twice and so comes up in two draws out of five.
        r->PERIOD = QList<int>{6, 12, 12, 24, 36}[rng.bounded(5)];
        r->STOIM_POV = rng.bounded(3000) / 10.0;
        r->N_PROTOKL = QStringLiteral("№ %1/%2").arg(rng.bounded(100000)).arg(rng.bounded(20, 26));
        r->N_KLEYMA = QString::number(rng.bounded(1000));
        r->PROV_TO = true;
        // Slots 0 and 1 are in use with a date and a period; the other four are zeroed.
        for (int k = 0; k < 6; ++k) {
            r->ISP_TO[k] = k < 2;
            r->DAT_TO[k] = k < 2 ? 44000 + rng.bounded(2000) : 0;
            r->PER_TO[k] = k < 2 ? 12 : 0;
        }
        AListSpisFl f;
        f.ID_FL = i + 1;
        f.DATAFL = 44000 + rng.generateDouble();
        // Uses the ZAV_NOM drawn above, so that assignment has to come first.
        f.NAME = QStringLiteral("Паспорт %1.pdf").arg(r->ZAV_NOM);
        f.SIZE = rng.bounded(10000, 2000000);
        f.OPIS = QStringLiteral("Скан паспорта");
        f.NameVR = QStringLiteral("doc_%1.pdf").arg(i);
        r->SpisFl.push_back(f);
        r->Strih = QString::number(4600000000000LL + i);
        SpisSI.push_back(std::move(r));
    }
}
