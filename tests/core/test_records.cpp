/*
 * Exercises the record functions with QtTest: clearing, copying, comparing, id search, dictionary
 * lookup, derived dates and the text of fields. Small helpers build a sample record, dictionary
 * entries and a fixed clock, and the tests change a field or two and compare the result. The
 * functions share global lists, settings and a replaceable time source, so init() resets that
 * state before a test function or data row runs. Data-driven tests take their rows from the slot
 * of the same name ending in _data, often with a number that picks a case in a switch.
 */
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/language.h"
#include "core/records.h"
#include "core/settings.h"

#include <QtTest>

namespace {

// A function, not a constant: the day scale is not ready during static initialisation.
int Jan31() { return VDen(QDate(2024, 1, 31)); }

// Appends to the global SpisSpr, which owns the entry. There is no check for an existing tip and
// id pair; naitiNazvSpr() uses this to add two entries with the same key.
void DobavSpr(int tip, int id, const QString &name, int nom = 0)
{
    auto e = std::make_unique<AListSpr>();
    e->tip = uint8_t(tip);
    e->ID = id;
    e->NAME = name;
    e->NOM = nom;
    SpisSpr.push_back(std::move(e));
}

// Fields not set here keep their defaults. N_PREDEL is the low end and V_PREDEL the high end, so
// Diapazon(1, 0, 10) covers 0 to 10.
AListIzmer Diapazon(int idNp, double n, double v)
{
    AListIzmer d;
    d.ID_NP = idNp;
    d.N_PREDEL = n;
    d.V_PREDEL = v;
    return d;
}

AListSpisFl Dokument(const QString &name, int size)
{
    AListSpisFl f;
    f.NAME = name;
    f.SIZE = size;
    return f;
}

// The shared starting record, with Izm clear and no marks. Tests rely on its contents: two ranges
// with ID_NP 1 and 2, one metal entry of 0.5 and one document. Changing these shifts the expected
// values in the copy and comparison tests.
AListSI Obrazec()
{
    AListSI r;
    NovSI(r, false);
    r.ID_SI = 7;
    r.Naim_SI = QStringLiteral("Манометр");
    r.Tip_SI = QStringLiteral("МП-100");
    r.ZAV_NOM = QStringLiteral("A123");
    r.GosR = QStringLiteral("12345-90");
    r.Izmer = {Diapazon(1, 0, 10), Diapazon(2, 0, 20)};
    r.Metl = {AListMetl{0, 7, 3, QStringLiteral("Золото"), 0.5, false}};
    r.SpisFl = {Dokument(QStringLiteral("pasport.pdf"), 100)};
    return r;
}

// Lists the indexes of the raised IzmToch flags in ascending order, so an expected list has to be
// written in ascending order too.
QList<int> Pomechennye(const AListSI &r)
{
    QList<int> l;
    for (int i = 0; i < kIzmToch; ++i)
        if (r.IzmToch[i])
            l << i;
    return l;
}

// Freezes the time source at t, in the same day numbers as VDen() with the fraction as time of
// day. The lambda captures t by value because it is called after this function has returned.
void Chasy(double t) { UstIstochnikVremeni([t] { return t; }); }

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    // Pins the default locale for the whole run, so text formatted through a default QLocale does
    // not vary with the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // QtTest calls this before each test function and before each data row. Tests that need
    // another mode, such as UskorUpdateSI 0 or Kol_InvB 1, set it themselves and rely on this
    // reset to keep it from reaching the next test.
    void init()
    {
        SbrosSostoyaniya();
        UstNetPredel();
        UskorUpdateSI = 1;
        Kol_InvB = 0;
        Kol_Inv = 6;
        KorDTPov = 0;
        UstIstochnikVremeni({});
    }
    // Runs after a failed test as well, so a clock frozen by Chasy() does not outlive the test
    // that set it.
    void cleanup() { UstIstochnikVremeni({}); }

