// The update check: reading the update list, the notice, the address guard, and
// the whole pass against the HTTP test peer, including a stop while it hangs.
#include "core/cp1251.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/version.h"
#include "mainwin/update_check.h"
#include "platform/dialogs.h"
#include "support/dialog_recorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtTest/QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The HTTP peer from VESTLN_HTTP_*; skips without it, fails under CI.
#define VESTLN_REQUIRE_HTTP()                                                                 \
    do {                                                                                      \
        if (!qEnvironmentVariableIsSet("VESTLN_HTTP_PORT") ||                                 \
            !qEnvironmentVariableIsSet("VESTLN_HTTP_ROOT")) {                                 \
            if (qEnvironmentVariableIsSet("CI"))                                              \
                QFAIL("VESTLN_HTTP_PORT is not set although CI is: the HTTP test peer must "  \
                      "be started (scripts/peers.sh)");                                       \
            QSKIP("VESTLN_HTTP_PORT is not set: no HTTP test peer; run the tests through "    \
                  "test.sh (scripts/peers.sh) to include them");                              \
        }                                                                                     \
    } while (0)

// Serves the update list (or removes it when data is null).
void Razmestit(const QByteArray &data, bool udalit = false)
{
    // The flag udalit alone decides on removal: empty data without it publishes an empty list. The
    // old file goes first in both cases, so nothing from an earlier case is served.
    const QString papka = qEnvironmentVariable("VESTLN_HTTP_ROOT") + "/download";
    QDir().mkpath(papka);
    const QString put = papka + "/obnovlenVestalon23.txt";
    QFile::remove(put);
    if (udalit)
        return;
    QFile f(put);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A loopback port that accepts connections and never answers.
struct MolchaschiiPort {
    // The object owns the socket and closes it at the end of its scope. A port still 0 means that
    // binding or listening failed, which the test checks before it goes on.
    int fd = -1;
    int port = 0;
    MolchaschiiPort()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which makes the system choose a free one.
        // getsockname then reads back which one it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Listening is enough: the system completes incoming connections up to the backlog by
        // itself. As accept() is not called, a client connects, sends its request and waits.
        if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(fd, 8) == 0) {
            socklen_t n = sizeof a;
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
            port = ntohs(a.sin_port);
        }
    }
    ~MolchaschiiPort() { ::close(fd); }
};

} // namespace

// Two kinds of cases share this fixture. Some call the parser, the notice text or the address
// builder directly, others drive the whole check through TikObnovl. The latter need the HTTP peer,
// except the one whose address is refused.
class TestUpdateCheck : public QObject {
    Q_OBJECT
    testsupport::DialogRecorder zapis;
    // An alias for the recorder's own list, not a copy, so clearing it in init() clears the
    // recorder.
    QList<platform::BoxRequest> &okna = zapis.boxes;

private slots:
    void init();
    void cleanup();
    void razborSpiska_data();
    void razborSpiska();
    void novostiVWin1251IOgranicheny();
    void povrezhdennyiSpisok();
    void uvedomlenie();
    void adres_data();
    void adres();
    void noviiVypuskSNovostyami();
    void tuZheVersiyaBezUvedomleniya();
    void otkazyZagruzki_data();
    void otkazyZagruzki();
    void plohoiAdresBezZaprosa();
    void zavisshiiServerNeDerzhitVyhod();
};

// The state is reset before the version date is set. That date stands for the running program: a
// list with the same date means no update, and another date means there is one. The peer's address
// is filled in only when a peer is there, and cases that need a different one overwrite it.
void TestUpdateCheck::init()
{
    SbrosObnovl();
    DataVersii = QStringLiteral("27.12.2023");
    UstTablicu(VstroennayaTablica(0));
    okna.clear();
    zapis.questionDefault = platform::Answer::Ok;
    zapis.install();
    if (qEnvironmentVariableIsSet("VESTLN_HTTP_PORT"))
        AdresSaita = "127.0.0.1:" + qEnvironmentVariable("VESTLN_HTTP_PORT");
}

void TestUpdateCheck::cleanup()
{
    platform::setDialogHandler({});
    AdresSaita.clear();
}

