// The yearly verification and maintenance schedules as pure builders.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/settings.h"
#include "mainwin/schedules.h"

#include <QtTest>

namespace {

int den(int y, int m, int d) { return VDen(QDate(y, m, d)); }

// One test instrument in short form. The tests fill it with bare braces, so the order of the
// fields matters: serial number, date, period, type, registry entry, lower and upper limit. Dates
// are day numbers, with 0 for a date that is not set.
struct Pribor {
    QString zav;
    int datPov = 0;
    int period = 0;
    QString tip = QStringLiteral("Т1");
    int idGr = 0;
    double n = 0, v = 10;
};

// Owns the records that sobrat hands out as plain pointers. The next call empties it, so pointers
// from an earlier call are no longer valid.
Spisok<AListSI> g_recs;

// Turns the short descriptions into records numbered from 1, with the same name and one
// measurement each, so that they differ just in what a test sets. The pointer is taken before the
// record moves into g_recs, since r is null afterwards.
std::vector<const AListSI *> sobrat(const std::vector<Pribor> &p)
{
    g_recs.clear();
    std::vector<const AListSI *> out;
    int id = 1;
    for (const Pribor &x : p) {
        auto r = std::make_unique<AListSI>();
        r->ID_SI = id++;
        r->ZAV_NOM = x.zav;
        r->DAT_POV = x.datPov;
        r->PERIOD = x.period;
        r->Naim_SI = QStringLiteral("Манометр");
        r->Tip_SI = x.tip;
        r->ID_GR = x.idGr;
        AListIzmer z;
        z.N_PREDEL = x.n;
        z.V_PREDEL = x.v;
        z.ID_NP = 4;
        z.NAME_NP = QStringLiteral("давление");
        r->Izmer.push_back(z);
        out.push_back(r.get());
        g_recs.push_back(std::move(r));
    }
    return out;
}

// Lists the months marked in a verification row; Kol_Mes is indexed from 1 to 12. It does not suit
// maintenance rows, where the value is a slot number and 0 is a real one.
QList<int> months(const AListGP &r)
{
    QList<int> l;
    for (int m = 1; m <= 12; ++m)
        if (r.Kol_Mes[size_t(m)] > 0)
            l << m;
    return l;
}

} // namespace

class TestSchedules : public QObject {
    Q_OBJECT
private slots:
    // Pins the clock to 1 February 2026 and switches on merging and the dropping of rows with
    // nothing due in the year. A test that needs other options sets them after this.
    void init()
    {
        SbrosSostoyaniya();
        KorDTPov = 0;
        PokVseIzmrB = 1;
        PokVseIzmr1 = 1;
        UdalNePovGod = 1;
        UdalNeTOGod = 1;
        ObedShozSI = 1;
        UstNetPredel();
        UstIstochnikVremeni([] { return double(den(2026, 2, 1)); });
    }
    // The clock source is global, and Qt Test calls cleanup even after a failed test, so the fixed
    // date does not outlive it.
    void cleanup() { UstIstochnikVremeni({}); }

