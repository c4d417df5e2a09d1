/*
 * Exercises the main window from start-up to its end on real TAForm1 objects, together with the
 * helpers it starts with: the language file readers, the title text and the watcher interval. A
 * typical case sets global settings, builds a window, calls FormCreate or sets ZapuskGotov by
 * hand, and then reads the window's public members and the globals. Those globals are shared by
 * the whole process, so init() resets them before each case. Settings that FormCreate reads, such
 * as the role, must be in place before it is called. Message boxes are answered Ok by a handler.
 */
#include "core/app_state.h"
#include "core/common.h"
#include "core/mail/email_send.h"
#include "core/card_link.h"
#include "platform/skins.h"
#include "core/settings.h"
#include "core/language.h"
#include "core/startup_logic.h"
#include "mainwin/main_window.h"
#include "core/charts/chart_data.h"
#include "core/clock.h"
#include "core/db/connection.h"
#include <QSqlDatabase>
#include <QSystemTrayIcon>
#include "platform/dialogs.h"
#include "platform/tag.h"

#include <QAbstractButton>
#include <QAction>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <QToolButton>
#include <QtTest>

// There is no cleanup(), so what a case leaves in the globals stays until the next init(). A case
// that installs a hook referring to its own locals has to remove it before it returns.
class TestStartup : public QObject {
    Q_OBJECT

