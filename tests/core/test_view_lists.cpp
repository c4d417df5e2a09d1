/*
 * Checks the code that derives the two view lists from the register. SpisSI owns the masters,
 * SpisSI1 and SpisSI2 hold copies, and the PozLis of a copy is the index of its master in SpisSI.
 * The cases fill the globals with dobavit and spr, then rebuild, refresh, filter or sort a list
 * and compare the ids in order through idy; row colours and the lookup of the current record are
 * covered too. Lists and settings are shared by all cases, so init resets them before each one.
 */
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "core/view_lists.h"

#include <QtTest>

namespace {

// The record is owned by SpisSI and the reference lasts until the record is erased; later calls
// may grow the list freely. An empty naim is replaced by SI and the id, so id 4 becomes SI4.
AListSI &dobavit(int id, const QString &naim = QString())
{
    auto r = std::make_unique<AListSI>();
    NovSI(*r, false);
    r->ID_SI = id;
    r->Naim_SI = naim.isEmpty() ? QStringLiteral("SI%1").arg(id) : naim;
    SpisSI.push_back(std::move(r));
    return *SpisSI.back();
}

// Entries go to the end of SpisSpr in the order of the calls, which matters where two entries
// match the same instrument. tip must fit into eight bits.
void spr(int tip, const QString &name, uint32_t cvet = 0, bool pokaz = true)
{
    auto e = std::make_unique<AListSpr>();
    e->tip = uint8_t(tip);
    e->NAME = name;
    e->Cvet = cvet;
    e->Pokaz = pokaz;
    SpisSpr.push_back(std::move(e));
}

// Keeps the list order, so comparing the result checks the sequence as well as the membership.
QList<int> idy(const SpisokSI &l)
{
    QList<int> out;
    for (const auto &r : l)
        out << r->ID_SI;
    return out;
}

// otm holds indexes into items, not texts, and each must be below items.size(), as the flags are
// written without a range check. Two items with {0} give the flags true, false.
FiltrKorobka korobka(const QStringList &items, const QList<int> &otm)
{
    FiltrKorobka k;
    k.items = items;
    k.checked.assign(size_t(items.size()), false);
    for (int i : otm)
        k.checked[size_t(i)] = true;
    return k;
}

} // namespace

class TestViewLists : public QObject {
    Q_OBJECT

    const double now = 45000.5;   // a day at noon

private slots:
    void init()
    {
        // Comes first so that the reset cannot undo the settings below.
        SbrosSostoyaniya();
        IspColorListV = 1;
        KolDnPredPov = 30;
        PokazVse = 1;
        PrekSIHozn = 0;
        IstorPolnaya = false;
    }

