/*
 * Checks the table of instrument fields, the column layout built beside it, the captions both take
 * from the language table, the record comparison used for sorting, and the range sort of the
 * column arrays. All of these work on global state: init() rebuilds the field and column lists and
 * resets the sort settings, then a test changes what it needs and reads the result. A sort test
 * must first choose a column through sortBy(), because SravSortSI() takes the column and direction
 * from globals and not from its arguments. Expected numbers are written out as literals, so a
 * change to the dictionary or the layout has to be repeated here.
 */
#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"

#include <QDate>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <set>

namespace {

// Matches by address, not by content, so two entries with the same NameBD stay distinct. A null
// result from a lookup comes back as -1.
int idx(const AListDan *d)
{
    for (int i = 0; i < int(SpisDan.size()); ++i)
        if (SpisDan[i].get() == d)
            return i;
    return -1;
}

// Sets just the id and the name; a test that compares another column fills that field itself.
AListSI si(int id, const QString &name)
{
    AListSI r;
    r.ID_SI = id;
    r.Naim_SI = name;
    return r;
}

// Day number counted from 30.12.1899: 31.12.1899 gives 1 and 01.05.2024 gives 45413.
int den(int y, int m, int d) { return int(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

// Sorts by the column at position `pos` (1-based among shown columns).
void sortBy(int pos, bool desc = false)
{
    // The position is narrowed to a byte, so a -1 from shownPosOfTag() would become 255 and point
    // past the shown columns.
    SortKolonka = uint8_t(pos);
    SortIzmObr = desc ? 1 : 0;
}

// Turns a tag into the position sortBy() expects. In the default layout tag 20 has 20 entries
// before it and gives 21; tag 51 stands at index 24 and gives 25. For a hidden entry the result is
// the position of the last shown one before it.
int shownPosOfTag(int tag)
{
    int n = 0;
    for (const auto &k : SpisKolonok) {
        if (k->Chek)
            ++n;
        if (k->Tag == tag)
            return n;
    }
    return -1;
}

} // namespace

class TestFieldDictionary : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and each data row. Tests overwrite captions, hide
    // or clear columns and swap the language table, so without the rebuild a result would depend
    // on which test ran earlier.
    void init()
    {
        SbrosSostoyaniya();
        SbrosYazyka();
        SortKolonka = 1;
        SortIzmObr = 0;
        Sort_Npr = 0;
        ZapolnPolya();
    }

    void dictionaryLookups()
    {
        QCOMPARE(int(SpisDan.size()), 65);
        QCOMPARE(PoleDan(47)->NameBD, QStringLiteral("DAT_IZM"));
        QCOMPARE(PoleDan(47)->Upr_Dan, uint8_t(3));
        QCOMPARE(PoleDan(47)->Tip, uint8_t(2));
        // Valid indices are 0 to 64; one past the end and a negative index both give null.
        QVERIFY(PoleDan(65) == nullptr);
        QVERIFY(PoleDan(-1) == nullptr);
        // ID_SI is also the name of entry 55, and DAT_TO that of entry 63, so 48 and 58 show that
        // the first match wins. The lower-case lookup below shows that case matters.
        QCOMPARE(idx(NaitiPoleBD("ID_SI")), 48);
        QCOMPARE(idx(NaitiPoleBD("DAT_TO")), 58);
        QVERIFY(NaitiPoleBD("id_si") == nullptr);
        QCOMPARE(idx(PolePoTipu(14)), 56);
        QCOMPARE(idx(PolePoTipu(11)), 50);
        QVERIFY(PolePoTipu(26) == nullptr);
        QVERIFY(PolePoTipu(-1) == nullptr);   // 255 as a byte: no kind
        // The kind is cut to its low byte: 270 becomes 14 and finds the same entry as
        // PolePoTipu(14).
        QCOMPARE(idx(PolePoTipu(256 + 14)), 56);
        QCOMPARE(IndeksPolya(QStringLiteral("Металл")), 56);
        QCOMPARE(IndeksPolya(QStringLiteral("нет такого")), -1);
        QCOMPARE(IndeksPolya(QString()), 40);   // the first captionless entry
    }

    // Row names repeat the index, so a failure report points at the entry. Column names and types
    // must match the QFETCH lines of dictionaryEntries().
    void dictionaryEntries_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<QString>("nameBD");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("upr");
        QTest::addColumn<int>("tipSpr");
        QTest::addColumn<int>("tip");
        QTest::newRow("0") << 0 << "ID_NS" << "Наименование СИ" << 3 << 0 << 0;
        QTest::newRow("4") << 4 << "ID_GR" << "ГосРеестр" << 2 << 3 << 0;
        QTest::newRow("12") << 12 << "ZAV_NOM" << "Заводской №" << 2 << -1 << 0;
        QTest::newRow("19") << 19 << "NACH_STOIM" << "Начальная стоимость" << 1 << -1 << 3;
        QTest::newRow("24") << 24 << "PERIOD" << "Период поверки, месяц" << 1 << -1 << 1;
        QTest::newRow("33") << 33 << "N_KLEYMA" << "№ клейма" << 1 << -1 << 0;
        QTest::newRow("40") << 40 << "ID_FOT" << "" << 1 << -1 << 1;
        QTest::newRow("44") << 44 << "ID_H" << "Владелец" << 0 << -1 << 1;
        QTest::newRow("53") << 53 << "ID_EI" << "Ед. изм." << 3 << 12 << 0;
        QTest::newRow("55") << 55 << "ID_SI" << "" << 0 << -1 << 1;
        QTest::newRow("57") << 57 << "GRAM" << "Вес, грамм" << 3 << -1 << 3;
        QTest::newRow("63") << 63 << "DAT_TO" << "ТО - 5" << 1 << -1 << 2;
        QTest::newRow("64") << 64 << "SpisFl" << "" << 1 << -1 << 1;
    }
    void dictionaryEntries()
    {
        QFETCH(int, i);
        QFETCH(QString, nameBD);
        QFETCH(QString, name);
        QFETCH(int, upr);
        QFETCH(int, tipSpr);
        QFETCH(int, tip);
        // Used without a null check, so a new row must keep its index within 0 to 64.
        const AListDan *d = PoleDan(i);
        QCOMPARE(d->NameBD, nameBD);
        QCOMPARE(d->Name, name);
        QCOMPARE(int(d->Upr_Dan), upr);
        QCOMPARE(d->TIP_SPR, tipSpr);
        QCOMPARE(int(d->Tip), tip);
    }