    // Dirties fields of several kinds first, so that a field NovSI() skipped would show. Pokaz is
    // the odd one: its cleared state is true. The second argument becomes Izm and raises no
    // IzmToch mark even when true.
    void novSIClearsEverything()
    {
        AListSI r = Obrazec();
        r.PROV_TO = true;
        r.ISP_TO[2] = true;
        r.DAT_TO[2] = 45000;
        r.Udal = true;
        r.ZagrPol = true;
        r.OTPEMAIL = 45000;
        r.Pokaz = false;
        r.IzmToch[5] = true;
        r.STOIM_REM = 3.5;
        NovSI(r, true);
        QVERIFY(r.Naim_SI.isEmpty() && r.GosR.isEmpty() && r.ZAV_NOM.isEmpty());
        QCOMPARE(r.ID_SI, 0);
        QCOMPARE(r.STOIM_REM, 0.0);
        QVERIFY(r.Izmer.empty() && r.Metl.empty() && r.SpisFl.empty());
        QVERIFY(r.Pokaz);
        QVERIFY(!r.Udal && !r.ZagrPol && !r.PROV_TO && !r.ISP_TO[2]);
        QCOMPARE(r.DAT_TO[2], 0);
        QCOMPARE(r.OTPEMAIL, 0);
        QVERIFY(r.Izm);
        QVERIFY(Pomechennye(r).isEmpty());
        NovSI(r, false);
        QVERIFY(!r.Izm);
    }

    void kopirZapSIWithAndWithoutChildren()
    {
        AListSI src = Obrazec();
        // PozLis and IzmToch stand for the plain fields, which are copied whichever value the last
        // argument has.
        src.PozLis = 12;
        src.IzmToch[3] = true;
        src.Izmer.push_back(Diapazon(9, 1, 2));   // three ranges in the source

        AListSI dest;
        NovSI(dest, false);
        // Same number of ranges as the source but different ids, so the size alone cannot tell
        // kept ranges from copied ones; the ID_NP check does.
        dest.Izmer = {Diapazon(5, 0, 1), Diapazon(6, 0, 1), Diapazon(7, 0, 1)};
        dest.Metl.clear();
        KopirZapSI(dest, src, false);
        QCOMPARE(dest.Naim_SI, src.Naim_SI);
        QCOMPARE(dest.PozLis, 12);
        QVERIFY(dest.IzmToch[3]);
        QCOMPARE(int(dest.Izmer.size()), 3);
        QCOMPARE(dest.Izmer[0].ID_NP, 5);   // its own ranges kept
        QVERIFY(dest.Metl.empty());
        QVERIFY(dest.SpisFl.empty());

        // With true the child lists are replaced, not appended to: three ranges stay three, and
        // the last one now has the source's ID_NP 9.
        KopirZapSI(dest, src, true);
        QCOMPARE(int(dest.Izmer.size()), 3);
        QCOMPARE(dest.Izmer[2].ID_NP, 9);
        QCOMPARE(int(dest.Metl.size()), 1);
        QCOMPARE(int(dest.SpisFl.size()), 1);
        // A separate copy: changing the source's children leaves the copy alone.
        src.Izmer[0].ID_NP = 99;
        src.SpisFl[0].NAME = QStringLiteral("x");
        QCOMPARE(dest.Izmer[0].ID_NP, 1);
        QCOMPARE(dest.SpisFl[0].NAME, QStringLiteral("pasport.pdf"));

        KopirZapSI(dest, dest, false);   // onto itself: nothing lost
        QCOMPARE(int(dest.Izmer.size()), 3);

        // Taken after the source was edited, so the new record shows 99 where dest still holds 1.
        // Children come along without a flag.
        auto kop = NovayaKopiyaSI(src);
        QCOMPARE(kop->Izmer[0].ID_NP, 99);
        QCOMPARE(kop->PozLis, 12);
    }