    void cvetStroki_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("sledPov");      // offset from today, or 0 for unset
        QTest::addColumn<int>("blizTO");       // offset from today, or 0 for unset
        QTest::addColumn<int>("cvet");
        QTest::addColumn<bool>("isp");
        QTest::addColumn<uint>("ozhid");
        const uint def = 0xABCDEF;
        // Index 5 with 3 rows: the default colour comes back although the verification is overdue.
        QTest::newRow("outside the rows") << 5 << 12 << -1 << 0 << 0 << true << def;
        // The same record as in "overdue yesterday", so only the switch makes the difference.
        QTest::newRow("colouring off") << 0 << 12 << -1 << 0 << 0 << false << def;
        QTest::newRow("due in 10 days") << 0 << 12 << 10 << 0 << 0 << true << uint(PeredPovC);
        QTest::newRow("overdue yesterday") << 0 << 12 << -1 << 0 << 0 << true << uint(ProsrPovC);
        // The date is 45031 and now is 45000.5, so 30.5 days remain, just over the 30 of
        // KolDnPredPov, and the instrument's own colour 7 is used.
        QTest::newRow("31 days: next rule") << 0 << 12 << 31 << 0 << 7 << true << 7u;
        // The date 45000 is half a day before now, yet the row is neither due soon nor overdue.
        QTest::newRow("today after midnight: neither") << 0 << 12 << 0 << 0 << 0 << true << def;
        QTest::newRow("period 0, maintenance overdue") << 0 << 0 << -1 << -3 << 0 << true << uint(ProsrTOC);
        // The maintenance colour wins over the own colour 9.
        QTest::newRow("maintenance soon") << 0 << 0 << 0 << 5 << 9 << true << uint(PeredTOC);
        QTest::newRow("own colour") << 0 << 0 << 0 << 0 << 0x112233 << true << 0x112233u;
    }
    void cvetStroki()
    {
        QFETCH(int, item);
        QFETCH(int, period);
        QFETCH(int, sledPov);
        QFETCH(int, blizTO);
        QFETCH(int, cvet);
        QFETCH(bool, isp);
        QFETCH(uint, ozhid);
        IspColorListV = isp ? 1 : 0;
        const int today = int(now);
        AListSI r;
        r.PERIOD = period;
        // With a period an offset of 0 means today, not an unset date. Without a period the date
        // is 0 whatever the offset, so the row with period 0 and offset -1 can only be coloured by
        // its maintenance date.
        r.DatSl_Pov = period > 0 ? (sledPov == 0 ? today : today + sledPov) : 0;
        r.DAT_BlizTO = blizTO ? today + blizTO : 0;
        r.Cvet = uint32_t(cvet);
        QCOMPARE(CvetStroki(item, 3, 0xABCDEF, r, now), ozhid);
    }

    void cvetStrokiSpravochnika()
    {
        AListSI r;
        r.Sost_SI = QStringLiteral("Годен");
        r.Mest_Izg = QStringLiteral("Завод");
        QCOMPARE(CvetStroki(0, 1, 1, r, now), 1u);        // no entry has a colour
        spr(14, QStringLiteral("Годен"), 0x55);           // kind 14 is never compared
        spr(9, QStringLiteral("годен"), 0x66);            // case matters
        spr(9, QStringLiteral("Годен"), 0x77);
        // Kind 10 is compared with Mest_Izg as kind 9 is with Sost_SI. Both now match r, and 0x77
        // wins because its entry was added earlier.
        spr(10, QStringLiteral("Завод"), 0x88);
        QCOMPARE(CvetStroki(0, 1, 1, r, now), 0x77u);     // first match in list order
        r.Sost_SI = QStringLiteral("x");
        QCOMPARE(CvetStroki(0, 1, 1, r, now), 0x88u);
        r.Mest_Izg.clear();
        QCOMPARE(CvetStroki(0, 1, 1, r, now), 1u);
    }

    // A copy's PozLis that no longer points at its master gives no record.
    void tekSIGranicy()
    {
        dobavit(10);
        dobavit(20);
        PostroitSpisok1(false);
        // A successful lookup returns the master, not the copy, and also stores it in TekZapSI;
        // the failed one below clears TekZapSI again.
        QCOMPARE(TekSIVkladki(0, 1), SpisSI[1].get());
        QCOMPARE(TekZapSI, SpisSI[1].get());
        QVERIFY(!TekSIVkladki(0, 2));
        QVERIFY(!TekZapSI);
        QVERIFY(!TekSIVkladki(0, -1));
        QVERIFY(!TekSIVkladki(1, 0));                     // the second list is empty
        QVERIFY(!TekSIVkladki(2, 0));
        std::swap(SpisSI[0], SpisSI[1]);                  // masters reordered, copies stale
        // Copy 0 has id 10 and PozLis 0, but position 0 now holds master 20, so the ids disagree.
        QVERIFY(!TekSIVkladki(0, 0));
        SpisSI1[0]->PozLis = 99;
        QVERIFY(!TekSIVkladki(0, 0));
        // Only master 20 is left, at position 0. Its copy still says PozLis 1, which is past the
        // end, and the lookup does not search for the id elsewhere.
        SpisSI.pop_back();
        QVERIFY(!TekSIVkladki(0, 1));
    }

    void spisok1()
    {
        dobavit(1).Pokaz = false;
        dobavit(2).Udal = true;
        dobavit(0);                                       // not yet stored: still listed
        dobavit(4).Sost_SI = QStringLiteral("Скрыт");
        // A hidden entry of kind 9 hides every instrument in that state once PokazVse is 0.
        spr(9, QStringLiteral("Скрыт"), 0, false);
        PostroitSpisok1(false);
        QCOMPARE(idy(SpisSI1), (QList<int>{1, 0, 4}));    // show-all ignores hidden entries
        PokazVse = 0;
        PostroitSpisok1(false);
        // Instrument 1 falls out by its own Pokaz and 4 by the hidden state; the deleted 2 was
        // missing from the first list as well.
        QCOMPARE(idy(SpisSI1), (QList<int>{0}));
        // The index in SpisSI, where 0 was added third, not the place in the view list.
        QCOMPARE(SpisSI1[0]->PozLis, 2);
    }

    // A rebuild over a longer or shorter list holds exact copies of the masters,
    // children included, whatever the records there held before.
    void spisok1Perestroika()
    {
        // Each instrument gets as many children as its id, so a record that kept its old children
        // after the rebuild would show a wrong count.
        for (int id = 1; id <= 5; ++id)
            dobavit(id).Izmer.resize(size_t(id));
        PostroitSpisok1(false);
        QCOMPARE(SpisSI1.size(), size_t(5));
        SpisSI[0]->Naim_SI = QStringLiteral("новое");
        SpisSI[0]->Izmer.clear();
        SpisSI[1]->Izmer[0].NAME_NP = QStringLiteral("давление");
        // The masters now stand 5, 2, 3, 4, 1, so the copies at both ends must take over another
        // instrument's data.
        std::swap(SpisSI[0], SpisSI[4]);
        // Compares each copy with the master its PozLis names. A failed check leaves only the
        // lambda: the case is marked as failed, but the method goes on with its next step.
        auto proverit = [] {
            QCOMPARE(SpisSI1.size(), SpisSI.size() - size_t(std::count_if(SpisSI.begin(), SpisSI.end(),
                                                                          [](const auto &r) { return r->Udal; })));
            for (const auto &k : SpisSI1) {
                const AListSI &m = *SpisSI[size_t(k->PozLis)];
                // The view must own a separate record, or an edit in it would change the master.
                QVERIFY(k.get() != &m);
                QCOMPARE(k->ID_SI, m.ID_SI);
                QCOMPARE(k->Naim_SI, m.Naim_SI);
                // Has to precede the loop: a mismatch returns here, before k->Izmer could be
                // indexed past its end.
                QCOMPARE(k->Izmer.size(), m.Izmer.size());
                for (size_t j = 0; j < m.Izmer.size(); ++j)
                    QCOMPARE(k->Izmer[j].NAME_NP, m.Izmer[j].NAME_NP);
            }
        };
        PostroitSpisok1(false);
        proverit();
        QCOMPARE(idy(SpisSI1), (QList<int>{5, 2, 3, 4, 1}));
        // Takes out instrument 3, so the list shrinks from five copies to four.
        SpisSI[2]->Udal = true;
        PostroitSpisok1(false);
        proverit();
        QCOMPARE(idy(SpisSI1), (QList<int>{5, 2, 4, 1}));
        dobavit(6);
        // Together with the new instrument 6 this makes the list grow from four copies to six.
        SpisSI[2]->Udal = false;
        PostroitSpisok1(false);
        proverit();
        QCOMPARE(idy(SpisSI1), (QList<int>{5, 2, 3, 4, 1, 6}));
        // A copy edited in the view list does not survive a rebuild.
        SpisSI1[1]->Naim_SI = QStringLiteral("чужое");
        PostroitSpisok1(false);
        QCOMPARE(SpisSI1[1]->Naim_SI, SpisSI[1]->Naim_SI);
    }

    void obnovSpisok2()
    {
        for (int id : {5, 6, 7, 8})
            dobavit(id);
        for (int i : {0, 1, 2, 3}) {
            auto k = NovayaKopiyaSI(*SpisSI[size_t(i)]);
            // These copies are not made by a rebuild, so their link to the master is set by hand.
            k->PozLis = i;
            SpisSI2.push_back(std::move(k));
        }
        SpisSI2[3]->ID_SI = 0;                            // a copy without id goes
        SpisSI.erase(SpisSI.begin() + 1);                 // master 6 deleted
        SpisSI[0]->Udal = true;                           // master 5 marked deleted
        std::swap(SpisSI[1], SpisSI[2]);                  // 8, 7 now
        SpisSI[2]->Naim_SI = QStringLiteral("новое");
        // The masters stand 5 (deleted), 8, 7. Copies 5 and 6 go for want of a live master, the
        // copy of 8 goes because its id is 0, and 7 stays with its master's new name and position
        // 2.
        ObnovitSpisok2(false);
        QCOMPARE(idy(SpisSI2), (QList<int>{7}));
        QCOMPARE(SpisSI2[0]->PozLis, 2);
        QCOMPARE(SpisSI2[0]->Naim_SI, QStringLiteral("новое"));
    }

    void estVVybrannyh()
    {
        AListSI &a = dobavit(3);
        QVERIFY(!EstVVybrannyh(a));
        // The list gets a copy, so the match cannot rest on the address of the record.
        SpisSI2.push_back(NovayaKopiyaSI(a));
        QVERIFY(EstVVybrannyh(a));
    }

    // sost is the state left for the box: 4 when it restricts nothing, -4 when it does. propuskB
    // tells whether the text B gets through.
    void provFiltrCombo_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<int>>("otm");
        QTest::addColumn<int>("sost");
        QTest::addColumn<bool>("propuskB");
        const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("nothing checked") << ab << QList<int>{} << 4 << true;
        QTest::newRow("all checked") << ab << QList<int>{0, 1} << 4 << true;
        QTest::newRow("one of two") << ab << QList<int>{0} << -4 << false;
        // Checking everything normally lifts the restriction, but a box with a single item still
        // filters when that item is checked.
        QTest::newRow("one item, checked") << QStringList{QStringLiteral("A")} << QList<int>{0} << -4 << false;
        QTest::newRow("empty box") << QStringList{} << QList<int>{} << 4 << true;
    }
    void provFiltrCombo()
    {
        QFETCH(QStringList, items);
        QFETCH(QList<int>, otm);
        QFETCH(int, sost);
        QFETCH(bool, propuskB);
        std::array<int, 16> s{};
        FiltrProgon p(s);
        const FiltrKorobka k = korobka(items, otm);
        // ProvFiltrCombo returns true when the value is rejected, hence the negation.
        QCOMPARE(ProvFiltrCombo(k, 3, QStringLiteral("B"), p), !propuskB);
        QCOMPARE(s[3], sost);
        if (sost < 0) {
            QVERIFY(!ProvFiltrCombo(k, 3, QStringLiteral("A"), p));
            // Case counts: "a" is rejected although "A" is checked.
            QVERIFY(ProvFiltrCombo(k, 3, QStringLiteral("a"), p));
            // Three calls shared the pass object p, and the checked text is still listed once.
            QCOMPARE(FiltrSpis[3], QStringList{QStringLiteral("A")});
        }
    }

    // Instruments 1 and 6 meet every condition. 2 fails by its state, 3 by its name and 4 by its
    // date in 2021, so each test has a record that only it can stop.
    void primFiltrPoryadok()
    {
        const int d1 = VDen(QDate(2020, 1, 10));
        AListSI &a = dobavit(1, QStringLiteral("Манометр"));
        a.Sost_SI = QStringLiteral("Годен");
        a.DAT_POV = d1;
        AListSI &b = dobavit(2, QStringLiteral("Манометр"));
        b.Sost_SI = QStringLiteral("Брак");
        b.DAT_POV = d1;
        AListSI &c = dobavit(3, QStringLiteral("Весы"));
        c.Sost_SI = QStringLiteral("Годен");
        c.DAT_POV = d1;
        AListSI &d = dobavit(4, QStringLiteral("Манометр"));
        d.Sost_SI = QStringLiteral("Годен");
        d.DAT_POV = VDen(QDate(2021, 3, 1));
        dobavit(0, QStringLiteral("Манометр")).Sost_SI = QStringLiteral("Годен");   // no id: never
        AListSI &f = dobavit(6, QStringLiteral("Манометр"));
        f.Sost_SI = QStringLiteral("Годен");
        f.DAT_POV = d1;
        f.Reserv1 = QStringLiteral("R");

        FiltrPanel p;
        p.box[1] = korobka({QStringLiteral("Манометр"), QStringLiteral("Весы")}, {0});
        p.box[5] = korobka({QStringLiteral("Годен"), QStringLiteral("Брак")}, {0});
        p.box[13] = korobka({QStringLiteral("R"), QStringLiteral("S")}, {0, 1});   // all: no restriction
        p.daty.otVkl[1] = true;
        p.daty.ot[1] = QStringLiteral("01.01.2020");
        p.daty.poVkl[1] = true;
        p.daty.po[1] = QStringLiteral("31.12.2020");
        std::array<int, 16> sost{};
        sost[0] = 7;
        // Set so that the check below can see the filter clear it.
        IstorPolnaya = true;
        PrimFiltrSpisok(p, sost);
        QCOMPARE(idy(SpisSI2), (QList<int>{1, 6}));
        // Instrument 6 is the sixth record added, so its index in SpisSI is 5.
        QCOMPARE(SpisSI2[1]->PozLis, 5);
        QVERIFY(!IstorPolnaya);
        // Slot 0 belongs to no box here, and the caller's value in it is kept.
        QCOMPARE(sost[0], 7);
        QCOMPARE(sost[1], -4);
        QCOMPARE(sost[5], -4);
        QCOMPARE(sost[8], 4);     // reached by instruments 1 and 6
        QCOMPARE(sost[13], 4);
        QCOMPARE(sost[12], 0);    // owners not tested without the owner tab
        // The checked texts gathered for the pass must not remain after it, or they would mix with
        // those of the next one.
        for (int t = 1; t <= 15; ++t)
            QVERIFY(FiltrSpis[size_t(t)].isEmpty());

        // A "to" date alone; the unchecked "from" keeps its text but is ignored.
        p.daty.otVkl[1] = false;
        p.daty.po[1] = QStringLiteral("01.01.2019");
        PrimFiltrSpisok(p, sost);
        QVERIFY(SpisSI2.empty());
        // The same array held 4 here after the first run, so the states are cleared before each
        // pass.
        QCOMPARE(sost[8], 0);     // every instrument stopped at the dates
    }

    void primFiltrTO()
    {
        const int d = VDen(QDate(2024, 5, 1));
        AListSI &a = dobavit(1);
        a.PROV_TO = true;
        a.ISP_TO[2] = true;
        a.DAT_TO[2] = d;
        a.PER_TO[2] = 6;
        a.DAT_BlizTO = d + 180;
        AListSI &b = dobavit(2);                       // no maintenance
        // Falls inside the later date range, so only the lack of maintenance can drop this
        // instrument.
        b.DAT_BlizTO = d + 180;
        AListSI &c = dobavit(3);
        c.PROV_TO = true;
        c.ISP_TO[0] = true;
        c.DAT_TO[0] = d;
        c.PER_TO[0] = 12;
        c.DAT_BlizTO = d + 365;

        FiltrPanel p;
        std::array<int, 16> sost{};
        // A maintenance range alone filters nothing while no kind is checked.
        p.daty.poVkl[5] = true;
        // The limit d + 200 lies between the next dates of 1 (d + 180) and 3 (d + 365).
        p.daty.po[5] = DataVStr(d + 200);
        PrimFiltrSpisok(p, sost);
        QCOMPARE(idy(SpisSI2), (QList<int>{1, 2, 3}));

        // The box is not filled yet: missing items count as unchecked.
        p.box[11].items = QStringList{QStringLiteral("ТО - 0")};
        p.box[11].checked = {false};
        PrimFiltrSpisok(p, sost);
        QCOMPARE(idy(SpisSI2), (QList<int>{1, 2, 3}));

        QStringList to;
        for (int j = 0; j < 6; ++j)
            to << QStringLiteral("ТО - %1").arg(j);
        // Item j stands for maintenance slot j. Checking 0 and 2 matches slot 0 of instrument 3
        // and slot 2 of instrument 1, while 2 has no maintenance.
        p.box[11] = korobka(to, {0, 2});
        PrimFiltrSpisok(p, sost);
        QCOMPARE(idy(SpisSI2), (QList<int>{1}));      // 3 is due after the "to" date
        p.daty.poVkl[5] = false;
        PrimFiltrSpisok(p, sost);
        // With the date limit off, the checked kinds alone decide, and 3 comes back.
        QCOMPARE(idy(SpisSI2), (QList<int>{1, 3}));
        // No instrument uses slot 1, so nothing is left.
        p.box[11] = korobka(to, {1});
        PrimFiltrSpisok(p, sost);
        QVERIFY(SpisSI2.empty());
    }

    void primFiltrVladelec()
    {
        dobavit(1).NmHoz = QStringLiteral("ООО");
        dobavit(2);
        FiltrPanel p;
        p.box[12] = korobka({QString(), QStringLiteral("ООО")}, {0});
        std::array<int, 16> sost{};
        PrimFiltrSpisok(p, sost);
        // PrekSIHozn is 0, so the owner box is not consulted, although the owner of instrument 1
        // is unchecked in it.
        QCOMPARE(idy(SpisSI2), (QList<int>{1, 2}));
        PrekSIHozn = 1;
        PrimFiltrSpisok(p, sost);
        QCOMPARE(idy(SpisSI2), (QList<int>{2}));
    }

    // Sorting uses the program's comparison and keeps equal texts in id order.
    void sortirovka()
    {
        ZapolnPolya();
        dobavit(30, QStringLiteral("b"));
        dobavit(10, QStringLiteral("B"));
        dobavit(20, QStringLiteral("a"));
        SortKolonka = 1;
        SortIzmObr = 0;
        SortirovatSI(SpisSI);
        // b and B compare as equal, so the ids decide between them: 10 before 30.
        QCOMPARE(idy(SpisSI), (QList<int>{20, 10, 30}));
        SortIzmObr = 1;
        SortirovatSI(SpisSI);
        // The exact reverse of the ascending order, so equal texts now run from the higher id to
        // the lower.
        QCOMPARE(idy(SpisSI), (QList<int>{30, 10, 20}));
    }

    // The keyed sort gives the order of SravSortSI for every kind of column.
    void sortirovkaKakSravSortSI()
    {
        ZapolnPolya();
        // Several names differ only in case or in their last characters, which makes ties and near
        // ties frequent. The twelve entries must agree with the sl(12) below.
        const char *imena[] = {"весы", "Весы", "ВЕСЫ2", "abc", "ABC", "Штангенциркуль-1", "Штангенциркуль-10", "",
                               "abcdefgh", "ABCDEFGH", "abcdefgh1", "ABCDEFGI"};
        // The fixed seed gives the same records on each run, so a failure can be repeated.
        uint32_t x = 12345;
        // Returns a number from 0 to n - 1. The unsigned product wraps by definition, and the
        // shift drops the lowest bits, which repeat with a short period in this kind of generator.
        auto sl = [&x](uint32_t n) { x = x * 1103515245u + 12345u; return (x >> 8) % n; };
        for (int i = 0; i < 3000; ++i) {
            // 3000 records share at most 500 ids, so many ids repeat and cannot tell the records
            // apart.
            AListSI &r = dobavit(int(sl(500)) * 3, QString::fromUtf8(imena[sl(12)]));
            r.PERIOD = int(sl(5)) * 6;
            // About a quarter of the dates are 0, and limits and costs are missing at times too,
            // so that unset values are sorted among real ones.
            r.DAT_POV = sl(4) ? 40000 + int(sl(300)) : 0;
            r.NACH_STOIM = sl(3) ? double(sl(1000)) / 4 : 0;
            r.V_predel = sl(5) ? double(sl(50)) - 10 : kNetPredelChislo;
            r.N_predel = sl(5) ? double(sl(50)) - 20 : kNetPredelChislo;
            r.Nam_Parm = QStringLiteral("p");
            r.ZAV_NOM = QString::number(sl(100000));
        }
        // name, factory number, cost, dates, limits, period, a column past the end
        for (int kol : {1, 13, 20, 29, 25, 30, 200}) {
            for (int obr : {0, 1}) {
                for (int npr : {0, 1}) {
                    SortKolonka = uint8_t(kol);
                    SortIzmObr = uint8_t(obr);
                    Sort_Npr = uint8_t(npr);
                    // Sorting reorders the lists, so each combination starts from fresh copies in
                    // register order, one set for either sort.
                    SpisokSI a, b;
                    for (const auto &r : SpisSI) {
                        a.push_back(NovayaKopiyaSI(*r));
                        b.push_back(NovayaKopiyaSI(*r));
                    }
                    // The starting index serves as a label for each record, since ids repeat.
                    for (size_t i = 0; i < a.size(); ++i)
                        a[i]->PozLis = b[i]->PozLis = int(i);
                    SortirovatSI(a);
                    SortirovatSIProsto(b);
                    // Comparing labels asks for the same record at each place, so both sorts must
                    // also agree on records that compare as equal.
                    for (size_t i = 0; i < a.size(); ++i)
                        QVERIFY2(a[i]->PozLis == b[i]->PozLis,
                                 qPrintable(QStringLiteral("column %1 desc %2 at %3").arg(kol).arg(obr).arg(i)));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestViewLists)
#include "test_view_lists.moc"
