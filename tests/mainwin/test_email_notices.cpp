// The notice pass without a mail server: the line of an instrument, who is due,
// grouping by owner, the body, stamping, the gate, and the pieces of the message.
#include "core/common.h"
#include "core/db/notices_db.h"
#include "core/language.h"
#include "core/ui_hooks.h"
#include "support_email_fixture.h"
#include "support_email_peer.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest/QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// A loopback port that accepts connections (kernel backlog) and never answers.
struct TikhiiPort {
    int fd = -1;
    int port = 0;
    TikhiiPort()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port is left at 0 by the zero initialisation, so the system picks a free one on bind
        // and getsockname reads it back. Tests running side by side therefore do not collide.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, 8);
        socklen_t l = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &l);
        port = ntohs(a.sin_port);
    }
    // Closing the socket also drops the connections waiting in its queue, so the object has to
    // outlive the send that is meant to hang.
    ~TikhiiPort() { ::close(fd); }
};

// Expected lines are built from the language table itself, so they do not depend on the wording of
// the labels.
QString T(int n) { return TekstYaz(n); }

} // namespace

// A notice pass goes through EmailRazreshen, OtobratEmail, SgruppirovatEmail and TeloEmail, then
// SobratPismo and PoslatPismo, and finally the two stamping functions. The tests take these steps
// one at a time, and the zapusk tests start the pass as a whole. The lists, settings and the pass
// state SostEmail are globals shared by all of them.
class TestEmailNotices : public QObject {
    Q_OBJECT
private slots:
    void init() { SbrosEmail(); }
    // Runs after a failed test as well, so a sending thread cannot live on into the next one.
    void cleanup() { OstanovitEmail(); }

    void tekstEmailSI_data();
    void tekstEmailSI();
    void nuzhnoUvedomit_data();
    void nuzhnoUvedomit();
    void otobrat_keepsOrderAndSnapshotsLine();
    void gruppirovka_oneMailPerOwnerAndAddress();
    void gruppirovka_caseDiffersOrAddressDiffers();
    void telo_userTextAsTypedItemsEscaped();
    void vorota_data();
    void vorota();
    void shtampSI_findsTheRecord();
    void kodirovatSlovo_longCyrillicSplitsOnCharacters();
    void pismo_headersAndNoInjection();
    void adresa_data();
    void adresa();
    void poslat_refusesBadInputWithoutNetwork();
    void poslat_totalTimeoutAgainstSilentServer();
    void poslat_abortFlagStopsAHangingMail();
    void shtampBD_failureRollsBackAndReports();
    void zapusk_gateClosedEndsAt50WithoutThread();
    void zapusk_onlyOncePerRun();
    void zapusk_shutdownDoesNotHangOnAMailInFlight();
};

// The instrument name is the same in each row and is checked separately, so the column holds only
// what follows it.
void TestEmailNotices::tekstEmailSI_data()
{
    QTest::addColumn<QString>("zav");
    QTest::addColumn<QString>("pasp");
    QTest::addColumn<QString>("inv");
    QTest::addColumn<QString>("mesto");
    QTest::addColumn<QString>("otv");
    QTest::addColumn<int>("datSl");
    QTest::addColumn<QString>("expectTail");
    const int d = VDen(QDate(2026, 4, 1));
    QTest::newRow("name only, no date") << "" << "" << "" << "" << "" << 0 << "";
    // A field of spaces is treated as empty and leaves no label behind. A next date of 9999 means
    // unset, just like 0.
    QTest::newRow("blank fields are skipped") << "  " << "" << "" << " " << "" << 9999 << "";
    // Fixes the order of the parts and their punctuation: the three numbers follow their label
    // after a space, while place, person and date follow a colon.
    QTest::newRow("all fields")
        << "A-1" << "П7" << "0042" << "Цех 3" << "Иванов" << d
        << (" - " + T(82) + " A-1 - " + T(83) + " П7 - " + T(84) + " 0042 - " + T(78) +
            ": Цех 3 - " + T(79) + ": Иванов - " + T(98) + ": 01.04.2026");
    QTest::newRow("markup in the record is escaped")
        << "<b>1</b>" << "" << "" << "Склад \"A&B\"" << "" << 0
        << (" - " + T(82) + " &lt;b&gt;1&lt;/b&gt; - " + T(78) + ": Склад &quot;A&amp;B&quot;");
}

