// Counting instruments into the chart counters, case by case.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/settings.h"
#include "core/charts/chart_data.h"
#include "core/charts/charts.h"

#include <QtTest>
#include <map>

namespace {

using Stolbcy = std::map<int, int>;   // bar -> count, only the bars that are not 0

int den(int y, int m, int d) { return VDen(QDate(y, m, d)); }

// Trailing fields may be left out in braces: {0, 0} is an instrument without dates at the default
// place. The marker for a derived due day is -1 because 0 already means that there is no date.
struct Pribor {
    int datPov = 0;
    int period = 0;
    QString mesto = QStringLiteral("Цех 1");
    int datSl = -1;   // -1: derived from the last verification and the period
};

// Builds the records in the order given. The place count numbers its bars by first appearance, so
// this order decides which bar a place gets.
SpisokSI spisok(const std::vector<Pribor> &p)
{
    SpisokSI l;
    int id = 1;
    for (const Pribor &x : p) {
        auto r = std::make_unique<AListSI>();
        r->ID_SI = id++;
        r->DAT_POV = x.datPov;
        r->PERIOD = x.period;
        r->Mest_ust = x.mesto;
        r->DatSl_Pov = x.datSl >= 0 ? x.datSl : SledDataPovDen(x.period, x.datPov);
        l.push_back(std::move(r));
    }
    return l;
}

// Slot 0 is scanned too, although no bar uses it. A count that landed there would appear as an
// entry for bar 0 and fail the comparison.
Stolbcy ne0(const std::array<uint16_t, kStolbcovDiag + 1> &a)
{
    Stolbcy s;
    for (int i = 0; i <= kStolbcovDiag; ++i)
        if (a[size_t(i)] != 0)
            s[i] = a[size_t(i)];
    return s;
}

// Gives text such as "3:1 6:1", so a failed comparison prints the bars themselves. std::map
// iterates in key order, so equal counts give equal text.
QString tekst(const Stolbcy &s)
{
    QStringList l;
    for (auto [k, v] : s)
        l << QStringLiteral("%1:%2").arg(k).arg(v);
    return l.join(QLatin1Char(' '));
}

// Leftovers of an earlier count, so that every routine shows it clears first.
void musor()
{
    // No expected result contains a 7, so a bar that was not cleared stands out.
    for (int i = 1; i <= kStolbcovDiag; ++i) {
        DannieDiag1[size_t(i)] = 7;
        DannieDiag2[size_t(i)] = 7;
        PodpisDiag[size_t(i)] = QStringLiteral("старое");
    }
}

} // namespace

// Qt Test keeps column values by meta type, so the map has to be declared before it can be a
// column. The alias is needed because the comma in std::map<int, int> would split the macro
// argument.
Q_DECLARE_METATYPE(Stolbcy)

class TestCharts : public QObject {
    Q_OBJECT
private:
    // The column names and types have to match the QFETCH lines in proverit, which look them up by
    // name. Both helpers are outside the slots section, so Qt Test does not run them as tests.
    void tablica()
    {
        QTest::addColumn<QDate>("segodnya");
        QTest::addColumn<int>("datPov");
        QTest::addColumn<int>("period");
        QTest::addColumn<Stolbcy>("verh");
        QTest::addColumn<Stolbcy>("niz");
    }
    // Runs one table row through a count routine: fill the globals with leftovers, count a single
    // instrument for a fixed today, then check the chart kind and both counters. A failed check
    // returns only from this helper, so the test functions call it as their last step.
    void proverit(void (*schet)(const SpisokSI &, const QDate &), int vid)
    {
        QFETCH(QDate, segodnya);
        QFETCH(int, datPov);
        QFETCH(int, period);
        QFETCH(Stolbcy, verh);
        QFETCH(Stolbcy, niz);
        musor();
        const SpisokSI l = spisok({{datPov, period}});
        schet(l, segodnya);
        QCOMPARE(int(VidDiag), vid);
        QCOMPARE(tekst(ne0(DannieDiag1)), tekst(verh));
        QCOMPARE(tekst(ne0(DannieDiag2)), tekst(niz));
        // These counts set no labels of their own but still have to remove those of an earlier
        // place count.
        QVERIFY(PodpisDiag[1].isEmpty());
        QCOMPARE(l.front()->DAT_POV, datPov);   // the list is left as it was
    }

private slots:
    void init()
    {
        SbrosSostoyaniya();
        KorDTPov = 0;
    }

