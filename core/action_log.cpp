#include "core/action_log.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/cp1251.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void dobavitI32(QByteArray &b, qint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

// A length-prefixed 8-bit string of at most 255 characters, after its i32 size.
void dobavitImya(QByteArray &b, const QString &s)
{
    QByteArray t = VCp1251(s.left(255));
    dobavitI32(b, qint32(t.size() + 1));
    b.append(char(uchar(t.size())));
    b.append(t);
}
} // namespace

QByteArray ZapisLogBaity(const ZapisSobytiya &z)
{
    QByteArray b;
    char d[8];
    qToLittleEndian(z.vremya, d);
    b.append(d, 8);
    dobavitImya(b, z.comp);
    dobavitImya(b, z.polz);
    dobavitI32(b, z.kod);
    return b;
}

void ZapisLog(int kod, int extra)
{
    Q_UNUSED(extra);
    const double t = TekVremya();
    // No program folder yet (nothing started): no file to append to.
    if (RezhimBD == 2 || PutProg.isEmpty())
        return;
    ZapisSobytiya z{t, ImyaComp, FIOUserKr.isEmpty() ? FIOUser : FIOUserKr, kod};
    const QByteArray zapis = ZapisLogBaity(z);
    const QByteArray put = QFile::encodeName(PutProg + QStringLiteral("log.ini"));
    const int fd = ::open(put.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    // Other users' programs may append to the same file: one writer at a time, so that a
    // short write can be taken back without cutting another's record.
    ::flock(fd, LOCK_EX);
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        const ssize_t n = ::write(fd, zapis.constData(), size_t(zapis.size()));
        if (n != zapis.size() && n != 0 && ::ftruncate(fd, st.st_size) != 0) {
            // Nothing more can be done: the reader skips the torn record.
        }
    }
    ::close(fd);
}

qint64 MaxRazmerLoga()
{
    return qint64(64) << 20;
}

bool ChitatImyaLoga(const QByteArray &b, qsizetype &p, QString *s)
{
    if (p < 0 || p + 4 > b.size())
        return false;
    const qint32 n = qFromLittleEndian<qint32>(b.constData() + p);
    // A short string of at most 255 bytes, its length byte first, within the bytes.
    if (n < 1 || n > 256 || p + 4 + n > b.size() || uchar(b[p + 4]) + 1 != n)
        return false;
    *s = IzCp1251(b.mid(p + 5, n - 1));
    p += 4 + n;
    return true;
}

namespace {

// A record that starts at p and ends within the bytes, with plausible values; its end in *konec.
bool Zapis(const QByteArray &b, qsizetype p, ZapisSobytiya *z, qsizetype *konec)
{
    auto est = [&](qsizetype n) { return n >= 0 && p + n <= b.size(); };
    auto i32 = [&] {
        const qint32 v = qFromLittleEndian<qint32>(b.constData() + p);
        p += 4;
        return v;
    };
    if (!est(8))
        return false;
    z->vremya = qFromLittleEndian<double>(b.constData() + p);
    p += 8;
    // Day numbers of the years 1900 to 9999; event codes are small.
    if (!std::isfinite(z->vremya) || z->vremya < 1 || z->vremya > 2958466)
        return false;
    if (!ChitatImyaLoga(b, p, &z->comp) || !ChitatImyaLoga(b, p, &z->polz) || !est(4))
        return false;
    z->kod = i32();
    if (z->kod < 0 || z->kod > 999)
        return false;
    *konec = p;
    return true;
}

} // namespace

std::vector<ZapisSobytiya> ChitatLog(const QString &path, ItogChteniyaLoga *itog)
{
    ItogChteniyaLoga mest;
    ItogChteniyaLoga &it = itog ? *itog : mest;
    it = ItogChteniyaLoga{};
    std::vector<ZapisSobytiya> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    it.otkryt = true;
    // A log beyond the limit is read from its end: the latest events are the ones asked for.
    if (f.size() > MaxRazmerLoga()) {
        it.nachalo = f.size() - MaxRazmerLoga();
        f.seek(it.nachalo);
    }
    QByteArray b;
    try {
        b = f.read(MaxRazmerLoga());
    } catch (const std::bad_alloc &) {
        return out;
    }
    qsizetype p = 0;
    bool vPovrezhdenii = it.nachalo > 0;    // the cut may fall inside a record
    if (vPovrezhdenii)
        it.povrezhdeniya.push_back(it.nachalo);
    while (p < b.size()) {
        ZapisSobytiya z;
        qsizetype konec = 0;
        // In a damaged stretch a record counts only when the next one follows it whole, or
        // it ends the file: a stray match inside a damaged record is not taken.
        bool vzyat = Zapis(b, p, &z, &konec);
        if (vzyat && vPovrezhdenii && konec < b.size()) {
            ZapisSobytiya sled;
            qsizetype k2 = 0;
            vzyat = Zapis(b, konec, &sled, &k2);
        }
        if (vzyat) {
            out.push_back(z);
            p = konec;
            vPovrezhdenii = false;
            continue;
        }
        if (!vPovrezhdenii) {
            it.povrezhdeniya.push_back(it.nachalo + p);
            vPovrezhdenii = true;
        }
        ++p;
        ++it.propushcheno;
    }
    return out;
}
