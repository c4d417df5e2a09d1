// Handing an instrument over on the server, against the Firebird peer.
#include "core/app_state.h"
#include "core/db/connection.h"
#include "core/db/handover.h"
#include "support_netdb.h"

#include <QApplication>
#include <QtTest>

// Runs one handover of an instrument from one user to another on a live test database and reads
// the tables back with plain SQL. The same call is made twice: first inside an open transaction,
// where it must refuse, then outside one, where owner, department, archive and message must all
// change. The second call relies on the first having left no trace, so the order matters.
class TestDbHandover : public QObject {
    Q_OBJECT
    NetDb db;

    QVariant one(const QString &sql, const QVariantList &p = {}) { return ZnachenieZaprosa(Soedinenie1(), sql, p); }

private slots:
    void initTestCase() { VESTLN_NETDB_START(db, "handover"); }
    void cleanupTestCase()
    {
        ZakrSoedinenie();
        SbrosSostoyaniya();
    }

    // Refused inside an open transaction (it could not be undone alone): false with the
    // reason, nothing written; on its own, the row, the archive and the message together.
    void handoverIsAllOrNothing()
    {
        RezhimBD = 2;
        KakPolzovatel(db.userA, 4, 2147483647);
        InstrumentyNaServere(db.userA, 1, QStringLiteral("P"));
        const int idSI = one(QStringLiteral("select max(ID_SI) from SI where ID_U=:f0"), {db.userA}).toInt();
        QVERIFY(idSI > 0);
        // Counted before the handover so that the later check looks for exactly one more row,
        // whatever creating the instrument has already archived.
        const int arhivBylo = one(QStringLiteral("select count(*) from SI_ARH where ID_SI=:f0"), {idSI}).toInt();

        NachatTranzakciyu();
        QString prichina;
        QVERIFY(!PeredatSIvBD(idSI, db.userB, db.dept2, 45000.5, 0, db.userA, QStringLiteral("m"), &prichina));
        QVERIFY(!prichina.isEmpty());
        OtkatitTranzakciyu();
        QCOMPARE(one(QStringLiteral("select ID_U from SI where ID_SI=:f0"), {idSI}).toInt(), db.userA);
        QCOMPARE(one(QStringLiteral("select count(*) from SOOB")).toInt(), 0);

        // Emptied so that a failure of the second call prints its own reason and not the one left
        // by the refusal.
        prichina.clear();
        QVERIFY2(PeredatSIvBD(idSI, db.userB, db.dept2, 45000.5, 0, db.userA, QStringLiteral("m"), &prichina),
                 qPrintable(prichina));
        QCOMPARE(one(QStringLiteral("select ID_U from SI where ID_SI=:f0"), {idSI}).toInt(), db.userB);
        QCOMPARE(one(QStringLiteral("select ID_M from SI where ID_SI=:f0"), {idSI}).toInt(), db.dept2);
        QCOMPARE(one(QStringLiteral("select count(*) from SI_ARH where ID_SI=:f0"), {idSI}).toInt(), arhivBylo + 1);
        // No filter is needed: the table was counted as empty above, so the single row read here
        // comes from the successful handover.
        QCOMPARE(one(QStringLiteral("select KOMU from SOOB")).toInt(), db.userB);
        QVERIFY(!VTranzakcii());

        Otvetstvennyi o;
        QVERIFY(ChitatOtvetstvennogo(db.userB, db.dept2, o, &prichina));
        QVERIFY(!o.nazva.isEmpty());
        QVERIFY(!(o.fio + o.fioKr).isEmpty());
    }
};

VESTLN_TEST_MAIN_WITH_CLIENT(TestDbHandover)
#include "test_db_handover.moc"
