// The notice pass end to end through the SMTPS test responder: one mail per owner,
// what it says, the stamping, nothing twice a day, a failing mail does not stop the
// others, Esc stops further mail.
#include "support_email_fixture.h"
#include "support_email_peer.h"

#include "core/language.h"
#include "core/support_firebird.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest/QtTest>

namespace {

// Runs the pass at kStamp and waits until it has ended and its stamps arrived.
bool ProitiEmail()
{
    // The pointer can be null: with the gate closed no worker exists, so the code below has to
    // cope with a pass that ended without one.
    TThread_OtprEmail *p = ZapustitEmail(kStamp);
    // The wait is on the state reaching 50, not on the thread, because 50 is also reached when no
    // worker was started. qWaitFor keeps the event loop running meanwhile. After 60 s without it
    // the helper returns false and the caller's QVERIFY fails.
    if (!QTest::qWaitFor([] { return SostEmail.load() == 50; }, 60000))
        return false;
    // The state may turn 50 while the worker is still winding up. Joining it here means it can
    // post nothing more after the queue is drained below.
    if (p)
        p->wait();
    // The worker hands its stamps over through this thread's event queue, so checks on SpisSI made
    // before this drain could still see the old values.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return true;
}

// Indexes the mails by envelope recipient. A mail with two recipients appears under both, and a
// later mail to the same address replaces the earlier one, so duplicates are not visible in the
// map and the number of mails has to be checked on the list itself.
QMap<QString, PoluchennoePismo> PoAdresu(const QList<PoluchennoePismo> &l)
{
    QMap<QString, PoluchennoePismo> m;
    for (const auto &p : l)
        for (const QString &a : p.envelopeTo)
            m.insert(a, p);
    return m;
}

} // namespace

// The slots share the program's globals (SpisSI, SostEmail, FlagIzmen, PravaPolz) and one
// responder. Isolation comes from the reset in init and from a new tag, which goes into the
// addresses and selects the mails that belong to the running test.
class TestEmailPass : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SbrosEmail();
        UstanovitNastroikiPeer();
        teg = NovyiTeg();
    }
    // QtTest calls cleanup after a failed check too, so a slot that returns early with a worker
    // still running also gets here.
    void cleanup() { OstanovitEmail(); }

    void oneMailPerOwnerWithItsInstruments();
    void gateClosedSendsNothing();
    void nothingTwiceOnTheSameDay();
    void failingMailDoesNotStopTheOthers();
    void escStopsFurtherMail();
    void networkModeStampsOnAConnectionOfTheWorker();

private:
    QString Adres(const QString &kto) const { return kto + "." + teg + "@x.test"; }
    QString teg;
};

void TestEmailPass::oneMailPerOwnerWithItsInstruments()
{
    TREBUETSYA_PEER();
    const QString a = Adres("alfa"), b = Adres("beta");
    // The due dates probe the limits of the selection: 3 and 30 days ahead are mailed, 40 days
    // overdue is mailed as well, 31 days ahead is not. Owner alfa has two mailed instruments that
    // are not neighbours in the list, so grouping has to bring them together.
    SpisSI.push_back(NovSIEmail(10, "Манометр <МП-100>", "ООО Альфа", a, kSegodnya + 3));
    SpisSI.push_back(NovSIEmail(13, "Весы", "Бета", b, kSegodnya - 40));
    SpisSI.push_back(NovSIEmail(16, "Гири & набор", "ООО Альфа", a, kSegodnya + 30));
    SpisSI.push_back(NovSIEmail(19, "Не пора", "ООО Альфа", a, kSegodnya + 31));
    SpisSI.push_back(NovSIEmail(22, "Удалён", "Бета", b, kSegodnya));
    // Due today, so the deleted mark alone must keep it out of beta's mail and leave it unstamped.
    SpisSI.back()->Udal = true;
    SpisSI[0]->ZAV_NOM = "З-1";
    QVERIFY(ProitiEmail());

    const auto pisma = PismaSTegom(teg);
    QCOMPARE(pisma.size(), 2);
    const auto po = PoAdresu(pisma);
    QCOMPARE(po.value(a).envelopeTo, QStringList{a});
    QCOMPARE(po.value(b).envelopeTo, QStringList{b});
    for (const auto &p : pisma)
        QCOMPARE(p.subject, TekstYaz(70));
    // Instruments 0 and 2 follow the intro text in list order with a line break after both.
    // Comparing the whole body also proves that instrument 3, one day past the limit, is absent.
    QCOMPARE(po.value(a).body, TekstEmail + "<br><br>" + TekstEmailSI(*SpisSI[0]) + "<br>" +
                                   TekstEmailSI(*SpisSI[2]) + "<br>");
    // The expected body above is built with TekstEmailSI itself and would not notice missing
    // escaping. These literals do: instrument text is escaped, while the tags of the intro text
    // stay HTML.
    QVERIFY(po.value(a).body.contains(QStringLiteral("Манометр &lt;МП-100&gt;")));
    QVERIFY(po.value(a).body.contains(QStringLiteral("<b>Напоминаем</b>")));
    QCOMPARE(po.value(b).body, TekstEmail + "<br><br>" + TekstEmailSI(*SpisSI[1]) + "<br>");

    // Mailed instruments are stamped on this thread; the others are not.
    for (int i : {0, 1, 2}) {
        QCOMPARE(SpisSI[size_t(i)]->OTPEMAIL, kSegodnya);
        QCOMPARE(SpisSI[size_t(i)]->DAT_IZM, kStamp);
    }
    QCOMPARE(SpisSI[3]->OTPEMAIL, 0);
    QCOMPARE(SpisSI[4]->OTPEMAIL, 0);
    QVERIFY(FlagIzmen);
    const auto itogi = TekPotokOEm()->Itogi();
    // Results are counted per mail, not per instrument: three mailed instruments give two entries.
    QCOMPARE(itogi.size(), size_t(2));
    for (const auto &i : itogi)
        QVERIFY2(i.otpravleno, qPrintable(i.prichina));
}

