// The change-watcher tick of the main window: it starts a watcher only when the
// previous one is idle, the e-mail pass is over and the user is not the
// administrator; otherwise it keeps the connection alive.
#include "core/app_state.h"
#include "core/db/refresh.h"
#include "core/settings.h"
#include "mainwin/main_window.h"
#include "platform/dialogs.h"
#include "support/dialog_recorder.h"
#include "support/state_fixture.h"

#include <QThread>
#include <QTimer>
#include <QtTest>

class TestWatcherTick : public testsupport::StateFixture {
    Q_OBJECT
    testsupport::DialogRecorder zapis;
private slots:
    void init()
    {
        StateFixture::init();
        zapis.clear();
        zapis.questionDefault = platform::Answer::Ok;
        zapis.install();
    }

    void tickStartsAWatcherOnlyWhenAllowed()
    {
        TAForm1 w;
        RezhimBD = 2;
        ZapuskGotov = true;
        RolPolz = 4;
        struct Case {
            const char *name;
            bool gotov;
            uint8_t email;
            bool zapusk;
            uint8_t rol;
            bool starts;
        };
        const Case cases[] = {
            {"all conditions hold", true, 11, true, 4, true},
            {"watcher still running", false, 11, true, 4, false},
            {"e-mail pass not over", true, 10, true, 4, false},
            {"start-up not finished", true, 11, false, 4, false},
            {"administrator", true, 11, true, 3, false},
        };
        for (const Case &c : cases) {
            IzmSIvBDGotov = c.gotov;
            SostEmail = c.email;
            ZapuskGotov = c.zapusk;
            RolPolz = c.rol;
            QThread *before = w.PotokIzmSIvBD.data();
            w.TimerProvIzmSIvBDTimer();
            QThread *after = w.PotokIzmSIvBD.data();
            QVERIFY2((after != before) == c.starts, c.name);
            if (c.starts) {
                QVERIFY(qobject_cast<TThread_IzmSIvBD *>(after));
                // Nothing listed: the watcher ends at once and reports idle.
                QVERIFY(QTest::qWaitFor([] { return IzmSIvBDGotov.load(); }, 10000));
            }
        }
        // The next allowed tick frees the finished watcher and starts another.
        IzmSIvBDGotov = true;
        ZapuskGotov = true;
        RolPolz = 4;
        QPointer<QThread> old = w.PotokIzmSIvBD;
        w.TimerProvIzmSIvBDTimer();
        QVERIFY(old.isNull());
        QVERIFY(!w.PotokIzmSIvBD.isNull());
        QVERIFY(QTest::qWaitFor([] { return IzmSIvBDGotov.load(); }, 10000));
        // The timer drives the tick.
        QSignalSpy spy(w.TimerProvIzmSIvBD, &QTimer::timeout);
        w.TimerProvIzmSIvBD->setInterval(10);
        w.TimerProvIzmSIvBD->start();
        QVERIFY(spy.wait(2000));
        w.TimerProvIzmSIvBD->stop();
        QVERIFY(QTest::qWaitFor([] { return IzmSIvBDGotov.load(); }, 10000));
    }
};

QTEST_MAIN(TestWatcherTick)
#include "test_watcher_tick.moc"
