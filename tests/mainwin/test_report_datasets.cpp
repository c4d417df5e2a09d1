// Field values of the report data sets, the month lists and the report records.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/settings.h"
#include "mainwin/report_datasets.h"
#include "mainwin/report_variables.h"
#include "mainwin/schedules.h"

#include <QtTest>

namespace {

// Day number of a calendar date, the form in which the records keep their dates.
int den(int y, int m, int d) { return VDen(QDate(y, m, d)); }

// A master in SpisSI and its copy in the view list.
AListSI &master(SpisokSI &view, int id, int datPov, int period)
{
    auto r = std::make_unique<AListSI>();
    r->ID_SI = id;
    r->DAT_POV = datPov;
    r->PERIOD = period;
    r->ZAV_NOM = QStringLiteral("N%1").arg(id);
    // The position is taken before the record is added, so it is the index the record is about to
    // get: 0 for the first one.
    r->PozLis = int(SpisSI.size());
    // The copy has to be made before the master is moved into SpisSI, because r is null
    // afterwards. PozLis is then set on the copy explicitly, as it is the link from a view row
    // back to its master.
    auto copy = NovayaKopiyaSI(*r);
    copy->PozLis = r->PozLis;
    SpisSI.push_back(std::move(r));
    view.push_back(std::move(copy));
    // The reference stays valid when SpisSI grows, since the list holds pointers and the record
    // itself does not move.
    return *SpisSI.back();
}

// Serial numbers of the report list in report order. With "N" plus the id as serial, one
// comparison checks both which instruments are listed and their order.
QStringList serials()
{
    QStringList l;
    for (const auto &r : SpisOtchet)
        l << r->ZAV_NOM;
    return l;
}

} // namespace