// The state is 2 for the program's own date, 3 for another date and 1 when the first line gives no
// date. The news lines are trimmed and at most five are kept, with the unused ones left empty.
void TestUpdateCheck::razborSpiska_data()
{
    QTest::addColumn<QByteArray>("otvet");
    QTest::addColumn<int>("sost");
    QTest::addColumn<QStringList>("novosti");   // lines 1..5
    const QStringList net(5);
    QTest::newRow("same date") << QByteArray("27.12.2023\r\n") << 2 << net;
    QTest::newRow("other date, tail ignored")
        << QByteArray("15.03.2024 build 7\r\nfix one\r\n  fix two  \r\n") << 3
        << QStringList{"fix one", "fix two", "", "", ""};
    // A lone LF, a lone CR and a CR LF pair each end one line. The pair between B and C must not
    // produce an empty line.
    QTest::newRow("LF and lone CR")
        << QByteArray("15.03.2024\nA\rB\r\nC") << 3 << QStringList{"A", "B", "C", "", ""};
    QTest::newRow("only five news lines")
        << QByteArray("27.12.2023\n1\n2\n3\n4\n5\n6\n7") << 2 << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("no date") << QByteArray("<html>Not found</html>") << 1 << net;
    // The day and month have one digit each, which makes 8 characters where 10 are needed.
    QTest::newRow("short date") << QByteArray("1.1.2024\r\n") << 1 << net;
    QTest::newRow("empty") << QByteArray() << 1 << net;
    // The date's 10 characters and 100 of filler make 110, which are still cut back to the date.
    // The next row has 115, so 5 characters stay behind it and even the program's own date is not
    // recognised.
    QTest::newRow("line of 110 keeps its date")
        << (QByteArray("15.03.2024") + QByteArray(100, 'x')) << 3 << net;
    // Characters from 111 on stay after the removal: the length no longer fits.
    QTest::newRow("line of 115") << (QByteArray("27.12.2023") + QByteArray(105, 'x')) << 1 << net;
    // Trimming takes control characters too.
    QTest::newRow("binary") << QByteArray("\0\xff\x01\r\n\0\0", 7) << 1 << net;
}

void TestUpdateCheck::razborSpiska()
{
    QFETCH(QByteArray, otvet);
    QFETCH(int, sost);
    QFETCH(QStringList, novosti);
    const RezultatObnovl r = RazobratSpisokObnovl(otvet, QStringLiteral("27.12.2023"));
    QCOMPARE(int(r.sost), sost);
    QStringList poluch;
    // The array has six places, and place 0 is not a news line.
    for (int n = 1; n <= 5; ++n)
        poluch << r.novosti[n];
    QCOMPARE(poluch, novosti);
}

void TestUpdateCheck::novostiVWin1251IOgranicheny()
{
    const QString nov = QStringLiteral("Новое окно «Графики»");
    // fromLatin1 turns each byte into one character of the same value. PerekodWin1251 has to
    // rebuild the Cyrillic text and the quotation marks from those.
    QCOMPARE(PerekodWin1251(QString::fromLatin1(VCp1251(nov))), nov);
    const QByteArray otvet = "15.03.2024\r\n" + VCp1251(nov) + "\r\n" + QByteArray(5000, 'z');
    const RezultatObnovl r = RazobratSpisokObnovl(otvet, QStringLiteral("27.12.2023"));
    QCOMPARE(r.novosti[1], nov);
    // The line of 5000 characters must be cut to exactly the limit, not dropped.
    QCOMPARE(r.novosti[2].size(), kMaksDlinaNovosti);
}

// A damaged byte may break the date, split a line or join two, so no exact result is expected.
// What must hold for each variant is a state from 1 to 3 and news lines within the length limit.
void TestUpdateCheck::povrezhdennyiSpisok()
{
    // Truncations and byte flips of a valid list end in a state and bounded news.
    const QByteArray celyi = "15.03.2024 build 7\r\n" + VCp1251(QStringLiteral("Новое окно")) +
                             "\r\nline two\r\n" + QByteArray(300, 'q') + "\r\nend\r\n";
    QList<QByteArray> varianty;
    // Runs up to and including the full size, so both the empty input and the undamaged list are
    // tried.
    for (qsizetype n = 0; n <= celyi.size(); ++n)
        varianty << celyi.left(n);
    for (qsizetype i = 0; i < celyi.size(); ++i)
        for (char b : {'\0', '\r', '\n', '\xff'}) {
            QByteArray m = celyi;
            m[i] = b;
            varianty << m;
        }
    for (const QByteArray &v : varianty) {
        const RezultatObnovl r = RazobratSpisokObnovl(v, QStringLiteral("27.12.2023"));
        QVERIFY(r.sost == 1 || r.sost == 2 || r.sost == 3);
        for (const QString &s : r.novosti)
            QVERIFY(s.size() <= kMaksDlinaNovosti);
    }
}