    // Due dates run from the last verification in steps of the period: 15 September 2025 plus 6
    // months gives March 2026, and 6 more give September. 1 May 2025 plus 24 months gives May
    // 2027, so no month is marked; such a row is kept only with drop 0, and then Kol_Vse is 1
    // while Kol_Pov is 0.
    void verificationYear_data()
    {
        QTest::addColumn<int>("datPov");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("drop");       // UdalNePovGod
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("kolPov");
        QTest::addColumn<int>("kolVse");
        // Each date inside the year ends with a carriage return; the later date of a kept row has
        // none. An empty text here means that the dates are not compared.
        QTest::addColumn<QString>("sroki");
        QTest::newRow("12 months from March") << den(2025, 3, 10) << 12 << 1 << 1 << QList<int>{3} << 1 << 1
                                              << "03.2026\r";
        QTest::newRow("6 months from September") << den(2025, 9, 15) << 6 << 1 << 1 << QList<int>{3, 9} << 2 << 2
                                                 << "03.2026\r09.2026\r";
        QTest::newRow("24 months, due next year, dropped") << den(2025, 5, 1) << 24 << 1 << 0 << QList<int>{} << 0
                                                           << 0 << "";
        QTest::newRow("24 months, due next year, kept") << den(2025, 5, 1) << 24 << 0 << 1 << QList<int>{} << 0 << 1
                                                        << "05.2027";
        QTest::newRow("24 months, due this year") << den(2024, 7, 1) << 24 << 1 << 1 << QList<int>{7} << 1 << 1
                                                  << "07.2026\r";
        QTest::newRow("monthly") << den(2025, 12, 5) << 1 << 1 << 1
                                 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << 12 << 12 << "";
        QTest::newRow("not verified") << 0 << 12 << 1 << 0 << QList<int>{} << 0 << 0 << "";
        QTest::newRow("no period") << den(2025, 3, 10) << 0 << 1 << 0 << QList<int>{} << 0 << 0 << "";
    }
    void verificationYear()
    {
        QFETCH(int, datPov);
        QFETCH(int, period);
        QFETCH(int, drop);
        QFETCH(int, rows);
        QFETCH(QList<int>, marked);
        QFETCH(int, kolPov);
        QFETCH(int, kolVse);
        QFETCH(QString, sroki);
        UdalNePovGod = uint8_t(drop);
        const auto gp = StroitGrafikPov(sobrat({{QStringLiteral("A"), datPov, period}}), 2026);
        QCOMPARE(int(gp.size()), rows);
        if (!rows)
            return;
        QCOMPARE(months(*gp[0]), marked);
        QCOMPARE(gp[0]->Kol_Pov, kolPov);
        QCOMPARE(gp[0]->Kol_Vse, kolVse);
        if (!sroki.isEmpty())
            QCOMPARE(ZnachGP(*gp[0], QStringLiteral("Sroki_Pov"), 0, 2026).toString(), sroki);
        QCOMPARE(ZnachGP(*gp[0], QStringLiteral("KOLM04"), 0, 2026).toString(),
                 marked.contains(4) ? QStringLiteral("1") : QString());
    }

    void dueDateThatDoesNotMoveEndsTheWalk()
    {
        // One month less 28 days stands still in February: the walk must end.
        KorDTPov = -28;
        // From 1 February a month leads to 1 March 2026, and 28 days back lead to 1 February
        // again. The exact count is left open; the limit of 40 only shows that the walk stopped.
        const auto gp = StroitGrafikPov(sobrat({{QStringLiteral("A"), den(2025, 12, 20), 1}}), 2026);
        QCOMPARE(int(gp.size()), 1);
        QVERIFY(gp[0]->Kol_Pov >= 1);
        QVERIFY(gp[0]->Kol_Pov < 40);
        std::array<int, kSlotovTO> kolTO{};
        AListSI to;
        to.PROV_TO = true;
        to.ISP_TO[0] = true;
        to.DAT_TO[0] = den(2025, 12, 20);
        to.PER_TO[0] = 1;
        QCOMPARE(int(StroitGrafikTO({&to}, 2026, kolTO).size()), 1);
    }

