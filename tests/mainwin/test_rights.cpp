/*
 * Checks how roles, rights and settings shape the main window's commands, hints, captions and tray
 * link, and how the lock asks for a password. The tests write the program's global settings
 * directly, call the function that reads or applies them, and then look at the window or the
 * returned flags. That state is shared, so it is reset before each test, and dialog handlers are
 * removed by the test that installed them. A window must be shown before the visibility of its
 * child widgets means anything.
 */
#include "core/app_state.h"
#include "core/rights.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/secret.h"
#include <QTemporaryDir>
#include "mainwin/main_window.h"
#include "mainwin/hints.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/common.h"
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QDialog>
#include <QLineEdit>
#include "mainwin/pending.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

class TestRights : public QObject {
    Q_OBJECT
private slots:
    void init() { SbrosSostoyaniya(); }

    void commandsByRoleAndRights_data()
    {
        QTest::addColumn<int>("rezhim");
        QTest::addColumn<int>("rol");
        QTest::addColumn<int>("prava");
        // Each digit of expect is one flag, in the order given here. With 0x7fffffff in network
        // mode the editor lacks only admin, while the administrator, with the same bits, also has
        // dobav, povereno and udal off: the role limits what the right bits can give.
        QTest::addColumn<QString>("expect");   // admin perezagr dobav redakt povereno udal peredacha vladelec
        QTest::newRow("editor add+edit, local") << 0 << 4 << 3 << "10110000";
        QTest::newRow("editor all, network") << 2 << 4 << 0x7fffffff << "01111111";
        QTest::newRow("editor no dept right, network") << 2 << 4 << 15 << "01111110";
        QTest::newRow("administrator, network") << 2 << 3 << 0x7fffffff << "11010011";
        QTest::newRow("chief, network") << 2 << 5 << 32 << "01000011";
        QTest::newRow("chief, local") << 0 << 5 << 0 << "10000000";
    }
    void commandsByRoleAndRights()
    {
        QFETCH(int, rezhim);
        QFETCH(int, rol);
        QFETCH(int, prava);
        QFETCH(QString, expect);
        RezhimBD = uint8_t(rezhim);
        RolPolz = uint8_t(rol);
        PravaPolz = prava;
        IDPolz = rol == 3 ? 3 : 7;
        const SostPrav s = RaschitatPrava();
        const bool got[] = {s.admin, s.perezagr, s.dobav, s.redakt, s.povereno, s.udal, s.peredacha, s.vladelec};
        QString g;
        for (bool b : got)
            g += b ? '1' : '0';
        QCOMPARE(g, expect);
    }

    void emailItemNeedsEveryMailSetting()
    {
        PrekSIHozn = 1;
        RolPolz = 4;
        PravaPolz = kPravoEmail;
        PNLogin = "u"; PNParol = "p"; PNEmail = "a@b"; PNHost = "h";
        QVERIFY(RaschitatPrava().emailVladelcu);
        PNHost.clear();
        QVERIFY(!RaschitatPrava().emailVladelcu);
        PNHost = "h";
        PravaPolz = 0;
        QVERIFY(!RaschitatPrava().emailVladelcu);
        PrekSIHozn = 0;
        PNLogin.clear(); PNParol.clear(); PNEmail.clear(); PNHost.clear();
    }

    void xmlExportOnlyInRussian()
    {
        TAForm1 w;
        NomYaz = 1;
        PrimenPrava();
        QVERIFY(!w.punkt(QStringLiteral("M_FailFIF"))->isVisible());
        NomYaz = 0;
        PrimenPrava();
        QVERIFY(w.punkt(QStringLiteral("M_FailFIF"))->isVisible());
    }

