// The real program shows core's boxes as windows: core reaches them only through the
// widget-free dialog seam, and the program installs the real boxes at start. Run without
// scripted answers, as a user has it: a damaged data file's box is a window on screen,
// Enter answers it, and the main window follows; the box is still logged.
#include "support/program_run.h"

#include "core/settings.h"

#include <QFile>
#include <QtTest>

using progtest::ProgramRun;

class TestRealBoxes : public QObject {
    Q_OBJECT
private slots:
    void damagedDataFileShowsARealBox()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeSettings([] { IspParol = 0; }));
        QVERIFY(run.writeLanguage(0));
        const QString dan = run.path(QStringLiteral("danie.vn2"));
        QFile f(dan);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300, '\x5a'));   // no compressed file of the program
        f.close();

        QVERIFY(run.start());
        QVERIFY2(run.waitForDialog(dan + QStringLiteral(".bad"), 60000), qPrintable(run.output()));
        // The box is a window of its own with the warning caption, and the program waits on it.
        QString box;
        QVERIFY2(run.waitForWindow(QStringLiteral("Внимание"), 60000, &box),
                 qPrintable(run.windows().join('\n') + '\n' + run.output()));
        QVERIFY(run.windows(QStringLiteral("Весталон 2.3")).isEmpty());
        QVERIFY(!run.output().contains(QStringLiteral("answered unseen")));
        run.activate(box);
        QVERIFY(run.key(QStringLiteral("Return")));
        QVERIFY(run.waitForNoWindow(QStringLiteral("Внимание"), 60000));
        QString glavnoe;
        QVERIFY2(run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &glavnoe), qPrintable(run.output()));
        run.activate(glavnoe);
        QVERIFY(run.key(QStringLiteral("alt+F4"), glavnoe));
        QVERIFY2(run.waitForExit(30000), "still running after Alt+F4");
        QCOMPARE(run.dialogs().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRealBoxes)
#include "test_real_boxes.moc"