    void similarInstrumentsMerge_data()
    {
        QTest::addColumn<int>("merge");
        QTest::addColumn<int>("sep");
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<QList<int>>("march");
        // A, B and D fall due in March and share a row although C stands between them, so the
        // search for a match cannot stop at the neighbouring row. C, due in May, has 0 in March.
        // Without merging there are four rows and the joined serial numbers stay empty.
        QTest::newRow("merged, line break") << 1 << 1 << QStringList{"A\rB\rD", "C"} << QList<int>{3, 0};
        QTest::newRow("merged, semicolon") << 1 << 2 << QStringList{"A; B; D", "C"} << QList<int>{3, 0};
        QTest::newRow("not merged") << 0 << 1 << QStringList{"", "", "", ""} << QList<int>{1, 1, 0, 1};
    }
    void similarInstrumentsMerge()
    {
        QFETCH(int, merge);
        QFETCH(int, sep);
        QFETCH(QStringList, serials);
        QFETCH(QList<int>, march);
        ObedShozSI = uint8_t(merge);
        // PokVseIzmr1 also picks the separator of the joined serial numbers: 1 gives a carriage
        // return, 2 a semicolon and a space.
        PokVseIzmr1 = uint8_t(sep);
        // A and B differ only in the registry number; C has another type; D comes after C.
        auto ss = std::make_unique<AListSpr>();
        // A refers to this entry through its ID_GR of 1; B and D have 0 there and still merge with
        // it. The merged row shows the 111 of A, its first instrument.
        ss->tip = 3;
        ss->ID = 1;
        ss->NAME = QStringLiteral("111");
        SpisSpr.push_back(std::move(ss));
        const auto gp = StroitGrafikPov(sobrat({{QStringLiteral("A"), den(2025, 3, 1), 12, QStringLiteral("Т1"), 1},
                                                 {QStringLiteral("B"), den(2025, 3, 2), 12, QStringLiteral("Т1"), 0},
                                                 {QStringLiteral("C"), den(2025, 5, 1), 12, QStringLiteral("Т2"), 0},
                                                 {QStringLiteral("D"), den(2025, 3, 9), 12, QStringLiteral("Т1"), 0}}),
                                        2026);
        QCOMPARE(int(gp.size()), serials.size());
        for (int i = 0; i < serials.size(); ++i) {
            QCOMPARE(gp[size_t(i)]->ZAV_NOM_V, serials[i]);
            QCOMPARE(gp[size_t(i)]->Kol_Mes[3], march[i]);
            QCOMPARE(ZnachGP(*gp[size_t(i)], QStringLiteral("ZAV_NOM_VSE"), 0, 2026).toString(), serials[i]);
        }
        if (merge) {
            QCOMPARE(gp[0]->Kol_Pov, 3);
            QCOMPARE(gp[0]->GosR, QStringLiteral("111"));
        }
    }

    void differentRangeDoesNotMerge()
    {
        const auto gp = StroitGrafikPov(sobrat({{QStringLiteral("A"), den(2025, 3, 1), 12, QStringLiteral("Т"), 0, 0, 10},
                                                 {QStringLiteral("B"), den(2025, 3, 1), 12, QStringLiteral("Т"), 0, 0, 16}}),
                                        2026);
        QCOMPARE(int(gp.size()), 2);
    }

    void additionalRanges()
    {
        PokVseIzmr1 = 2;
        AListSI r;
        // The first measurement stays out of the extra texts. The second has both limits and no
        // class. The third has a class but no lower limit, so its range is left blank although its
        // upper limit is 5.
        r.Izmer.resize(3);
        r.Izmer[1].N_PREDEL = 0;
        r.Izmer[1].V_PREDEL = 2.5;
        r.Izmer[1].NAME_EI = QStringLiteral("0С");
        r.Izmer[2].N_PREDEL = kNetPredelChislo;
        r.Izmer[2].V_PREDEL = 5;
        r.Izmer[2].NAME_KT = QStringLiteral("1,5");
        AListGP gp;
        SIvGP(gp, r);
        SostavDopIzm(gp);
        // Limits and unit are joined without a space here: 2.5 and 0С give 2.50С. In the texts
        // below a separator is written even where the part after it is empty.
        QCOMPARE(gp.DopIzm, QStringLiteral("; 0 - 2.50С; 1,5"));
        QCOMPARE(gp.DopDiap, QStringLiteral("; 0 - 2.5; "));
        QCOMPARE(gp.DopDiapEdIzm, QStringLiteral("; 0 - 2.5 0С; "));
        QCOMPARE(gp.DopDiapEdIzmKlas, QStringLiteral("; 0 - 2.5 0С;  1,5"));
        QCOMPARE(gp.DopKlas, QStringLiteral("; ;  1,5"));
        QCOMPARE(ZnachGP(gp, QStringLiteral("dopizm"), 0, 2026).toString(), gp.DopIzm);

        AListGP one;
        r.Izmer.resize(1);
        SIvGP(one, r);
        SostavDopIzm(one);
        QVERIFY(one.DopIzm.isEmpty() && one.DopKlas.isEmpty());
        PokVseIzmrB = 0;
        r.Izmer.resize(3);
        AListGP off;
        SIvGP(off, r);
        SostavDopIzm(off);
        QVERIFY(off.DopDiap.isEmpty());
    }

