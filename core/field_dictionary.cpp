/*
 * Turns two built-in tables, one of instrument fields and one of list columns, into the run-time
 * lists SpisDan and SpisKolonok, which the lookups, caption setters and sort comparison then read.
 * ZapolnPolya has to run first, because the lookups find nothing in an empty list. It leaves the
 * columns without a caption from the language table, so NazvKolonok has to follow; UstNazvPolei
 * does the same for the fields, and both can be repeated when the language changes. A field is
 * known by its index and a column by its tag, and tags up to 63 are field numbers. SortMassKolonok
 * works apart from these lists, on the parallel arrays KolonkiTeg and KolonkiPokaz.
 */
#include "core/field_dictionary.h"

#include "core/common.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sort_keys.h"

#include <QDate>
#include <QLocale>
#include <utility>

namespace {

// One row of the field table. The row's position is the field's number, so a row inserted in the
// middle would renumber the ones after it and break the column tags and the fixed range 58..63.
struct OpisPolya {
    const char *nameBD;
    const char *name;    // built-in caption; nullptr for a maintenance slot
    int tekst;           // language line of the caption, -1 none
    uint8_t uprDan;
    // Kind of reference list, searched by PolePoTipu; -1 marks a field without one. The values
    // 0..25 occur once each, so a search by kind has a single answer.
    int tipSpr;
    // Value type: 2 stands on the dates and 3 on costs, limits and weight. Fields with a reference
    // kind have 0, like plain texts, although their column names start with ID_.
    uint8_t tip;
};

// Index = field number. Entries 58..63 take NazvTO(index - 58) as their caption.
const OpisPolya kPolya[kPolei] = {
    {"ID_NS", "Наименование СИ", 72, 3, 0, 0},
    {"ID_TS", "Тип СИ, ИО", 73, 3, 1, 0},
    {"ID_R1", "Резерв 1", 570, 1, 23, 0},
    {"ID_KS", "Код СИ", 74, 3, 2, 0},
    {"ID_GR", "ГосРеестр", 569, 2, 3, 0},
    {"ID_KTS", "Категория СИ", 75, 3, 4, 0},
    {"ID_VI", "Вид измерения", 76, 3, 5, 0},
    {"ID_SP", "Сфера применения", 77, 3, 6, 0},
    {"ID_MU", "Место нахождения", 78, 3, 7, 0},
    {"ID_FR_OTV", "Ответственный", 79, 3, 8, 0},
    {"ID_SS", "Состояние СИ", 80, 3, 9, 0},
    {"PRIM", "Примечание", 81, 1, -1, 0},
    {"ZAV_NOM", "Заводской №", 82, 2, -1, 0},
    {"PASPORT", "Паспорт №", 83, 1, -1, 0},
    {"INV_NOM", "Инвентарный №", 84, 3, -1, 0},
    {"NOMEN_NOM", "Номенклатурный №", 85, 1, -1, 0},
    {"ID_M_IZG", "Изготовитель", 86, 2, 10, 0},
    {"SHTRIH", "Штрих-код", 477, 1, -1, 0},
    {"ID_R3", "Резерв 3", 590, 1, 25, 0},
    {"NACH_STOIM", "Начальная стоимость", 87, 1, -1, 3},
    {"DAT_EXPL", "Дата ввода в эксплуатацию", 88, 1, -1, 2},
    {"DAT_IZG", "Дата изготовления", 89, 1, -1, 2},
    {"DAT_ZAMEN", "Дата замены на новый", 90, 1, -1, 2},
    {"DAT_POV", "Дата последней поверки", 96, 3, -1, 2},
    {"PERIOD", "Период поверки, месяц", 97, 1, -1, 1},
    {"STOIM_POV", "Стоимость поверки", 100, 1, -1, 3},
    {"ID_M_POV", "Место поверки", 101, 3, 15, 0},
    {"ID_VP", "Вид поверки", 102, 3, 16, 0},
    {"ID_MP", "Методика поверки", 103, 3, 17, 0},
    {"ID_FR_POV", "ФИО поверителя", 104, 3, 18, 0},
    {"ID_Z", "Заключение", 105, 3, 19, 0},
    {"N_PROTOKL", "№ протокола", 106, 3, -1, 0},
    {"ID_VK", "Вид клейма", 107, 1, 20, 0},
    {"N_KLEYMA", "№ клейма", 108, 1, -1, 0},
    {"ID_R2", "Резерв 2", 571, 1, 24, 0},
    {"ID_PR", "Причина ремонта", 109, 1, 21, 0},
    {"DAT_REM", "Дата ремонта", 110, 1, -1, 2},
    {"ID_M_REM", "Место ремонта", 111, 1, 22, 0},
    {"STOIM_REM", "Стоимость ремонта", 112, 1, -1, 3},
    {"OPIS_REM", "Краткое описание ремонта", 113, 1, -1, 0},
    {"ID_FOT", "", -1, 1, -1, 1},
    {"CVET", "Особый цвет", 479, 1, -1, 1},
    {"POKAZ", "Отображать", 478, 1, -1, 1},
    {"ID_U", "", -1, 0, -1, 1},
    {"ID_H", "Владелец", 54, 0, -1, 1},
    {"ID_M", "", -1, 0, -1, 1},
    {"PROV_TO", "Проводить ТО", 558, 1, -1, 1},
    {"DAT_IZM", "", -1, 3, -1, 2},
    {"ID_SI", "", -1, 0, -1, 1},
    {"POZ", "", -1, 0, -1, 1},
    {"ID_NP", "Наименование параметра", 91, 3, 11, 0},
    {"N_PREDEL", "Нижний предел", 115, 3, -1, 3},
    {"V_PREDEL", "Верхний предел", 116, 3, -1, 3},
    {"ID_EI", "Ед. изм.", 92, 3, 12, 0},
    {"ID_KT", "Класс точности", 93, 3, 13, 0},
    {"ID_SI", "", -1, 0, -1, 1},
    {"ID_MI", "Металл", 117, 3, 14, 0},
    {"GRAM", "Вес, грамм", 118, 3, -1, 3},
    {"DAT_TO", nullptr, -1, 1, -1, 2},
    {"DAT_TO", nullptr, -1, 1, -1, 2},
    {"DAT_TO", nullptr, -1, 1, -1, 2},
    {"DAT_TO", nullptr, -1, 1, -1, 2},
    {"DAT_TO", nullptr, -1, 1, -1, 2},
    {"DAT_TO", nullptr, -1, 1, -1, 2},
    {"SpisFl", "", -1, 1, -1, 1},
};

// One default column. Its tag, not its position, ties it to a field, so rows can be reordered
// without changing what a column shows.
struct OpisKolonki {
    uint8_t tag;
    int tekst;       // language line of the caption; -1 for the maintenance slots
    // Selects the comparison in SravSortSI: 0 text, 1 and 3 number, 2 date, 4 the measuring limits
    // taken from the record itself.
    uint8_t tip;
    uint8_t virov;
    int widh;
};

const OpisKolonki kKolonki[kKolonokPoUmolch] = {
    {0, 72, 0, 0, 180},   {1, 73, 0, 1, 60},    {2, 570, 0, 1, 60},   {3, 74, 0, 1, 60},
    {4, 569, 0, 1, 60},   {5, 75, 0, 0, 100},   {6, 76, 0, 0, 100},   {7, 77, 0, 0, 100},
    {8, 78, 0, 0, 120},   {9, 79, 0, 1, 100},   {10, 80, 0, 1, 95},   {11, 81, 0, 0, 100},
    {12, 82, 0, 1, 70},   {13, 83, 0, 1, 70},   {14, 84, 0, 1, 70},   {15, 85, 0, 1, 70},
    {16, 86, 0, 0, 130},  {17, 477, 0, 1, 80},  {18, 590, 0, 1, 60},  {19, 87, 3, 2, 60},
    {20, 88, 2, 1, 70},   {21, 89, 2, 1, 70},   {22, 90, 2, 1, 70},   {50, 91, 0, 0, 130},
    {51, 94, 4, 1, 70},   {53, 92, 0, 1, 60},   {54, 93, 0, 1, 60},   {52, 95, 1, 1, 35},
    {23, 96, 2, 1, 70},   {24, 97, 1, 1, 35},   {80, 98, 2, 1, 70},   {81, 99, 1, 1, 50},
    {25, 100, 3, 2, 60},  {26, 101, 0, 0, 130}, {82, 114, 0, 1, 50},  {27, 102, 0, 0, 100},
    {28, 103, 0, 0, 130}, {29, 104, 0, 1, 100}, {30, 105, 0, 1, 80},  {31, 106, 0, 1, 80},
    {32, 107, 0, 0, 130}, {33, 108, 0, 1, 80},  {34, 571, 0, 1, 60},  {35, 109, 0, 0, 130},
    {36, 110, 2, 1, 70},  {37, 111, 0, 0, 130}, {38, 112, 3, 2, 60},  {39, 113, 0, 0, 130},
    {44, 54, 0, 0, 130},  {58, -1, 2, 1, 70},   {59, -1, 2, 1, 70},   {60, -1, 2, 1, 70},
    {61, -1, 2, 1, 70},   {62, -1, 2, 1, 70},   {63, -1, 2, 1, 70},   {83, 552, 2, 1, 110},
    {84, 553, 1, 1, 60},
};



// A missing limit is held as the marker kNetPredelChislo; for sorting it counts as 0, so such an
// instrument stands among those whose limit is zero.
double predelDlyaSort(double v) { return v == kNetPredelChislo ? 0.0 : v; }

// SortKolonka counts from 1 and skips hidden columns. With the second column hidden, the value 2
// gives the third entry of SpisKolonok.
const AListListV *kolonkaSortirovki()
{
    int shown = 0;
    for (const auto &k : SpisKolonok) {
        if (k && k->Chek && ++shown == int(SortKolonka))
            return k.get();
    }
    // Reached when SortKolonka is 0 or exceeds the number of shown columns: the last entry is
    // taken, shown or not. The result is null for an empty list, which the caller has to check.
    return SpisKolonok.empty() ? nullptr : SpisKolonok.back().get();
}

} // namespace

