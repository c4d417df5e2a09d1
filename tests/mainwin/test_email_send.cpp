// One mail through the SMTPS test responder: what arrives, and the clean failures
// (untrusted certificate, wrong password, refused recipient).
#include "support_email_peer.h"

#include "core/settings.h"

#include <QTemporaryDir>
#include <QtTest/QtTest>

// Sends single mails with PoslatPismo to a local SMTPS responder and reads back what it received.
// The success slots compare envelope, headers and decoded body. The failure slots spoil one thing
// at a time (CA, password, recipient) and expect false, a reason text and no stored mail. A new
// tag in the recipient address lets PismaSTegom pick out the mails of one attempt.
class TestEmailSend : public QObject {
    Q_OBJECT
private slots:
    void arrivesWithDecodedSubjectBodyAndSender();
    void listOfRecipients();
    void currentSettingsForm();
    void untrustedCertificateFailsCleanly_data();
    void untrustedCertificateFailsCleanly();
    void wrongPasswordFails();
    void refusedRecipientFails();
};

void TestEmailSend::arrivesWithDecodedSubjectBodyAndSender()
{
    TREBUETSYA_PEER();
    const QString teg = NovyiTeg();
    const QString komu = "vladelec." + teg + "@x.test";
    // Long and not ASCII, so the header has to be encoded and folded; the decoded subject must
    // still match in full.
    const QString tema = QStringLiteral("Изменилось Состояние СИ: исправно -> в ремонте, очень длинная тема письма");
    // The second line starts with a dot, which SMTP requires the sender to double, or the receiver
    // would strip it. The repeated word gives one line of about 2100 characters (some 3900 bytes
    // in UTF-8), far above the 998 bytes SMTP allows per line, so the body must travel encoded.
    const QString telo = QStringLiteral("<p>Весы &lt;ВЛ&gt;</p>\n.одна точка в начале строки<br>") +
                         QString(QStringLiteral("строка ")).repeated(300);
    QString prichina;
    // The blanks around the address must be trimmed, since the envelope is compared with the bare
    // address below.
    QVERIFY2(PoslatPismo(NastroikiPeer(), tema, telo, "  " + komu + " ", &prichina),
             qPrintable(prichina));
    QVERIFY(prichina.isEmpty());
    const auto pisma = PismaSTegom(teg);
    QCOMPARE(pisma.size(), 1);
    const PoluchennoePismo &p = pisma[0];
    QCOMPARE(p.envelopeTo, QStringList{komu});
    QCOMPARE(p.envelopeFrom, QStringLiteral("robot@vestln.test"));
    QCOMPARE(p.subject, tema);
    QCOMPARE(p.body, telo);
    // The double space inside the sender name has to survive.
    QCOMPARE(p.from, QStringLiteral("Весталон 2.3  Тест <robot@vestln.test>"));
    QCOMPARE(p.headers.value("to"), ("<" + komu + ">").toUtf8());
    QVERIFY(p.headers.value("content-type").startsWith("text/html; charset=UTF-8"));
    QVERIFY(!p.headers.value("date").isEmpty());
    QVERIFY(!p.headers.value("message-id").isEmpty());
}

void TestEmailSend::listOfRecipients()
{
    TREBUETSYA_PEER();
    const QString teg = NovyiTeg();
    const QString a = "a." + teg + "@x.test", b = "b." + teg + "@y.test";
    QString prichina;
    // A semicolon list gives one mail with two envelope recipients, in the order written, and the
    // blank after the semicolon is dropped.
    QVERIFY2(PoslatPismo(NastroikiPeer(), "Тема", "Тело", a + "; " + b, &prichina),
             qPrintable(prichina));
    const auto pisma = PismaSTegom(teg);
    QCOMPARE(pisma.size(), 1);
    QCOMPARE(pisma[0].envelopeTo, QStringList({a, b}));
}

void TestEmailSend::currentSettingsForm()
{
    // The form the card and the hand-over call takes the program's settings.
    TREBUETSYA_PEER();
    UstanovitNastroikiPeer();
    const QString teg = NovyiTeg();
    QString prichina;
    // This overload takes no settings argument, so it works only because the responder's settings
    // were installed in the program just before.
    QVERIFY2(PoslatPismo(QStringLiteral("Поверка"), "<b>x</b>", "s." + teg + "@x.test", &prichina),
             qPrintable(prichina));
    const auto pisma = PismaSTegom(teg);
    QCOMPARE(pisma.size(), 1);
    QCOMPARE(pisma[0].subject, QStringLiteral("Поверка"));
    QCOMPARE(pisma[0].body, QStringLiteral("<b>x</b>"));
}

void TestEmailSend::untrustedCertificateFailsCleanly_data()
{
    QTest::addColumn<QString>("ca");
    QTest::newRow("system store only") << QString();
    QTest::newRow("another certificate") << QStringLiteral("other");
    QTest::newRow("missing CA file") << QStringLiteral("/nonexistent/ca.pem");
}

void TestEmailSend::untrustedCertificateFailsCleanly()
{
    TREBUETSYA_PEER();
    QFETCH(QString, ca);
    QTemporaryDir dir;
    // "other" is a marker, replaced here by the path of a newly made certificate; the other rows
    // use their value as it is.
    if (ca == "other") {
        ca = dir.filePath("other.pem");
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-keyout",
                        dir.filePath("other-key.pem"), "-out", ca, "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
    }
    NastroikiPochty n = NastroikiPeer();
    n.failCA = ca;
    const QString teg = NovyiTeg();
    QString prichina;
    QVERIFY(!PoslatPismo(n, "x", "y", "ca." + teg + "@x.test", &prichina));
    // The wording depends on the TLS library and on the case, so one of three words is enough; the
    // actual text is printed if none occurs.
    QVERIFY2(prichina.contains("certificate", Qt::CaseInsensitive) ||
                 prichina.contains("CA", Qt::CaseSensitive) || prichina.contains("SSL"),
             qPrintable(prichina));
    // The refusal has to come before any mail is handed over.
    QVERIFY(PismaSTegom(teg).isEmpty());
}

void TestEmailSend::wrongPasswordFails()
{
    TREBUETSYA_PEER();
    NastroikiPochty n = NastroikiPeer();
    // The certificate settings stay valid, so the attempt gets as far as the login.
    n.parol = "wrong";
    const QString teg = NovyiTeg();
    QString prichina;
    QVERIFY(!PoslatPismo(n, "x", "y", "pw." + teg + "@x.test", &prichina));
    QVERIFY(!prichina.isEmpty());
    QVERIFY(PismaSTegom(teg).isEmpty());
}

void TestEmailSend::refusedRecipientFails()
{
    TREBUETSYA_PEER();
    const QString teg = NovyiTeg();
    QString prichina;
    // The responder refuses addresses starting with "reject."; connection and login succeed here.
    QVERIFY(!PoslatPismo(NastroikiPeer(), "x", "y", "reject." + teg + "@x.test", &prichina));
    QVERIFY(!prichina.isEmpty());
    QVERIFY(PismaSTegom(teg).isEmpty());
}

QTEST_MAIN(TestEmailSend)
#include "test_email_send.moc"