void TestEmailNotices::tekstEmailSI()
{
    QFETCH(QString, zav);
    QFETCH(QString, pasp);
    QFETCH(QString, inv);
    QFETCH(QString, mesto);
    QFETCH(QString, otv);
    QFETCH(int, datSl);
    QFETCH(QString, expectTail);
    AListSI r;
    r.Naim_SI = QStringLiteral("Весы <ВЛ-210>");
    r.ZAV_NOM = zav;
    r.PASPORT = pasp;
    r.INV_NOM = inv;
    r.Mest_ust = mesto;
    r.Otvets = otv;
    r.DatSl_Pov = datSl;
    QString t;
    TekstEmailSI(r, t);
    QCOMPARE(t, QStringLiteral("Весы &lt;ВЛ-210&gt;") + expectTail);
    // The form that returns the line and the form that fills an argument have to agree, as other
    // tests use the returned one for their expectations.
    QCOMPARE(TekstEmailSI(r), t);
}

// The first row passes all conditions and the others mostly change one value of it, so a failing
// row points to the condition that broke. Days count from the fixed kSegodnya, with 30 warning
// days.
void TestEmailNotices::nuzhnoUvedomit_data()
{
    QTest::addColumn<int>("datSl");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("otp");
    QTest::addColumn<bool>("udal");
    QTest::addColumn<bool>("pokaz");
    QTest::addColumn<QString>("hozn");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("expect");
    const int s = kSegodnya;
    const QString h = QStringLiteral("ООО Альфа"), e = QStringLiteral("alfa@x.test");
    QTest::newRow("due in 10 days") << s + 10 << 12 << 0 << false << true << h << e << true;
    // The limit is inclusive: day 30 is still mailed and day 31 is not. There is no lower limit,
    // so an instrument 100 days overdue is mailed too.
    QTest::newRow("due in exactly the warning days") << s + 30 << 12 << 0 << false << true << h << e << true;
    QTest::newRow("due one day later") << s + 31 << 12 << 0 << false << true << h << e << false;
    QTest::newRow("overdue") << s - 100 << 12 << 0 << false << true << h << e << true;
    QTest::newRow("no period") << s + 10 << 0 << 0 << false << true << h << e << false;
    QTest::newRow("no next date") << 0 << 12 << 0 << false << true << h << e << false;
    QTest::newRow("next date 9999 is unset") << 9999 << 12 << 0 << false << true << h << e << false;
    // A mailed instrument is left alone on that day and the two after it. With a stamp of s - 2 it
    // is still held back, and with s - 3 it is due again.
    QTest::newRow("mailed today") << s + 10 << 12 << s << false << true << h << e << false;
    QTest::newRow("mailed yesterday") << s + 10 << 12 << s - 1 << false << true << h << e << false;
    QTest::newRow("mailed two days ago") << s + 10 << 12 << s - 2 << false << true << h << e << false;
    QTest::newRow("mailed three days ago") << s + 10 << 12 << s - 3 << false << true << h << e << true;
    QTest::newRow("marked deleted") << s + 10 << 12 << 0 << true << true << h << e << false;
    QTest::newRow("hidden") << s + 10 << 12 << 0 << false << false << h << e << false;
    QTest::newRow("no owner") << s + 10 << 12 << 0 << false << true << QString() << e << false;
    // An address of spaces only counts as no address.
    QTest::newRow("blank address") << s + 10 << 12 << 0 << false << true << h << "   " << false;
}

void TestEmailNotices::nuzhnoUvedomit()
{
    QFETCH(int, datSl);
    QFETCH(int, period);
    QFETCH(int, otp);
    QFETCH(bool, udal);
    QFETCH(bool, pokaz);
    QFETCH(QString, hozn);
    QFETCH(QString, email);
    QFETCH(bool, expect);
    auto r = NovSIEmail(1, QStringLiteral("Манометр"), hozn, email, datSl, period, otp);
    // These two flags are not arguments of the helper, so they are set on the finished record.
    r->Udal = udal;
    r->Pokaz = pokaz;
    QCOMPARE(NuzhnoUvedomit(*r, kSegodnya, 30), expect);
}