int NomerTekstaPolya(int i)
{
    // A number outside the table gives the same -1 as an entry without a language line.
    if (i < 0 || i >= kPolei)
        return -1;
    return kPolya[i].tekst;
}

int NomerTekstaKolonki(int tag)
{
    for (const OpisKolonki &k : kKolonki)
        if (k.tag == tag)
            return k.tekst;
    return -1;
}

void ZapolnPolya()
{
    // Both lists are emptied first, so a repeated call does not append a second set. It also
    // destroys the old descriptors, so pointers obtained earlier from PoleDan, NaitiPoleBD or
    // PolePoTipu must not be used afterwards.
    SpisDan.clear();
    SpisKolonok.clear();
    for (int i = 0; i < kPolei; ++i) {
        const OpisPolya &o = kPolya[i];
        auto d = std::make_unique<AListDan>();
        d->NameBD = QString::fromLatin1(o.nameBD);
        // Only rows 58..63 have a null name, so NazvTO receives 0..5 here.
        d->Name = o.name ? QString::fromUtf8(o.name) : NazvTO(i - 58);
        d->Upr_Dan = o.uprDan;
        d->TIP_SPR = o.tipSpr;
        d->Tip = o.tip;
        d->SvoiSpr = false;
        d->Nom_Tabl = 0;
        SpisDan.push_back(std::move(d));
    }
    // These marks are set by name through NaitiPoleBD, so they must come after the loop that fills
    // SpisDan. ID_M_POV is in both name lists and gets both marks.
    for (const char *n : {"ID_R1", "ID_MU", "ID_FR_OTV", "ID_R3", "ID_M_POV", "ID_FR_POV", "ID_R2",
                          "ID_M_REM"})
        if (AListDan *d = NaitiPoleBD(QString::fromLatin1(n)))
            d->SvoiSpr = true;
    for (const char *n : {"ID_KTS", "ID_VI", "ID_SP", "ID_M_POV"})
        if (AListDan *d = NaitiPoleBD(QString::fromLatin1(n)))
            d->Nom_Tabl = 1;
    for (const OpisKolonki &o : kKolonki) {
        auto k = std::make_unique<AListListV>();
        k->Chek = true;
        k->tip = o.tip;
        k->Virov = o.virov;
        k->Tag = o.tag;
        k->Widh = o.widh;
        SpisKolonok.push_back(std::move(k));
    }
}

