/*
 * Checks, builds and sends one HTML mail through libcurl. PoslatPismo wraps the inner Otpravit and
 * turns exceptions into a false result with a reason. Otpravit validates recipients, host, port
 * and sender before touching the network, then has SobratPismo build the whole message in memory.
 * During the transfer libcurl pulls that message through ChitatDannye and calls Progress, which
 * lets another thread cancel by setting a flag.
 */
#include "core/mail/email_send.h"

#include "core/settings.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtGlobal>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

void InitCurl()
{
    // Mails can be sent from more than one thread, and libcurl's global set-up must run once
    // before any handle is made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Istochnik {
    QByteArray data;
    qsizetype poz = 0;
};

// Hands libcurl the next part of the message; returning 0 marks its end. With 100 bytes and room
// for 64, the calls return 64, 36 and 0.
size_t ChitatDannye(char *buf, size_t size, size_t nitems, void *userp)
{
    auto *s = static_cast<Istochnik *>(userp);
    const size_t room = size * nitems;
    const size_t left = size_t(s->data.size() - s->poz);
    const size_t n = left < room ? left : room;
    if (n) {
        std::memcpy(buf, s->data.constData() + s->poz, n);
        s->poz += qsizetype(n);
    }
    return n;
}

int Progress(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *otmena = static_cast<const std::atomic<bool> *>(clientp);
    // A nonzero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. A null flag means the
    // mail cannot be cancelled.
    return (otmena && otmena->load()) ? 1 : 0;
}

// The host is pasted into the URL, so characters that would end it or start another URL part are
// refused. Colons and square brackets pass, as IPv6 hosts need them.
bool HostGoden(const QString &h)
{
    if (h.isEmpty() || h.size() > 253)
        return false;
    for (QChar c : h) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u == 0x7f || QStringLiteral("/\\@?#%&'\"<>,;").contains(c))
            return false;
    }
    return true;
}

QByteArray DataRfc2822(const QDateTime &dt)
{
    const int off = dt.offsetFromUtc();
    // Works on the absolute offset and adds the sign separately: -12600 seconds is 210 minutes,
    // written as -0330.
    const int a = qAbs(off) / 60;
    const QString zona = QStringLiteral("%1%2%3")
                             .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(a / 60, 2, 10, QLatin1Char('0'))
                             .arg(a % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names English, as the mail format demands, whatever the
    // user's language.
    return (QLocale::c().toString(dt, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) +
            QLatin1Char(' ') + zona)
        .toLatin1();
}

QByteArray SluchMessageId(const QString &otpravitel)
{
    // Takes what follows the first @; the time and two random numbers before it make the id
    // unique.
    QString domen = otpravitel.section(QLatin1Char('@'), 1);
    if (domen.isEmpty())
        domen = QStringLiteral("localhost");
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    return "<" + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + "." +
           QByteArray::number(a, 36) + QByteArray::number(b, 36) + "@" + domen.toUtf8() + ">";
}

void Prichina(QString *p, const QString &t)
{
    if (p)
        *p = t;
}

} // namespace

NastroikiPochty TekNastroikiPochty()
{
    NastroikiPochty n;
    n.host = PNHost.trimmed();
    n.port = PNPort;
    // Login and password are taken exactly as entered, since spaces may belong to them; host and
    // sender address are trimmed.
    n.login = PNLogin;
    n.parol = PNParol;
    n.otpravitel = PNEmail.trimmed();
    n.imyaOtpravitelya = ImyaOtpravitelyaPochty.trimmed();
    if (n.imyaOtpravitelya.isEmpty())
        n.imyaOtpravitelya = QStringLiteral("Весталон 2.3");
    n.failCA = PNFailCA;
    if (n.failCA.isEmpty())
        n.failCA = qEnvironmentVariable("VESTLN_SMTP_CA");
    return n;
}

