#include "mainwin/update_check.h"

#include "core/cp1251.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/version.h"
#include "mainwin/main_window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

// Delphi's Trim: characters up to U+0020 go from both ends.
QString Obrezat(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a).unicode() <= 0x20)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}

// The first `skolko` lines, split as a string list splits its text (CR LF, CR or LF).
QList<QByteArray> PervyeStroki(const QByteArray &t, int skolko)
{
    QList<QByteArray> out;
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n && out.size() < skolko) {
        qsizetype j = i;
        while (j < n && t[j] != '\r' && t[j] != '\n')
            ++j;
        out.append(t.mid(i, j - i));
        if (j < n && t[j] == '\r' && j + 1 < n && t[j + 1] == '\n')
            ++j;
        i = j + 1;
    }
    return out;
}

struct Priem {
    QByteArray dannye;
    bool slishkomMnogo = false;
    const std::atomic<bool> *otmena = nullptr;
    QThread *potok = nullptr;
};

size_t Zapisat(char *ptr, size_t size, size_t nmemb, void *userp)
{
    auto *p = static_cast<Priem *>(userp);
    const size_t n = size * nmemb;
    if (p->dannye.size() + qsizetype(n) > kMaksRazmerObnovl) {
        p->slishkomMnogo = true;
        return 0;   // ends the transfer with a write error
    }
    p->dannye.append(ptr, qsizetype(n));
    return n;
}

int Progress(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *p = static_cast<Priem *>(clientp);
    if (p->otmena && p->otmena->load())
        return 1;
    if (p->potok && p->potok->isInterruptionRequested())
        return 1;
    return 0;
}

void Prichina(QString *p, const QString &t)
{
    if (p)
        *p = t;
}

} // namespace

QString AdresSpiskaObnovl()
{
    const QString host = AdresSaita.trimmed();
    if (host.isEmpty() || host.size() > 253)
        return QString();
    // A plain host (and port): the setting must not steer the request elsewhere.
    for (QChar c : host) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || QStringLiteral("/\\@?#%&'\"<>,;[]{}|^`").contains(c))
            return QString();
    }
    const QUrl url(QStringLiteral("http://") + host +
                       QStringLiteral("/download/obnovlenVestalon23.txt"),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme() != QLatin1String("http") ||
        !url.userInfo().isEmpty())
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

QString PerekodWin1251(const QString &text)
{
    QByteArray b(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        b[i] = char(text.at(i).unicode() & 0xff);
    return IzCp1251(b);
}

RezultatObnovl RazobratSpisokObnovl(const QByteArray &otvet, const QString &dataVersii)
{
    RezultatObnovl r;
    const QList<QByteArray> stroki = PervyeStroki(otvet, 6);
    for (int n = 1; n <= qMin(int(stroki.size()) - 1, 5); ++n)
        r.novosti[n] = Obrezat(PerekodWin1251(QString::fromLatin1(stroki[n])))
                           .left(kMaksDlinaNovosti);
    if (stroki.isEmpty())
        return r;
    QString data = QString::fromLatin1(stroki[0]);
    data.remove(10, 100);
    data = Obrezat(data);
    if (data.size() == dataVersii.size())
        r.sost = data == dataVersii ? 2 : 3;
    return r;
}

bool ZagruzitSpisokObnovl(const QString &url, const std::atomic<bool> *otmena, QByteArray *otvet,
                          QString *prichina, long taimautSoedSek, long taimautSek)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (url.isEmpty()) {
        Prichina(prichina, QStringLiteral("no address"));
        return false;
    }
    CURL *c = curl_easy_init();
    if (!c) {
        Prichina(prichina, QStringLiteral("curl_easy_init failed"));
        return false;
    }
    Priem p;
    p.otmena = otmena;
    p.potok = QThread::currentThread();
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, taimautSoedSek);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, taimautSek);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaksRazmerObnovl));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Zapisat);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &p);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &p);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_cleanup(c);
    if (p.slishkomMnogo) {
        Prichina(prichina, QStringLiteral("the answer is too large"));
        return false;
    }
    if (rc != CURLE_OK) {
        Prichina(prichina, QString::fromUtf8(curl_easy_strerror(rc)));
        return false;
    }
    if (otvet)
        *otvet = p.dannye;
    return true;
}

QString TekstUvedomleniyaObnovl(const std::array<QString, 6> &novosti)
{
    const QString pr = QStringLiteral("\r") + kPole15;
    QString nov = QStringLiteral("\r");
    for (int n = 1; n <= 5; ++n)
        if (novosti[n].size() > 5)
            nov += pr + novosti[n];
    if (nov.size() > 5)
        nov = QStringLiteral("\r") + pr + TekstYaz(523) + QStringLiteral(": ") + nov;
    QString t = QStringLiteral("Вышла новая версия программы \"Весталон 2.3\".");
    const QString host = AdresSaita.trimmed();
    t += pr + QStringLiteral("Её можно загрузить на сайте разработчика");
    if (!host.isEmpty())
        t += QStringLiteral(": http://") + host;
    else
        t += QLatin1Char('.');
    return t + nov;
}

void SbrosObnovl()
{
    SostObnovl = 0;
    for (QString &s : SpisObnovl)
        s.clear();
}

TThread_Obnovl::TThread_Obnovl(const QString &url) : adres(url)
{
    start();
}

TThread_Obnovl::~TThread_Obnovl()
{
    Otmena = true;
    requestInterruption();
    wait();
}

void TThread_Obnovl::run()
{
    SostObnovl = 1;
    QByteArray otvet;
    const bool ok = ZagruzitSpisokObnovl(adres, &Otmena, &otvet, nullptr);
    if (Otmena.load() || isInterruptionRequested())
        return;   // shutting down: nobody waits for the answer
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (!ok) {
        QMetaObject::invokeMethod(app, [] {
            DataVersii.clear();
            SostObnovl = 7;
        }, Qt::QueuedConnection);
        return;
    }
    // The release date is compared on the UI thread, which owns it.
    QMetaObject::invokeMethod(app, [otvet] {
        const RezultatObnovl r = RazobratSpisokObnovl(otvet, DataVersii);
        SpisObnovl = r.novosti;
        SostObnovl = r.sost;   // after the news lines
    }, Qt::QueuedConnection);
}

void TikObnovl(QTimer *timer, QPointer<QThread> &potok)
{
    const uint8_t s = SostObnovl.load();
    if (s != 0 && timer)
        timer->stop();
    if (s == 0) {
        const QString url = AdresSpiskaObnovl();
        if (url.isEmpty()) {
            // No usable host: counts as a failed download.
            DataVersii.clear();
            SostObnovl = 7;
            if (timer)
                timer->stop();
            return;
        }
        if (QThread *t = potok.data()) {   // never leave a stray worker behind
            t->requestInterruption();
            t->wait();
            delete t;
        }
        SostObnovl = 1;   // no second start from the next tick
        potok = new TThread_Obnovl(url);
    } else if (s == 3) {
        Okno_mbOk(TekstUvedomleniyaObnovl(SpisObnovl), true);
    }
}

void TAForm1::TimerObnovlenTimer()
{
    TikObnovl(TimerObnovlen, PotokO);
}
