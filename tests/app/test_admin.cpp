#include "support/program_run.h"

#include "core/action_log.h"
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/db/connection.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/settings_file.h"

#include <QFile>
#include <QSqlError>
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
    static QString otkrytAdmin(const ProgramRun &run, int punkt = 5)
    {
        QString glav;
        if (!run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &glav))
            return {};
        run.activate(glav);
        // File menu, then its item of that number (disabled items are passed over).
        if (!klik(run, glav, 25, 12))
            return {};
        QTest::qWait(500);
        if (!run.key(QStringLiteral("Down ").repeated(punkt) + QStringLiteral("Return")))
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
    // File > Администратор of the administrator in network mode: the structure tab first;
    // a new employee under the enterprise reaches USERS and STRPR with a hashed password
    // and the rights of the boxes; the enterprise itself is never deleted; a reference
    // entry added on the reference tab reaches SPR.
    void networkStructureAndReferences()
    {
        const progtest::PeerDatabase db = progtest::createPeerDatabase(QStringLiteral("prog_admin"));
        if (!db.isValid()) {
            if (qEnvironmentVariableIsSet("CI") || !qEnvironmentVariableIsEmpty("VESTLN_FB_PORT"))
                QFAIL(qPrintable(db.error));
            QSKIP("no Firebird test peer (scripts/peers.sh)");
        }
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeLanguage(0));
        QVERIFY(run.writeNetworkSettings(db, [] {
            ZapolnPolya();
            IspParol = 1;
            IDPolz = 3;
        }));
        // The login's password; Yes to deleting the enterprise (refused with a box).
        run.setAnswers({QStringLiteral("admin"), QStringLiteral("yes"), QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        // The administrator's File menu has its local-only items disabled: the third one.
        const QString adm = otkrytAdmin(run, 3);
        QVERIFY2(!adm.isEmpty(), qPrintable(run.output() + run.dialogs().join('\n')));
        run.activate(adm);
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/structure.png")));
        // The enterprise's branch: Yes to the question, then the refusal.
        QVERIFY(klik(run, adm, 113, 71));
        QVERIFY(klik(run, adm, 113, 71, 3));
        QTest::qWait(500);
        QVERIFY(run.key(QStringLiteral("Up Return")));
        QVERIFY2(run.waitForDialog(QStringLiteral("Администратора нельзя удалить."), 30000),
                 qPrintable(run.dialogs().join('\n')));
        // A new employee under the enterprise.
        run.activate(adm);
        QVERIFY(klik(run, adm, 113, 71, 3));
        QTest::qWait(500);
        QVERIFY(run.key(QStringLiteral("Down Down Down Return")));
        QTest::qWait(500);
        // Latin names: xdotool may drop Cyrillic keys under load.
        QVERIFY(klik(run, adm, 789, 60));
        QVERIFY(run.typeText(QStringLiteral("Ivanov I.")));
        QVERIFY(klik(run, adm, 789, 88));
        QVERIFY(run.typeText(QStringLiteral("Ivanov Ivan Ivanovich")));
        QVERIFY(klik(run, adm, 789, 201));
        QVERIFY(run.typeText(QStringLiteral("pw-1234")));
        QVERIFY(klik(run, adm, 520, 383));   // "Отправлять E-mail" besides the four ticked
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/employee.png")));
        QVERIFY(klik(run, adm, 1038, 667));  // "Применить"

        QSqlDatabase baza = progtest::openPeerDatabase(db, QStringLiteral("admin_check"));
        QVERIFY2(baza.isOpen(), qPrintable(baza.lastError().text()));
        auto znach = [&](const QString &sql) {
            baza.transaction();
            const QVariant v = ZnachenieZaprosa(baza, sql);
            baza.commit();
            return v;
        };
        QVERIFY2(progtest::waitUntil([&] {
            return znach(QStringLiteral("select count(*) from USERS where FIOKR='Ivanov I.'")).toInt() == 1;
        }, 30000), qPrintable(run.dialogs().join('\n')));
        const int u = znach(QStringLiteral("select ID_U from USERS where FIOKR='Ivanov I.'")).toInt();
        QCOMPARE(znach(QStringLiteral("select ROL from USERS where ID_U=%1").arg(u)).toInt(), 4);
        QCOMPARE(znach(QStringLiteral("select PRAVA from USERS where ID_U=%1").arg(u)).toInt(), 1 + 2 + 4 + 8 + 32);
        const QString parol = znach(QStringLiteral("select PAROL from USERS where ID_U=%1").arg(u)).toString();
        QVERIFY2(parol.startsWith(QStringLiteral("$argon2")), qPrintable(parol));
        // Its structure row hangs under the enterprise's.
        QCOMPARE(znach(QStringLiteral("select count(*) from STRPR s join STRPR p on s.R_IDSP=p.ID_SP "
                                      "where s.ID_MU=%1 and s.PRIZNAK=1 and p.PRIZNAK=2 and p.ID_MU=3").arg(u))
                     .toInt(),
                 1);
        // The enterprise's own rows are all there.
        QCOMPARE(znach(QStringLiteral("select count(*) from MESTA where ID_M=3")).toInt(), 1);
        QCOMPARE(znach(QStringLiteral("select count(*) from USERS where ID_U=3")).toInt(), 1);

        // Reference tab: the second kind, a new name, "+": a row of SPR by the administrator.
        QVERIFY(klik(run, adm, 300, 21));
        QTest::qWait(300);
        QVERIFY(klik(run, adm, 500, 51));
        QTest::qWait(500);
        QVERIFY(run.key(QStringLiteral("Down Return")));
        QTest::qWait(300);
        QVERIFY(klik(run, adm, 300, 80));
        QVERIFY(run.typeText(QStringLiteral("Proba-2")));
        QVERIFY(klik(run, adm, 923, 80));
        QVERIFY2(progtest::waitUntil([&] {
            return znach(QStringLiteral("select count(*) from SPR where TIP=1 and NAME='Proba-2' and ID_COMP=3")).toInt()
                   == 1;
        }, 30000), qPrintable(run.dialogs().join('\n')));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/references.png")));
        baza.close();
        baza = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin_check"));

        run.activate(adm);
        QVERIFY(run.key(QStringLiteral("Escape")));
        QVERIFY(run.waitForNoWindow(QStringLiteral("Настройки Администратора"), 30000));
        QString glav;
        QVERIFY(run.waitForWindow(QStringLiteral("Весталон 2.3"), 30000, &glav));
        run.activate(glav);
        QVERIFY(run.key(QStringLiteral("alt+F4")));
        QVERIFY2(run.waitForExit(60000), qPrintable(run.dialogs().join('\n')));
        QCOMPARE(run.exitCode(), 0);
    }
    // The server goes away while the administrator works: File > Администратор says so in
    // one box, text 572 with the server's reason beneath and no statement, and leaves no
    // empty window behind; the program goes on.
    void networkServerGoneOneBoxNoWindow()
    {
        progtest::TrialServer server;
        PROGTEST_REQUIRE_DB(server.db());
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeLanguage(0));
        QVERIFY(run.writeNetworkSettings(server.db(), [] {
            ZapolnPolya();
            IspParol = 1;
            IDPolz = 3;
        }));
        run.setAnswers({QStringLiteral("admin")});   // the login; every box after it: OK
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        QString glav;
        QVERIFY2(run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &glav),
                 qPrintable(run.output() + run.dialogs().join('\n')));
        QVERIFY(server.stop());
        const int pered = int(run.dialogs().size());

        run.activate(glav);
        QVERIFY(klik(run, glav, 25, 12));
        QTest::qWait(500);
        QVERIFY(run.key(QStringLiteral("Down Down Down Return")));
        auto posle = [&] { return run.dialogs().mid(pered); };
        QVERIFY2(progtest::waitUntil([&] { return !posle().isEmpty(); }, 60000), qPrintable(run.output()));
        // Any box of a second read would follow at once, the window after it.
        const bool oknoPoyavilos = progtest::waitUntil(
            [&] { return !okno(run, QStringLiteral("Настройки Администратора")).isEmpty(); }, 5000);
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/server_gone.png")));
        const QStringList boxy = posle();
        QVERIFY2(boxy.size() == 1, qPrintable(boxy.join(QStringLiteral("\n---\n"))));
        const QString tekst = boxy.first().section(QLatin1Char('\n'), 1);
        QVERIFY2(tekst.trimmed().startsWith(QStringLiteral("Ошибка")), qPrintable(tekst));
        QVERIFY2(tekst.section(QLatin1Char('\r'), 1).trimmed().size() > 3, qPrintable(tekst));   // the reason
        for (const char *sql : {"select", "STRPR", "DOP_OTCH"})
            QVERIFY2(!tekst.contains(QLatin1String(sql), Qt::CaseInsensitive), qPrintable(tekst));
        QVERIFY2(!oknoPoyavilos, "the administrator window opened without its data");
        QVERIFY2(run.running(), qPrintable(run.output()));
        QVERIFY(run.waitForWindow(QStringLiteral("Весталон 2.3"), 10000));
        run.terminate();
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "test_admin.moc"
