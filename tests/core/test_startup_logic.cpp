/*
 * Checks PreduprProhody, which goes over the instruments in SpisSI, counts those due for
 * verification, maintenance or replacement, and reports a count with a text number through a
 * callback. The cases fill the register with dobavit, call run with a fixed noon in June 2026, and
 * compare the totals, the messages and the records left in SpisSI2. Register, selection and
 * settings are global, so init resets them before each case, and a case that changes a setting
 * must do so before run.
 */
#include "core/app_state.h"
#include "core/clock.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "core/startup_logic.h"

#include <QtTest>

// The start-up warning passes over the due instruments.
class TestStartupLogic : public QObject {
    Q_OBJECT

    const int today = VDen(QDate(2026, 6, 15));
    // Needs today declared above it, because members are initialised in the order of declaration.
    const double now = today + 0.5;   // noon

    // The reference stays valid while later calls grow SpisSI: the list moves its pointers, not
    // the records.
    AListSI &dobavit(int id)
    {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = id;
        SpisSI.push_back(std::move(r));
        return *SpisSI.back();
    }

    QList<QPair<int, int>> run(ItogPredupr *it = nullptr)
    {
        QList<QPair<int, int>> msgs;
        // msgs is captured by reference, so the callback may only be called before PreduprProhody
        // returns.
        ItogPredupr r = PreduprProhody(now, [&](int kol, int tekst) { msgs << qMakePair(kol, tekst); });
        if (it)
            *it = r;
        return msgs;
    }

private slots:
    void init()
    {
        SbrosSostoyaniya();
        ZapolnPolya();
        KolDnPredPov = 30;
        KolDnPredPovB = 1;
        KorDTPov = 0;
    }

    void verificationPass()
    {
        // Next date today (earlier than noon): counted.
        AListSI &a = dobavit(1);
        a.PERIOD = 12;
        // Twelve months on from this is 15 June 2026, today at 0:00, half a day before now.
        a.DAT_POV = VDen(QDate(2025, 6, 15));
        // Overdue by more than the warning days: not counted.
        AListSI &b = dobavit(2);
        b.PERIOD = 12;
        // Next due on 1 April 2026, 75 days back against the 30 of KolDnPredPov.
        b.DAT_POV = VDen(QDate(2025, 4, 1));
        // No period: never.
        AListSI &c = dobavit(3);
        c.DAT_POV = VDen(QDate(2026, 6, 1));
        // Hidden: never.
        AListSI &d = dobavit(4);
        d.PERIOD = 1;
        d.DAT_POV = VDen(QDate(2026, 5, 1));
        d.Pokaz = false;
        ItogPredupr it;
        const auto msgs = run(&it);
        QCOMPARE(it.prosrPov, 1);
        QCOMPARE(msgs, (QList<QPair<int, int>>{{1, 396}}));
        QCOMPARE(int(SpisSI2.size()), 1);
        QCOMPARE(SpisSI2[0]->ID_SI, 1);
        QCOMPARE(SpisSI2[0]->PozLis, 0);
    }

    void overdueForBothIsListedOnceByTheFirstPass()
    {
        AListSI &a = dobavit(5);
        a.PERIOD = 1;
        // Due again on 10 June, five days ago, for verification and for slot 2 alike; only
        // prosrPov counts it, and prosrTO stays 1 for instrument 6.
        a.DAT_POV = VDen(QDate(2026, 5, 10));
        a.PROV_TO = true;
        a.ISP_TO[2] = true;
        a.PER_TO[2] = 1;
        a.DAT_TO[2] = VDen(QDate(2026, 5, 10));
        AListSI &b = dobavit(6);   // maintenance only, two slots overdue: counted twice, listed once
        b.PROV_TO = true;
        for (int j : {0, 4}) {
            b.PER_TO[size_t(j)] = 1;
            b.DAT_TO[size_t(j)] = VDen(QDate(2026, 5, 1));
        }
        ItogPredupr it;
        const auto msgs = run(&it);
        QCOMPARE(it.prosrPov, 1);
        QCOMPARE(it.prosrTO, 1);
        QCOMPARE(msgs, (QList<QPair<int, int>>{{1, 396}, {1, 559}}));
        QCOMPARE(int(SpisSI2.size()), 2);
    }

    void replacementPassOnlyWhenTheFieldIsUsed()
    {
        AListSI &a = dobavit(7);
        a.DAT_ZAMEN = today - 400;   // long past: the window does not limit this pass
        SpisDan[22]->Upr_Dan = 0;
        ItogPredupr it;
        QVERIFY(run(&it).isEmpty());
        QCOMPARE(it.zamena, 0);
        SpisDan[22]->Upr_Dan = 1;
        const auto msgs = run(&it);
        QCOMPARE(it.zamena, 1);
        QCOMPARE(msgs, (QList<QPair<int, int>>{{1, 397}}));
    }

    void warningsOffOrEmptyRegisterDoNothing()
    {
        ItogPredupr it;
        QVERIFY(run(&it).isEmpty());
        AListSI &a = dobavit(8);
        a.PERIOD = 1;
        a.DAT_POV = VDen(QDate(2026, 5, 20));
        KolDnPredPovB = 0;
        QVERIFY(run(&it).isEmpty());
        QCOMPARE(it.prosrPov, 0);
    }
};

QTEST_GUILESS_MAIN(TestStartupLogic)
#include "test_startup_logic.moc"