void TestUpdateCheck::uvedomlenie()
{
    AdresSaita = QStringLiteral("zorvalin.ru");
    const QString zagolovok = TekstYaz(523);
    // An empty heading would count as contained in any text and make the next check meaningless.
    QVERIFY(!zagolovok.isEmpty());
    // Only line 0: no news heading.
    const QString bez = TekstUvedomleniyaObnovl({});
    QVERIFY(!bez.contains(zagolovok));
    QVERIFY(bez.contains(QStringLiteral("http://zorvalin.ru")));
    // Places 3 and 5 stay empty and place 1 is too short, so the notice should list 2 and 4
    // directly after each other, without a gap for the ones left out.
    std::array<QString, 6> n;
    n[1] = QStringLiteral("12345");          // 5 characters: left out
    n[2] = QStringLiteral("Новые отчёты");
    n[4] = QStringLiteral("Быстрее загрузка");
    const QString s = TekstUvedomleniyaObnovl(n);
    const QString pr = "\r" + QString(15, ' ');
    // Each news line starts with a carriage return and 15 spaces, as does the heading, which has
    // one more return before it. Using endsWith also shows that nothing follows the last news
    // line.
    QVERIFY(s.endsWith("\r" + pr + zagolovok + ": \r" + pr + n[2] + pr + n[4]));
    QVERIFY(!s.contains(n[1]));
}

// A host with an optional port is accepted, and spaces around it are trimmed. Anything that could
// change the meaning of the finished address gives an empty string: a path or query, a user part,
// an inner space, a scheme, a fragment, a backslash, a port above 65535 or letters outside ASCII.
void TestUpdateCheck::adres_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("url");
    const QString put = "/download/obnovlenVestalon23.txt";
    QTest::newRow("host") << "zorvalin.ru" << "http://zorvalin.ru" + put;
    QTest::newRow("host and port") << " 127.0.0.1:8080 " << "http://127.0.0.1:8080" + put;
    for (const char *plohoi : {"", "evil.test/x?y=", "user@evil.test", "a b", "http://x.test",
                               "x.test#", "x.test\\..", "x.test:99999", "хост.рф"})
        QTest::newRow(plohoi) << QString::fromUtf8(plohoi) << QString();
}

void TestUpdateCheck::adres()
{
    QFETCH(QString, host);
    QFETCH(QString, url);
    AdresSaita = host;
    QCOMPARE(AdresSpiskaObnovl(), url);
}

// Follows one check through both ticks. The first starts the thread and leaves the timer on. The
// thread's result sets state 3 and the news but shows nothing. The second tick finds that state,
// stops the timer and shows one notice.
void TestUpdateCheck::noviiVypuskSNovostyami()
{
    VESTLN_REQUIRE_HTTP();
    Razmestit("15.03.2024 build 7\r\n" + VCp1251(QStringLiteral("Перенос в архив")) + "\r\nok\r\n");
    // The timeout signal is not connected here. The ticks are made by hand, and the timer just
    // lets the test see whether TikObnovl stopped it.
    QTimer taimer;
    taimer.setInterval(20000);
    taimer.start();
    QPointer<QThread> potok;
    TikObnovl(&taimer, potok);              // starts the check, the timer keeps running
    QVERIFY(potok);
    QVERIFY(taimer.isActive());
    QTRY_COMPARE(int(SostObnovl.load()), 3);
    QCOMPARE(SpisObnovl[1], QStringLiteral("Перенос в архив"));
    QCOMPARE(SpisObnovl[2], QStringLiteral("ok"));
    QVERIFY(okna.isEmpty());
    QCOMPARE(DataVersii, QStringLiteral("27.12.2023"));
    TikObnovl(&taimer, potok);              // the next tick tells the user, once
    QVERIFY(!taimer.isActive());
    QCOMPARE(okna.size(), 1);
    QVERIFY(okna[0].warningIcon);
    QVERIFY(okna[0].text.contains(QStringLiteral("Перенос в архив")));
    // "ok" is kept among the news lines but is too short for the notice. It is looked for with its
    // indent, since the two letters alone might turn up elsewhere in the text.
    QVERIFY(!okna[0].text.contains(QString("\r" + QString(15, ' ') + "ok")));
    // Destroying a QThread that is still running aborts the program, so the test waits first. The
    // QPointer would be null if the thread had already been deleted, and deleting null does
    // nothing.
    potok->wait();
    delete potok.data();
}

