#include "core/lzss_worker.h"

#include "core/local_file.h"
#include "core/lzss.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace lzss {

namespace {
// The compressor copies what it is given beside its window: pieces go to it in slices.
constexpr qsizetype kSrez = qsizetype(1) << 20;
} // namespace

struct ZapisFaila::Dannye {
    QString path;
    std::shared_ptr<ZapisFaila> predydushchii;
    std::function<void()> priZavershenii;
    PotokSzhatiya potok{localfile::kUroven};
    std::atomic<qint64> prinyato{0};
    qint64 obrabotano = 0;    // bytes the compressor has taken (under m)

    mutable std::mutex m;
    std::condition_variable cv;
    std::deque<QByteArray> ochered;
    bool konec = false;       // no more pieces
    bool otmena = false;      // ended without zakonchit: nothing is written
    QString prichinaOtmeny;   // given by prervat
    bool gotovo = false;
    bool ok = false;
    QString prichina;

    std::thread nit;

    void rabota();
};

void ZapisFaila::Dannye::rabota()
{
    QString pr;
    bool udalos = false;
    try {
        // The stream goes to the file as it comes: it is never held whole either.
        localfile::ZapisPotokom fail(path);
        for (;;) {
            QByteArray kusok;
            {
                std::unique_lock<std::mutex> l(m);
                cv.wait(l, [this] { return !ochered.empty() || konec; });
                if (ochered.empty())
                    break;
                kusok = std::move(ochered.front());
                ochered.pop_front();
            }
            for (qsizetype i = 0; i < kusok.size(); i += kSrez) {
                const qsizetype n = std::min(kSrez, kusok.size() - i);
                potok.dobavit(kusok.constData() + i, n);
                fail.pisat(potok.zabratGotovoe());
                {
                    std::lock_guard<std::mutex> l(m);
                    obrabotano += n;
                }
                cv.notify_all();
            }
        }
        bool otmeneno;
        {
            std::lock_guard<std::mutex> l(m);
            otmeneno = otmena;
            if (otmena)
                pr = prichinaOtmeny.isEmpty() ? QStringLiteral("запись прервана") : prichinaOtmeny;
        }
        QByteArray hvost;
        if (!otmeneno && potok.zavershit(hvost) != 0) {
            pr = QStringLiteral("данные не удалось сжать");
        } else if (!otmeneno) {
            fail.pisat(hvost);
            // The input size in the header, known only now.
            const uint32_t n = potok.razmerVhoda();
            const char razmer[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
            fail.zamenit(4, QByteArray(razmer, 4));
            // A write of the same file asked earlier lands first.
            if (predydushchii)
                predydushchii->dozhdatsya();
            udalos = fail.zakonchit(&pr);
        }
    } catch (const std::bad_alloc &) {
        udalos = false;
        pr = QStringLiteral("не хватило памяти");
    }
    predydushchii.reset();
    {
        std::lock_guard<std::mutex> l(m);
        ok = udalos;
        prichina = pr;
        gotovo = true;
    }
    cv.notify_all();
    if (priZavershenii)
        priZavershenii();
}

ZapisFaila::ZapisFaila(const QString &path, std::shared_ptr<ZapisFaila> predydushchii)
    : d_(std::make_unique<Dannye>())
{
    d_->path = path;
    d_->predydushchii = std::move(predydushchii);
    d_->nit = std::thread([d = d_.get()] { d->rabota(); });
}

ZapisFaila::~ZapisFaila()
{
    {
        std::lock_guard<std::mutex> l(d_->m);
        if (!d_->konec) {
            d_->otmena = true;
            d_->ochered.clear();   // nothing is written: the rest need not be compressed
        }
        d_->konec = true;
    }
    d_->cv.notify_all();
    d_->nit.join();
}

void ZapisFaila::dobavit(QByteArray kusok)
{
    if (kusok.isEmpty())
        return;
    d_->prinyato += kusok.size();
    {
        std::lock_guard<std::mutex> l(d_->m);
        d_->ochered.push_back(std::move(kusok));
    }
    d_->cv.notify_all();
}

void ZapisFaila::zakonchit()
{
    {
        std::lock_guard<std::mutex> l(d_->m);
        d_->konec = true;
    }
    d_->cv.notify_all();
}

void ZapisFaila::prervat(const QString &prichina)
{
    {
        std::lock_guard<std::mutex> l(d_->m);
        if (d_->konec)
            return;
        d_->otmena = true;
        d_->prichinaOtmeny = prichina;
        d_->ochered.clear();
        d_->konec = true;
    }
    d_->cv.notify_all();
}

void ZapisFaila::priZavershenii(std::function<void()> f)
{
    std::lock_guard<std::mutex> l(d_->m);
    d_->priZavershenii = std::move(f);
}

bool ZapisFaila::gotovo() const
{
    std::lock_guard<std::mutex> l(d_->m);
    return d_->gotovo;
}

bool ZapisFaila::dozhdatsya(QString *prichina)
{
    std::unique_lock<std::mutex> l(d_->m);
    d_->cv.wait(l, [this] { return d_->gotovo; });
    if (prichina)
        *prichina = d_->prichina;
    return d_->ok;
}

bool ZapisFaila::dozhdatsyaOtstavaniya(qint64 dopusk, int ms)
{
    std::unique_lock<std::mutex> l(d_->m);
    return d_->cv.wait_for(l, std::chrono::milliseconds(ms), [this, dopusk] {
        return d_->gotovo || d_->prinyato.load() - d_->obrabotano <= dopusk;
    });
}

qint64 ZapisFaila::prinyato() const
{
    return d_->prinyato.load();
}

qint64 ZapisFaila::szhato() const
{
    return d_->potok.szhato();
}

} // namespace lzss

