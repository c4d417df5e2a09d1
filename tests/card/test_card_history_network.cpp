// The card's history from the server archive and the server rollback.
#include "support_card.h"

#include "card/card_history_logic.h"
#include "core/app_state.h"
#include "core/db/connection.h"
#include "core/db/history_db.h"
#include "core/db/si_loading.h"
#include "core/language.h"
#include "support/firebird_peer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Runs the history and the rollback against a Firebird database created for this class. The
// application's connection does the work, while drugoe is a second connection that shows what was
// really committed. Both tests insert an instrument, archive it with COPYZAPSARH and then change
// the live row, so the archive holds number A and the SI table B. They share one database and stay
// apart by instrument id, 300 and 301.
class TestCardHistoryNetwork : public QObject {
    Q_OBJECT
    fbtest::Peer peer;
    QString path;
    QSqlDatabase drugoe;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void istoriyaIOtkat();
    void polnoeSostoyanie();
};

void TestCardHistoryNetwork::initTestCase()
{
    VESTLN_REQUIRE_FIREBIRD(peer);
    QString err;
    path = fbtest::createSchemaDatabase(peer, QStringLiteral("hist"), &err);
    QVERIFY2(!path.isEmpty(), qPrintable(err));
    // The settings must name the new database before OtkrSoedinenie, which connects to whatever
    // they point at.
    fbtest::useDatabase(peer, path);
    OtkrSoedinenie();
    QVERIFY(Soedinenie1().isOpen());
    drugoe = fbtest::openConnection(peer, path, QStringLiteral("drugoe_hist"));
    QVERIFY2(drugoe.isOpen(), qPrintable(drugoe.lastError().text()));
}

void TestCardHistoryNetwork::cleanupTestCase()
{
    // Qt calls the cleanup even when initTestCase stopped early, so the connection may never have
    // been opened.
    if (Soedinenie1().isOpen())
        ZakrSoedinenie();
    drugoe.close();
}

void TestCardHistoryNetwork::istoriyaIOtkat()
{
    KartaStend st;
    // Repeated in each test because constructing the stand resets the settings.
    fbtest::useDatabase(peer, path);
    QSqlDatabase db = Soedinenie1();
    VypolnitZapros(db, QStringLiteral("insert into SI (ID_SI, DAT_SOZD, DAT_IZM, ZAV_NOM) "
                                      "values (300, 44000.5, 45000, 'A')"));
    VypolnitZapros(db, QStringLiteral("execute procedure COPYZAPSARH (:f0, :f1)"), {300, 5});
    VypolnitZapros(db, QStringLiteral("update SI set ZAV_NOM='B', DAT_IZM=45100 where ID_SI=300"));
    // The server chooses the archive id, so it is read back as the largest one for this
    // instrument.
    const int idSIA =
        ZnachenieZaprosa(db, QStringLiteral("select max(ID_SIA) from SI_ARH where ID_SI=300")).toInt();
    QVERIFY(idSIA > 0);

    AListSI rab;
    NovSI(rab, false);
    // The query text ends where a condition is expected, so the filter can simply be appended.
    QSqlQuery q = VypolnitZapros(db, QString::fromLatin1(kZaprosSIPolny) + QStringLiteral("SI.ID_SI=300"));
    QVERIFY(q.next());
    ZagrSIpoID(rab, 2, q.record(), db);
    QCOMPARE(rab.ZAV_NOM, QStringLiteral("B"));

    PostroitIstorSet(rab, db);
    // Only a lower bound: there must be the number change and the creation line. Checking it first
    // keeps the access to element 0 valid.
    QVERIFY(SpisIstrKart.size() >= 2);
    const AListIstr &l = *SpisIstrKart[0];
    QCOMPARE(l.Name_Izm, TekstYaz(82));
    QCOMPARE(l.IzmS, QStringLiteral("A"));
    QCOMPARE(l.IzmNa, QStringLiteral("B"));
    QCOMPARE(l.ID_SIA, idSIA);
    QCOMPARE(SpisIstrKart.back()->Name_Izm, TekstYaz(594));
    QCOMPARE(SpisIstrKart.back()->DT_Izm, 44000.5);

    // The server restores the state; the change is committed for another user.
    rab.PozLis = 3;
    // The time passed in becomes the new DAT_IZM of the live row; the archived stamp of 45000 does
    // not come back. The card's record is reloaded from the restored row but keeps its list
    // position 3.
    OtkatSet(idSIA, 45366.5, rab, db);
    QCOMPARE(rab.ZAV_NOM, QStringLiteral("A"));
    QCOMPARE(rab.ID_SI, 300);
    QCOMPARE(rab.PozLis, 3);
    // Asking through the other connection proves the commit, since it cannot see an open
    // transaction's changes.
    QSqlQuery d(drugoe);
    QVERIFY(d.exec(QStringLiteral("select ZAV_NOM, DAT_IZM from SI where ID_SI=300")) && d.next());
    QCOMPARE(d.value(0).toString(), QStringLiteral("A"));
    QCOMPARE(d.value(1).toDouble(), 45366.5);

    // A server that fails: false with its reason, the card's record as it was.
    QSqlDatabase zakryta = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("zakryta_hist"));
    // C is neither the live nor the archived number, so a partial reload during the failed call
    // would show.
    rab.ZAV_NOM = QStringLiteral("C");
    QString prichina;
    QVERIFY(!OtkatSet(idSIA, 45400, rab, zakryta, &prichina));
    QVERIFY(!prichina.isEmpty());
    QCOMPARE(rab.ZAV_NOM, QStringLiteral("C"));
    QCOMPARE(rab.ID_SI, 300);
    QCOMPARE(rab.PozLis, 3);
}

