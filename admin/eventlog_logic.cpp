/*
 * Splits the bytes of the action log into records, turns them into viewer rows and orders those
 * rows. ChitatLogLokal builds the list from RazobratLogIni, and KlikKolonkiLoga sorts it with
 * SravnLog, keeping column and direction in the shared SortKolLog and SortObrLog between clicks.
 */
#include "admin/eventlog_logic.h"

#include "admin/admin_state.h"
#include "core/action_log.h"
#include "core/clock.h"
#include "core/cp1251.h"
#include "core/language.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

std::vector<ZapisLogIni> RazobratLogIni(const QByteArray &b)
{
    std::vector<ZapisLogIni> out;
    qsizetype p = 0;
    // i32 does not check the length itself, so est(4) has to succeed before it is called.
    auto est = [&](qsizetype n) { return n >= 0 && p + n <= b.size(); };
    auto i32 = [&] {
        const qint32 v = qFromLittleEndian<qint32>(b.constData() + p);
        p += 4;
        return v;
    };
    while (est(8)) {
        ZapisLogIni r;
        r.nachalo = p;
        r.z.vremya = qFromLittleEndian<double>(b.constData() + p);
        p += 8;
        // The order follows the record: time, two names, code. The names move p, so the room for
        // the code can be checked only after them.
        if (!ChitatImyaLoga(b, p, &r.z.comp) || !ChitatImyaLoga(b, p, &r.z.polz) || !est(4))
            break;
        r.z.kod = i32();
        r.dlina = p - r.nachalo;
        out.push_back(r);
    }
    return out;
}

QString TekstSobytiya(int kod)
{
    // Codes 0 to 7 map to 512..519 in a row; code 8 jumps to 542, which is why a table is used.
    static const int kTeksty[9] = {512, 513, 514, 515, 516, 517, 518, 519, 542};
    return kod >= 0 && kod <= 8 ? TekstYaz(kTeksty[kod]) : QString();
}

void ChitatLogLokal(const QString &path, Spisok<AListLog> &out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const ZapisLogIni &r : RazobratLogIni(f.readAll())) {
        const double t = r.z.vremya;
        if (!(t >= 40000 && t <= 50000))   // also a NaN
            break;
        // A time of exactly 40000 is passed over here without ending the reading.
        if (t > 40000 && t < 50000 && !r.z.comp.isEmpty()) {
            auto l = std::make_unique<AListLog>();
            l->Vremya = t;
            l->Comp = r.z.comp;
            l->Polz = r.z.polz;
            l->Deistvie = TekstSobytiya(r.z.kod);
            out.push_back(std::move(l));
        }
    }
}

int SravnLog(const AListLog &a, const AListLog &b, int column, bool desc)
{
    auto vremya = [&] { return a.Vremya < b.Vremya ? -1 : a.Vremya > b.Vremya ? 1 : 0; };
    auto tekst = [&](const QString &x, const QString &y) {
        // Both sides are upper-cased first, so the case-sensitive compare ignores case.
        const int r = x.toUpper().compare(y.toUpper(), Qt::CaseSensitive);
        return r != 0 ? r : vremya();
    };
    int r = 0;
    switch (column) {
    case 1: r = vremya(); break;
    case 2: r = tekst(a.Comp, b.Comp); break;
    case 3: r = tekst(a.Polz, b.Polz); break;
    case 4: r = tekst(a.Deistvie, b.Deistvie); break;
    default: break;
    }
    // The tie by time is negated as well, so equal texts run from the latest to the earliest when
    // descending.
    return desc ? -r : r;
}

void KlikKolonkiLoga(Spisok<AListLog> &list, int column)
{
    if (list.empty())
        return;
    if (column == SortKolLog)
        SortObrLog = !SortObrLog;
    else
        SortObrLog = false;
    SortKolLog = column;
    const bool desc = SortObrLog;
    // Stable, so rows that compare equal, as with an unknown column, keep their order. The entries
    // are dereferenced unchecked and must not be null.
    std::stable_sort(list.begin(), list.end(),
                     [column, desc](const auto &a, const auto &b) { return SravnLog(*a, *b, column, desc) < 0; });
}

QString VremyaLoga(double v)
{
    const QDateTime dt = IzDnei(v);
    return dt.toString(QStringLiteral("dd.MM.yyyy   hh:mm:ss"));
}
