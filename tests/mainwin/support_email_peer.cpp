/*
 * Connects the e-mail tests with an SMTPS responder described by VESTLN_SMTPS_ environment
 * variables, and reads back the messages it stored as .eml files. A test takes a tag from
 * NovyiTeg, puts it into a recipient address, sends, and then asks PismaSTegom for that tag. The
 * tag keeps its messages apart from others in the same folder.
 */
#include "support_email_peer.h"

#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

// Looks only at the port variable; no connection is tried.
bool PeerZapushchen() { return !qEnvironmentVariable("VESTLN_SMTPS_PORT").isEmpty(); }

NastroikiPochty NastroikiPeer()
{
    NastroikiPochty n;
    n.host = QStringLiteral("127.0.0.1");
    // A missing or non-numeric port becomes 0.
    n.port = qEnvironmentVariable("VESTLN_SMTPS_PORT").toInt();
    n.login = qEnvironmentVariable("VESTLN_SMTPS_USER", QStringLiteral("vestln"));
    n.parol = qEnvironmentVariable("VESTLN_SMTPS_PASS", QStringLiteral("parol-smtp"));
    n.otpravitel = QStringLiteral("robot@vestln.test");
    n.imyaOtpravitelya = QStringLiteral("Весталон 2.3  Тест");
    n.failCA = qEnvironmentVariable("VESTLN_SMTPS_CA");
    n.taimautSoedMs = 10000;
    n.taimautVsegoMs = 30000;
    return n;
}

void UstanovitNastroikiPeer()
{
    // The timeouts have no counterpart among these assignments and stay in the struct.
    const NastroikiPochty n = NastroikiPeer();
    PNHost = n.host;
    PNPort = n.port;
    PNLogin = n.login;
    PNParol = n.parol;
    PNEmail = n.otpravitel;
    PNFailCA = n.failCA;
    ImyaOtpravitelyaPochty = n.imyaOtpravitelya;
}

QString DekodirovatZagolovok(const QByteArray &value)
{
    static const QRegularExpression slovo(
        QStringLiteral(R"(=\?([^?]+)\?([BbQq])\?([^?]*)\?=)"));
    // Whitespace between two encoded words is not part of the text.
    QString v = QString::fromLatin1(value);
    v.replace(QRegularExpression(QStringLiteral(R"(\?=\s+=\?)")), QStringLiteral("?==?"));
    // Bytes are gathered over all the words and decoded once at the end, so a letter split between
    // two words survives: D0 from one and 90 from the next make one Cyrillic А.
    QByteArray out;
    qsizetype poz = 0;
    auto it = slovo.globalMatch(v);
    while (it.hasNext()) {
        const auto m = it.next();
        out += v.mid(poz, m.capturedStart() - poz).toLatin1();
        // Only base64 words are decoded. Any other kind leaves a marker in the text, so a
        // comparison fails visibly.
        if (m.captured(2).toUpper() == QLatin1String("B"))
            out += QByteArray::fromBase64(m.captured(3).toLatin1());
        else
            out += "?Q-not-expected?";
        poz = m.capturedEnd();
    }
    out += v.mid(poz).toLatin1();
    return QString::fromUtf8(out);
}

static PoluchennoePismo Razobrat(const QString &file, const QByteArray &raw)
{
    PoluchennoePismo p;
    p.file = file;
    // The first empty line ends the headers. Without one, everything is header and the body stays
    // empty.
    const qsizetype razd = raw.indexOf("\r\n\r\n");
    const QByteArray head = razd < 0 ? raw : raw.left(razd);
    const QByteArray telo = razd < 0 ? QByteArray() : raw.mid(razd + 4);
    QList<QByteArray> stroki;
    for (const QByteArray &l : head.split('\n')) {
        QByteArray s = l;
        if (s.endsWith('\r'))
            s.chop(1);
        // A line that starts with a space or tab continues the header before it: "Subject: a" and
        // " b" become "Subject: a b".
        if ((s.startsWith(' ') || s.startsWith('\t')) && !stroki.isEmpty())
            stroki.last() += " " + s.trimmed();
        else
            stroki << s;
    }
    for (const QByteArray &s : stroki) {
        const qsizetype c = s.indexOf(':');
        // Skips lines with no colon or no name before it.
        if (c <= 0)
            continue;
        const QByteArray name = s.left(c).trimmed().toLower();
        const QByteArray val = s.mid(c + 1).trimmed();
        // Recipients may repeat and are collected in a list. Among the other headers a repeated
        // name keeps its last value.
        if (name == "x-envelope-to")
            p.envelopeTo << QString::fromUtf8(val);
        else if (name == "x-envelope-from")
            p.envelopeFrom = QString::fromUtf8(val);
        else
            p.headers.insert(name, val);
    }
    p.subject = DekodirovatZagolovok(p.headers.value("subject"));
    p.from = DekodirovatZagolovok(p.headers.value("from"));
    if (p.headers.value("content-transfer-encoding").toLower() == "base64")
        p.body = QString::fromUtf8(QByteArray::fromBase64(telo));
    else
        p.body = QString::fromUtf8(telo);
    return p;
}

QList<PoluchennoePismo> PismaSTegom(const QString &teg)
{
    QList<PoluchennoePismo> out;
    QDir d(qEnvironmentVariable("VESTLN_SMTPS_MAILDIR"));
    const QStringList files = d.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        QFile file(d.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        PoluchennoePismo p = Razobrat(f, file.readAll());
        // One matching recipient is enough, and a message with several is still returned once.
        bool nash = false;
        for (const QString &a : p.envelopeTo)
            nash = nash || a.contains(teg);
        if (nash)
            out << p;
    }
    return out;
}

QString NovyiTeg()
{
    // 64 random bits in hexadecimal make a clash between tests or runs very unlikely.
    return QStringLiteral("t%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
}