    void passwordAttempts()
    {
        int calls = 0;
        QList<int> counters;
        // Builds a scripted prompt and resets the shared counters. The list is captured by value
        // because the parameter is gone when the returned lambda runs; calls and counters refer to
        // the test's locals.
        auto answers = [&](QStringList list) {
            calls = 0;
            counters.clear();
            return [&, list](int n, QString *v) {
                counters << n;
                const QString a = list.value(calls++);
                if (a == "<cancel>")
                    return false;
                *v = a;
                return true;
            };
        };
        // With 3, 2 and 1 tries left: the wrong letter case fails, the cancel uses up a try
        // without ending the prompt, and the last answer matches.
        QVERIFY(ProverkaParolya("Secret", answers({"secret", "<cancel>", "Secret"})));
        QCOMPARE(counters, (QList<int>{3, 2, 1}));
        QVERIFY(!ProverkaParolya("Secret", answers({"x", "y", "z"})));
        QCOMPARE(calls, 3);
        QVERIFY(ProverkaParolya(" pw ", answers({" pw "})));   // exactly as typed
        QCOMPARE(calls, 1);
        // A cancelled prompt fails even when the password is empty.
        QVERIFY(!ProverkaParolya("", answers({"<cancel>", "<cancel>", "<cancel>"})));
        QCOMPARE(calls, 3);
        QVERIFY(ProverkaParolya("", answers({"<cancel>", ""})));
        QCOMPARE(calls, 2);
    }

    void lockHidesListsUntilThePasswordIsGiven()
    {
        TAForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        PAROLUser = "pw";
        QStringList asked;
        bool hiddenWhileAsked = true;
        // The caption is stored first, so the list size is 1 at the first prompt, which gets
        // "bad", and 2 at the second, which gets "pw". The captions end in the tries left.
        platform::setInputHandler([&](const platform::InputRequest &r, QString *a) {
            asked << r.caption;
            hiddenWhileAsked = hiddenWhileAsked && !w.PageControl->isVisible();
            *a = asked.size() == 2 ? "pw" : "bad";
            return true;
        });
        w.Timer_AutoBlok->start();
        // Called directly instead of waiting for the timer. The whole prompt has run by the time
        // it returns, so the lists must be visible and the timer active again.
        w.AvtoBlok();
        QCOMPARE(asked.size(), 2);
        QVERIFY(hiddenWhileAsked);
        QVERIFY(asked[0].endsWith(": 3"));
        QVERIFY(asked[1].endsWith(": 2"));
        QVERIFY(w.PageControl->isVisible());
        QVERIFY(w.Timer_AutoBlok->isActive());
        platform::setInputHandler({});
    }

    void hintsFollowTheOption()
    {
        TAForm1 w;
        QToolButton *b = w.knopka(QStringLiteral("Nastroiki"));
        QVERIFY(!b->toolTip().isEmpty());
        const QString hint = b->toolTip();
        PokHint = 0;
        PrimenPrava();
        QVERIFY(b->toolTip().isEmpty());
        // The hint lives on in a dynamic property while the tooltip is empty; without that copy
        // there would be nothing to restore when the option comes back.
        QCOMPARE(b->property(kSvoistvoPodskazki).toString(), hint);
        // A filter button keeps its hint too.
        QToolButton *f = w.findChild<QToolButton *>(QStringLiteral("Button_Namm"));
        QVERIFY(f);
        QVERIFY(f->toolTip().isEmpty());
        PokHint = 1;
        PrimenPrava();
        QCOMPARE(b->toolTip(), hint);
        QVERIFY(!f->toolTip().isEmpty());
        // A hint that arrives from the language table while hints are off stays hidden.
        PokHint = 0;
        UstPodskazku(b, QStringLiteral(" Другое "));
        QVERIFY(b->toolTip().isEmpty());
        PokHint = 1;
        Podskazki();
        QCOMPARE(b->toolTip(), QStringLiteral(" Другое "));
    }

    void languageCaptionsReachTheWindow()
    {
        TAForm1 w;
        QStringList t = VstroennayaTablica(0);
        t[18] = QStringLiteral("Quit");
        t[56] = QStringLiteral("All");
        UstTablicu(t);
        QVERIFY(PodpisiGlavnogoOkna());
        QCOMPARE(w.punkt(QStringLiteral("M_Vihod"))->text(), QStringLiteral("Quit"));
        QCOMPARE(w.knopka(QStringLiteral("Vihod"))->toolTip(), Probely(QStringLiteral("Quit")));
        QCOMPARE(w.PageControl->tabText(0), QStringLiteral("All"));
        UstTablicu(VstroennayaTablica(0));
    }