void TestEmailNotices::otobrat_keepsOrderAndSnapshotsLine()
{
    // Three cases in one list: an address with blanks around it, an instrument 90 days away that
    // must be skipped, and an overdue one. The ids differ from the positions, so mixing them up
    // would show.
    SpisSI.push_back(NovSIEmail(10, "Б", "Бета", " beta@x.test ", kSegodnya + 5));
    SpisSI.push_back(NovSIEmail(13, "Не пора", "Бета", "beta@x.test", kSegodnya + 90));
    SpisSI.push_back(NovSIEmail(16, "А", "Альфа", "alfa@x.test", kSegodnya - 5));
    Spisok<AListOEm> out;
    OtobratEmail(SpisSI, kSegodnya, 30, out);
    QCOMPARE(out.size(), size_t(2));
    QCOMPARE(out[0]->ID_SI, 10);
    QCOMPARE(out[0]->PozLis, 0);
    // The item keeps a pointer to the record in the list and not a copy, which lets the stamp go
    // back to that very record. The list still owns it.
    QCOMPARE(out[0]->Zap, SpisSI[0].get());
    QCOMPARE(out[0]->Email, QStringLiteral("beta@x.test"));
    QCOMPARE(out[0]->DTOEM, 0);
    QCOMPARE(out[1]->ID_SI, 16);
    // The line is written at selection time, so sending needs only the item and not the record,
    // which the user may be editing.
    QCOMPARE(out[1]->Tekst, TekstEmailSI(*SpisSI[2]));
}

// Fills in just the owner, address and text, the three values the grouping tests look at. Items
// made here have no record behind them.
static std::unique_ptr<AListOEm> Punkt(const QString &h, const QString &e, const QString &t)
{
    auto p = std::make_unique<AListOEm>();
    p->Hozn = h;
    p->Email = e;
    p->Tekst = t;
    return p;
}

void TestEmailNotices::gruppirovka_oneMailPerOwnerAndAddress()
{
    Spisok<AListOEm> l;
    // The two items of owner A are separated by one of B, so merging neighbours in the incoming
    // order would give four mails and not three.
    l.push_back(Punkt("A", "a@x.test", "A1"));
    l.push_back(Punkt("B", "b@x.test", "B1"));
    l.push_back(Punkt("A", "a@x.test", "A2"));
    l.push_back(Punkt("C", "c@x.test", "C1"));   // a last run of one item
    const auto pisma = SgruppirovatEmail(l);
    QCOMPARE(pisma.size(), size_t(3));
    QCOMPARE(pisma[0].komu, QStringLiteral("a@x.test"));
    QCOMPARE(pisma[0].punkty.size(), size_t(2));
    // punkty holds positions in l, not copies of the items. They have to be read against the list
    // as it is after the call and become meaningless if it is reordered later.
    QCOMPARE(l[size_t(pisma[0].punkty[0])]->Tekst, QStringLiteral("A1"));   // stable
    QCOMPARE(l[size_t(pisma[0].punkty[1])]->Tekst, QStringLiteral("A2"));
    QCOMPARE(pisma[1].komu, QStringLiteral("b@x.test"));
    QCOMPARE(pisma[2].komu, QStringLiteral("c@x.test"));
    QCOMPARE(pisma[2].punkty.size(), size_t(1));

    // One item and none are the edges of the grouping: the last group has to be closed even when
    // nothing follows it, and an empty list must not produce an empty mail.
    Spisok<AListOEm> odin;
    odin.push_back(Punkt("A", "a@x.test", "A1"));
    QCOMPARE(SgruppirovatEmail(odin).size(), size_t(1));
    Spisok<AListOEm> pusto;
    QVERIFY(SgruppirovatEmail(pusto).empty());
}