void TestEmailPass::gateClosedSendsNothing()
{
    TREBUETSYA_PEER();
    SpisSI.push_back(NovSIEmail(10, "Манометр", "Альфа", Adres("alfa"), kSegodnya));
    // Clearing bit 32 of the rights closes the gate, although the instrument is due today.
    PravaPolz &= ~32;
    QVERIFY(ProitiEmail());
    QVERIFY(!TekPotokOEm());
    QVERIFY(PismaSTegom(teg).isEmpty());
    QCOMPARE(SpisSI[0]->OTPEMAIL, 0);
    QVERIFY(!FlagIzmen);
}

void TestEmailPass::nothingTwiceOnTheSameDay()
{
    TREBUETSYA_PEER();
    SpisSI.push_back(NovSIEmail(10, "Манометр", "Альфа", Adres("alfa"), kSegodnya));
    // The trailing kSegodnya - 3 must not hold this one back: the first run has to send two mails.
    SpisSI.push_back(NovSIEmail(13, "Весы", "Бета", Adres("beta"), kSegodnya, 12, kSegodnya - 3));
    QVERIFY(ProitiEmail());
    QCOMPARE(PismaSTegom(teg).size(), 2);
    // The next run of the same day (a restart) finds both stamped.
    SostEmail = 0;
    // Without the state set back to 0 the wait would end at once on the 50 left by the first run.
    QVERIFY(ProitiEmail());
    QCOMPARE(PismaSTegom(teg).size(), 2);
    // The second pass does start a worker, but it has nothing to send, so its result list is empty
    // rather than holding failures.
    QCOMPARE(TekPotokOEm()->Itogi().size(), size_t(0));
}

void TestEmailPass::failingMailDoesNotStopTheOthers()
{
    TREBUETSYA_PEER();
    // Sorted by owner: the refused and the too-short address come first.
    SpisSI.push_back(NovSIEmail(10, "1", "А refused", "reject." + teg + "@x.test", kSegodnya));
    SpisSI.push_back(NovSIEmail(13, "2", "Б short", "a@b.c", kSegodnya));
    SpisSI.push_back(NovSIEmail(16, "3", "В good", Adres("good"), kSegodnya));
    QVERIFY(ProitiEmail());
    const auto pisma = PismaSTegom(teg);
    QCOMPARE(pisma.size(), 1);
    QCOMPARE(pisma[0].envelopeTo, QStringList{Adres("good")});
    QCOMPARE(SpisSI[0]->OTPEMAIL, 0);
    QCOMPARE(SpisSI[1]->OTPEMAIL, 0);
    QCOMPARE(SpisSI[2]->OTPEMAIL, kSegodnya);
    const auto itogi = TekPotokOEm()->Itogi();
    QCOMPARE(itogi.size(), size_t(3));
    // Failed mails keep their place in the results, in owner order, and carry a reason. Their
    // instruments stay unstamped, so they remain due.
    QVERIFY(!itogi[0].otpravleno && !itogi[0].prichina.isEmpty());
    QVERIFY(!itogi[1].otpravleno && !itogi[1].prichina.isEmpty());
    QVERIFY(itogi[2].otpravleno);
}