    void textDialogWidthAndTrayLink()
    {
        TAForm1 w;
        w.resize(1101, 700);
        SvorTray = 1;
        PrimenPrava();
        QCOMPARE(platform::textDialogClientWidth(), 550);   // 550.5 rounds to even
        QVERIFY(w.SvyazTray == nullptr);
        // Half of 600 would be 300, but the width stops at 400. SvorTray 0 links the tray icon,
        // while 1 above leaves the link null.
        w.resize(600, 500);
        SvorTray = 0;
        PrimenPrava();
        QCOMPARE(platform::textDialogClientWidth(), 400);
        QVERIFY(w.TrayIcon);
        QCOMPARE(w.SvyazTray, w.TrayIcon);
    }

    void lockKeepsAnOpenModalDialog()
    {
        TAForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        PAROLUser = "pw";
        // Declared after w and so destroyed before it; otherwise the parent would try to delete a
        // dialog that lives on the stack.
        QDialog d(&w);
        auto *pole = new QLineEdit(&d);
        pole->setText(QStringLiteral("typed"));
        bool skryto = false;
        platform::setInputHandler([&](const platform::InputRequest &, QString *a) {
            skryto = !pole->isVisible();
            *a = "pw";
            return true;
        });
        // exec() below blocks in its own event loop, so the lock has to be started by a timer that
        // fires inside it. The zero timer then checks the field after AvtoBlok has returned, and
        // accept() ends exec().
        QTimer::singleShot(50, &w, [&] {
            w.Timer_AutoBlok->start();
            w.AvtoBlok();
            QTimer::singleShot(0, &d, [&] {
                QVERIFY(pole->isVisible());
                d.accept();
            });
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));   // not cancelled by the lock
        QVERIFY(skryto);
        QCOMPARE(pole->text(), QStringLiteral("typed"));
        w.Timer_AutoBlok->stop();
        platform::setInputHandler({});
    }

    void keyPressRestartsTheLockTimerButMovementDoesNot()
    {
        TAForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Timer_AutoBlok->setInterval(300);
        w.Timer_AutoBlok->start();
        // After 200 of 300 ms about 100 remain. A restart by the mouse would lift the rest to
        // about 300 and fail the limit of 200, while the key press has to lift it.
        QTest::qWait(200);
        QTest::mouseMove(w.ListView1);
        const int left = w.Timer_AutoBlok->remainingTime();
        QVERIFY(left < 200);
        QTest::keyClick(w.ListView1, Qt::Key_Down);
        QVERIFY(w.Timer_AutoBlok->remainingTime() > left);
        w.Timer_AutoBlok->stop();
    }

    // Last: a lock that does not open ends the application's event loop for good.
    void lockWithAnUnreadablePasswordOpensForNoOne()
    {
        // The stored password's key is lost: the lock asks nothing it could compare, says
        // why, and does not open (the empty text included).
        QTemporaryDir cfg;
        // Set before the key path is first used here, so that the key file is made and removed
        // inside the temporary folder.
        qputenv("XDG_CONFIG_HOME", cfg.path().toUtf8());
        TAForm1 w;
        SbrosNastroek();
        PAROLUser = "pw";
        // The order matters: the blob is made while the key exists, the key is removed, and only
        // then is the blob applied, which leaves a password that cannot be read back.
        const QByteArray blob = BlobNastr(true);
        QVERIFY(QFile::remove(platform::secretKeyPath()));
        QVERIFY(PrimenitBlobNastr(blob));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int asked = 0;
        platform::setInputHandler([&](const platform::InputRequest &, QString *a) {
            ++asked;
            a->clear();
            return true;
        });
        QStringList boxes;
        platform::setDialogHandler([&](const platform::BoxRequest &r) {
            boxes << r.text;
            return platform::Answer::Ok;
        });
        w.Timer_AutoBlok->start();
        w.AvtoBlok();
        QCOMPARE(asked, 0);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(platform::secretKeyPath()), qPrintable(boxes[0]));
        QVERIFY(!w.PageControl->isVisible());
        platform::setInputHandler({});
        platform::setDialogHandler({});
        SbrosNastroek();
        qunsetenv("XDG_CONFIG_HOME");
    }
};

// Qt Test runs the slots in the order they are declared, which keeps the lock that ends the event
// loop at the end.
QTEST_MAIN(TestRights)
#include "test_rights.moc"
