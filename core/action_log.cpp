#include "core/action_log.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/cp1251.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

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
    QFile f(PutProg + QStringLiteral("log.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(ZapisLogBaity(z));
}

std::vector<ZapisSobytiya> ChitatLog(const QString &path)
{
    std::vector<ZapisSobytiya> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray b = f.readAll();
    qsizetype p = 0;
    auto est = [&](qsizetype n) { return n >= 0 && p + n <= b.size(); };
    auto i32 = [&] {
        const qint32 v = qFromLittleEndian<qint32>(b.constData() + p);
        p += 4;
        return v;
    };
    auto imya = [&](QString *s) {
        if (!est(4))
            return false;
        const qint32 n = i32();
        if (n < 1 || n > 256 || !est(n))
            return false;
        const int len = uchar(b[p]);
        if (len + 1 != n)
            return false;
        *s = IzCp1251(b.mid(p + 1, len));
        p += n;
        return true;
    };
    while (est(8)) {
        ZapisSobytiya z;
        z.vremya = qFromLittleEndian<double>(b.constData() + p);
        p += 8;
        if (!imya(&z.comp) || !imya(&z.polz) || !est(4))
            break;
        z.kod = i32();
        out.push_back(z);
    }
    return out;
}