void TestEmailNotices::gruppirovka_caseDiffersOrAddressDiffers()
{
    // Two owners whose names differ only in case, and one owner name used with two
    // addresses: each address gets only its own instruments.
    Spisok<AListOEm> l;
    l.push_back(Punkt("ООО Альфа", "alfa@x.test", "1"));
    l.push_back(Punkt("ооо альфа", "other@x.test", "2"));
    l.push_back(Punkt("ООО Альфа", "alfa2@x.test", "3"));
    l.push_back(Punkt("ООО Альфа", "alfa@x.test", "4"));
    const auto pisma = SgruppirovatEmail(l);
    // Four items give three mails. Items 1 and 4 share both name and address; item 2 has its own
    // address; item 3 has the same owner as 1 but another address.
    QCOMPARE(pisma.size(), size_t(3));
    QMap<QString, QStringList> po;
    for (const auto &p : pisma)
        for (int i : p.punkty) {
            // Address and owner name must both match the mail exactly. A match that ignores case
            // would put one owner's instruments under the other's name.
            QCOMPARE(l[size_t(i)]->Email, p.komu);
            QCOMPARE(l[size_t(i)]->Hozn, p.hozn);
            po[p.komu] << l[size_t(i)]->Tekst;
        }
    QCOMPARE(po.value("alfa@x.test"), QStringList({"1", "4"}));
    QCOMPARE(po.value("alfa2@x.test"), QStringList({"3"}));
    QCOMPARE(po.value("other@x.test"), QStringList({"2"}));
    QCOMPARE(SravnHozn(*l[0], *l[1]), 0);
}

void TestEmailNotices::telo_userTextAsTypedItemsEscaped()
{
    SpisSI.push_back(NovSIEmail(1, "Весы <1>", "A", "a@x.test", kSegodnya + 1));
    SpisSI.push_back(NovSIEmail(4, "Гири & набор", "A", "a@x.test", kSegodnya + 2));
    Spisok<AListOEm> l;
    // The same list has to be passed to selection, grouping and body, because the mail refers to
    // its items by position.
    OtobratEmail(SpisSI, kSegodnya, 30, l);
    const auto pisma = SgruppirovatEmail(l);
    QCOMPARE(pisma.size(), size_t(1));
    const QString t = TeloEmail(QStringLiteral("Текст <b>как есть</b>"), l, pisma[0]);
    // The user's text goes in unchanged, so its markup works, followed by an empty line and one
    // line per item. The item lines were escaped when they were made; escaping them again here
    // would turn &lt; into &amp;lt; and show the code to the reader.
    QCOMPARE(t, "Текст <b>как есть</b><br><br>" + TekstEmailSI(*SpisSI[0]) + "<br>" +
                    TekstEmailSI(*SpisSI[1]) + "<br>");
    QVERIFY(t.contains(QStringLiteral("Весы &lt;1&gt;")));
    QVERIFY(t.contains(QStringLiteral("Гири &amp; набор")));
}

// The text names the global that the test spoils; an empty one leaves the complete settings from
// init. One missing condition has to be enough to close the gate.
void TestEmailNotices::vorota_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("expect");
    QTest::newRow("all set") << "" << true;
    QTest::newRow("owners not attached") << "PrekSIHozn" << false;
    QTest::newRow("notices off") << "EmailPoverk" << false;
    QTest::newRow("no login") << "PNLogin" << false;
    QTest::newRow("no password") << "PNParol" << false;
    QTest::newRow("no sender") << "PNEmail" << false;
    QTest::newRow("no server") << "PNHost" << false;
    QTest::newRow("no right 32") << "PravaPolz" << false;
}

void TestEmailNotices::vorota()
{
    QFETCH(QString, what);
    QFETCH(bool, expect);
    if (what == "PrekSIHozn") PrekSIHozn = 0;
    if (what == "EmailPoverk") EmailPoverk = 0;
    if (what == "PNLogin") PNLogin.clear();
    if (what == "PNParol") PNParol.clear();
    // Blanks instead of an empty string, since a sender made only of spaces must count as missing
    // too.
    if (what == "PNEmail") PNEmail = "  ";
    if (what == "PNHost") PNHost.clear();
    // 2147483647 has all 31 value bits set, so this takes away right 32 alone and leaves the
    // others. The result then depends on that one bit.
    if (what == "PravaPolz") PravaPolz = 2147483647 & ~32;
    QCOMPARE(EmailRazreshen(), expect);
}

