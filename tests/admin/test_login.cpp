/*
 * Drives the login dialog without a database, where the single user and the password come from the
 * settings globals. Each test sets those globals and RezhimKart first, because the dialog takes
 * its entries, captions and timer state from them when it is constructed. Then it calls the button
 * handlers directly and reads the results from IspParolVhod, VremNom and zavershitProgrammu.
 * Message boxes go to a handler that stores their text and answers Ok, so no test waits for a
 * user.
 */
#include "admin/login_dialog.h"
#include "core/app_state.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/secret.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

class TestLogin : public QObject {
    Q_OBJECT
    QStringList boxes;
private slots:
    void init()
    {
        SbrosSostoyaniya();
        UstTablicu(VstroennayaTablica(0));
        boxes.clear();
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r.text.trimmed();
            return platform::Answer::Ok;
        });
    }

    void localModeShowsOneEntryAndChecksOnlyThePassword()
    {
        FIOUser = QStringLiteral("Иванов И.И.");
        M_Nazva.clear();
        // The trailing blank belongs to the password. The comparison is exact, so the same word
        // without the blank or with a small first letter is refused below.
        PAROLUser = QStringLiteral("Pass ");
        RezhimKart = 0;
        TAForm6 d;
        QCOMPARE(d.OfficeComboBox_FIO->count(), 1);
        QCOMPARE(d.OfficeComboBox_FIO->itemText(0), QStringLiteral("Иванов И.И.  -  "));   // separator stays
        QVERIFY(d.Timer1->isActive());
        QCOMPARE(d.Timer1->interval(), 120000);

        for (const char *wrong : {"pass ", "Pass", ""}) {
            d.PasswordEdit_Parol->setText(QString::fromLatin1(wrong));
            d.Button_OKClick();
            QVERIFY(!IspParolVhod);
            QVERIFY(d.PasswordEdit_Parol->text().isEmpty());
        }
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[0], QStringLiteral("Неверный пароль."));
        d.PasswordEdit_Parol->setText(QStringLiteral("Pass "));
        d.Button_OKClick();
        QVERIFY(IspParolVhod);
        QVERIFY(!d.Timer1->isActive());
    }

    void lostKeyRefusesEveryPassword()
    {
        // The stored password cannot be read (its key file is gone): it reads as empty, and
        // the login must not take the empty text for it.
        QTemporaryDir cfg;
        // Moves the settings folder into a temporary directory, so the key file removed below is
        // not the real one of whoever runs the test.
        qputenv("XDG_CONFIG_HOME", cfg.path().toUtf8());
        SbrosNastroek();
        PAROLUser = QStringLiteral("Pass");
        // The order matters: the settings are packed while the key exists, then the key is
        // removed, then they are applied. Applying still succeeds as a whole; only the password
        // comes back empty.
        const QByteArray blob = BlobNastr(true);
        QVERIFY(QFile::remove(platform::secretKeyPath()));
        QVERIFY(PrimenitBlobNastr(blob));
        QVERIFY(PAROLUser.isEmpty());
        RezhimKart = 0;
        TAForm6 d;
        for (const char *vvod : {"", "Pass"}) {
            boxes.clear();
            d.PasswordEdit_Parol->setText(QString::fromLatin1(vvod));
            d.Button_OKClick();
            QVERIFY(!IspParolVhod);
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].contains(platform::secretKeyPath()), qPrintable(boxes[0]));
        }
        SbrosNastroek();
        qunsetenv("XDG_CONFIG_HOME");
    }

    void cancelAndTimeOutEndTheLogin()
    {
        RezhimKart = 0;
        {
            TAForm6 d;
            d.Button_OtmenClick();
            QVERIFY(d.zavershitProgrammu());
            QVERIFY(!IspParolVhod);
        }
        {
            TAForm6 d;
            // Shortens the two-minute limit to 10 ms, so that the time-out itself ends the login
            // while the test waits.
            d.Timer1->setInterval(10);
            d.Timer1->start();
            QTRY_VERIFY(d.zavershitProgrammu());
            QVERIFY(!IspParolVhod);
        }
        // The pickers only clear the recipient.
        RezhimKart = 25;
        // A recipient left from an earlier choice, which cancelling has to clear.
        VremNom = 5;
        TAForm6 d;
        QVERIFY(!d.Timer1->isActive());
        d.Button_OtmenClick();
        QCOMPARE(VremNom, 0);
        QVERIFY(!d.zavershitProgrammu());
    }

    void captionsAreCheckedAgainstTheirLimits()
    {
        RezhimKart = 0;
        FIOUser = QStringLiteral("Петров");
        Isp_zvuk = 1;
        const QStringList rus = VstroennayaTablica(0);
        {
            TAForm6 d;
            QCOMPARE(d.Label_FIO->text(), rus[156]);
            QCOMPARE(d.Label_Parol->text(), rus[157]);
            QCOMPARE(d.Button_OK->text(), rus[121]);
            QCOMPARE(d.Button_Otmen->text(), rus[122]);
            QCOMPARE(d.OfficeComboBox_FIO->itemData(0, Qt::UserRole).toInt(), 22);
            QVERIFY(boxes.isEmpty());
        }
        // Text 157 longer than its 10 characters: one language error, the
        // captions after it keep their design values.
        struct Sluchai {
            int stroka;
            QString tekst;
        };
        for (const Sluchai &c : {Sluchai{157, QStringLiteral("Пароль пользователя")}, Sluchai{157, QString()},
                                 Sluchai{121, QStringLiteral("Применить сейчас же")}}) {
            QStringList t = rus;
            t[c.stroka] = c.tekst;
            // Captions are set in a fixed order, and these two mark how far it got. Text 156 comes
            // before both faulty ones, so it is shown. Text 122 comes after them, so the Cancel
            // button keeps its design caption, whether 157 or 121 was at fault.
            t[156] = QStringLiteral("Имя");
            t[122] = QStringLiteral("Выйти");
            UstTablicu(t);
            boxes.clear();
            const int zvukiDo = platform::beepCount();
            TAForm6 d;
            QCOMPARE(boxes.size(), 1);
            QVERIFY(boxes[0].startsWith(QStringLiteral("Ошибка доступа к файлу. Строка %1").arg(c.stroka + 1)));
            QCOMPARE(d.Label_FIO->text(), QStringLiteral("Имя"));
            QCOMPARE(d.Button_Otmen->text(), QStringLiteral("Отмена"));
            if (c.stroka == 157)
                QCOMPARE(d.Label_Parol->text(), QStringLiteral("Пароль"));
            QCOMPARE(platform::beepCount() - zvukiDo, 1);   // the error box only, no information sound
        }
        UstTablicu(rus);
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