    void dictionaryInvariants()
    {
        // Every reference kind 0..25 supplies exactly one field.
        for (int k = 0; k <= 25; ++k) {
            int n = 0;
            for (const auto &d : SpisDan)
                n += d->TIP_SPR == k;
            // Carries k in the message, since a bare failure inside the loop would not tell which
            // kind is missing or doubled.
            QVERIFY2(n == 1, qPrintable(QString::number(k)));
        }
        std::set<int> svoi, nom;
        for (int i = 0; i < 65; ++i) {
            if (SpisDan[i]->SvoiSpr)
                svoi.insert(i);
            if (SpisDan[i]->Nom_Tabl)
                nom.insert(i);
            // A field that takes its values from a reference list is a text field.
            if (SpisDan[i]->TIP_SPR >= 0)
                QCOMPARE(int(SpisDan[i]->Tip), 0);
        }
        // The parentheses around the set keep the commas in its braces from being read as separate
        // macro arguments.
        QCOMPARE(svoi, (std::set<int>{2, 8, 9, 18, 26, 29, 34, 37}));
        QCOMPARE(nom, (std::set<int>{5, 6, 7, 26}));
        // Building again starts afresh.
        SpisDan[0]->Name = QStringLiteral("x");
        // If the lists were appended to instead of rebuilt, the sizes below would be 130 and 114,
        // and entry 0 would still be called "x".
        ZapolnPolya();
        QCOMPARE(int(SpisDan.size()), 65);
        QCOMPARE(int(SpisKolonok.size()), 57);
        QCOMPARE(SpisDan[0]->Name, QStringLiteral("Наименование СИ"));
    }