void TestEmailNotices::shtampSI_findsTheRecord()
{
    // Two records share id 7 on purpose. A search by id alone would stop at the first, while the
    // stamp belongs to the second.
    SpisSI.push_back(NovSIEmail(7, "A", "A", "a@x.test", kSegodnya));
    SpisSI.push_back(NovSIEmail(7, "Копия с тем же id", "A", "a@x.test", kSegodnya));
    SpisSI.push_back(NovSIEmail(9, "B", "B", "b@x.test", kSegodnya));
    // The very record the item came from, even when another one has its id.
    ShtampEmailSI(SpisSI[1].get(), 7, kStamp, kSegodnya);
    QCOMPARE(SpisSI[1]->OTPEMAIL, kSegodnya);
    QCOMPARE(SpisSI[1]->DAT_IZM, kStamp);
    QCOMPARE(SpisSI[0]->OTPEMAIL, 0);
    QVERIFY(FlagIzmen);
    // A record that is gone (list reloaded): found again by its id.
    FlagIzmen = false;
    // This object is not in SpisSI, so the pointer matches no record and the id has to decide.
    // FlagIzmen was lowered first, since the stamp above had raised it.
    AListSI ushedshii;
    ShtampEmailSI(&ushedshii, 9, kStamp, kSegodnya);
    QCOMPARE(SpisSI[2]->OTPEMAIL, kSegodnya);
    QVERIFY(FlagIzmen);
    // Nothing to stamp: nothing changes.
    FlagIzmen = false;
    // Id 0 names no record and 55 is not in the list. In both cases FlagIzmen has to stay down, as
    // nothing was changed.
    ShtampEmailSI(&ushedshii, 0, kStamp, kSegodnya);
    ShtampEmailSI(&ushedshii, 55, kStamp, kSegodnya);
    QVERIFY(!FlagIzmen);
}

void TestEmailNotices::kodirovatSlovo_longCyrillicSplitsOnCharacters()
{
    // A word of 75 characters has 12 of framing, which leaves room for 60 base64 characters or 45
    // bytes. Cyrillic letters take two bytes, so a cut at byte 45 could land inside one. The last
    // character takes four bytes and a surrogate pair in QString, so it must not be cut either.
    const QString t = QString(QStringLiteral("Поверка средств измерений № 5 — ")).repeated(4) + "😀";
    const QByteArray enc = KodirovatSlovo(t);
    const QList<QByteArray> slova = enc.split('\n');
    QVERIFY(slova.size() > 1);
    for (QByteArray w : slova) {
        // Removes the carriage return at the end and the space that marks a folded header line, so
        // only the encoded word is measured.
        w = w.trimmed();
        QVERIFY2(w.size() <= 75, w.constData());
        QVERIFY(w.startsWith("=?UTF-8?B?") && w.endsWith("?="));
        // Each word is whole UTF-8 by itself.
        const QByteArray bytes = QByteArray::fromBase64(w.mid(10, w.size() - 12));
        // Broken UTF-8 does not survive the way through QString and back, so equal bytes mean that
        // no character was cut. The opening mark is 10 characters long and the closing one 2,
        // hence the 12 taken off.
        QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
        QVERIFY(!QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
    }
    QCOMPARE(DekodirovatZagolovok(enc), t);
    // An empty text gives an empty header value, not an encoded word with nothing in it.
    QVERIFY(KodirovatSlovo(QString()).isEmpty());
}

void TestEmailNotices::pismo_headersAndNoInjection()
{
    NastroikiPochty n;
    n.otpravitel = QStringLiteral("robot@vestln.test");
    n.imyaOtpravitelya = QStringLiteral("Весталон 2.3");
    // Long enough, in Cyrillic, to need many lines of base64, so the line length checks below have
    // something to measure.
    const QString body = QString(QStringLiteral("Строка <br>")).repeated(200);
    // The line break in the subject would end that header and make the rest a Bcc header of its
    // own if it were written out as it stands.
    const QByteArray m = SobratPismo(n, QStringLiteral("Поверка\r\nBcc: evil@x.test"), body,
                                     {QStringLiteral("a@x.test"), QStringLiteral("b@x.test")});
    // The first empty line separates headers from body. It is found before anything else, because
    // the header checks must not match text in the body.
    const qsizetype razd = m.indexOf("\r\n\r\n");
    QVERIFY(razd > 0);
    const QByteArray head = m.left(razd);
    // Mail dates need English day and month names and a numeric zone, whatever language the
    // program or system is set to.
    QVERIFY(QRegularExpression(QStringLiteral(
        R"(^Date: [A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d [+-]\d{4}\r?$)"),
        QRegularExpression::MultilineOption).match(QString::fromLatin1(head)).hasMatch());
    // The part after the @ comes from the sender's address and not from the name of the computer.
    QVERIFY(QRegularExpression(QStringLiteral(R"(^Message-ID: <[^<>@\s]+@vestln\.test>\r?$)"),
                               QRegularExpression::MultilineOption)
                .match(QString::fromLatin1(head)).hasMatch());
    QVERIFY(head.contains("Content-Type: text/html; charset=UTF-8"));
    // A long recipient list is folded: the next line starts with a space, which marks it as a
    // continuation of the same header.
    QVERIFY(head.contains("To: <a@x.test>,\r\n <b@x.test>"));
    // Headers and body are plain ASCII, no line too long, no bare line feed.
    for (char c : m)
        QVERIFY(uchar(c) < 0x80);
    // The split leaves the carriage return on each piece, so the limit of 78 allows 77 characters
    // of text. A full base64 line of 76 fits.
    for (const QByteArray &l : m.split('\n'))
        QVERIFY(l.size() <= 78);
    // Equal counts mean that each line feed has a carriage return before it, as SMTP requires.
    QCOMPARE(m.count('\n'), m.count("\r\n"));
    for (const QByteArray &l : head.split('\n'))
        QVERIFY2(!l.startsWith("Bcc"), l.constData());
    // Skips the four characters of the empty line. The base64 decoder ignores the line breaks in
    // the body, so it needs no joining first.
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(m.mid(razd + 4))), body);
    // Two mails never share a Message-ID.
    QVERIFY(SobratPismo(n, "x", "y", {"a@x.test"}) != SobratPismo(n, "x", "y", {"a@x.test"}));
}

