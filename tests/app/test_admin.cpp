#include "support/program_run.h"

#include "core/action_log.h"

#include <QFile>
#include <QtTest>

using progtest::ProgramRun;

namespace {

QByteArray zapisLoga(double t, const QString &comp, const QString &polz, int kod)
{
    return ZapisLogBaity({t, comp, polz, kod});
}

} // namespace

// File > Администратор of the real program in local mode: the window opens on the
// reference tab, and the clean-up ends the program through its normal shut-down.
class TestAdmin : public QObject {
    Q_OBJECT

    // The window of that exact name.
    static QString okno(const ProgramRun &run, const QString &name)
    {
        for (const QString &w : run.windows(name))
            if (run.windowName(w) == name)
                return w;
        return {};
    }
    static bool klik(const ProgramRun &run, const QString &w, int x, int y)
    {
        return run.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), w, QString::number(x),
                            QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }

private slots:
    void localCleanupEndsTheProgram()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        // An event of 2010 that the clean-up drops.
        QFile lf(run.path(QStringLiteral("log.ini")));
        QVERIFY(lf.open(QIODevice::WriteOnly));
        lf.write(zapisLoga(40500.5, "OLD-PC", "Old", 0));
        lf.close();
        run.setAnswers({QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        QString glav;
        QVERIFY2(run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &glav), qPrintable(run.output()));
        run.activate(glav);
        // File menu, then its fifth item.
        QVERIFY(klik(run, glav, 25, 12));
        QTest::qWait(500);
        QVERIFY(run.key(QStringLiteral("Down Down Down Down Down Return")));
        QVERIFY(progtest::waitUntil([&] { return !okno(run, QStringLiteral("Настройки Администратора")).isEmpty(); },
                                    30000));
        const QString adm = okno(run, QStringLiteral("Настройки Администратора"));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/admin.png")));
        run.activate(adm);
        // "Глобальные настройки", the clean-up day, then its button.
        QVERIFY(klik(run, adm, 496, 21));
        QTest::qWait(300);
        QVERIFY(klik(run, adm, 368, 666));
        QVERIFY(run.key(QStringLiteral("Home")));
        QVERIFY(run.typeText(QStringLiteral("01012015")));
        QTest::qWait(300);
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/cleanup.png")));
        QVERIFY(run.key(QStringLiteral("Tab space")));
        QVERIFY2(run.waitForDialog(QStringLiteral("Очистка Базы Данных окончена"), 30000),
                 qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
        QVERIFY2(run.waitForExit(30000), "the program did not end after the local clean-up");
        QCOMPARE(run.exitCode(), 0);
        // The 2010 event is gone; the start and the exit of this run are there.
        const auto z = ChitatLog(run.path(QStringLiteral("log.ini")));
        QCOMPARE(int(z.size()), 2);
        QVERIFY(z[0].vremya > 42000 && z[1].vremya >= z[0].vremya);
        QCOMPARE(z[1].kod, 1);
        QVERIFY(QFileInfo(run.path(QStringLiteral("nastr.ini"))).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "test_admin.moc"