    void captionsFollowLanguage()
    {
        // The built-in caption and the language line agree for Russian, but for
        // the stamp number, whose built-in caption differs from text 108.
        QCOMPARE(SpisDan[33]->Name, QStringLiteral("№ клейма"));
        QCOMPARE(TekstYaz(108), QStringLiteral("Клеймо №"));
        // Stops before entry 58, whose caption is text 544 with a counter added and so cannot
        // equal a single language line.
        for (int i = 0; i < 58; ++i) {
            const int t = NomerTekstaPolya(i);
            if (i == 33)
                continue;
            // A negative text number marks a field without a caption, which must then be empty.
            if (t >= 0)
                QCOMPARE(SpisDan[i]->Name, TekstYaz(t));
            else
                QVERIFY(SpisDan[i]->Name.isEmpty());
        }
        QStringList t = VstroennayaTablica(0);
        // Every line from 1 on is replaced by its own number, so a caption of L72 proves that text
        // 72 was used.
        for (int i = 1; i < t.size(); ++i)
            t[i] = QStringLiteral("L%1").arg(i);
        UstTablicu(t);
        UstNazvPolei();
        QCOMPARE(SpisDan[0]->Name, QStringLiteral("L72"));
        QCOMPARE(SpisDan[44]->Name, QStringLiteral("L54"));
        QCOMPARE(SpisDan[46]->Name, QStringLiteral("L558"));
        // Once captions are taken from the table, entry 33 follows text 108 like the others, and
        // its different built-in caption is gone.
        QCOMPARE(SpisDan[33]->Name, QStringLiteral("L108"));
        QCOMPARE(SpisDan[58]->Name, QStringLiteral("L544 - 0"));
        QVERIFY(SpisDan[40]->Name.isEmpty());
        QVERIFY(SpisDan[64]->Name.isEmpty());
    }