    // Three days are looked at: the verification, the due day, and one period before the
    // verification. Each adds one to the top bars if it falls in this year, to the bottom bars if
    // in the next, and is otherwise dropped. March 2026 with 12 months gives March 2026 on top,
    // March 2027 below, and March 2025 nowhere. Without a period all three fall on the same day,
    // hence 3.
    void mesNaGod_data()
    {
        tablica();
        const QDate t(2026, 6, 10);
        QTest::newRow("verified March, 12 months") << t << den(2026, 3, 15) << 12 << Stolbcy{{3, 1}} << Stolbcy{{3, 1}};
        QTest::newRow("no period: three counts") << t << den(2026, 3, 15) << 0 << Stolbcy{{3, 3}} << Stolbcy{};
        QTest::newRow("3 months back is last December") << t << den(2026, 3, 15) << 3 << Stolbcy{{3, 1}, {6, 1}} << Stolbcy{};
        // Verification in March and due day in June 2027 go to the bottom bars, while three months
        // back is December 2026, which belongs on top.
        QTest::newRow("verified next year, back into this December")
            << t << den(2027, 3, 15) << 3 << Stolbcy{{12, 1}} << Stolbcy{{3, 1}, {6, 1}};
        QTest::newRow("verified last year, due this year") << t << den(2025, 5, 10) << 12 << Stolbcy{{5, 1}} << Stolbcy{};
        QTest::newRow("12 months back from next year is this year") << t << den(2027, 2, 1) << 12 << Stolbcy{{2, 1}} << Stolbcy{{2, 1}};
        QTest::newRow("no date") << t << 0 << 12 << Stolbcy{} << Stolbcy{};
        QTest::newRow("negative period counts as none") << t << den(2026, 3, 15) << -200 << Stolbcy{{3, 3}} << Stolbcy{};
        // Only the verification itself falls in a charted year. A period this long must neither
        // overflow the date arithmetic nor make it step month by month.
        QTest::newRow("huge period, no hang") << t << den(2026, 3, 15) << 2000000000 << Stolbcy{{3, 1}} << Stolbcy{};
    }
    void mesNaGod() { proverit(DiagMes, 12); }

    // The calendar year picks the chart and the ISO week number picks the bar, and the two can
    // disagree around New Year. 31 December 2024 is in ISO week 1 of 2025 but stays in the 2024
    // chart, in bar 1.
    void nedeliNaGod_data()
    {
        tablica();
        const QDate t(2026, 6, 10);
        QTest::newRow("31 December in week 1 counts in its calendar year")
            << QDate(2024, 6, 10) << den(2024, 12, 31) << 0 << Stolbcy{{1, 1}} << Stolbcy{};
        // Verification and due day coincide without a period, and in next year's chart both count,
        // so the bar shows 2. In this year's chart the due day is skipped when the verification is
        // already there.
        QTest::newRow("1 January in week 53 of the year before")
            << t << den(2027, 1, 1) << 0 << Stolbcy{} << Stolbcy{{53, 2}};
        QTest::newRow("verified this year: its due day this year adds nothing")
            << t << den(2026, 1, 15) << 3 << Stolbcy{{3, 1}} << Stolbcy{};
        QTest::newRow("verified last year, due this year") << t << den(2025, 4, 15) << 12 << Stolbcy{{16, 1}} << Stolbcy{};
        // The same calendar day moves from week 11 to week 10 because 2026 has 53 ISO weeks.
        QTest::newRow("verified this year, due next year")
            << t << den(2026, 3, 9) << 12 << Stolbcy{{11, 1}} << Stolbcy{{10, 1}};
        QTest::newRow("long ago, due next year") << t << den(2024, 3, 10) << 36 << Stolbcy{} << Stolbcy{{10, 1}};
        QTest::newRow("no date") << t << 0 << 0 << Stolbcy{} << Stolbcy{};
    }
    void nedeliNaGod() { proverit(DiagNedel, 54); }