// Addresses may be separated by semicolons or commas, with blanks around them. An expected empty
// list means refusal, and the test then also wants a reason.
void TestEmailNotices::adresa_data()
{
    QTest::addColumn<QString>("komu");
    QTest::addColumn<QStringList>("expect");
    QTest::newRow("one") << " a@x.test " << QStringList{"a@x.test"};
    QTest::newRow("list") << "a@x.test; b@y.test,c@z.test;" << QStringList{"a@x.test", "b@y.test", "c@z.test"};
    QTest::newRow("line break smuggles a command") << "a@x.test\r\nRCPT TO:<e@x.test>" << QStringList{};
    QTest::newRow("blank inside") << "a b@x.test" << QStringList{};
    QTest::newRow("angle brackets") << "<a@x.test>" << QStringList{};
    QTest::newRow("no at") << "ax.test" << QStringList{};
    QTest::newRow("two at") << "a@b@x.test" << QStringList{};
    // Empty pieces between separators are dropped without complaint, but when nothing is left that
    // is an error as well.
    QTest::newRow("nothing") << " ; , " << QStringList{};
}

void TestEmailNotices::adresa()
{
    QFETCH(QString, komu);
    QFETCH(QStringList, expect);
    QString osh;
    QCOMPARE(RazobratAdresa(komu, &osh), expect);
    // The reason is filled in exactly when no address comes back, so a caller can rely on either
    // one.
    QCOMPARE(osh.isEmpty(), !expect.isEmpty());
}

