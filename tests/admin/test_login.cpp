#include "admin/login_dialog.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

class TestLogin : public QObject {
    Q_OBJECT
    QStringList boxes;
private slots:
    void init()
    {
        SbrosSostoyaniya();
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
            d.Timer1->setInterval(10);
            d.Timer1->start();
            QTRY_VERIFY(d.zavershitProgrammu());
            QVERIFY(!IspParolVhod);
        }
        // The pickers only clear the recipient.
        RezhimKart = 25;
        VremNom = 5;
        TAForm6 d;
        QVERIFY(!d.Timer1->isActive());
        d.Button_OtmenClick();
        QCOMPARE(VremNom, 0);
        QVERIFY(!d.zavershitProgrammu());
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
