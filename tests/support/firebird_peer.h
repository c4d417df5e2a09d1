#pragma once
// The Firebird peer client of the tests: the private Firebird server started by
// scripts/peer-firebird.sh, where it listens, fresh databases, connections, the schema.
#include <QSqlDatabase>
#include <QString>
#include <QtTest>

namespace fbtest {

struct Peer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString dir;      // folder on the server where tests may create database files
};

// The peer from VESTLN_FB_*; false when VESTLN_FB_PORT is unset.
bool peerFromEnv(Peer &peer);

// Creates an empty UTF8 database file with a unique name in the peer's folder.
// Returns its path on the server, or an empty text with *error set.
QString createDatabase(const Peer &peer, const QString &prefix, QString *error = nullptr);

// Opens a QIBASE connection (user, password, UTF8, port) under the given name.
// The caller checks isOpen(); lastError() tells why not.
QSqlDatabase openConnection(const Peer &peer, const QString &path, const QString &name);

// Runs an SQL script file with isql-fb -ch UTF8, stopping at the first error.
bool applyScript(const Peer &peer, const QString &path, const QString &scriptFile,
                 QString *error = nullptr);

// db/schema.sql of the source tree.
QString schemaFile();

// A fresh database with the schema applied; empty text with *error set on failure.
QString createSchemaDatabase(const Peer &peer, const QString &prefix, QString *error = nullptr);

// Points the connection settings (network mode) at the database; the caller opens it.
void useDatabase(const Peer &peer, const QString &path);

// Runs one statement; on failure records the driver's text in *error.
bool exec(QSqlDatabase &db, const QString &sql, QString *error = nullptr);

}  // namespace fbtest

// Gets the peer or leaves the test function: a skip normally, a failure under CI,
// which always starts the peers.
#define VESTLN_REQUIRE_FIREBIRD(peer)                                                        \
    do {                                                                                     \
        if (!fbtest::peerFromEnv(peer)) {                                                    \
            if (qEnvironmentVariableIsSet("CI"))                                             \
                QFAIL("VESTLN_FB_PORT is not set although CI is: the Firebird test peer "   \
                      "must be started (scripts/peers.sh)");                                 \
            QSKIP("VESTLN_FB_PORT is not set: no Firebird test peer; run the tests through " \
                  "test.sh (scripts/peers.sh) to include them");                             \
        }                                                                                    \
    } while (0)