    void kratkOpis_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("zav");
        QTest::addColumn<QString>("inv");
        QTest::addColumn<QString>("ozhid");
        QTest::newRow("all") << "МП-100" << "A123" << "INV1" << "Манометр, МП-100, A123, INV1";
        // Two-character values drop out together with their separator, while the three-character
        // "123" stays.
        QTest::newRow("short ones skipped") << "МП" << "123" << "12" << "Манометр, 123";
        QTest::newRow("none") << "" << "" << "" << "Манометр";
    }
    void kratkOpis()
    {
        QFETCH(QString, tip);
        QFETCH(QString, zav);
        QFETCH(QString, inv);
        QFETCH(QString, ozhid);
        AListSI r = Obrazec();
        r.Tip_SI = tip;
        r.ZAV_NOM = zav;
        r.INV_NOM = inv;
        QCOMPARE(KratkOpisSI(r), ozhid);
    }

    void pometIzmPole()
    {
        // Slots outside 0 to 64 still raise Izm and the general mark 47 but no mark of their own,
        // and must not write past the array.
        for (int slot : {-1, 65, 1000}) {
            AListSI r;
            PometIzmPole(r, slot);
            QVERIFY(r.Izm);
            QCOMPARE(Pomechennye(r), QList<int>{47});
        }
        // 0 and 64 are the two ends of the accepted range. Mark 47 joins them although it was not
        // asked for.
        AListSI r;
        PometIzmPole(r, 0);
        PometIzmPole(r, 64);
        QCOMPARE(Pomechennye(r), (QList<int>{0, 47, 64}));
        UstIzmToch(r, true);
        QCOMPARE(Pomechennye(r).size(), kIzmToch);
        UstIzmToch(r, false);
        QVERIFY(Pomechennye(r).isEmpty());
    }

    void sravnSIStopsOrGoesOn()
    {
        const AListSI old = Obrazec();
        AListSI r = Obrazec();
        r.Naim_SI = QStringLiteral("Термометр");
        r.ZAV_NOM = QStringLiteral("B777");

        // With 0 the comparison stops at the first difference: the name gives mark 0, and the
        // serial number, which would give 12, is not reached. With 1 it goes on and reports both.
        // SravnSI() writes the marks into its first argument, hence the separate copies a and b.
        UskorUpdateSI = 0;
        AListSI a = r;
        QVERIFY(SravnSI(a, old));
        QCOMPARE(Pomechennye(a), (QList<int>{0, 47}));

        UskorUpdateSI = 1;
        AListSI b = r;
        QVERIFY(SravnSI(b, old));
        QCOMPARE(Pomechennye(b), (QList<int>{0, 12, 47}));
        QVERIFY(b.Izm);
    }

    void sravnSICases_data()
    {
        QTest::addColumn<int>("sluchai");
        QTest::addColumn<bool>("razn");
        QTest::addColumn<QList<int>>("sloty");
        QTest::newRow("name case only") << 0 << false << QList<int>{};
        // The instrument name is compared without regard to case, the document name in the next
        // row with regard to it.
        QTest::newRow("document name case") << 1 << true << QList<int>{47, 64};
        QTest::newRow("three ranges vs two") << 2 << true << QList<int>{47, 50};
        // Ranges are compared position by position, so swapping two of them counts as a change
        // although the set is the same.
        QTest::newRow("ranges reordered") << 3 << true << QList<int>{47, 50};
        // The Izm flag on one side is enough for a difference; the limits and ids are equal here.
        QTest::newRow("range flagged changed") << 4 << true << QList<int>{47, 50};
        QTest::newRow("metal mass") << 5 << true << QList<int>{47, 56};
        QTest::newRow("unit code") << 6 << true << QList<int>{26, 47};
        QTest::newRow("photo size") << 7 << true << QList<int>{40, 47};
        // No tolerance is applied to the cost: 1e-9 against 0 is already a change.
        QTest::newRow("cost exact") << 8 << true << QList<int>{19, 47};
        QTest::newRow("undetected fields") << 9 << false << QList<int>{};
        QTest::newRow("PROV_TO ends at once") << 10 << true << QList<int>{46, 47};
        QTest::newRow("document count ends at once") << 11 << true << QList<int>{47, 64};
        QTest::newRow("verification day") << 12 << true << QList<int>{23, 47};
        QTest::newRow("colour and shown") << 13 << true << QList<int>{41, 42, 47};
        QTest::newRow("owner name") << 14 << true << QList<int>{44, 47};
    }
    void sravnSICases()
    {
        QFETCH(int, sluchai);
        QFETCH(bool, razn);
        QFETCH(QList<int>, sloty);
        AListSI old = Obrazec();
        AListSI r = Obrazec();
        switch (sluchai) {
        case 0: r.Naim_SI = r.Naim_SI.toUpper(); break;
        case 1: r.SpisFl[0].NAME = QStringLiteral("Pasport.pdf"); break;
        case 2: r.Izmer.push_back(Diapazon(3, 0, 1)); break;
        case 3: std::swap(r.Izmer[0], r.Izmer[1]); break;
        case 4: old.Izmer[1].Izm = true; break;
        case 5: r.Metl[0].GRAM = 0.51; break;
        case 6: r.KodPov = QStringLiteral("17"); break;
        case 7: r.SIZE_fl = 5; break;
        case 8: r.NACH_STOIM = 1e-9; break;
        case 9:
            r.ID_U = 3; r.ID_H = 4; r.ID_M = 5; r.DAT_IZM = 45000; r.OTPEMAIL = 45000; r.Udal = true;
            r.ID_NS = 40; r.DatSl_Pov = 45000;
            break;
        case 10:
            // Later differences are not looked at once PROV_TO differs.
            r.PROV_TO = true;
            r.SpisFl.clear();
            break;
        case 11:
            r.SpisFl.push_back(Dokument(QStringLiteral("b"), 1));
            old.SpisFl[0].NAME = QStringLiteral("other");
            break;
        case 12: r.DAT_POV = 45001; break;
        case 13: r.Cvet = 0xFF; r.Pokaz = false; break;
        case 14: r.NmHoz = QStringLiteral("ООО"); break;
        }
        QCOMPARE(SravnSI(r, old), razn);
        QCOMPARE(Pomechennye(r), sloty);
        // Obrazec() starts with Izm clear, so the flag must end up equal to the returned value; a
        // comparison that finds nothing leaves it clear.
        QCOMPARE(r.Izm, razn);
    }

    // PROV_TO is true on both sides because a difference there would end the comparison before the
    // maintenance slots. Index 2 gives mark 60 and its own Izm_TO flag. The comparison also fills
    // in the next date: one month after 31 January 2024 is clamped to 29 February.
    void sravnSIMaintenanceSlot()
    {
        AListSI old = Obrazec();
        old.PROV_TO = true;
        AListSI r = old;
        r.ISP_TO[2] = true;
        r.DAT_TO[2] = Jan31();
        r.PER_TO[2] = 1;
        QVERIFY(SravnSI(r, old));
        QCOMPARE(Pomechennye(r), (QList<int>{47, 60}));
        QVERIFY(r.Izm_TO[2]);
        QVERIFY(!r.Izm_TO[1]);
        QCOMPARE(r.DatSl_TO[2], VDen(QDate(2024, 2, 29)));
    }

    // The expected numbers fit a running value that starts at 0 and moves to id + 1 when an id
    // exceeds it, or to id + 2 for MaxID_Istor(). For 1, 2, 3 the first goes 2, 2, 4 and the
    // second 3, 3, 3. So the result depends on the order of ids and may equal an existing one, as
    // 2 does for 1, 2. At the top of int it stays there instead of wrapping.
    void maxIds_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("si");
        QTest::addColumn<int>("istor");
        QTest::newRow("empty") << QList<int>{} << 0 << 0;
        QTest::newRow("1 2") << QList<int>{1, 2} << 2 << 3;
        QTest::newRow("1 2 3") << QList<int>{1, 2, 3} << 4 << 3;
        QTest::newRow("descending") << QList<int>{9, 4} << 10 << 11;
        QTest::newRow("negatives") << QList<int>{-4, 0} << 0 << 0;
        QTest::newRow("near the top") << QList<int>{2147483647} << 2147483647 << 2147483647;
    }
    void maxIds()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, si);
        QFETCH(int, istor);
        for (int id : ids) {
            auto r = std::make_unique<AListSI>();
            r->ID_SI = id;
            r->ID_SIA = id;
            SpisSI.push_back(std::move(r));
            SpisIstor.push_back(NovayaKopiyaSI(*SpisSI.back()));
            DobavSpr(1, id, QStringLiteral("x"));
        }
        QCOMPARE(MaxID_SI(), si);
        QCOMPARE(MaxID_Istor(), istor);
        QCOMPARE(MaxID_Spr(), si);
        // MaxID_Spr() leaves its result in PoslIDSpr, so this check has to come after the call.
        QCOMPARE(PoslIDSpr, si);
        // Every new id is above every existing one.
        for (int id : ids)
            QVERIFY(qint64(si) + 3 > id);
    }

    void naitiNazvSpr()
    {
        DobavSpr(15, 4, QStringLiteral("ЦСМ"), 77);
        DobavSpr(15, 4, QStringLiteral("второй"), 88);
        DobavSpr(1, 5, QStringLiteral("Тип"));
        // PoslNOM is a second result of the lookup. A stale 9 is planted to show that a lookup
        // without a match, id 0 included, resets it to 0 instead of leaving the previous number.
        PoslNOM = 9;
        QCOMPARE(NaitiNazvSpr(15, 0), QString());
        QCOMPARE(PoslNOM, 0);
        QCOMPARE(NaitiNazvSpr(15, 4), QStringLiteral("ЦСМ"));   // first match wins
        QCOMPARE(PoslNOM, 77);
        QCOMPARE(NaitiNazvSpr(2, 5), QString());               // other kind
        QCOMPARE(PoslNOM, 0);
    }

    void zapolnNazvSI()
    {
        // The first argument is the dictionary kind: 0 supplies the name, 15 the verification
        // place and its unit code, 25 the third reserve text, and 11 and 13 the parameter and
        // class of a range.
        DobavSpr(0, 1, QStringLiteral("Весы"));
        DobavSpr(15, 2, QStringLiteral("ЦСМ"), 301);
        DobavSpr(11, 3, QStringLiteral("Давление"));
        DobavSpr(13, 4, QStringLiteral("1,5"));
        DobavSpr(25, 5, QStringLiteral("Резерв"));

        AListSI r;
        NovSI(r, false);
        r.ID_NS = 1;
        r.ID_M_POV = 2;
        r.ID_R3 = 5;
        r.Tip_SI = QStringLiteral("kept");   // id 0 keeps its text
        AListIzmer d = Diapazon(3, -1, 6);
        d.NAME_EI = QStringLiteral("МПа");
        d.ID_KT = 4;
        // The summary fields come from the first range: parameter, unit, class and limits -1 to 6.
        // The second range adds to Kol_Izmr but does not alter them.
        r.Izmer = {d, Diapazon(0, 0, 1)};
        r.PERIOD = 1;
        r.DAT_POV = Jan31();
        ZapolnNazvSI(r);
        QCOMPARE(r.Naim_SI, QStringLiteral("Весы"));
        QCOMPARE(r.Tip_SI, QStringLiteral("kept"));
        QCOMPARE(r.Mest_Pov, QStringLiteral("ЦСМ"));
        QCOMPARE(r.KodPov, QStringLiteral("301"));
        QCOMPARE(r.Reserv3, QStringLiteral("Резерв"));
        QCOMPARE(r.Nam_Parm, QStringLiteral("Давление"));
        QCOMPARE(r.Ed_Izm, QStringLiteral("МПа"));
        QCOMPARE(r.Klass, QStringLiteral("1,5"));
        QCOMPARE(r.N_predel, -1.0);
        QCOMPARE(r.V_predel, 6.0);
        QCOMPARE(int(r.Kol_Izmr), 2);
        QCOMPARE(r.DatSl_Pov, VDen(QDate(2024, 2, 29)));

        // An unknown verification place: name emptied, unit code untouched.
        r.ID_M_POV = 99;
        r.Izmer.clear();
        r.PERIOD = 0;
        ZapolnNazvSI(r);
        QCOMPARE(r.Mest_Pov, QString());
        QCOMPARE(r.KodPov, QStringLiteral("301"));
        // Values derived from the ranges are emptied when there are none, not left over from the
        // first call.
        QVERIFY(r.Nam_Parm.isEmpty() && r.Ed_Izm.isEmpty() && r.Klass.isEmpty());
        QCOMPARE(r.V_predel, 0.0);
        QCOMPARE(int(r.Kol_Izmr), 0);
        QCOMPARE(r.DatSl_Pov, Jan31());   // no period: the last date itself
    }

    void raschDatTO()
    {
        const int segodnya = VDen(QDate(2025, 6, 15));
        // Noon, so the current time has a fraction while the dates in the slots are whole days.
        Chasy(segodnya + 0.5);
        AListSI r;
        NovSI(r, false);
        r.PROV_TO = true;
        // Slot 1: next date yesterday; slot 3: next month; slot 4: next month too (tie).
        r.ISP_TO[1] = true;
        r.DAT_TO[1] = VDen(QDate(2025, 5, 14));
        r.PER_TO[1] = 1;
        r.ISP_TO[3] = true;
        r.DAT_TO[3] = VDen(QDate(2025, 6, 10));
        r.PER_TO[3] = 1;
        r.ISP_TO[4] = true;
        r.DAT_TO[4] = VDen(QDate(2025, 6, 10));
        r.PER_TO[4] = 1;
        r.ISP_TO[5] = true;   // no period: no next date
        r.DAT_TO[5] = VDen(QDate(2025, 6, 12));
        // A leftover value, planted to show that a slot without a period gets its next date reset
        // to 0.
        r.DatSl_TO[5] = 12345;
        RaschDatTO(r);
        QCOMPARE(r.DatSl_TO[1], VDen(QDate(2025, 6, 14)));
        // Slot 1 falls due on 14 June, before today, and is passed over. Slots 3 and 4 both fall
        // due on 10 July, and the lower number wins the tie.
        QCOMPARE(r.DAT_BlizTO, VDen(QDate(2025, 7, 10)));
        QCOMPARE(r.Nom_BlizTO, 3);
        QCOMPARE(r.DatSl_TO[5], 0);
        // The last maintenance is the latest DAT_TO among the used slots. Slot 5 counts here
        // although it has no period and so no next date.
        QCOMPARE(r.DAT_PoslTO, VDen(QDate(2025, 6, 12)));
        QCOMPARE(r.Nom_PoslTO, 5);

        // Only overdue slot 1 and slot 5 without a period remain, so there is no nearest date and
        // both nearest fields go back to 0.
        r.ISP_TO[3] = r.ISP_TO[4] = false;
        RaschDatTO(r);
        QCOMPARE(r.DAT_BlizTO, 0);
        QCOMPARE(r.Nom_BlizTO, 0);

        // With PROV_TO off the totals are zeroed although slots 1 and 5 still hold dates.
        r.PROV_TO = false;
        RaschDatTO(r);
        QCOMPARE(r.DAT_PoslTO, 0);
        QCOMPARE(r.DAT_BlizTO, 0);
    }

    void tekstPolya_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("sluchai");
        QTest::addColumn<QString>("ozhid");
        // 0.004 would round to 0.00 at two decimals, and the text is left empty instead.
        QTest::newRow("cost 0.004") << 19 << 0 << "";
        QTest::newRow("cost 12.5") << 19 << 1 << "12.50";
        QTest::newRow("cost negative") << 19 << 2 << "";
        QTest::newRow("period 0") << 24 << 0 << "";
        QTest::newRow("period 12") << 24 << 1 << "12";
        // A missing limit is printed as a dash, so the first dash is the low limit and the second
        // the separator. Two missing limits, or two zeros, give empty text.
        QTest::newRow("limits unset low") << 51 << 0 << "- - 10";
        QTest::newRow("limits 0 100") << 51 << 1 << "0 - 100";
        QTest::newRow("limits both zero") << 51 << 2 << "";
        QTest::newRow("limits both unset") << 51 << 3 << "";
        QTest::newRow("limits unset high") << 51 << 4 << "0.5 - -";
        QTest::newRow("date 9999") << 23 << 0 << "";
        QTest::newRow("date set") << 23 << 1 << "31.01.2024";
        // The input is "a\r\nb\nc". Each line break character becomes one space, so the \r\n pair
        // leaves two.
        QTest::newRow("flat note") << 11 << 0 << "a  b c";
        QTest::newRow("ranges none") << 52 << 0 << "0";
        // Column 58 shows slot 0, whose date is set but whose ISP_TO flag is not, so the date
        // stays hidden. Column 60 shows slot 2, which has both.
        QTest::newRow("slot unused") << 58 << 0 << "";
        QTest::newRow("slot used") << 60 << 0 << "31.01.2024";
        QTest::newRow("next verification, no period") << 80 << 0 << "";
        QTest::newRow("next verification") << 80 << 1 << "29.02.2024";
        // The clock stands at den + 0.5. A date of den + 10 leaves 9.5 days and den + 11 leaves
        // 10.5, and both round to the even 10. In the same way den - 2 leaves -2.5 for column 84,
        // which gives -2.
        QTest::newRow("days left half to even 9.5") << 81 << 0 << "10";
        QTest::newRow("days left half to even 10.5") << 81 << 1 << "10";
        // The asterisk is a marker that tekstPolya() replaces with the date followed by
        // NazvTOSkob(2).
        QTest::newRow("nearest maintenance") << 83 << 0 << "*";
        QTest::newRow("nearest maintenance none") << 83 << 1 << "";
        QTest::newRow("days to maintenance") << 84 << 0 << "-2";
        QTest::newRow("empty column 43") << 43 << 0 << "";
        QTest::newRow("out of range 85") << 85 << 0 << "";
        QTest::newRow("out of range -1") << -1 << 0 << "";
    }
    void tekstPolya()
    {
        QFETCH(int, n);
        QFETCH(int, sluchai);
        const int den = VDen(QDate(2024, 3, 1));
        Chasy(den + 0.5);
        AListSI r = Obrazec();
        r.PRIM = QStringLiteral("a\r\nb\nc");
        // Both the list and its count are cleared, so column 52 shows "0" rather than empty text.
        r.Izmer.clear();
        r.Kol_Izmr = 0;
        r.ISP_TO[2] = true;
        r.DAT_TO[2] = Jan31();
        r.DAT_TO[0] = Jan31();
        switch (n) {
        case 19: r.NACH_STOIM = sluchai == 0 ? 0.004 : sluchai == 1 ? 12.5 : -3; break;
        case 24: r.PERIOD = sluchai ? 12 : 0; break;
        case 51: {
            const double pary[5][2] = {{kNetPredelChislo, 10}, {0, 100}, {0, 0},
                                       {kNetPredelChislo, kNetPredelChislo}, {0.5, kNetPredelChislo}};
            r.N_predel = pary[sluchai][0];
            r.V_predel = pary[sluchai][1];
            break;
        }
        case 23: r.DAT_POV = sluchai ? Jan31() : 9999; break;
        case 80:
            // The case number doubles as the period. With 0 the text is empty even though
            // DatSl_Pov holds a date.
            r.PERIOD = sluchai;
            r.DatSl_Pov = VDen(QDate(2024, 2, 29));
            break;
        case 81:
            r.PERIOD = 1;
            r.DatSl_Pov = den + 10 + sluchai;
            break;
        case 83:
        case 84:
            r.DAT_BlizTO = sluchai ? 9999 : den - 2;
            r.Nom_BlizTO = 2;
            break;
        }
        QFETCH(QString, ozhid);
        if (ozhid == QLatin1String("*"))
            ozhid = QStringLiteral("28.02.2024") + NazvTOSkob(2);
        QCOMPARE(TekstPolyaSI(n, r), ozhid);
    }

    void tekstPolyaInventoryPadding()
    {
        AListSI r;
        NovSI(r, false);
        r.INV_NOM = QStringLiteral("123");
        QCOMPARE(TekstPolyaSI(14, r), QStringLiteral("123"));
        Kol_InvB = 1;
        // Kol_InvB turns on padding with zeros to Kol_Inv characters, which init() set to 6. "123"
        // gets three zeros in front.
        QCOMPARE(TekstPolyaSI(14, r), QStringLiteral("000123"));
        r.INV_NOM = QStringLiteral("123456789");
        QCOMPARE(TekstPolyaSI(14, r), QStringLiteral("123456789"));
        // Formatting has a side effect here: the nine-character code is shown whole and moves the
        // global Kol_Inv from 6 to 9, so later codes would be padded to 9.
        QCOMPARE(int(Kol_Inv), 9);   // a longer code raises the setting
    }
};

// Supplies main() for the test program. The Q_OBJECT class is defined in a source file, so its moc
// output has to be included below, after the class.
QTEST_MAIN(TestRecords)
#include "test_records.moc"