void NazvKolonok()
{
    for (auto &k : SpisKolonok) {
        if (!k)
            continue;
        // The maintenance columns come first because their table line is -1; without this branch
        // they would keep an old caption. Tag 60, for example, takes NazvTO(2).
        if (k->Tag >= 58 && k->Tag <= 63) {
            k->Name = NazvTO(k->Tag - 58);
            continue;
        }
        const int t = NomerTekstaKolonki(k->Tag);
        if (t >= 0)
            k->Name = TekstYaz(t);
    }
}

void UstNazvPolei()
{
    // The smaller of the two sizes is used because i indexes both SpisDan and kPolya.
    const int n = qMin<int>(int(SpisDan.size()), kPolei);
    for (int i = 0; i < n; ++i) {
        if (!SpisDan[i])
            continue;
        if (i >= 58 && i <= 63)
            SpisDan[i]->Name = NazvTO(i - 58);
        else if (kPolya[i].tekst >= 0)
            SpisDan[i]->Name = TekstYaz(kPolya[i].tekst);
    }
}

AListDan *PoleDan(int i)
{
    if (i < 0 || i >= int(SpisDan.size()))
        return nullptr;
    return SpisDan[i].get();
}

// ID_SI and DAT_TO occur more than once in the table. The search stops at the lowest number, so
// ID_SI gives entry 48 and not 55, and DAT_TO gives slot 58; the others are reachable only by
// index.
AListDan *NaitiPoleBD(const QString &nameBD)
{
    for (auto &d : SpisDan)
        if (d && d->NameBD == nameBD)
            return d.get();
    return nullptr;
}

