// The login dialog in network mode against the Firebird peer: which users it
// offers in each mode, their places, the preselection and the password check.
#include "admin/login_dialog.h"
#include "core/app_state.h"
#include "core/db/connection.h"
#include "core/db/structure.h"
#include "core/settings.h"
#include "core/support_firebird.h"
#include "platform/dialogs.h"
#include "platform/password_hash.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

class TestLoginDb : public QObject {
    Q_OBJECT
    fbtest::Peer peer;
    QString path;
    QStringList boxes;
    int dept = 0, ed1 = 0, ed2 = 0, chief = 0, top = 0, outside = 0;

    int ins(const QString &sql, const QVariantList &p = {})
    {
        return VypolnitVernut(Soedinenie1(), sql, p).value(0).toInt();
    }
    // Adds a user and, unless parent is negative, a structure row under that node; parent 0 puts
    // the user at the top. The rights are ten times the role, so role 4 gives the 40 that later
    // checks expect.
    int user(int rol, const QString &fioKr, const QString &fio, const QString &parol, int parent)
    {
        const int id = ins(QStringLiteral("insert into USERS(ROL, FIOKR, FIO, PAROL, PRAVA) values(:f0,:f1,:f2,:f3,:f4) "
                                          "returning ID_U"),
                           {rol, fioKr, fio, parol, rol * 10});
        if (parent >= 0)
            ins(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0,1,:f1,1) returning ID_SP"),
                {parent, id});
        return id;
    }
    // Returns the ids in the order the dialog would list them, leaving out the current user where
    // the mode asks for it; set IDPolz before the call.
    QList<int> offered(int mode)
    {
        QList<int> l;
        QString err;
        std::vector<StrokaVhoda> rows;
        ChitatPolzovatelei(Soedinenie1(), mode, IDPolz, rows, &err);
        for (const StrokaVhoda &s : rows)
            l << s.polz.ID_U;
        return l;
    }