    void defaultLayout()
    {
        QCOMPARE(int(SpisKolonok.size()), 57);
        // Tags in display order, which is not numeric order: 50 to 54 stand between 22 and 23,
        // with 52 after 54.
        const std::vector<int> tags = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                       15, 16, 17, 18, 19, 20, 21, 22, 50, 51, 53, 54, 52, 23, 24,
                                       80, 81, 25, 26, 82, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                       37, 38, 39, 44, 58, 59, 60, 61, 62, 63, 83, 84};
        int width = 0;
        for (int i = 0; i < 57; ++i) {
            QCOMPARE(int(SpisKolonok[i]->Tag), tags[i]);
            QVERIFY(SpisKolonok[i]->Chek);
            width += SpisKolonok[i]->Widh;
        }
        // The total guards all 57 widths at once; a few are checked singly below.
        QCOMPARE(width, 4775);
        // Gives null for an absent tag. The calls below dereference the result directly, relying
        // on the tag comparison above having passed.
        auto col = [](int tag) {
            for (const auto &k : SpisKolonok)
                if (k->Tag == tag)
                    return k.get();
            return static_cast<AListListV *>(nullptr);
        };
        QCOMPARE(int(col(0)->Widh), 180);
        QCOMPARE(int(col(51)->tip), 4);
        QCOMPARE(int(col(19)->tip), 3);
        QCOMPARE(int(col(19)->Virov), 2);
        QCOMPARE(int(col(52)->tip), 1);
        QCOMPARE(int(col(52)->Widh), 35);
        QCOMPARE(int(col(83)->tip), 2);
        QCOMPARE(int(col(83)->Widh), 110);
        QCOMPARE(int(col(10)->Widh), 95);
        QCOMPARE(int(col(5)->Virov), 0);
    }

    void columnCaptions()
    {
        NazvKolonok();
        QCOMPARE(SpisKolonok[0]->Name, QStringLiteral("Наименование СИ"));
        QCOMPARE(SpisKolonok[24]->Name, QStringLiteral("Пределы"));
        QCOMPARE(SpisKolonok[27]->Name, QStringLiteral("Количество измерений"));
        QCOMPARE(SpisKolonok[41]->Name, QStringLiteral("Клеймо №"));
        QCOMPARE(SpisKolonok[49]->Name, QStringLiteral("ТО - 0"));
        QCOMPARE(SpisKolonok[54]->Name, QStringLiteral("ТО - 5"));
        QCOMPARE(SpisKolonok[56]->Name, QStringLiteral("До ТО осталось, день"));

        // A stored layout entry whose tag has no caption text keeps its name.
        auto extra = std::make_unique<AListListV>();
        // Tag 45 is not in the default layout, so this entry can come only from here.
        extra->Tag = 45;
        extra->Name = QStringLiteral("stored");
        SpisKolonok.push_back(std::move(extra));
        QStringList t = VstroennayaTablica(0);
        for (int i = 1; i < t.size(); ++i)
            t[i] = QStringLiteral("L%1").arg(i);
        UstTablicu(t);
        NazvKolonok();
        QCOMPARE(SpisKolonok[0]->Name, QStringLiteral("L72"));
        QCOMPARE(SpisKolonok[30]->Name, QStringLiteral("L98"));
        QCOMPARE(SpisKolonok[50]->Name, QStringLiteral("L544 - 1"));
        QCOMPARE(SpisKolonok.back()->Name, QStringLiteral("stored"));
    }

    void sortEqualTextsByIdAndDirection()
    {
        sortBy(1);
        const AListSI a = si(10, QStringLiteral("вольтметр")), b = si(20, QStringLiteral("ВОЛЬТМЕТР"));
        // The names differ only in case and count as equal, so the ids decide: 10 before 20 gives
        // -5, the swapped pair gives 3, and descending order turns -5 into 5.
        QCOMPARE(SravSortSI(a, b), -5);
        QCOMPARE(SravSortSI(b, a), 3);
        QCOMPARE(SravSortSI(a, a), 0);
        sortBy(1, true);
        QCOMPARE(SravSortSI(a, b), 5);
        // Text order: the difference of the first differing characters.
        sortBy(1);
        const AListSI c = si(1, QStringLiteral("Abc")), d = si(2, QStringLiteral("abd"));
        // Case is folded first, otherwise 'A' against 'a' would decide. The result -1 comes from
        // the third letter; a decision by id would have given -5.
        QCOMPARE(SravSortSI(c, d), int('C') - int('D'));
        QVERIFY(SravSortSI(si(1, QStringLiteral("Ампер")), si(2, QStringLiteral("Ампер2"))) < 0);
    }

    void sortByDateNumberAndLimits()
    {
        // Date column: an empty date converts to 0 and sorts first.
        sortBy(shownPosOfTag(20));
        AListSI a = si(1, {}), b = si(2, {});
        b.DAT_EXPL = den(2024, 5, 1);
        QCOMPARE(SravSortSI(a, b), -5);
        a.DAT_EXPL = den(2025, 1, 1);
        // Here the larger id holds the earlier date, so 3 can come only from the dates; the ids
        // would give -5.
        QCOMPARE(SravSortSI(a, b), 3);

        // Date at the head of a longer text (the nearest maintenance column).
        sortBy(shownPosOfTag(83));
        // 5 March against 28 February: ordering by day of the month would put them the other way
        // round.
        a.DAT_BlizTO = den(2026, 3, 5);
        b.DAT_BlizTO = den(2026, 2, 28);
        QCOMPARE(SravSortSI(a, b), 3);

        // Number column with a comma decimal.
        sortBy(shownPosOfTag(19));
        // As text "12" would come before "3"; compared as numbers 12.5 is larger and gives 3.
        a.NACH_STOIM = 12.5;
        b.NACH_STOIM = 3;
        QCOMPARE(SravSortSI(a, b), 3);

        // Limits: a limit not set counts as 0; no fall-back to the id for different texts.
        sortBy(shownPosOfTag(51));
        // Selects the limit to compare. With 1 it is N_predel, where unset and 0 tie and give 0;
        // with 0 it is V_predel, where 5 against 10 gives -5.
        Sort_Npr = 1;
        a = si(1, {});
        b = si(2, {});
        a.Nam_Parm = QStringLiteral("не задано");
        b.Nam_Parm = QStringLiteral("0 .. 10");
        a.N_predel = kNetPredelChislo;
        b.N_predel = 0;
        a.V_predel = 5;
        b.V_predel = 10;
        QCOMPARE(SravSortSI(a, b), 0);
        Sort_Npr = 0;
        QCOMPARE(SravSortSI(a, b), -5);
        // Equal texts: the id decides.
        b.Nam_Parm = a.Nam_Parm;
        QCOMPARE(SravSortSI(a, b), -5);
    }

    void sortColumnCountsShownEntries()
    {
        // With the first column hidden, position 1 is the type column (stub: PRIM).
        SpisKolonok[0]->Chek = false;
        sortBy(1);
        // The names are in reverse order, so a negative result shows that PRIM was compared and
        // not the hidden name column.
        AListSI a = si(1, QStringLiteral("Б")), b = si(2, QStringLiteral("А"));
        a.PRIM = QStringLiteral("a");
        b.PRIM = QStringLiteral("b");
        QVERIFY(SravSortSI(a, b) < 0);
        // Past the shown columns: the last entry (tag 84, a number column) decides.
        sortBy(200);
        // As numbers 7 is below 12, giving -5; as text "7" would come after "12".
        a.PRIM = QStringLiteral("7");
        b.PRIM = QStringLiteral("12");
        QCOMPARE(SravSortSI(a, b), -5);
        // No layout at all: nothing to compare by.
        SpisKolonok.clear();
        QCOMPARE(SravSortSI(a, b), 0);
    }

    void unknownSortKind()
    {
        SpisKolonok[0]->tip = 9;
        sortBy(1);
        // A tip outside the known kinds still yields an order: different texts give -1, which is
        // also the distance from 'A' to 'B', and equal texts fall back to the ids.
        QCOMPARE(SravSortSI(si(1, QStringLiteral("a")), si(2, QStringLiteral("b"))), -1);
        QCOMPARE(SravSortSI(si(1, QStringLiteral("a")), si(2, QStringLiteral("a"))), -5);
    }

    void sortColumnArrays()
    {
        // The fixed seed makes all 200 rounds repeatable.
        QRandomGenerator rng(7);
        for (int round = 0; round < 200; ++round) {
            const int lo = 1 + int(rng.bounded(30));
            // Keeps hi within the 58 elements: lo = 30 allows 30 to 57. A range of one element is
            // possible too.
            const int hi = lo + int(rng.bounded(58 - lo));
            for (int i = 0; i < 58; ++i) {
                // Odd rounds draw from 0 to 5 to force many duplicates; even rounds use 0 to 84.
                KolonkiTeg[i] = uint8_t(rng.bounded(round % 2 ? 6 : 85));
                // The flag is computed from the tag, so it can be checked again after sorting: a
                // flag left behind by its tag shows up as a mismatch, even among duplicates.
                KolonkiPokaz[i] = KolonkiTeg[i] % 3 == 0;   // travels with its tag
            }
            auto before = KolonkiTeg;
            SortMassKolonok(lo, hi);
            // hi is inclusive, hence the + 1. The permutation check beside it makes sure no tag
            // was lost or doubled.
            QVERIFY(std::is_sorted(KolonkiTeg.begin() + lo, KolonkiTeg.begin() + hi + 1));
            QVERIFY(std::is_permutation(KolonkiTeg.begin() + lo, KolonkiTeg.begin() + hi + 1,
                                        before.begin() + lo));
            for (int i = 0; i < 58; ++i) {
                QCOMPARE(KolonkiPokaz[i], KolonkiTeg[i] % 3 == 0);
                if (i < lo || i > hi)
                    QCOMPARE(KolonkiTeg[i], before[i]);
            }
        }
        // hi below 1 and ranges past the arrays are harmless.
        KolonkiTeg.fill(0);
        KolonkiTeg[1] = 5;
        KolonkiTeg[0] = 9;
        SortMassKolonok(0, 0);
        QCOMPARE(int(KolonkiTeg[0]), 9);
        // The bounds are cut to the array, index 0 included, so the 9 moves from the front to the
        // end, behind the 5.
        SortMassKolonok(-5, 500);
        QVERIFY(std::is_sorted(KolonkiTeg.begin(), KolonkiTeg.end()));
    }
};

// Supplies main() and runs the slots. The .moc include after it is needed because a class with
// Q_OBJECT is defined in a .cpp.
QTEST_MAIN(TestFieldDictionary)
#include "test_field_dictionary.moc"