    // Top bars are the weeks of the current month, bottom bars those of the next. A bar runs from
    // Monday to Sunday, cut at the month's ends. March 2026 begins on a Sunday, so bar 1 is that
    // single day, bar 2 is the 2nd to the 8th, and the 30th and 31st fall in bar 6. Without a
    // period both days coincide and give 2.
    void nedeliMesyaca_data()
    {
        tablica();
        const QDate mart(2026, 3, 10);   // 1 March 2026 is a Sunday
        QTest::newRow("first day of a month that begins on Sunday")
            << mart << den(2026, 3, 1) << 0 << Stolbcy{{1, 2}} << Stolbcy{};
        QTest::newRow("its last day is in bar 6") << mart << den(2026, 3, 31) << 0 << Stolbcy{{6, 2}} << Stolbcy{};
        QTest::newRow("the following Monday starts bar 2") << mart << den(2026, 3, 2) << 0 << Stolbcy{{2, 2}} << Stolbcy{};
        QTest::newRow("last day of the next month") << mart << den(2026, 4, 30) << 0 << Stolbcy{} << Stolbcy{{5, 2}};
        QTest::newRow("due this month") << mart << den(2026, 2, 15) << 1 << Stolbcy{{3, 1}} << Stolbcy{};
        QTest::newRow("verified this month, due next month")
            << mart << den(2026, 3, 15) << 1 << Stolbcy{{3, 1}} << Stolbcy{{3, 1}};
        QTest::newRow("outside both months") << mart << den(2026, 5, 1) << 0 << Stolbcy{} << Stolbcy{};
        QTest::newRow("after December comes January of next year")
            << QDate(2026, 12, 5) << den(2027, 1, 1) << 0 << Stolbcy{} << Stolbcy{{1, 2}};
        // February 2028 begins on a Tuesday, so its fifth bar holds just the 28th and 29th.
        QTest::newRow("29 February of a leap year")
            << QDate(2028, 2, 10) << den(2028, 2, 29) << 0 << Stolbcy{{5, 2}} << Stolbcy{};
        QTest::newRow("no date") << mart << 0 << 0 << Stolbcy{} << Stolbcy{};
    }
    void nedeliMesyaca() { proverit(DiagNedelMes, 6); }

    // Both charts cover the current year here: the top one by verification day, the bottom one by
    // due day. An instrument verified in March 2026 for 12 months is due in 2027 and so appears
    // only on top.
    void mesyacyTekGoda_data()
    {
        tablica();
        const QDate t(2026, 6, 10);
        QTest::newRow("verified this year, due next year") << t << den(2026, 3, 15) << 12 << Stolbcy{{3, 1}} << Stolbcy{};
        QTest::newRow("verified last year, due this year") << t << den(2025, 5, 10) << 12 << Stolbcy{} << Stolbcy{{5, 1}};
        QTest::newRow("no period: due on the day itself") << t << den(2026, 3, 15) << 0 << Stolbcy{{3, 1}} << Stolbcy{{3, 1}};
        QTest::newRow("next year") << t << den(2027, 3, 15) << 0 << Stolbcy{} << Stolbcy{};
    }
    void mesyacyTekGoda() { proverit(DiagMesTG, 13); }

    // Several instruments add up; an empty list leaves every counter at 0.
    void spisokSkladyvaetsya()
    {
        const QDate t(2026, 6, 10);
        // The first two are verified in March 2026 and the third falls due then, which makes 3 on
        // top. Only the first two are due in March 2027, which makes 2 below.
        const SpisokSI l = spisok({{den(2026, 3, 15), 12}, {den(2026, 3, 1), 12}, {den(2025, 3, 20), 12}});
        DiagMes(l, t);
        QCOMPARE(tekst(ne0(DannieDiag1)), QStringLiteral("3:3"));
        QCOMPARE(tekst(ne0(DannieDiag2)), QStringLiteral("3:2"));
        musor();
        DiagMesTG(SpisokSI{}, t);
        QVERIFY(ne0(DannieDiag1).empty() && ne0(DannieDiag2).empty());
    }