// A state shown whole: its own columns, the instrument's child rows as the one reader of
// them gives them (ranges by position, metals by id, real documents only).
void TestCardHistoryNetwork::polnoeSostoyanie()
{
    KartaStend st;
    fbtest::useDatabase(peer, path);
    QSqlDatabase db = Soedinenie1();
    VypolnitZapros(db, QStringLiteral("insert into SI (ID_SI, DAT_SOZD, DAT_IZM, ZAV_NOM) "
                                      "values (301, 44000.5, 45000, 'A')"));
    VypolnitZapros(db, QStringLiteral("execute procedure COPYZAPSARH (:f0, :f1)"), {301, 5});
    const int idSIA =
        ZnachenieZaprosa(db, QStringLiteral("select max(ID_SIA) from SI_ARH where ID_SI=301")).toInt();
    QVERIFY(idSIA > 0);
    VypolnitZapros(db, QStringLiteral("update SI set ZAV_NOM='B' where ID_SI=301"));
    // Position 2 goes in before position 1 and metal 952 before 951, so insertion order cannot
    // pass for sorted order. The last FILES row points to id 0, which has no document behind it.
    for (const char *sql : {"insert into IZMEREN (ID_IS, ID_SI, POZ, N_PREDEL, V_PREDEL) values (902, 301, 2, 0, 10)",
                            "insert into IZMEREN (ID_IS, ID_SI, POZ, N_PREDEL, V_PREDEL) values (901, 301, 1, 0, 5)",
                            "insert into METAL (ID_MT, ID_SI, ID_MI, GRAM) values (952, 301, 7, 1.5)",
                            "insert into METAL (ID_MT, ID_SI, ID_MI, GRAM) values (951, 301, 8, 2.5)",
                            "insert into FILE (ID_FL, NAME, NAME_VR, SIZE) values (701, 'pasport.pdf', "
                            "'vr_00701.pdf', 3)",
                            "insert into FILES (ID_SI, ID_FL) values (301, 701)",
                            "insert into FILES (ID_SI, ID_FL) values (301, 0)"})
        VypolnitZapros(db, QString::fromLatin1(sql));

    AListSI rec;
    NovSI(rec, false);
    QVERIFY(ChitatSostoyanieSI(db, idSIA, 301, rec));
    QCOMPARE(rec.ZAV_NOM, QStringLiteral("A"));
    QCOMPARE(rec.ID_SIA, idSIA);
    QCOMPARE(rec.Izmer.size(), size_t(2));
    // The first range is the one inserted second: rows are ordered by POZ.
    QCOMPARE(rec.Izmer[0].POZ, 1);
    QCOMPARE(rec.Metl.size(), size_t(2));
    QCOMPARE(rec.Metl[0].ID_MT, 951);
    // Two link rows but one document: the row with id 0 is dropped.
    QCOMPARE(rec.SpisFl.size(), size_t(1));
    QCOMPARE(rec.SpisFl[0].NAME, QStringLiteral("pasport.pdf"));
    QCOMPARE(rec.SpisFl[0].NameVR, QStringLiteral("vr_00701.pdf"));

    // A state that is gone: false, the instrument's child rows all the same.
    NovSI(rec, false);
    // Filled beforehand, so the check for an empty reason proves that the call clears an old one.
    QString prichina = QStringLiteral("old");
    QVERIFY(!ChitatSostoyanieSI(db, idSIA + 1000, 301, rec, &prichina));
    QVERIFY(prichina.isEmpty());
    // The record still gets the instrument's id and its ranges, although no archive row was found.
    QCOMPARE(rec.ID_SI, 301);
    QCOMPARE(rec.Izmer.size(), size_t(2));

    // A failure is told apart from a state that is gone by its reason.
    QSqlDatabase zakryta = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("zakryta_polnoe"));
    NovSI(rec, false);
    // The connection was never opened. The result is false just as for a missing state, so a
    // caller has to look at the reason to tell them apart.
    QVERIFY(!ChitatSostoyanieSI(zakryta, idSIA, 301, rec, &prichina));
    QVERIFY(!prichina.isEmpty());
}

QTEST_MAIN(TestCardHistoryNetwork)
#include "test_card_history_network.moc"