// The functions under test read and fill global lists, so every test starts from the state that
// init() sets and adds its own records.
class TestReportDatasets : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and before each row of a data-driven test.
    void init()
    {
        SbrosSostoyaniya();
        KorDTPov = 0;
        RezhimBD = 0;
        UstNetPredel();
        // Fixes the clock at 31.12.2026; the fraction 0.25 is a quarter of a day, 06:00. Results
        // that depend on today then stay the same whenever the test runs.
        UstIstochnikVremeni([] { return double(den(2026, 12, 31)) + 0.25; });
    }
    // Takes the fixed clock away again, so it does not outlast the test.
    void cleanup() { UstIstochnikVremeni({}); }

    // Each row is a field name as a report may write it and the text expected for the one record
    // built in instrumentFields().
    void instrumentFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("name any case") << "naim_si" << "Весы";
        QTest::newRow("trimmed name") << "  Naim_SI " << "Весы";
        // The record holds a zero before the letter, and the report shows a degree sign in its
        // place.
        QTest::newRow("unit degree") << "Ed_Izm" << "°С";
        // kNetPredelChislo marks a limit that is not set; it prints as a dash, not as a number.
        QTest::newRow("unset lower limit") << "N_predel" << "-";
        QTest::newRow("upper limit") << "V_PREDEL" << "1.5";
        QTest::newRow("date") << "DAT_POV" << "10.03.2025";
        // The record holds day number 500 here, which is not taken for a real date.
        QTest::newRow("date below 9999 empty") << "DAT_REM" << "";
        QTest::newRow("next due") << "DatSl_pov" << "10.03.2026";
        // Money is rounded to two decimals: 1234.567 gives 1234.57.
        QTest::newRow("money") << "STOIM_POV" << "1234.57";
        QTest::newRow("period") << "PERIOD" << "12";
        QTest::newRow("ranges") << "Kol_Izmr" << "2";
        QTest::newRow("registry") << "GosReestr" << "12345-67";
        QTest::newRow("bar code") << "StrihKod" << "460000";
        QTest::newRow("editor") << "FIOUSERK" << "Иванов";
        // The digit that ends the name is the index into DAT_TO, here 2.
        QTest::newRow("slot date") << "DAT_TO2" << "01.06.2026";
        // Maintenance date minus today: from 01.06.2026 to 31.12.2026 are 213 days, and a date
        // already past counts as negative.
        QTest::newRow("days to maintenance") << "KolDn_BlizTO" << "-213";
        QTest::newRow("reserve") << "Reserv2" << "р2";
        QTest::newRow("place") << "MEST_UST" << "цех";
    }
    void instrumentFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        AListSI r;
        r.ID_SI = 9;
        r.Naim_SI = QStringLiteral("Весы");
        r.Ed_Izm = QStringLiteral("0С");
        r.N_predel = kNetPredelChislo;
        r.V_predel = 1.5;
        r.DAT_POV = den(2025, 3, 10);
        r.DatSl_Pov = den(2026, 3, 10);
        r.DAT_REM = 500;
        r.STOIM_POV = 1234.567;
        r.PERIOD = 12;
        r.Kol_Izmr = 2;
        r.GosR = QStringLiteral("12345-67");
        r.Strih = QStringLiteral("460000");
        r.FIOUserK = QStringLiteral("Иванов");
        r.DAT_TO[2] = den(2026, 6, 1);
        r.DAT_BlizTO = den(2026, 6, 1);
        r.Reserv2 = QStringLiteral("р2");
        r.Mest_ust = QStringLiteral("цех");
        // All values are compared as text, whatever type the variant holds; the types are checked
        // in the next test.
        QCOMPARE(ZnachSI(r, field).toString(), value);
    }

    void instrumentFieldsWithoutValue()
    {
        AListSI r;
        r.ID_SI = 9;
        // An unknown name gives an invalid variant, which differs from a known field that is
        // merely empty.
        QVERIFY(!ZnachSI(r, QStringLiteral("NO_SUCH")).isValid());
        QCOMPARE(ZnachSI(r, QStringLiteral("ID_NOMER")).typeId(), QMetaType::Int);
        QCOMPARE(ZnachSI(r, QStringLiteral("ID_NOMER")).toInt(), 9);
        // The date was never set on this record, yet the type is still a date and time.
        QCOMPARE(ZnachSI(r, QStringLiteral("DAT_IZM")).typeId(), QMetaType::QDateTime);
        AListIzmer z;
        z.NAME_EI = QStringLiteral("0С");
        z.N_PREDEL = kNetPredelChislo;
        z.V_PREDEL = 100;
        QCOMPARE(ZnachIzmer(z, QStringLiteral("name_ei")).toString(), QStringLiteral("°С"));
        QCOMPARE(ZnachIzmer(z, QStringLiteral("N_PREDEL")).toString(), QStringLiteral("-"));
        QCOMPARE(ZnachIzmer(z, QStringLiteral("V_PREDEL")).toString(), QStringLiteral("100"));
        // A name that ZnachIzmer does not handle gives an invalid variant, as for instruments.
        QVERIFY(!ZnachIzmer(z, QStringLiteral("POZ")).isValid());
    }

    // An instrument without ranges has no limits: the list report's range column stays
    // empty, as in the main list (not "0 - 0").
    void instrumentWithoutRangesHasNoLimits()
    {
        // A fresh record has an empty Izmer, and neither limit has been touched.
        AListSI r;
        QCOMPARE(ZnachSI(r, QStringLiteral("N_predel")).toString(), QString());
        QCOMPARE(ZnachSI(r, QStringLiteral("V_predel")).toString(), QString());
        AListGP g;
        QCOMPARE(ZnachGP(g, QStringLiteral("N_PREDEL"), 0, 2026).toString(), QString());
        // Izmer and Kol_Izmr are set together, as they describe the same ranges. With one range
        // present, the untouched lower limit is a real zero and prints as "0".
        r.Izmer.emplace_back();
        r.Kol_Izmr = 1;
        r.V_predel = 1.6;
        QCOMPARE(ZnachSI(r, QStringLiteral("N_predel")).toString(), QStringLiteral("0"));
        QCOMPARE(ZnachSI(r, QStringLiteral("V_predel")).toString(), QStringLiteral("1.6"));
    }

    void verificationRowFields()
    {
        TPov p;
        // The slots are filled from 1, and the digit at the end of a field name picks the slot:
        // Dat_Pov1 reads Dat[1].
        p.Dat[1] = den(2020, 1, 2);
        p.DatSl_Pov[1] = den(2021, 1, 2);
        p.Zakl[1] = QStringLiteral("годен");
        p.Stoim[1] = 5;
        p.Dat[2] = den(2021, 1, 2);
        // Slot 2 has a protocol number but no conclusion or cost, so a slot counts as used even
        // when partly filled.
        p.Nprotokl[2] = QStringLiteral("П-2");
        QCOMPARE(ZnachPov(p, QStringLiteral("Dat_Pov1")).toString(), QStringLiteral("02.01.2020"));
        QCOMPARE(ZnachPov(p, QStringLiteral("DATSL_POV1")).toString(), QStringLiteral("02.01.2021"));
        QCOMPARE(ZnachPov(p, QStringLiteral("Zakl_Pov1")).toString(), QStringLiteral("годен"));
        QCOMPARE(ZnachPov(p, QStringLiteral("Stoim_Pov1")).toString(), QStringLiteral("5.00"));
        QCOMPARE(ZnachPov(p, QStringLiteral("Nprotokol_Pov2")).toString(), QStringLiteral("П-2"));
        // The first empty slot ends the search: slot 3 and beyond are empty texts.
        QCOMPARE(ZnachPov(p, QStringLiteral("Dat_Pov3")).toString(), QString());
        QCOMPARE(ZnachPov(p, QStringLiteral("Dat_Pov5")).toString(), QString());
        TRem r;
        r.Dat_Rem = den(2022, 2, 3);
        r.Stoim_Rem = 1.005;
        r.Opis_Rem = QStringLiteral("замена");
        QCOMPARE(ZnachRem(r, QStringLiteral("dat_rem")).toString(), QStringLiteral("03.02.2022"));
        QCOMPARE(ZnachRem(r, QStringLiteral("OPIS_REM")).toString(), QStringLiteral("замена"));
        QVERIFY(!ZnachRem(r, QStringLiteral("X")).isValid());
        AListLog l;
        // A whole day number prints as a date alone; with a fraction the time is added, so 0.5
        // gives 12:00:00.
        l.Vremya = den(2022, 2, 3);
        QCOMPARE(ZnachLog(l, QStringLiteral("VREM")).toString(), QStringLiteral("03.02.2022"));
        l.Vremya = den(2022, 2, 3) + 0.5;
        QCOMPARE(ZnachLog(l, QStringLiteral("VREM")).toString(), QStringLiteral("03.02.2022 12:00:00"));
    }

    void historyCursorsFollowTheInstrument()
    {
        // Instrument 1 owns rows 0, 2 and 4, with rows of other instruments in between.
        for (int id : {1, 2, 1, 3, 1}) {
            SpisPov.push_back(std::make_unique<TPov>());
            SpisPov.back()->ID_SI = id;
        }
        QCOMPARE(SledStrokaPov(1, 0), 0);
        // The search includes the start row itself and returns the first row of that instrument
        // from there on: from 1 it finds row 2, from 3 row 4.
        QCOMPARE(SledStrokaPov(1, 1), 2);
        QCOMPARE(SledStrokaPov(1, 3), 4);
        // With nothing left to find the result is the number of rows, 5, both for a start at the
        // end and for an unknown instrument.
        QCOMPARE(SledStrokaPov(1, 5), 5);
        QCOMPARE(SledStrokaPov(4, 0), 5);
        QCOMPARE(SledStrokaRem(1, 0), 0);   // SpisRem empty: its count
    }

    void monthLists()
    {
        // Today 31.12.2026: this month is December, next month January 2027.
        master(SpisSI2, 1, den(2025, 12, 3), 12);   // due 03.12.2026
        master(SpisSI2, 2, den(2026, 1, 15), 12);   // due 15.01.2027
        master(SpisSI2, 3, den(2026, 12, 2), 0);    // no period: its own date
        master(SpisSI2, 4, den(2026, 6, 15), 6);    // due 15.12.2026
        master(SpisSI2, 5, den(2024, 1, 15), 12);   // due 2025: overdue, not listed
        SpisPov.push_back(std::make_unique<TPov>());   // left by an earlier report
        SpisokMes(SpisSI2, QDate(2026, 12, 31));
        // Membership goes by the due date and the order follows the view. N2 falls in January, and
        // N5 has the right distance in months but the wrong year.
        QCOMPARE(serials(), QStringList({"N1", "N3", "N4"}));
        QVERIFY(SpisPov.empty());
        // With the history asked for, there is one verification row for each of the three listed
        // instruments, in list order, so row 1 belongs to instrument 3.
        SpisokMes(SpisSI2, QDate(2026, 12, 31), true, false);
        QCOMPARE(int(SpisPov.size()), 3);
        QCOMPARE(SpisPov[1]->ID_SI, 3);
        // Next month crosses the year end here, so both month and year have to move on.
        SpisokSlMes(SpisSI2, QDate(2026, 12, 31));
        QCOMPARE(serials(), QStringList({"N2"}));
    }

    void listReportTakesTheViewInItsOrder()
    {
        master(SpisSI1, 1, 0, 0);
        master(SpisSI1, 2, 0, 0);
        master(SpisSI1, 3, 0, 0);
        // The second tab shows 3 and 1, in this order.
        for (int i : {2, 0}) {
            auto c = NovayaKopiyaSI(*SpisSI[size_t(i)]);
            c->PozLis = i;
            SpisSI2.push_back(std::move(c));
        }
        PodgotSpisok(SpisSI2, false, false);
        QCOMPARE(serials(), QStringList({"N3", "N1"}));
        // Deep copies: changing the report record leaves the master alone.
        SpisOtchet[0]->ZAV_NOM = QStringLiteral("x");
        QCOMPARE(SpisSI[2]->ZAV_NOM, QStringLiteral("N3"));
        // A row whose master is gone ends the list there.
        SpisSI2[1]->PozLis = 99;
        PodgotSpisok(SpisSI2, false, false);
        // The list is built anew on each call: the record renamed to "x" above is replaced by a
        // fresh copy of N3.
        QCOMPARE(serials(), QStringList({"N3"}));
    }

    void listReportCollectsHistoryOnlyWhenAsked()
    {
        master(SpisSI1, 1, den(2024, 1, 1), 12);
        master(SpisSI1, 2, den(2024, 2, 1), 12);
        // Set on the master after the view copy was made, so the repair row expected below can
        // only come from the master's date.
        SpisSI[1]->DAT_REM = den(2024, 3, 1);
        PodgotSpisok(SpisSI1, false, false);
        QVERIFY(SpisPov.empty());
        QVERIFY(SpisRem.empty());
        PodgotSpisok(SpisSI1, true, true);
        QCOMPARE(int(SpisPov.size()), 2);
        QCOMPARE(SpisPov[1]->ID_SI, 2);
        // Only the second instrument has a repair date, so there is one repair row against two
        // verification rows.
        QCOMPARE(int(SpisRem.size()), 1);
    }

    void titles()
    {
        // The day title needs the month in the genitive, "марта"; the month title below needs the
        // prepositional, "январе", and has no day.
        QCOMPARE(ZagolovokSpiska(QDate(2026, 3, 5)), QStringLiteral("Список средств измерения на 5 марта 2026 года"));
        QCOMPARE(ZagolovokSpiskaMes(QDate(2027, 1, 1)),
                 QStringLiteral("Список средств измерения необходимых поверить в январе 2027 года"));
    }

    // The menu action's name carries the report id after the underscore. The suffix stands between
    // "MenDopOtch" and the underscore and must match exactly; otherwise, or without a number, the
    // id is 0.
    void additionalReportIds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("id");
        QTest::newRow("toolbar") << "MenDopOtch_12" << "" << 12;
        QTest::newRow("main menu") << "MenDopOtchM_12" << "M" << 12;
        QTest::newRow("wrong suffix") << "MenDopOtchM_12" << "" << 0;
        QTest::newRow("no number") << "MenDopOtch_x" << "" << 0;
    }
    void additionalReportIds()
    {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(int, id);
        QCOMPARE(IdDopOtcheta(name, suffix), id);
    }
};

// As the class with Q_OBJECT is defined in this .cpp, its moc output is included right after.
QTEST_MAIN(TestReportDatasets)
#include "test_report_datasets.moc"