// State 2 ends the check quietly: the second tick stops the timer without a box.
void TestUpdateCheck::tuZheVersiyaBezUvedomleniya()
{
    VESTLN_REQUIRE_HTTP();
    Razmestit("27.12.2023\r\n");
    QTimer taimer;
    taimer.start(20000);
    QPointer<QThread> potok;
    TikObnovl(&taimer, potok);
    QTRY_COMPARE(int(SostObnovl.load()), 2);
    TikObnovl(&taimer, potok);
    QVERIFY(!taimer.isActive());
    QVERIFY(okna.isEmpty());
    delete potok.data();
}

void TestUpdateCheck::otkazyZagruzki_data()
{
    QTest::addColumn<QByteArray>("dannye");
    QTest::addColumn<bool>("net");
    QTest::newRow("missing file") << QByteArray() << true;
    // The date line's 12 bytes come on top of a filler that already has the full permitted size.
    // Without the limit this list would count as a new version and give state 3.
    QTest::newRow("too large") << ("15.03.2024\r\n" + QByteArray(kMaksRazmerObnovl, 'x')) << false;
}

// A failed download gives state 7 and empties DataVersii, in contrast to a stopped check, which
// leaves the date alone. The next tick stops the timer and does not bother the user.
void TestUpdateCheck::otkazyZagruzki()
{
    VESTLN_REQUIRE_HTTP();
    QFETCH(QByteArray, dannye);
    QFETCH(bool, net);
    Razmestit(dannye, net);
    QTimer taimer;
    taimer.start(20000);
    QPointer<QThread> potok;
    TikObnovl(&taimer, potok);
    QTRY_COMPARE(int(SostObnovl.load()), 7);
    QVERIFY(DataVersii.isEmpty());
    QVERIFY(SpisObnovl[1].isEmpty());
    TikObnovl(&taimer, potok);
    QVERIFY(!taimer.isActive());
    QVERIFY(okna.isEmpty());
    delete potok.data();
}

// The address is refused before a thread is made, so one tick is enough to reach state 7 and stop
// the timer. No request goes out, and the case runs without the HTTP peer.
void TestUpdateCheck::plohoiAdresBezZaprosa()
{
    AdresSaita = QStringLiteral("evil.test/steal?x=");
    QTimer taimer;
    taimer.start(20000);
    QPointer<QThread> potok;
    TikObnovl(&taimer, potok);
    QVERIFY(!potok);
    QCOMPARE(int(SostObnovl.load()), 7);
    QVERIFY(!taimer.isActive());
}

void TestUpdateCheck::zavisshiiServerNeDerzhitVyhod()
{
    MolchaschiiPort p;
    QVERIFY(p.port > 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/download/obnovlenVestalon23.txt").arg(p.port);

    // The time-out ends a request nobody answers.
    QByteArray otvet;
    QString prichina;
    QVERIFY(!ZagruzitSpisokObnovl(url, nullptr, &otvet, &prichina, 1, 1));
    QVERIFY(!prichina.isEmpty());

    // The shut-down's stop ends a hanging check long before its time-out.
    QElapsedTimer t;
    t.start();
    // The constructor starts the thread by itself, as nothing here calls start(). The 300 ms that
    // follow give it time to get stuck in the request.
    auto *potok = new TThread_Obnovl(url);
    QTest::qWait(300);
    QVERIFY(potok->isRunning());
    // Sets the thread's interruption flag, and quit() ends its event loop if it has one. Both must
    // come before wait(), which by itself stops nothing.
    potok->requestInterruption();
    potok->quit();
    QVERIFY(potok->wait(15000));
    delete potok;
    QVERIFY(t.elapsed() < 15000);
    // Delivers whatever the thread may have queued for this one, so that the checks below would
    // notice a late result. A failure report would have shown as state 7 and an empty date.
    QCoreApplication::processEvents();
    QCOMPARE(int(SostObnovl.load()), 1);   // a stopped check reports nothing
    QCOMPARE(DataVersii, QStringLiteral("27.12.2023"));
}

QTEST_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
