#pragma once
// A network-mode database for the loading, refresh and save tests: the schema
// with two departments under the enterprise, editors A and B in the first, an
// editor O in the second, and a chief C beside A and B. A second client runs
// as a separate process of the same test program ("--client ...").
#include "support/firebird_peer.h"

#include <QStringList>

struct NetDb {
    fbtest::Peer peer;
    QString path;
    int dept1 = 0, dept2 = 0;   // MESTA ids
    int node1 = 0, node2 = 0;   // STRPR place nodes
    int userA = 0, userB = 0, userO = 0, chief = 0;
};

// Creates the database and opens the first connection on it in network mode.
bool SozdatSetevuyuBazu(NetDb &db, const QString &prefix, QString *error);
// Points the settings (and the first connection) at the database.
void NastroitSoedinenie(const NetDb &db);
// The program state of one user: id, role, rights, short name.
void KakPolzovatel(int id, int rol, int prava);

// Runs the second client: "<action> args..." as another user; its standard
// output, trimmed. Sets *ok false when it failed.
QString Klient(const NetDb &db, int user, const QStringList &action, bool *ok);
// n instruments of `user` stamped now, written by the server itself in one statement:
// 0-3 ranges (positions backwards), 0-2 metals, 0-2 documents and 0-7 maintenance slots
// each, the maintenance flag on every other one; ZAV_NOM is "<metka>-<i>".
void InstrumentyNaServere(int user, int n, const QString &metka);
// The second client's entry: main() calls it for "--client path user action...".
int KlientMain(int argc, char **argv);

// The start of a network test program: a fresh state, the peer (or a skip, see
// VESTLN_REQUIRE_FIREBIRD) and the database, or the test function is left failed.
#define VESTLN_NETDB_START(db, prefix)                                                   \
    do {                                                                                 \
        SbrosSostoyaniya();                                                              \
        fbtest::Peer peer_;                                                              \
        VESTLN_REQUIRE_FIREBIRD(peer_);                                                  \
        QString err_;                                                                    \
        QVERIFY2(SozdatSetevuyuBazu(db, QStringLiteral(prefix), &err_), qPrintable(err_)); \
    } while (0)

#define VESTLN_TEST_MAIN_WITH_CLIENT(TestClass)                                  \
    int main(int argc, char **argv)                                              \
    {                                                                            \
        if (argc > 1 && qstrcmp(argv[1], "--client") == 0)                       \
            return KlientMain(argc, argv);                                       \
        QApplication app(argc, argv);                                            \
        TestClass tc;                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                               \
        return QTest::qExec(&tc, argc, argv);                                    \
    }