void TestEmailPass::escStopsFurtherMail()
{
    TREBUETSYA_PEER();
    // A one-minute pause between mails holds the worker after the first one, which gives the test
    // time to cancel.
    PauzaEmailMs = 60000;
    SpisSI.push_back(NovSIEmail(10, "1", "А", Adres("a"), kSegodnya));
    SpisSI.push_back(NovSIEmail(13, "2", "Б", Adres("b"), kSegodnya));
    SpisSI.push_back(NovSIEmail(16, "3", "В", Adres("c"), kSegodnya));
    // Started directly instead of through ProitiEmail, which would block until the pass had ended.
    TThread_OtprEmail *p = ZapustitEmail(kStamp);
    QVERIFY(p);
    QVERIFY(QTest::qWaitFor([&] { return p->Itogi().size() == 1; }, 30000));
    QElapsedTimer t;
    t.start();
    OtmenitEmail();
    // The worker must end within 5 s although its pause lasts 60 s, so the cancel has to break the
    // pause and not just be noticed after it.
    QVERIFY(p->wait(5000));
    QVERIFY(t.elapsed() < 5000);
    QCOMPARE(int(SostEmail), 50);
    // The stamp of the first mail may still be queued when the worker has ended; it must be
    // delivered before the checks on OTPEMAIL.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(PismaSTegom(teg).size(), 1);
    QCOMPARE(SpisSI[0]->OTPEMAIL, kSegodnya);   // what was sent is stamped
    QCOMPARE(SpisSI[1]->OTPEMAIL, 0);
    QCOMPARE(SpisSI[2]->OTPEMAIL, 0);
}

void TestEmailPass::networkModeStampsOnAConnectionOfTheWorker()
{
    TREBUETSYA_PEER();
    fbtest::Peer peer;
    VESTLN_REQUIRE_FIREBIRD(peer);
    QString err;
    const QString path = fbtest::createSchemaDatabase(peer, QStringLiteral("emailpass"), &err);
    QVERIFY2(!path.isEmpty(), qPrintable(err));
    {
        QSqlDatabase db = fbtest::openConnection(peer, path, QStringLiteral("emailpass_setup"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        // Only instrument 10 gets a row on the server; 13 will exist in memory alone.
        QVERIFY(fbtest::exec(db, QStringLiteral("insert into SI (ID_SI, DAT_IZM, OTPEMAIL) values (10, 45000.5, 0)"), &err));
        db.close();
    }
    // The inner block has destroyed the handle by now. Qt requires that no QSqlDatabase object
    // uses a connection when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("emailpass_setup"));
    // The settings point at the server: the pass opens its own second connection.
    fbtest::useDatabase(peer, path);
    SpisSI.push_back(NovSIEmail(10, "1", "А", Adres("a"), kSegodnya));
    SpisSI.push_back(NovSIEmail(13, "2", "Б", Adres("b"), kSegodnya));
    QVERIFY(ProitiEmail());
    QCOMPARE(PismaSTegom(teg).size(), 2);
    // The server row is stamped with its archived state; the missing row 13 changes nothing.
    QSqlDatabase db = fbtest::openConnection(peer, path, QStringLiteral("emailpass_check"));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("select OTPEMAIL, DAT_IZM from SI where ID_SI=10")) && q.next());
    QCOMPARE(q.value(0).toInt(), kSegodnya);
    // The row started at 45000.5, so equality with kStamp shows that the pass wrote the change
    // time along with the mail day.
    QCOMPARE(q.value(1).toDouble(), kStamp);
    QVERIFY(q.exec(QStringLiteral("select count(*) from SI_ARH where ID_SI=10")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // The query and then the handle are replaced by empty objects because both hold the connection
    // that is about to be removed.
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("emailpass_check"));
    // The worker's connection is gone with the pass.
    for (const QString &n : QSqlDatabase::connectionNames())
        QVERIFY2(!n.startsWith(QStringLiteral("FDConnection2")), qPrintable(n));
    // Both are stamped in memory, including 13, whose server update found no row.
    QCOMPARE(SpisSI[0]->OTPEMAIL, kSegodnya);
    QCOMPARE(SpisSI[1]->OTPEMAIL, kSegodnya);
}

QTEST_MAIN(TestEmailPass)
#include "test_email_pass.moc"