void TestEmailNotices::poslat_refusesBadInputWithoutNetwork()
{
    NastroikiPochty n;
    n.host = QStringLiteral("127.0.0.1");
    n.port = 1;
    n.otpravitel = QStringLiteral("robot@vestln.test");
    // One case per row, each with a single bad value and the rest usable. The second row has nine
    // characters with its blanks but five without them, so the length has to be measured after
    // trimming. Port 70000 is above the limit of 65535.
    struct Sluchai {
        QString komu;
        QString host;
        QString ot;
        int port;
    } const sluchai[] = {
        {"a@b.c", "127.0.0.1", "robot@vestln.test", 1},           // under 6 characters
        {"  a@b.c  ", "127.0.0.1", "robot@vestln.test", 1},
        {"owner@x.test", "", "robot@vestln.test", 1},
        {"owner@x.test", "evil/host?x", "robot@vestln.test", 1},
        {"owner@x.test", "127.0.0.1", "", 1},
        {"owner@x.test", "127.0.0.1", "robot@vestln.test\r\nX: y", 1},
        {"owner@x.test", "127.0.0.1", "robot@vestln.test", 70000},
    };
    for (const Sluchai &s : sluchai) {
        n.host = s.host;
        n.otpravitel = s.ot;
        n.port = s.port;
        // Declared inside the loop so that a reason from the previous row cannot make this one
        // pass.
        QString prichina;
        QElapsedTimer t;
        t.start();
        QVERIFY(!PoslatPismo(n, "x", "y", s.komu, &prichina));
        QVERIFY(!prichina.isEmpty());
        QVERIFY(t.elapsed() < 1000);
    }
    // Nothing listens on port 1: refused, with the reason.
    n.host = QStringLiteral("127.0.0.1");
    // All settings are valid again, so this failure comes from the connection attempt and not from
    // the checks before it.
    n.otpravitel = QStringLiteral("robot@vestln.test");
    n.port = 1;
    QString prichina;
    QVERIFY(!PoslatPismo(n, "x", "y", "owner@x.test", &prichina));
    QVERIFY2(!prichina.isEmpty(), qPrintable(prichina));
}

void TestEmailNotices::poslat_totalTimeoutAgainstSilentServer()
{
    TikhiiPort tikhii;
    NastroikiPochty n;
    n.host = QStringLiteral("127.0.0.1");
    n.port = tikhii.port;
    n.otpravitel = QStringLiteral("robot@vestln.test");
    // The system accepts the connection by itself, so connecting succeeds and the client then
    // waits for a greeting that does not come. Only the limit on the whole send can end that wait.
    // The 5 seconds allowed below leave room for a slow machine.
    n.taimautVsegoMs = 700;
    QElapsedTimer t;
    t.start();
    QString prichina;
    QVERIFY(!PoslatPismo(n, "x", "y", "owner@x.test", &prichina));
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QVERIFY2(prichina.contains(QStringLiteral("imeout"), Qt::CaseInsensitive), qPrintable(prichina));
}

void TestEmailNotices::poslat_abortFlagStopsAHangingMail()
{
    TikhiiPort tikhii;
    NastroikiPochty n;
    n.host = QStringLiteral("127.0.0.1");
    n.port = tikhii.port;
    n.otpravitel = QStringLiteral("robot@vestln.test");
    // Set far above the 5 seconds checked below, so that only the flag can end the send in time.
    n.taimautVsegoMs = 60000;
    // Written by one thread while the sending one reads it, so it has to be atomic. It is declared
    // before the thread that refers to it and outlives it.
    std::atomic<bool> otmena{false};
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        otmena = true;
    });
    QElapsedTimer el;
    el.start();
    QString prichina;
    const bool ok = PoslatPismo(n, "x", "y", "owner@x.test", &prichina, &otmena);
    // Joined before the first check: a failed check returns from the function, and destroying a
    // thread that is still joinable terminates the program.
    t.join();
    QVERIFY(!ok);
    // The exact text tells a cancelled send from one that ran into its time limit.
    QCOMPARE(prichina, QStringLiteral("cancelled"));
    QVERIFY2(el.elapsed() < 5000, qPrintable(QString::number(el.elapsed())));
}