    void mesta()
    {
        const int D = den(2026, 6, 10);
        // Noon of day D. The moment has a time of day, so a due day of D already lies before it
        // and counts as overdue, while a verification on D also lies before it and counts as done.
        const double seichas = D + 0.5;
        musor();
        // The place count has no chart kind of its own to set, so this value must survive it.
        VidDiag = 6;
        const SpisokSI l = spisok({
            {den(2026, 1, 10), 12},                                   // in date
            {den(2024, 1, 10), 12, QStringLiteral("Цех 2")},          // overdue
            {0, 0},                                                   // no dates
            {D, 12, QStringLiteral("цех 1")},                         // verified today: other case is another place
            {den(2025, 6, 10), 12, QStringLiteral("Цех 2"), D},      // due today
            {D + 3, 12, QStringLiteral("Цех 2")},                     // verified in the future
            {den(2026, 1, 10), 12, QString()},                        // no place: left out
            {den(2026, 2, 10), 12, QStringLiteral("Склад")},
        });
        DiagPovMest(l, seichas);
        QCOMPARE(int(VidDiag), 6);
        QCOMPARE(PodpisDiag[1], QStringLiteral("Цех 1"));
        QCOMPARE(PodpisDiag[2], QStringLiteral("Цех 2"));
        QCOMPARE(PodpisDiag[3], QStringLiteral("цех 1"));
        QCOMPARE(PodpisDiag[4], QStringLiteral("Склад"));
        QVERIFY(PodpisDiag[5].isEmpty());
        QCOMPARE(tekst(ne0(DannieDiag1)), QStringLiteral("1:1 3:1 4:1"));
        // Bar 1 holds the instrument without dates. Bar 2 holds the one long overdue, the one due
        // today and the one with a verification day still ahead, which does not count as verified.
        QCOMPARE(tekst(ne0(DannieDiag2)), QStringLiteral("1:1 2:3"));
    }

    // Past 120 places only the instruments of the extra places go uncounted.
    void bolshe120Mest()
    {
        std::vector<Pribor> p;
        for (int i = 1; i <= 121; ++i)
            p.push_back({0, 0, QStringLiteral("место %1").arg(i)});
        // These three come after all 120 bars are taken. Places 1 and 120 must still be found and
        // reach 2, while place 121 has no bar.
        p.push_back({0, 0, QStringLiteral("место 1")});
        p.push_back({0, 0, QStringLiteral("место 121")});
        p.push_back({0, 0, QStringLiteral("место 120")});
        DiagPovMest(spisok(p), den(2026, 6, 10));
        QCOMPARE(PodpisDiag[120], QStringLiteral("место 120"));
        QCOMPARE(int(DannieDiag2[1]), 2);
        QCOMPARE(int(DannieDiag2[120]), 2);
        int vsego = 0;
        for (int i = 1; i <= kStolbcovDiag; ++i)
            vsego += DannieDiag2[size_t(i)];
        // There are 124 instruments in all, and the two at place 121 are dropped. They must not be
        // added to another bar.
        QCOMPARE(vsego, 122);
    }

    // A counter stops at 65535 instead of wrapping round to a small number.
    void schetchikNePerepolnyaetsya()
    {
        // The counters are 16 bits wide: wrapping would turn 70000 into 4464.
        std::vector<Pribor> p(70000, Pribor{0, 0});
        DiagPovMest(spisok(p), den(2026, 6, 10));
        QCOMPARE(int(DannieDiag2[1]), 65535);
    }

    void nedelyaMesyaca()
    {
        // Friday to Sunday form the first week, and Monday the 4th starts the second. ISO numbers
        // go from 53 to 1 on that Monday, so subtracting them would give a negative bar.
        const QDate yanvar(2027, 1, 1);   // a Friday of ISO week 53
        QCOMPARE(NedelyaMesyaca(yanvar, yanvar), 1);
        QCOMPARE(NedelyaMesyaca(yanvar, QDate(2027, 1, 3)), 1);
        QCOMPARE(NedelyaMesyaca(yanvar, QDate(2027, 1, 4)), 2);
    }
};

QTEST_GUILESS_MAIN(TestCharts)
#include "test_charts.moc"