    QList<platform::BoxRequest> boxes;

private slots:
    void init()
    {
        SbrosSostoyaniya();
        // The program folder is the test's own: start each case without the files an
        // earlier case (or run) saved there on closing.
        const QString papka = PapkaProgrammy() + QLatin1Char('/');
        for (const char *f : {"danie.vn2", "danie.res", "nastr.ini", "nastr.res", "istoriy.ini"})
            QFile::remove(papka + QLatin1String(f));
        boxes.clear();
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r;
            return platform::Answer::Ok;
        });
    }

    // The rows fit 150 ms for each unit of kol, held between 15000 and 60000. So 100 gives exactly
    // the lower limit, 300 gives 45000, and 600 would give 90000 but is cut to 60000.
    void watcherInterval_data()
    {
        QTest::addColumn<int>("kol");
        QTest::addColumn<int>("ms");
        QTest::newRow("empty") << 0 << 15000;
        QTest::newRow("100") << 100 << 15000;
        QTest::newRow("300") << 300 << 45000;
        QTest::newRow("600") << 600 << 60000;
        QTest::newRow("10000") << 10000 << 60000;
    }
    void watcherInterval()
    {
        QFETCH(int, kol);
        QFETCH(int, ms);
        QCOMPARE(IntervalNablyudatelya(kol), ms);
    }

    // The same file may hold either text or a 4-byte number, and each reader has to cope with the
    // other's form. ChitatYazikTxt reports failure by returning false and leaves nom as it was.
    // ChitatYazikChislo returns 0 for an empty file and -1 for a missing one.
    void yazikTextAndNumberForms()
    {
        QTemporaryDir d;
        const QString p = d.filePath(QStringLiteral("yazik.txt"));
        // Each call replaces the whole content. The file object is local to the lambda, so the
        // data is flushed and the file closed before a reader opens it.
        auto write = [&](const QByteArray &b) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(b);
        };
        int nom = 0;
        QString fail;
        // Written by the settings dialog: two text lines.
        write("1\r\n/x/ukr.lng\r\n");
        QVERIFY(ChitatYazikTxt(p, nom, fail));
        QCOMPARE(nom, 1);
        QCOMPARE(fail, QStringLiteral("/x/ukr.lng"));
        // The bytes 31 0D 0A 2F, lowest first, make 789187889, far above 5, so a caller can tell
        // it from a real language number.
        QVERIFY(ChitatYazikChislo(p) > 5);   // "1\r\n/" read as a number changes nothing
        // Written by the installer: 4 bytes.
        write(QByteArray("\x01\x00\x00\x00", 4));
        nom = 0;
        QVERIFY(!ChitatYazikTxt(p, nom, fail));
        QCOMPARE(nom, 0);
        QCOMPARE(ChitatYazikChislo(p), 1);
        // Empty file: number 0.
        write(QByteArray());
        QCOMPARE(ChitatYazikChislo(p), 0);
        // Missing file.
        QCOMPARE(ChitatYazikChislo(d.filePath(QStringLiteral("none"))), -1);
        // A value other than 0 shows that the failed read leaves nom alone rather than setting it
        // to 0.
        nom = 3;
        QVERIFY(!ChitatYazikTxt(d.filePath(QStringLiteral("none")), nom, fail));
        QCOMPARE(nom, 3);
    }

    // The fixed part ends in two spaces. The server name and the own name are joined with a dash,
    // but appear once when they are equal. The user is added with its own leading " - " even when
    // no name stands before it, which is why the last row has three spaces ahead of the dash.
    void title_data()
    {
        QTest::addColumn<QString>("e");
        QTest::addColumn<QString>("nazva");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("title");
        QTest::newRow("bare") << "" << "" << "" << " Весталон 2.3  ";
        QTest::newRow("own name") << "" << "Завод" << "" << " Весталон 2.3  Завод";
        QTest::newRow("server name and own") << "ГП" << "Завод" << "Иванов" << " Весталон 2.3  ГП - Завод - Иванов";
        QTest::newRow("server equals own") << "Завод" << "Завод" << "" << " Весталон 2.3  Завод";
        QTest::newRow("user only") << "" << "" << "Иванов" << " Весталон 2.3   - Иванов";
    }
    void title()
    {
        QFETCH(QString, e);
        QFETCH(QString, nazva);
        QFETCH(QString, fio);
        QFETCH(QString, title);
        QCOMPARE(SostavitZagolovok(e, nazva, fio), title);
    }

    // Role 4 may edit and search, role 5 may search but not edit, and role 3 may do neither.
    void roleMenus_data()
    {
        QTest::addColumn<int>("rol");
        QTest::addColumn<bool>("editorItems");
        QTest::addColumn<bool>("searchItems");
        QTest::newRow("editor") << 4 << true << true;
        QTest::newRow("chief") << 5 << false << true;
        QTest::newRow("administrator") << 3 << false << false;
    }
    void roleMenus()
    {
        QFETCH(int, rol);
        QFETCH(bool, editorItems);
        QFETCH(bool, searchItems);
        // Set before FormCreate, because the menu states checked below must already be right when
        // it returns.
        RolPolz = uint8_t(rol);
        TAForm1 w;
        w.FormCreate();
        QVERIFY(!w.ZavershitPosleSozdaniya());
        // Items hidden in local mode (hand-over, reload) report disabled; they are not listed.
        for (const char *n : {"M_OtkrFD", "M_ImportExcel", "M_Dobav", "M_Udal", "M_Kopir", "M_Povereno",
                              "M_PokazVse", "PM_Dobav1", "PM_Udal1", "PM_Kopir1", "PM_Povereno1",
                              "PM_Dobav2", "PM_Udal2", "PM_Kopir2", "PM_Povereno2"}) {
            // Checked before it is used, so a missing item fails with its name instead of
            // crashing. The name is also the message of the next check, which tells which item of
            // the loop went wrong.
            QVERIFY2(w.punkt(QString::fromLatin1(n)), n);
            QVERIFY2(w.punkt(QString::fromLatin1(n))->isEnabled() == editorItems, n);
        }
        for (const char *n : {"M_Naiti", "M_Nait_Dalee", "M_Sgup_Pisk", "M_Poisk_Oshib",
                              "M_FailFIF", "M_PoslIzm", "M_ItogDanii", "M_Spis_SI", "M_Graf_TO_BudGod",
                              "M_Diag_Pov_Mest", "PM_KartSI1", "PM_Udal2_Z", "PM_KartSI2"})
            QVERIFY2(w.punkt(QString::fromLatin1(n))->isEnabled() == searchItems, n);
        for (const char *n : {"Poisk", "Poisk_dalee", "Otchet_FastReport", "Poisk_Oshib", "Grafiki"})
            QVERIFY2(w.knopka(QString::fromLatin1(n))->isEnabled() == searchItems, n);
        if (rol == 5)
            QCOMPARE(w.punkt(QStringLiteral("PM_Redakt1"))->text(), QStringLiteral("Показать"));
        if (rol == 3)
            QCOMPARE(w.punkt(QStringLiteral("PM_Redakt2"))->text(), QStringLiteral("Редактировать владельцев СИ"));
        // Group editing of the second list belongs to the editor alone, so this item is off for
        // role 5 even though its search items are on.
        QCOMPARE(w.punkt(QStringLiteral("PM_GrupIzm2"))->isEnabled(), rol == 4);
        if (rol == 5)
            QCOMPARE(PravaPolz, 0);
        if (rol != 4) {
            // The second list's item takes the first one's caption and picture.
            QCOMPARE(w.punkt(QStringLiteral("PM_Redakt2"))->text(), w.punkt(QStringLiteral("PM_Redakt1"))->text());
            for (const char *n : {"PM_Redakt1", "PM_Redakt2"})
                QCOMPARE(w.punkt(QString::fromLatin1(n))->property("ImageIndex").toInt(), 26);
        }
    }

    void titleReachesTheTrayHint()
    {
        TAForm1 w;
        w.FormCreate();
        QVERIFY(w.TrayIcon);
        QVERIFY(w.windowTitle().startsWith(QStringLiteral(" Весталон 2.3  ")));
        QCOMPARE(w.TrayIcon->toolTip(), w.windowTitle());
    }

    // The chart arrays are globals counted from 1. Some cells are filled first, so that the zeros
    // found afterwards come from FormCreate and not from the reset in init().
    void startUpClearsTheChartData()
    {
        DannieDiag1[1] = 5;
        DannieDiag2[120] = 7;
        PodpisDiag[3] = QStringLiteral("Цех");
        TAForm1 w;
        w.FormCreate();
        for (int i = 1; i <= kStolbcovDiag; ++i) {
            QCOMPARE(int(DannieDiag1[size_t(i)]), 0);
            QCOMPARE(int(DannieDiag2[size_t(i)]), 0);
            QVERIFY(PodpisDiag[size_t(i)].isEmpty());
        }
    }

    // FormCreate is not called here, so ZapuskGotov is set by hand. The short intervals replace
    // the real ones to let the ticks come within the test's waiting time.
    void autosaveAndKeepAliveTicks()
    {
        TAForm1 w;
        ZapuskGotov = true;
        Isp_zvuk = 1;
        AutoSohr = 1;
        // The autosave tick: timers off, save, timers on, then the sound.
        const int zvuki = platform::beepCount();
        w.TimerAutoSohr->setInterval(20);
        w.TimerAutoSohr->start();
        QTRY_VERIFY(platform::beepCount() > zvuki);
        QVERIFY(w.TimerAutoSohr->isActive());
        w.TimerAutoSohr->stop();
        AutoSohr = 0;
        // The keep-alive tick asks the server in network mode only: there it opens
        // the connection with the settings (here to a port where nothing listens).
        IPServer = QStringLiteral("127.0.0.1");
        PortServer = 1;
        // Looks without touching: passing false keeps database() from opening the connection
        // itself, and contains() guards against asking for a name that is not registered. Port 1
        // shows that the connection was set up from the settings above.
        auto pytalsya = [] {
            return QSqlDatabase::contains(kFDConnection1)
                   && QSqlDatabase::database(kFDConnection1, false).port() == 1;
        };
        w.Timer_ProvSoob->setInterval(10);
        w.Timer_ProvSoob->start();
        // 60 ms leaves room for several ticks of 10 ms in local mode. After the switch to mode 2
        // the same running timer has to make the attempt.
        QTest::qWait(60);
        QVERIFY(!pytalsya());
        RezhimBD = 2;
        QTRY_VERIFY(pytalsya());
        w.Timer_ProvSoob->stop();
        RezhimBD = 0;
    }

    // The window is a local object, so the exit item has to close it and stop its timers without
    // deleting it.
    void startsShowsAndEndsFromTheExitItem()
    {
        TAForm1 w;
        w.FormCreate();
        QVERIFY(ZapuskGotov);
        QVERIFY(w.windowTitle().startsWith(QStringLiteral(" Весталон 2.3  ")));
        QCOMPARE(w.punkt(QStringLiteral("M_Vihod"))->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.Timer2->isActive());
        w.punkt(QStringLiteral("M_Vihod"))->trigger();
        QVERIFY(!w.isVisible());
        QVERIFY(!w.Timer2->isActive());
        QVERIFY(!w.TimerAutoSohr->isActive());
    }

    // ObnovStatus is called by hand in place of the clock tick. The first call takes SostEmail
    // from 0 to above 10, and the second must leave that value as it is, so the pass is not tried
    // again on each tick.
    void clockTickStartsTheEmailPassOnce()
    {
        TAForm1 w;
        w.FormCreate();
        QCOMPARE(int(SostEmail), 0);
        ObnovStatus();
        // The gate is closed without mail settings: the pass is skipped for this run.
        QVERIFY(SostEmail > 10);
        const int s = SostEmail;
        ObnovStatus();
        QCOMPARE(int(SostEmail), s);
        QVERIFY(ImyaOtpravitelyaPochty.startsWith(QStringLiteral("Весталон 2.3")));
    }

    // The hook stands in for the settings dialog, and KartSohr tells whether the choice was
    // applied. With KartSohr left false, skin 13 is undone and 7 comes back. With it true, 13
    // stays and is stored in NomSkin.
    void settingsCommandRestoresTheSkinOnCancel()
    {
        TAForm1 w;
        w.FormCreate();
        platform::primenitSkin(*qApp, 7);
        int opened = 0;
        OtkrNastroiiHook() = [&] {
            ++opened;
            platform::primenitSkin(*qApp, 13);   // chosen in the dialog, then cancelled
        };
        w.punkt(QStringLiteral("M_Nastr"))->trigger();
        QCOMPARE(opened, 1);
        QCOMPARE(platform::currentSkin(), 7);
        // Applied: the new skin stays and becomes the setting.
        OtkrNastroiiHook() = [&] {
            platform::primenitSkin(*qApp, 13);
            KartSohr = true;
        };
        OtkrNastr();
        QCOMPARE(platform::currentSkin(), 13);
        QCOMPARE(int(NomSkin), 13);
        // Both are global: the first hook refers to the local counter, and a KartSohr left true
        // would make the next cancelled dialog look applied.
        OtkrNastroiiHook() = {};
        KartSohr = false;
    }

    // A plain QThread runs its event loop until told to quit, so this one is sure to be alive at
    // the delete. It is also a child of the window, and destroying a running QThread aborts the
    // program. The window therefore has to stop it and wait before its children are destroyed.
    void anEndWithoutShutDownStillStopsTheWorkers()
    {
        auto *w = new TAForm1;
        w->FormCreate();
        // A worker still running when the window goes (auto-close, refused login, lock).
        auto *t = new QThread(w);
        t->start();
        w->PotokO = t;
        QVERIFY(t->isRunning());
        delete w;   // must not abort on a running thread
        QVERIFY(!AForm1());
    }

    // Without FormCreate the flag ZapuskGotov is still false, so the first click must be ignored.
    // Setting it by hand is all that changes before the second.
    void exitButtonWaitsForStartUp()
    {
        TAForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.VihodClick();   // before the start-up is complete: nothing
        QVERIFY(w.isVisible());
        ZapuskGotov = true;
        w.VihodClick();
        QVERIFY(!w.isVisible());
    }

    // UstTaimery takes the settings over into the timers, so it is called again after each change
    // of a setting. VklTaimery switches the timers on or off and looks at the mode and role anew
    // each time: the watcher needs network mode 2 and a role other than 3.
    void timersFollowModeAndRole()
    {
        TAForm1 w;
        ZapuskGotov = true;
        AutoSohr = 1;
        AutoSohrM = 0;
        w.UstTaimery();
        w.VklTaimery(true);
        QVERIFY(!w.TimerAutoSohr->isActive());   // 0 minutes: no autosave
        AutoSohrM = 15;
        w.UstTaimery();
        QVERIFY(w.TimerAutoSohr->isActive());
        // Minutes become milliseconds: 15 gives 900000.
        QCOMPARE(w.TimerAutoSohr->interval(), 15 * 60000);
        QVERIFY(!w.TimerProvIzmSIvBD->isActive());   // local mode: no watcher
        RezhimBD = 2;
        w.VklTaimery(true);
        QVERIFY(w.TimerProvIzmSIvBD->isActive());
        RolPolz = 3;
        w.VklTaimery(true);
        QVERIFY(!w.TimerProvIzmSIvBD->isActive());   // never for the administrator
        w.VklTaimery(false);
        QVERIFY(!w.TimerAutoSohr->isActive());
        // The lock runs only with a password in use.
        AutoBlok = 1;
        // AutoBlok is already on here, so IspParol alone decides between the two checks.
        IspParol = 0;
        w.UstTaimery();
        QVERIFY(!w.Timer_AutoBlok->isActive());
        IspParol = 1;
        w.UstTaimery();
        QVERIFY(w.Timer_AutoBlok->isActive());
        AutoSohr = 0;
        AutoBlok = 0;
        RezhimBD = 0;
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
