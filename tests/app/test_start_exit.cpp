#include "support/program_run.h"

#include "core/settings.h"

#include <QFileInfo>
#include <QtTest>

using progtest::ProgramRun;

// The real program under its own X display, started from a copy of the program
// folder the build lays out.
class TestStartExit : public QObject {
    Q_OBJECT

private slots:
    void showsTitledWindowAndEndsFromAltF4()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        run.setAnswers({QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        QString wid;
        QVERIFY2(run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &wid), qPrintable(run.output()));
        QVERIFY2(run.windowName(wid).startsWith(QStringLiteral(" Весталон 2.3  ")), qPrintable(run.windowName(wid)));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/main.png")));

        run.activate(wid);
        QVERIFY(run.key(QStringLiteral("alt+F4"), wid));
        QVERIFY2(run.waitForExit(30000), "still running after Alt+F4");
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(QFileInfo(run.path(QStringLiteral("nastr.ini"))).size() > 0);
        // Two events: start (0) and exit (1).
        QVERIFY(QFileInfo(run.path(QStringLiteral("log.ini"))).size() > 40);
    }

    void readsTheSettingsTheTestWrote()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeSettings([] {
            M_Nazva = QStringLiteral("ООО Тест-Прибор");
            IspParol = 0;   // no login dialog
        }));
        run.setAnswers({QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        QString wid;
        QVERIFY2(run.waitForWindow(QStringLiteral("ООО Тест-Прибор"), 60000, &wid),
                 qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
        run.terminate();
    }
};

QTEST_GUILESS_MAIN(TestStartExit)
#include "test_start_exit.moc"
