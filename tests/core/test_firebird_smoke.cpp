// The Firebird peer and the QIBASE driver as the program uses them: user,
// password, port and UTF8, the server clock, binary and text BLOBs.
#include "support/firebird_peer.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Qt Test runs initTestCase first, then the slots in the order they are declared, then
// cleanupTestCase. The slots share one peer and one database file, but each opens a connection
// under its own name, so no query or transaction passes from one slot to the next.
class TestFirebirdSmoke : public QObject {
    Q_OBJECT
    fbtest::Peer peer;
    // Set once in initTestCase and only read after that. An empty path means the database could
    // not be made, with the reason in err.
    QString path;

private slots:
    void initTestCase()
    {
        VESTLN_REQUIRE_FIREBIRD(peer);
        // Checked before any connection, so a missing plugin is reported as such and not as a
        // failed open later on.
        QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")),
                 "the Qt QIBASE driver (libqt6sql6-ibase) is missing");
        QString err;
        path = fbtest::createDatabase(peer, QStringLiteral("smoke"), &err);
        QVERIFY2(!path.isEmpty(), qPrintable(err));
    }

    void serverClock()
    {
        QSqlDatabase db = fbtest::openConnection(peer, path, QStringLiteral("smoke_clock"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("select current_timestamp from RDB$DATABASE")),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        const QDateTime server = q.value(0).toDateTime();
        // Needed before the next check: secsTo gives 0 when either time is invalid, and 0 would
        // pass as a clock in perfect agreement.
        QVERIFY(server.isValid());
        // The peer runs on this machine: its clock is ours.
        QVERIFY2(qAbs(server.secsTo(QDateTime::currentDateTime())) < 120,
                 qPrintable(server.toString(Qt::ISODate)));
        q.finish();
        db.close();
    }

    void wrongPasswordIsRefused()
    {
        // A copy, so that the shared peer keeps the right password for the slots that follow.
        fbtest::Peer bad = peer;
        bad.password += QStringLiteral("x");
        QSqlDatabase db = fbtest::openConnection(bad, path, QStringLiteral("smoke_bad"));
        QVERIFY(!db.isOpen());
    }

    void blobsRoundTrip()
    {
        QSqlDatabase db = fbtest::openConnection(peer, path, QStringLiteral("smoke_blob"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QString err;
        QVERIFY2(fbtest::exec(db,
                              QStringLiteral("create table B (ID integer not null primary key, "
                                             "BIN blob sub_type binary, TXT blob sub_type text, "
                                             "NAME varchar(50))"),
                              &err),
                 qPrintable(err));

        QByteArray bin;
        // 7 and 256 have no common factor, so each run of 256 bytes holds every value once: 0, 7,
        // 14 and so on to 252, then 3.
        for (int i = 0; i < 70000; ++i)   // more than one BLOB segment, every byte value
            bin.append(char(i * 7 % 256));
        const QString text = QStringLiteral("Весталон: поверка «средств измерений» — ёЁ\n2.3");
        const QString name = QStringLiteral("Манометр ДМ-2005");

        // QIBASE treats "insert ... returning" as a select and commits its own
        // transaction only when the query is cleared: run it in an explicit one.
        QVERIFY(db.transaction());
        QSqlQuery ins(db);
        QVERIFY(ins.prepare(QStringLiteral("insert into B (ID, BIN, TXT, NAME) "
                                           "values (:id, :bin, :txt, :name) returning ID")));
        ins.bindValue(QStringLiteral(":id"), 1);
        ins.bindValue(QStringLiteral(":bin"), bin);
        // The text BLOB goes in as UTF-8 bytes and is decoded by hand below, while NAME is bound
        // as a QString and leaves the conversion to the driver.
        ins.bindValue(QStringLiteral(":txt"), text.toUtf8());
        ins.bindValue(QStringLiteral(":name"), name);
        QVERIFY2(ins.exec(), qPrintable(ins.lastError().text()));
        QVERIFY(ins.next());
        QCOMPARE(ins.value(0).toInt(), 1);
        ins.finish();
        QVERIFY(db.commit());

        QSqlQuery sel(db);
        QVERIFY(sel.prepare(QStringLiteral("select BIN, TXT, NAME, octet_length(BIN) from B "
                                           "where NAME = :name")));
        sel.bindValue(QStringLiteral(":name"), name);
        QVERIFY2(sel.exec(), qPrintable(sel.lastError().text()));
        QVERIFY(sel.next());
        // The server counts the stored bytes itself, so this tells a short write from a short
        // read.
        QCOMPARE(sel.value(3).toInt(), bin.size());
        QCOMPARE(sel.value(0).toByteArray(), bin);
        QCOMPARE(QString::fromUtf8(sel.value(1).toByteArray()), text);
        QCOMPARE(sel.value(2).toString(), name);
        QVERIFY(!sel.next());
        sel.finish();
        db.close();
    }

    void cleanupTestCase()
    {
        // By now the QSqlDatabase objects of the slots are out of scope, as removeDatabase
        // requires.
        for (const QString &n : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(n);
    }
};

QTEST_MAIN(TestFirebirdSmoke)
#include "test_firebird_smoke.moc"