namespace rezerv {

namespace {

struct Zadanie {
    std::shared_ptr<lzss::ZapisFaila> zapis;
    std::function<void(bool, const QString &)> gotovo;
    std::shared_ptr<std::thread> stroitel;   // the build of the blob, when the job makes it
};

// The build hands on a piece this large, then waits while the compressor is more than
// two pieces behind.
constexpr qsizetype kKusok = qsizetype(1) << 20;

void dozhdatsyaStroitelya(const Zadanie &z)
{
    if (z.stroitel && z.stroitel->joinable())
        z.stroitel->join();
}

// Touched by the user-interface thread only.
struct Sostoyanie {
    std::deque<Zadanie> zadaniya;
    std::shared_ptr<lzss::ZapisFaila> posledniaya;
    // A process that ends without waiting (exit from elsewhere) still lets its builds end.
    ~Sostoyanie()
    {
        for (const Zadanie &z : zadaniya)
            dozhdatsyaStroitelya(z);
    }
};

Sostoyanie &s()
{
    static Sostoyanie st;
    return st;
}

// The results of the jobs that have ended, in the order the jobs were asked.
void dostavit()
{
    while (!s().zadaniya.empty() && s().zadaniya.front().zapis->gotovo()) {
        Zadanie z = std::move(s().zadaniya.front());
        s().zadaniya.pop_front();
        dozhdatsyaStroitelya(z);
        QString prichina;
        const bool ok = z.zapis->dozhdatsya(&prichina);
        if (s().zadaniya.empty())
            s().posledniaya.reset();
        if (z.gotovo)
            z.gotovo(ok, prichina);
    }
}

std::shared_ptr<lzss::ZapisFaila> novayaZapis(const QString &path)
{
    auto z = std::make_shared<lzss::ZapisFaila>(path, s().posledniaya);
    z->priZavershenii([] {
        // Back on the user-interface thread; when its loop no longer runs, Dozhdatsya
        // delivers the result.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { dostavit(); }, Qt::QueuedConnection);
    });
    s().posledniaya = z;
    return z;
}

} // namespace

void Zapisat(const QString &path, QByteArray blob, std::function<void(bool, const QString &)> gotovo)
{
    auto z = novayaZapis(path);
    z->dobavit(std::move(blob));
    z->zakonchit();
    s().zadaniya.push_back({std::move(z), std::move(gotovo), {}});
}

void ZapisatPoChastyam(const QString &path, std::function<void(const Otdat &)> stroit,
                       std::function<void(bool, const QString &)> gotovo)
{
    auto z = novayaZapis(path);
    auto nit = std::make_shared<std::thread>([z, stroit = std::move(stroit)] {
        try {
            stroit([&z](QByteArray kusok) {
                z->dobavit(std::move(kusok));
                while (!z->dozhdatsyaOtstavaniya(2 * kKusok, 1000)) {
                }
            });
            z->zakonchit();
        } catch (const std::bad_alloc &) {
            z->prervat(QStringLiteral("не хватило памяти"));
        }
    });
    s().zadaniya.push_back({std::move(z), std::move(gotovo), std::move(nit)});
}

void OtpustitIstochniki()
{
    for (const Zadanie &z : s().zadaniya)
        dozhdatsyaStroitelya(z);
}

bool Idet()
{
    return std::any_of(s().zadaniya.begin(), s().zadaniya.end(),
                       [](const Zadanie &z) { return !z.zapis->gotovo(); });
}

void Dozhdatsya()
{
    // A result may start another backup (File > Open from a box is not possible, but
    // nothing forbids it): go on until none is left.
    while (!s().zadaniya.empty()) {
        OtpustitIstochniki();
        for (const Zadanie &z : s().zadaniya)
            z.zapis->dozhdatsya();
        dostavit();
    }
}

void Sbros()
{
    OtpustitIstochniki();
    for (const Zadanie &z : s().zadaniya)
        z.zapis->dozhdatsya();
    s().zadaniya.clear();
    s().posledniaya.reset();
}

} // namespace rezerv
