// The notice pass end to end through the SMTPS test responder: one mail per owner,
// what it says, the stamping, nothing twice a day, a failing mail does not stop the
// others, Esc stops further mail.
#include "support_email_fixture.h"
#include "support_email_peer.h"

#include "core/language.h"

#include <QSqlDatabase>
#include <QtTest/QtTest>

namespace {

// Runs the pass at kStamp and waits until it has ended and its stamps arrived.
bool ProitiEmail()
{
    TThread_OtprEmail *p = ZapustitEmail(kStamp);
    if (!QTest::qWaitFor([] { return SostEmail.load() == 50; }, 60000))
        return false;
    if (p)
        p->wait();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return true;
}

QMap<QString, PoluchennoePismo> PoAdresu(const QList<PoluchennoePismo> &l)
{
    QMap<QString, PoluchennoePismo> m;
    for (const auto &p : l)
        for (const QString &a : p.envelopeTo)
            m.insert(a, p);
    return m;
}

} // namespace

class TestEmailPass : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SbrosEmail();
        UstanovitNastroikiPeer();
        teg = NovyiTeg();
    }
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
    SpisSI.push_back(NovSIEmail(10, "Манометр <МП-100>", "ООО Альфа", a, kSegodnya + 3));
    SpisSI.push_back(NovSIEmail(13, "Весы", "Бета", b, kSegodnya - 40));
    SpisSI.push_back(NovSIEmail(16, "Гири & набор", "ООО Альфа", a, kSegodnya + 30));
    SpisSI.push_back(NovSIEmail(19, "Не пора", "ООО Альфа", a, kSegodnya + 31));
    SpisSI.push_back(NovSIEmail(22, "Удалён", "Бета", b, kSegodnya));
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
    QCOMPARE(po.value(a).body, TekstEmail + "<br><br>" + TekstEmailSI(*SpisSI[0]) + "<br>" +
                                   TekstEmailSI(*SpisSI[2]) + "<br>");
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
    QCOMPARE(itogi.size(), size_t(2));
    for (const auto &i : itogi)
        QVERIFY2(i.otpravleno, qPrintable(i.prichina));
}

void TestEmailPass::gateClosedSendsNothing()
{
    TREBUETSYA_PEER();
    SpisSI.push_back(NovSIEmail(10, "Манометр", "Альфа", Adres("alfa"), kSegodnya));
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
    SpisSI.push_back(NovSIEmail(13, "Весы", "Бета", Adres("beta"), kSegodnya, 12, kSegodnya - 3));
    QVERIFY(ProitiEmail());
    QCOMPARE(PismaSTegom(teg).size(), 2);
    // The next run of the same day (a restart) finds both stamped.
    SostEmail = 0;
    QVERIFY(ProitiEmail());
    QCOMPARE(PismaSTegom(teg).size(), 2);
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
    QVERIFY(!itogi[0].otpravleno && !itogi[0].prichina.isEmpty());
    QVERIFY(!itogi[1].otpravleno && !itogi[1].prichina.isEmpty());
    QVERIFY(itogi[2].otpravleno);
}

void TestEmailPass::escStopsFurtherMail()
{
    TREBUETSYA_PEER();
    PauzaEmailMs = 60000;
    SpisSI.push_back(NovSIEmail(10, "1", "А", Adres("a"), kSegodnya));
    SpisSI.push_back(NovSIEmail(13, "2", "Б", Adres("b"), kSegodnya));
    SpisSI.push_back(NovSIEmail(16, "3", "В", Adres("c"), kSegodnya));
    TThread_OtprEmail *p = ZapustitEmail(kStamp);
    QVERIFY(p);
    QVERIFY(QTest::qWaitFor([&] { return p->Itogi().size() == 1; }, 30000));
    QElapsedTimer t;
    t.start();
    OtmenitEmail();
    QVERIFY(p->wait(5000));
    QVERIFY(t.elapsed() < 5000);
    QCOMPARE(int(SostEmail), 50);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(PismaSTegom(teg).size(), 1);
    QCOMPARE(SpisSI[0]->OTPEMAIL, kSegodnya);   // what was sent is stamped
    QCOMPARE(SpisSI[1]->OTPEMAIL, 0);
    QCOMPARE(SpisSI[2]->OTPEMAIL, 0);
}

void TestEmailPass::networkModeStampsOnAConnectionOfTheWorker()
{
    TREBUETSYA_PEER();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        QSKIP("no SQLite driver");
    RezhimBD = 2;
    std::atomic<QThread *> gde{nullptr};
    std::atomic<int> vyzovov{0};
    PodklyuchenieEmailBD = [&] {
        gde = QThread::currentThread();
        ++vyzovov;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("em2"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        return db;
    };
    SpisSI.push_back(NovSIEmail(10, "1", "А", Adres("a"), kSegodnya));
    SpisSI.push_back(NovSIEmail(13, "2", "Б", Adres("b"), kSegodnya));
    QVERIFY(ProitiEmail());
    PodklyuchenieEmailBD = nullptr;
    QCOMPARE(PismaSTegom(teg).size(), 2);
    // Opened once, inside the worker; removed again at the end.
    QCOMPARE(vyzovov.load(), 1);
    QVERIFY(gde.load() == TekPotokOEm());
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("em2")));
    // The server stamp failed (no archive procedure there); memory is stamped all the same.
    QCOMPARE(SpisSI[0]->OTPEMAIL, kSegodnya);
    QCOMPARE(SpisSI[1]->OTPEMAIL, kSegodnya);
}

QTEST_MAIN(TestEmailPass)
#include "test_email_pass.moc"