private slots:
    void initTestCase()
    {
        VESTLN_REQUIRE_FIREBIRD(peer);
        QString err;
        path = fbtest::createSchemaDatabase(peer, QStringLiteral("login"), &err);
        QVERIFY2(!path.isEmpty(), qPrintable(err));
        // The settings must point at the new database before the connection is opened, since
        // OtkrSoedinenie takes no path of its own.
        fbtest::useDatabase(peer, path);
        OtkrSoedinenie();
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r.text.trimmed();
            return platform::Answer::Ok;
        });
        dept = ins(QStringLiteral("insert into MESTA(PRIZNAK, NAZVA) values(1,'Цех №1') returning ID_M"));
        const int node = ins(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(3,5,:f0,2) "
                                            "returning ID_SP"),
                             {dept});
        // Each user stands for one case: ed1 has a hashed password, ed2 has no short name and a
        // plain password, chief has role 5 and no password, top has no place above, and outside is
        // in no structure row. Tests rely on these differences, so changing one shifts the
        // expected lists.
        ed1 = user(4, QStringLiteral("Белов Б.Б."), QStringLiteral("Белов Борис"), XeshParolya(QStringLiteral("Пароль 1")),
                   node);
        ed2 = user(4, QString(), QStringLiteral("Аксёнов Аркадий"), QStringLiteral("plain"), node);
        chief = user(5, QStringLiteral("Волков В.В."), QStringLiteral("Волков Виктор"), QString(), node);
        top = user(4, QStringLiteral("Верхов"), QStringLiteral("Верхов Я.Я."), QStringLiteral("x"), 0);
        outside = user(4, QStringLiteral("Вне"), QStringLiteral("Вне структуры"), QStringLiteral("x"), -1);
    }
    void init()
    {
        boxes.clear();
        IspParolVhod = false;
        VremNom = 0;
        IndPoluch = -1;
    }
    void cleanupTestCase()
    {
        // The handler captures this object, so it is removed before the object goes away.
        platform::setDialogHandler({});
        ZakrSoedinenie();
    }

    void usersOfEachMode()
    {
        QString err;
        IDPolz = ed1;
        std::vector<StrokaVhoda> rows;
        const bool ok = ChitatPolzovatelei(Soedinenie1(), 0, IDPolz, rows, &err);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(ok);
        // Ordered by full name; only users standing in the structure.
        QList<int> ids;
        for (const auto &r : rows)
            ids << r.polz.ID_U;
        // Id 3 is the administrator that the schema already contains. The positions in this list
        // are used again below and in the login test, where ed1 is expected at index 2.
        QCOMPARE(ids, (QList<int>{3, ed2, ed1, top, chief}));
        QVERIFY(!ids.contains(outside));
        const StrokaVhoda &a = rows[1];
        QCOMPARE(a.polz.FIO, QStringLiteral("Аксёнов Аркадий"));          // no short name: the full one
        QCOMPARE(a.tekst, QStringLiteral("  Аксёнов Аркадий  -  Цех №1"));
        QCOMPARE(a.polz.ID_M, dept);
        QCOMPARE(a.ikonka, 22);
        QCOMPARE(rows[2].polz.PRAVA, 40);
        QCOMPARE(rows[3].tekst, QStringLiteral("  Верхов"));               // at the top: no place
        QCOMPARE(rows[3].polz.ID_M, 0);
        QCOMPARE(rows[4].ikonka, 23);
        QCOMPARE(rows[0].tekst, QStringLiteral("  Администратор  -  Предприятие"));

        // With ed1 as the current user, role 4 leaves ed2 and top; the administrator and the chief
        // drop out. Mode 25 filters out only the current user.
        QCOMPARE(offered(15), (QList<int>{ed2, top}));                     // editors but me
        QCOMPARE(offered(25), (QList<int>{3, ed2, top, chief}));           // everybody but me
    }

    void loginWithTheStoredPasswords()
    {
        IDPolz = ed1;
        RolPolz = 4;
        RezhimKart = 0;
        TAForm6 d;
        QCOMPARE(d.OfficeComboBox_FIO->count(), 5);
        QCOMPARE(d.OfficeComboBox_FIO->currentIndex(), 2);                 // the remembered user
        // The attempts differ from the stored password by letter case, by one trailing blank and
        // by being empty. Each must bring one message, which makes the three boxes counted below.
        for (const char *wrong : {"пароль 1", "Пароль 1 ", ""}) {
            d.PasswordEdit_Parol->setText(QString::fromUtf8(wrong));
            d.Button_OKClick();
            QVERIFY(!IspParolVhod);
        }
        QCOMPARE(boxes.size(), 3);
        d.PasswordEdit_Parol->setText(QStringLiteral("Пароль 1"));
        d.Button_OKClick();
        QVERIFY(IspParolVhod);
        QCOMPARE(IDPolz, ed1);
        QCOMPARE(PravaPolz, 40);

        // A plain value written before hashing is compared exactly.
        QVERIFY(ProveritParolPolz(Soedinenie1(), ed2, QStringLiteral("plain")));
        QVERIFY(!ProveritParolPolz(Soedinenie1(), ed2, QStringLiteral("Plain")));
        // The seeded administrator; a user without a password; a missing user.
        QVERIFY(ProveritParolPolz(Soedinenie1(), 3, QStringLiteral("admin")));
        QVERIFY(!ProveritParolPolz(Soedinenie1(), 3, QStringLiteral("admin ")));
        // An id that is not in the table must fail even with an empty password, so that a missing
        // row does not pass for an empty stored value.
        QVERIFY(!ProveritParolPolz(Soedinenie1(), 987654, QString()));

        // A remembered user not in the list: nothing selected, OK does nothing.
        IDPolz = outside;
        IspParolVhod = false;
        TAForm6 e;
        QCOMPARE(e.OfficeComboBox_FIO->currentIndex(), -1);
        e.PasswordEdit_Parol->setText(QStringLiteral("x"));
        e.Button_OKClick();
        QVERIFY(!IspParolVhod);
    }

    void pickers()
    {
        IDPolz = ed1;
        RezhimKart = 15;
        {
            TAForm6 d;
            QCOMPARE(d.OfficeComboBox_FIO->count(), 2);
            // The list is ed2, top, so index 1 picks top. OK then hands over the id in VremNom,
            // the short name in TekstSoob and the position in IndPoluch, which the next dialog
            // reads.
            d.OfficeComboBox_FIO->setCurrentIndex(1);
            d.Button_OKClick();
            QCOMPARE(VremNom, top);
            QCOMPARE(Nom2, 0);
            QCOMPARE(TekstSoob, QStringLiteral("Верхов"));
            QCOMPARE(IndPoluch, 1);
        }
        {
            TAForm6 d;   // the position picked last time comes preselected
            QCOMPARE(d.OfficeComboBox_FIO->currentIndex(), 1);
        }
        RezhimKart = 25;
        TAForm6 d;
        // The list is now the administrator, ed2, top, chief, so index 3 is the chief. The dialog
        // accepts the choice and passes on the message text, but leaves VremNom at 0 because the
        // role is not 4.
        d.OfficeComboBox_FIO->setCurrentIndex(3);   // the chief: not an editor
        d.Edit_Soob->setText(QStringLiteral("привет"));
        d.Button_OKClick();
        QVERIFY(IspParolVhod);
        QCOMPARE(VremNom, 0);
        QCOMPARE(TekstSoob, QStringLiteral("привет"));
        RezhimKart = 0;
    }
};

QTEST_MAIN(TestLoginDb)
#include "test_login_db.moc"