void TestEmailNotices::shtampBD_failureRollsBackAndReports()
{
    // A default-constructed connection is not valid, so the stamp has to fail with a reason before
    // it runs any query.
    QSqlDatabase net;
    QString osh;
    QVERIFY(!ShtampEmailBD(net, 5, kStamp, kSegodnya, 0, &osh));
    QVERIFY(!osh.isEmpty());
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        QSKIP("no SQLite driver for the rollback case");
    {
        // The connection and its query live in an inner block because removeDatabase must be
        // called when no object uses the connection any more. The in-memory database exists only
        // while this connection is open.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("em"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table SI (ID_SI integer, DAT_IZM double, OTPEMAIL integer)")));
        QVERIFY(q.exec(QStringLiteral("insert into SI values (5, 1.5, 0)")));
        // This engine has no archive procedure: the stamp fails, nothing is written,
        // and the connection is not left inside a transaction.
        osh.clear();
        QVERIFY(!ShtampEmailBD(db, 5, kStamp, kSegodnya, 0, &osh));
        QVERIFY(!osh.isEmpty());
        QVERIFY(q.exec(QStringLiteral("select DAT_IZM, OTPEMAIL from SI where ID_SI=5")) && q.next());
        // The old values of both columns are still there, so the stamp was not written in part.
        QCOMPARE(q.value(0).toDouble(), 1.5);
        QCOMPARE(q.value(1).toInt(), 0);
        // SQLite does not nest transactions, so starting one succeeds only if the failed stamp has
        // ended its own.
        QVERIFY(db.transaction());
        QVERIFY(db.rollback());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("em"));
}

void TestEmailNotices::zapusk_gateClosedEndsAt50WithoutThread()
{
    EmailPoverk = 0;
    // This instrument is due and would be mailed, so only the closed gate can be what stops the
    // pass.
    SpisSI.push_back(NovSIEmail(1, "A", "A", "a@x.test", kSegodnya));
    QVERIFY(!ZapustitEmail(kStamp));
    // State 50 is a finished pass and 5 a running one. A closed gate goes straight to 50, so the
    // pass is not tried again later in the run.
    QCOMPARE(int(SostEmail), 50);
    QVERIFY(!TekPotokOEm());
    QCOMPARE(SpisSI[0]->OTPEMAIL, 0);
}

void TestEmailNotices::zapusk_onlyOncePerRun()
{
    // Both a running and a finished pass refuse another start, and the refusal leaves the state as
    // it was.
    SostEmail = 5;
    QVERIFY(!ZapustitEmail(kStamp));
    SostEmail = 50;
    QVERIFY(!ZapustitEmail(kStamp));
    QCOMPARE(int(SostEmail), 50);
    // The clock routine starts the same pass (here closed at once: no mail settings).
    SostEmail = 0;
    // State 0 would allow a start, and with notices off the pass ends at once without a thread.
    // Reaching 50 therefore shows that ObnovStatus itself started it.
    EmailPoverk = 0;
    ZapuskGotov = true;
    IzmSIvBDGotov = true;
    ObnovStatus();
    QCOMPARE(int(SostEmail), 50);
    // Lowered again so that a later ObnovStatus does not start a pass in another test.
    ZapuskGotov = false;
}

void TestEmailNotices::zapusk_shutdownDoesNotHangOnAMailInFlight()
{
    TikhiiPort tikhii;
    PNPort = tikhii.port;
    // A minute between mails is far longer than the 3 seconds allowed for stopping, so a stop that
    // waited for this pause would fail the test.
    PauzaEmailMs = 60000;
    SpisSI.push_back(NovSIEmail(1, "A", "A", "a@x.test", kSegodnya));
    // A second owner means a second mail, so there is still work left when the stop arrives.
    SpisSI.push_back(NovSIEmail(4, "B", "B", "b@x.test", kSegodnya));
    TThread_OtprEmail *p = ZapustitEmail(kStamp);
    QVERIFY(p);
    QCOMPARE(int(SostEmail), 5);
    // Keeps the event loop running while the thread connects and begins to wait for the silent
    // server. The stop then meets a mail in flight, not one that has yet to begin.
    QTest::qWait(300);
    QElapsedTimer t;
    t.start();
    OstanovitEmail();
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!TekPotokOEm());
    QCOMPARE(int(SostEmail), 50);
    // Delivers whatever the thread had queued for this one before it ended. Only after that do the
    // checks show that a mail cut short leaves no stamp, so both instruments remain due for the
    // next run.
    QCoreApplication::processEvents();
    QCOMPARE(SpisSI[0]->OTPEMAIL, 0);
    QCOMPARE(SpisSI[1]->OTPEMAIL, 0);
}

QTEST_MAIN(TestEmailNotices)
#include "test_email_notices.moc"