    void rowFromInstrument()
    {
        // Category and kind are looked up by name, Kod_SI by the number in ID_KS. A NOM of 5
        // becomes 05 in the cell; a NOM of 0 gives an empty cell, and so does a name with no
        // entry.
        for (auto [tip, id, nom, name] : {std::tuple{4, 1, 5, "Рабочее"}, std::tuple{5, 2, 0, "Давление"},
                                           std::tuple{2, 3, 0, "КОД-1"}}) {
            auto s = std::make_unique<AListSpr>();
            s->tip = uint8_t(tip);
            s->ID = id;
            s->NOM = nom;
            s->NAME = QString::fromUtf8(name);
            SpisSpr.push_back(std::move(s));
        }
        AListSI r;
        r.ID_SI = 77;
        r.Kat_SI = QStringLiteral("Рабочее");
        r.Vid_SI = QStringLiteral("Давление");
        r.Sfer_Prim = QStringLiteral("нет такой");
        r.ID_KS = 3;
        r.Ed_Izm = QStringLiteral("0С");
        r.N_predel = kNetPredelChislo;
        r.V_predel = 6;
        r.DAT_POV = den(2025, 4, 20);
        r.PERIOD = 12;
        AListIzmer z;
        z.ID_NP = 3;
        z.NAME_NP = QStringLiteral("x");
        z.NAME_EI = QStringLiteral("м");
        r.Izmer.push_back(z);
        AListGP gp;
        SIvGP(gp, r);
        QCOMPARE(gp.Izmer.size(), size_t(1));
        QCOMPARE(gp.Izmer[0].ID_NP, 0);
        QVERIFY(gp.Izmer[0].NAME_NP.isEmpty());
        QCOMPARE(gp.Izmer[0].NAME_EI, QStringLiteral("м"));
        QCOMPARE(gp.Kod_SI, QStringLiteral("КОД-1"));
        QCOMPARE(gp.GodPov, 2025);
        QCOMPARE(int(gp.MesPov), 4);
        QCOMPARE(gp.GodSlPov, 2026);
        QCOMPARE(int(gp.MesSlPov), 4);
        QCOMPARE(ZnachGP(gp, QStringLiteral("KOD_KATSI"), 0, 2026).toString(), QStringLiteral("05"));
        QCOMPARE(ZnachGP(gp, QStringLiteral("KOD_VIDSI"), 0, 2026).toString(), QString());   // NOM 0
        QCOMPARE(ZnachGP(gp, QStringLiteral("KOD_SFPRM"), 0, 2026).toString(), QString());   // no entry
        QCOMPARE(ZnachGP(gp, QStringLiteral("ED_IZM"), 0, 2026).toString(), QStringLiteral("°С"));
        QCOMPARE(ZnachGP(gp, QStringLiteral("N_PREDEL"), 0, 2026).toString(), QStringLiteral("-"));
        QCOMPARE(ZnachGP(gp, QStringLiteral("V_predel"), 0, 2026).toString(), QStringLiteral("6"));
        QCOMPARE(ZnachGP(gp, QStringLiteral("ID_NOMER"), 0, 2026).toInt(), 77);
        QCOMPARE(ZnachGP(gp, QStringLiteral("GodSlPov"), 0, 2026).toString(), QStringLiteral("2026"));
        // An invalid value is not the same as an empty text. TO_M01 has no value when the third
        // argument is 0, but gives the slot captions when it is 1, as in the maintenance test.
        QVERIFY(!ZnachGP(gp, QStringLiteral("VidPov"), 0, 2026).isValid());
        QVERIFY(!ZnachGP(gp, QStringLiteral("TO_M01"), 0, 2026).isValid());

        // Unset dates: the year 1899 and the month 12 of day 0.
        AListGP empty;
        SIvGP(empty, AListSI{});
        QCOMPARE(empty.GodPov, 1899);
        QCOMPARE(int(empty.MesPov), 12);
        QCOMPARE(Dopoln2(QStringLiteral(" 7 ")), QStringLiteral("07"));
        QCOMPARE(Dopoln2(QString()), QString());
        QCOMPARE(Dopoln2(QStringLiteral("123")), QStringLiteral("123"));
    }