QByteArray KodirovatSlovo(const QString &text)
{
    if (text.isEmpty())
        return {};
    // At most 45 bytes per word (60 base64 characters, a word stays under 75),
    // never splitting a UTF-8 sequence.
    const QByteArray u = text.toUtf8();
    QByteArray out;
    qsizetype i = 0;
    while (i < u.size()) {
        qsizetype end = qMin(i + 45, u.size());
        // Steps back while the next word would begin inside a character. With two-byte letters,
        // byte 45 is the second half of a letter, so the word ends at 44 and holds 22 letters.
        while (end < u.size() && end > i && (uchar(u[end]) & 0xC0) == 0x80)
            --end;
        // Ensures that each round takes at least one byte, so the loop ends whatever the bytes
        // are.
        if (end == i)
            end = qMin(i + 45, u.size());
        // A line break plus a space folds the header; readers drop the white space between
        // neighbouring encoded words, so the text joins up again.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + u.mid(i, end - i).toBase64() + "?=";
        i = end;
    }
    return out;
}

bool AdresPochtyGoden(const QString &a)
{
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    // Demands exactly one @ with something on both sides. The characters refused below would break
    // the angle brackets, the address list or the header line.
    if (at <= 0 || at != a.lastIndexOf(QLatin1Char('@')) || at == a.size() - 1)
        return false;
    for (QChar c : a) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u == 0x7f || QStringLiteral("<>()[],;:\"\\").contains(c))
            return false;
    }
    return true;
}

QStringList RazobratAdresa(const QString &komu, QString *oshibka)
{
    QStringList out;
    const QStringList chasti = komu.split(QRegularExpression(QStringLiteral("[,;]")));
    for (const QString &c : chasti) {
        const QString a = c.trimmed();
        // Doubled or trailing separators are harmless, but one invalid address rejects the whole
        // list.
        if (a.isEmpty())
            continue;
        if (!AdresPochtyGoden(a)) {
            Prichina(oshibka, QStringLiteral("invalid recipient address: ") + a);
            return {};
        }
        out << a;
    }
    if (out.isEmpty())
        Prichina(oshibka, QStringLiteral("no recipient"));
    return out;
}

// Addresses go into the headers unencoded, so they must have passed AdresPochtyGoden first. Names
// and subject are encoded by KodirovatSlovo.
QByteArray SobratPismo(const NastroikiPochty &n, const QString &tema, const QString &telo,
                       const QStringList &adresa)
{
    QByteArray m;
    m += "Date: " + DataRfc2822(QDateTime::currentDateTime()) + "\r\n";
    m += "From: " + KodirovatSlovo(n.imyaOtpravitelya) + " <" + n.otpravitel.toUtf8() + ">\r\n";
    QByteArray to;
    for (const QString &a : adresa) {
        if (!to.isEmpty())
            to += ",\r\n ";
        to += "<" + a.toUtf8() + ">";
    }
    m += "To: " + to + "\r\n";
    m += "Subject: " + KodirovatSlovo(tema) + "\r\n";
    m += "Message-ID: " + SluchMessageId(n.otpravitel) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    // Base64 keeps the body plain ASCII with short lines whatever the HTML holds: 100 bytes become
    // 136 characters, sent as lines of 76 and 60.
    const QByteArray b = telo.toUtf8().toBase64();
    for (qsizetype i = 0; i < b.size(); i += 76)
        m += b.mid(i, 76) + "\r\n";
    return m;
}

bool AdresPoluchatelyaGoden(const QString &komu, QString *prichina)
{
    const QString kom = komu.trimmed();
    if (kom.size() < 6) {
        Prichina(prichina, QStringLiteral("recipient address too short"));
        return false;
    }
    QString osh;
    if (RazobratAdresa(kom, &osh).isEmpty()) {
        Prichina(prichina, osh);
        return false;
    }
    return true;
}

bool PoslatPismo(const QString &tema, const QString &telo, const QString &komu, QString *prichina)
{
    // Without a cancel flag, the call blocks until the mail is sent, fails or times out.
    return PoslatPismo(TekNastroikiPochty(), tema, telo, komu, prichina, nullptr);
}