// Compares the caption now in force, so a name kept from before a language change may no longer be
// found. Several entries have an empty caption; after ZapolnPolya an empty name gives 40, the
// first of them.
int IndeksPolya(const QString &name)
{
    for (int i = 0; i < int(SpisDan.size()); ++i)
        if (SpisDan[i] && SpisDan[i]->Name == name)
            return i;
    return -1;
}

AListDan *PolePoTipu(int tipSpr)
{
    // The cast keeps the low eight bits: -1 is compared as 255, and 256 as 0.
    const int b = uint8_t(tipSpr);
    for (auto &d : SpisDan)
        if (d && d->TIP_SPR == b)
            return d.get();
    return nullptr;
}

// Negative puts a before b. The displayed texts are compared first, without regard to case, and
// only differing texts go on to the comparison by column type.
int SravSortSI(const AListSI &a, const AListSI &b)
{
    const AListListV *k = kolonkaSortirovki();
    if (!k)
        return 0;
    const QString ta = TekstPolyaSI(k->Tag, a).toUpper();
    const QString tb = TekstPolyaSI(k->Tag, b).toUpper();
    int r;
    if (ta == tb) {
        // Equal texts fall back to the instrument id, which keeps rows with the same value in a
        // definite order.
        r = SravnFloat(a.ID_SI, b.ID_SI);
    } else {
        switch (k->tip) {
        case 0: r = sravnTekst(ta, tb); break;
        case 1:
        case 3: r = SravnFloat(chisloIliNol(ta), chisloIliNol(tb)); break;
        case 2: r = SravnFloat(dataIliNol(ta), dataIliNol(tb)); break;
        case 4:
            // The column covers both limits, so Sort_Npr chooses the lower or the upper one. The
            // numbers come from the records, not from the displayed text.
            r = Sort_Npr ? SravnFloat(predelDlyaSort(a.N_predel), predelDlyaSort(b.N_predel))
                         : SravnFloat(predelDlyaSort(a.V_predel), predelDlyaSort(b.V_predel));
            break;
        default: r = -1; break;
        }
    }
    // The sign is turned after the id fallback too, so a reversed sort also reverses rows with
    // equal texts.
    return SortIzmObr ? -r : r;
}

// Recursive quicksort in place. For tags 5, 3, 4 the pivot is the middle 3: swapping 5 and 3 gives
// 3, 5, 4, and the second call on positions 1..2 puts 4 before 5.
void SortMassKolonok(int lo, int hi)
{
    const int last = int(KolonkiTeg.size()) - 1;
    // The bounds are cut to the array, so an oversized range is allowed; an empty or one-element
    // array returns at once.
    lo = qMax(lo, 0);
    hi = qMin(hi, last);
    if (hi < 1 || lo >= hi)
        return;
    int i = lo, j = hi;
    const uint8_t mid = KolonkiTeg[hi - (hi - lo) / 2];
    do {
        while (KolonkiTeg[i] < mid)
            ++i;
        while (KolonkiTeg[j] > mid)
            --j;
        if (i <= j) {
            std::swap(KolonkiTeg[i], KolonkiTeg[j]);
            // Each flag moves with its tag, so KolonkiPokaz must be at least as long as
            // KolonkiTeg.
            std::swap(KolonkiPokaz[i], KolonkiPokaz[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (j > lo)
        SortMassKolonok(lo, j);
    if (i < hi)
        SortMassKolonok(i, hi);
}