    void maintenanceSchedule()
    {
        AListSI a;
        a.ID_SI = 1;
        a.PROV_TO = true;
        // The arrays are read together by slot. Slots 0 and 2 both fall due in January 2026, which
        // puts two jobs into one month.
        a.ISP_TO = {true, false, true, false, false, false};
        a.DAT_TO = {den(2025, 1, 10), 0, den(2025, 1, 20), 0, 0, 0};
        a.PER_TO = {12, 0, 12, 0, 0, 0};
        a.OBEM_TO = {1.5, 0, 2.25, 0, 0, 0};
        a.STOIM_TO = {100, 0, 50.5, 0, 0, 0};
        AListSI b;   // slot 0 only, in June
        b.ID_SI = 2;
        b.PROV_TO = true;
        b.ISP_TO[0] = true;
        b.DAT_TO[0] = den(2025, 6, 1);
        b.PER_TO[0] = 12;
        b.OBEM_TO[0] = 1;
        AListSI c;   // every 24 months, not due this year
        c.ID_SI = 3;
        c.PROV_TO = true;
        c.ISP_TO[1] = true;
        c.DAT_TO[1] = den(2025, 6, 1);
        c.PER_TO[1] = 24;
        AListSI d;   // no maintenance
        d.ID_SI = 4;
        // By its slot data d would fall due in June 2026; it stays out because PROV_TO is not set.
        d.ISP_TO[0] = true;
        d.DAT_TO[0] = den(2025, 6, 1);
        d.PER_TO[0] = 12;
        std::array<int, kSlotovTO> kolTO{};
        const auto gp = StroitGrafikTO({&a, &b, &c, &d}, 2026, kolTO);
        QCOMPARE(int(gp.size()), 2);
        const AListGP &ra = *gp[0];
        // In a maintenance row Kol_Mes holds a slot number, not a count: slot 2 takes January over
        // slot 0, and -1 marks a month with nothing due. Kol_Pov does count, and TO_M01 lists both
        // captions.
        QCOMPARE(ra.Kol_Mes[1], 2);
        QCOMPARE(ra.Kol_Mes[2], -1);
        QCOMPARE(ra.Kol_Pov, 2);
        QCOMPARE(ZnachGP(ra, QStringLiteral("KOLM01"), 1, 2026).toString(), NazvTO(2));
        QCOMPARE(ZnachGP(ra, QStringLiteral("TO_M01"), 1, 2026).toString(),
                 NazvTO(0) + QLatin1Char('\r') + NazvTO(2) + QLatin1Char('\r'));
        QCOMPARE(ZnachGP(ra, QStringLiteral("KOLM02"), 1, 2026).toString(), QString());
        QCOMPARE(ra.SumOBEM_TO, 3.75);
        QCOMPARE(ra.SumSTOIM_TO, 150.5);
        // Slot 0 shows its caption: -1, not 0, means none.
        QCOMPARE(ZnachGP(*gp[1], QStringLiteral("KOLM06"), 1, 2026).toString(), NazvTO(0));
        // Slot 0 is used by a and b, slot 2 by a alone; c would use slot 1 but falls due in June
        // 2027.
        QCOMPARE(kolTO[0], 2);
        QCOMPARE(kolTO[2], 1);
        QCOMPARE(kolTO[1], 0);

        const PeremennyeOtcheta v = PeremGrafikaTO(gp, kolTO);
        auto var = [&](const char *n) {
            for (const auto &[k, t] : v)
                if (k == QLatin1String(n))
                    return t;
            return QString();
        };
        QCOMPARE(var("Kol_TO0"), QStringLiteral("2"));
        QCOMPARE(var("Kol_TO2"), QStringLiteral("1"));
        // The totals run over both rows: 2 + 1 jobs, 3.75 + 1 for OBEM_TO, and 150.5 for STOIM_TO,
        // as b sets no cost.
        QCOMPARE(var("ObsKol_Pov"), QStringLiteral("3"));
        QCOMPARE(var("ObsOBEM_TO"), Okrugl2(4.75));
        QCOMPARE(var("ObsSTOIM_TO"), Okrugl2(150.5));

        // Kept without the filter, with nothing marked.
        UdalNeTOGod = 0;
        // The third row is c; d stays out even now, so this option does not replace the PROV_TO
        // check.
        QCOMPARE(int(StroitGrafikTO({&a, &b, &c, &d}, 2026, kolTO).size()), 3);
    }
};

QTEST_MAIN(TestSchedules)
#include "test_schedules.moc"
