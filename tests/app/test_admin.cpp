#include "support/program_run.h"

#include "core/action_log.h"
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings_file.h"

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
    static bool klik(const ProgramRun &run, const QString &w, int x, int y, int button = 1)
    {
        return run.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), w, QString::number(x),
                            QString::number(y), QStringLiteral("click"), QString::number(button)});
    }
    // File > Администратор from the main window; the administrator window's id ("" when it
    // did not open).
    static QString otkrytAdmin(const ProgramRun &run)
    {
        QString glav;
        if (!run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &glav))
            return {};
        run.activate(glav);
        // File menu, then its fifth item.
        if (!klik(run, glav, 25, 12))
            return {};
        QTest::qWait(500);
        if (!run.key(QStringLiteral("Down Down Down Down Down Return")))
            return {};
        progtest::waitUntil([&] { return !okno(run, QStringLiteral("Настройки Администратора")).isEmpty(); },
                            30000);
        return okno(run, QStringLiteral("Настройки Администратора"));
    }

private slots:
    void localCleanupEndsTheProgram()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeLanguage(0));   // Russian, whatever the program folder was left with
        // An event of 2010 that the clean-up drops.
        QFile lf(run.path(QStringLiteral("log.ini")));
        QVERIFY(lf.open(QIODevice::WriteOnly));
        lf.write(zapisLoga(40500.5, "OLD-PC", "Old", 0));
        lf.close();
        run.setAnswers({QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        const QString adm = otkrytAdmin(run);
        QVERIFY2(!adm.isEmpty(), qPrintable(run.output()));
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
    // Each local tab as a user reaches it: a reference entry added, a field's rule set, the
    // log printed to the preview, an additional report added (its template file made, a name
    // with a folder in it refused); Ctrl+S keeps the entry and the rule.
    void localTabsAsAUserUsesThem()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeLanguage(0));
        // The two names the report's "+" asks for.
        run.setAnswers({QStringLiteral("Поверки за год"), QStringLiteral("../Чужая"), QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        const QString adm = otkrytAdmin(run);
        QVERIFY2(!adm.isEmpty(), qPrintable(run.output()));
        run.activate(adm);

        // Reference tab: the second kind ("Тип СИ, ИО"), a new name, "+".
        QVERIFY(klik(run, adm, 500, 51));
        QTest::qWait(500);
        QVERIFY(run.key(QStringLiteral("Down Return")));
        QTest::qWait(300);
        QVERIFY(klik(run, adm, 300, 80));
        QVERIFY(run.typeText(QStringLiteral("Proba-1")));   // Latin: xdotool may drop Cyrillic keys under load
        QVERIFY(klik(run, adm, 923, 80));
        QTest::qWait(300);
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/references.png")));

        // Priority tab: "Наименование СИ" (the second row) becomes "Не использовать".
        QVERIFY(klik(run, adm, 288, 21));
        QTest::qWait(300);
        QVERIFY(klik(run, adm, 105, 86));
        QVERIFY(klik(run, adm, 105, 86, 3));
        QTest::qWait(500);
        QVERIFY(run.key(QStringLiteral("Down Down Down Down Return")));
        QTest::qWait(300);

        // Event log tab: "Печать" shows the log in the preview; Escape closes only that.
        QVERIFY(klik(run, adm, 693, 21));
        QTest::qWait(300);
        QVERIFY(klik(run, adm, 1038, 51));
        QString pr;
        QVERIFY2(run.waitForWindow(QStringLiteral("Журнал событий"), 30000, &pr), qPrintable(run.dialogs().join('\n')));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/eventlog.png")));
        run.activate(pr);
        QVERIFY(run.key(QStringLiteral("Escape")));
        QVERIFY(run.waitForNoWindow(QStringLiteral("Журнал событий"), 30000));
        QVERIFY(!okno(run, QStringLiteral("Настройки Администратора")).isEmpty());

        // Global tab: "+" twice; the first name gets its template file, the second is refused.
        run.activate(adm);
        QVERIFY(klik(run, adm, 496, 21));
        QTest::qWait(300);
        QVERIFY(klik(run, adm, 680, 78));
        QVERIFY(progtest::waitUntil([&] { return QFileInfo::exists(run.path(QStringLiteral("Поверки за год.fr3"))); },
                                    30000));
        QVERIFY(klik(run, adm, 680, 78));
        QVERIFY2(run.waitForDialog(QStringLiteral("../Чужая"), 30000), qPrintable(run.dialogs().join('\n')));
        QVERIFY(!QFileInfo::exists(run.root() + QStringLiteral("/Чужая.fr3")));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/global.png")));

        // The window closes; Ctrl+S and Alt+F4; the register and settings read back here.
        run.activate(adm);
        QVERIFY(run.key(QStringLiteral("Escape")));
        QVERIFY(run.waitForNoWindow(QStringLiteral("Настройки Администратора"), 30000));
        QString glav;
        QVERIFY(run.waitForWindow(QStringLiteral("Весталон 2.3"), 30000, &glav));
        run.activate(glav);
        QVERIFY(run.key(QStringLiteral("ctrl+s")));
        QVERIFY(run.key(QStringLiteral("alt+F4")));
        QVERIFY2(run.waitForExit(60000), qPrintable(run.dialogs().join('\n')));
        QCOMPARE(run.exitCode(), 0);

        SbrosSostoyaniya();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        PutProg = run.progDir() + QLatin1Char('/');
        QVERIFY(ZagrFailDan(run.path(QStringLiteral("danie.vn2"))));
        const bool est = std::any_of(SpisSpr.begin(), SpisSpr.end(), [](const auto &e) {
            return e && e->tip == 1 && e->NAME == QStringLiteral("Proba-1");
        });
        QVERIFY2(est, "the new entry of kind 1 is not in the saved register");
        ChitNastr();
        QCOMPARE(int(SpisDan[0]->Upr_Dan), 0);
        QVERIFY(int(SpisDan[1]->Upr_Dan) != 0);
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "test_admin.moc"