namespace {

bool Otpravit(const NastroikiPochty &n, const QString &tema, const QString &telo,
              const QString &komu, QString *prichina, const std::atomic<bool> *otmena)
{
    if (!AdresPoluchatelyaGoden(komu, prichina))
        return false;
    // The same text has just passed the check, so this list is not empty and needs no reason.
    const QStringList adresa = RazobratAdresa(komu.trimmed(), nullptr);
    if (!HostGoden(n.host)) {
        Prichina(prichina, QStringLiteral("mail server not set or invalid"));
        return false;
    }
    if (n.port <= 0 || n.port > 65535) {
        Prichina(prichina, QStringLiteral("invalid mail server port"));
        return false;
    }
    if (!AdresPochtyGoden(n.otpravitel)) {
        Prichina(prichina, QStringLiteral("invalid sender address"));
        return false;
    }
    // A cancel that came before the start avoids opening a connection at all.
    if (otmena && otmena->load()) {
        Prichina(prichina, QStringLiteral("cancelled"));
        return false;
    }

    InitCurl();
    std::unique_ptr<CURL, void (*)(CURL *)> handle(curl_easy_init(), curl_easy_cleanup);
    CURL *c = handle.get();
    if (!c) {
        Prichina(prichina, QStringLiteral("cannot start the mail client"));
        return false;
    }
    Istochnik ist;
    ist.data = SobratPismo(n, tema, telo, adresa);
    char errbuf[CURL_ERROR_SIZE] = {0};
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> spisok(nullptr, curl_slist_free_all);
    for (const QString &a : adresa) {
        curl_slist *s = curl_slist_append(spisok.get(), ("<" + a.toUtf8() + ">").constData());
        if (!s) {
            Prichina(prichina, QStringLiteral("out of memory"));
            return false;
        }
        // curl_slist_append returns the head of the list, the same pointer from the second address
        // on. Ownership is released first, because reset would otherwise free the list it is about
        // to keep. On failure the old list is still owned and gets freed.
        spisok.release();
        spisok.reset(s);
    }
    curl_slist *rcpt = spisok.get();

    // A bare IPv6 host needs brackets, or its colons could not be told from the one before the
    // port.
    const bool v6 = n.host.contains(QLatin1Char(':')) && !n.host.startsWith(QLatin1Char('['));
    const QByteArray url = "smtps://" + (v6 ? "[" + n.host.toUtf8() + "]" : n.host.toUtf8()) +
                           ":" + QByteArray::number(n.port);
    const QByteArray user = n.login.toUtf8();
    const QByteArray pass = n.parol.toUtf8();
    const QByteArray from = "<" + n.otpravitel.toUtf8() + ">";
    const QByteArray ca = n.failCA.toLocal8Bit();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // Checks the certificate chain; the next option checks that the certificate belongs to this
    // host. Both are needed to know the server.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // With no login, no authentication is asked for.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // libcurl does not copy this list, nor the message source or error buffer, so all three must
    // live until the transfer returns.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ChitatDannye);
    curl_easy_setopt(c, CURLOPT_READDATA, &ist);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(ist.data.size()));
    // libcurl reads 0 as its default here and as no limit for the whole transfer, so zero or
    // negative settings become 1 ms.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, n.taimautSoedMs)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(qMax(1, n.taimautVsegoMs)));
    // Progress is called only when this is switched off; cancelling depends on it.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(otmena));

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        Prichina(prichina, QString());
        return true;
    }
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        Prichina(prichina, QStringLiteral("cancelled"));
        return false;
    }
    QString t = QString::fromUtf8(curl_easy_strerror(rc));
    // The buffer, when filled, adds the detail of this failure to the general text of the code.
    if (errbuf[0])
        t += QStringLiteral(": ") + QString::fromUtf8(errbuf).trimmed();
    Prichina(prichina, t);
    return false;
}

} // namespace

bool PoslatPismo(const NastroikiPochty &n, const QString &tema, const QString &telo,
                 const QString &komu, QString *prichina, const std::atomic<bool> *otmena)
{
    try {
        return Otpravit(n, tema, telo, komu, prichina, otmena);
    } catch (const std::exception &e) {
        Prichina(prichina, QStringLiteral("mail not sent: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Prichina(prichina, QStringLiteral("mail not sent"));
    }
    return false;
}
