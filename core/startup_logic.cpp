/*
 * Holds start-up calculations that need no window: a number read from a file, a timer interval, a
 * title and the warning passes. PreduprProhody is the one that changes shared state: it reads
 * SpisSI and rebuilds SpisSI2, and its later passes look at what the earlier ones put there, so
 * their order affects the counters.
 */
#include "core/startup_logic.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/settings.h"

#include <QFile>
#include <QTextStream>
#include <cmath>

qint64 ChitatYazikChislo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray b = f.read(4);
    quint32 v = 0;
    // The first byte is the lowest: bytes 01 02 give 513. An empty file gives 0, and four FF bytes
    // give -1, the same as a file that cannot be opened.
    for (int i = 0; i < b.size(); ++i)
        v |= quint32(quint8(b[i])) << (8 * i);
    return qint64(qint32(v));
}

int IntervalNablyudatelya(int kolSI)
{
    // Delphi's Round: halves to even, as std::nearbyint does by default.
    int ms = int(std::nearbyint(double(kolSI) / 400.0 * 60000.0));
    // 300 instruments give 45000 ms; 100 or fewer end at the lower bound, 400 or more at the
    // upper.
    if (ms < 15000)
        ms = 15000;
    if (ms > 60000)
        ms = 60000;
    return ms;
}

QString SostavitZagolovok(QString e, const QString &mNazva, const QString &fioUser)
{
    // A name equal to mNazva is dropped so that the title does not show it twice.
    if (e.isEmpty() || e == mNazva)
        e.clear();
    if (!mNazva.isEmpty())
        e = e.isEmpty() ? mNazva : e + QStringLiteral(" - ") + mNazva;
    QString t = Probely(QStringLiteral("Весталон 2.3")) + QLatin1Char(' ');
    if (!e.isEmpty())
        t += e;
    if (!fioUser.isEmpty())
        t += QStringLiteral(" - ") + fioUser;
    return t;
}

namespace {
void dobavitKopiyu(int i)
{
    // PozLis ties the copy to its place in SpisSI; MasterSI later finds the original by it.
    auto k = NovayaKopiyaSI(*SpisSI[size_t(i)]);
    k->PozLis = i;
    SpisSI2.push_back(std::move(k));
}

bool vSpiske2(const AListSI &r)
{
    for (const auto &x : SpisSI2)
        if (x->ID_SI == r.ID_SI)
            return true;
    return false;
}
} // namespace

ItogPredupr PreduprProhody(double now, const std::function<void(int, int)> &soobshit)
{
    ItogPredupr it;
    // On this early exit SpisSI2 keeps its earlier content.
    if (SpisSI.empty() || !KolDnPredPovB)
        return it;
    const double from = now - KolDnPredPov;

    OchistSpisSI(SpisSI2);
    for (int i = 0; i < int(SpisSI.size()); ++i) {
        const AListSI &r = *SpisSI[size_t(i)];
        const double next = SledDataPovDen(r.PERIOD, r.DAT_POV);
        // Both ends are open: with now 100 and KolDnPredPov 10, a date of 95 counts, while 90 and
        // 100 do not.
        if (r.Pokaz && r.PERIOD > 0 && next < now && next > from) {
            dobavitKopiyu(i);
            ++it.prosrPov;
        }
    }
    if (it.prosrPov > 0 && soobshit)
        soobshit(it.prosrPov, 396);

    for (int i = 0; i < int(SpisSI.size()); ++i) {
        const AListSI &r = *SpisSI[size_t(i)];
        if (!r.PROV_TO)
            continue;
        for (int j = 0; j < kSlotovTO; ++j) {
            const double next = SledDataPovDen(r.PER_TO[size_t(j)], r.DAT_TO[size_t(j)]);
            // The vSpiske2 test keeps an instrument with several overdue slots, or one already
            // added by the first pass, from being counted again.
            if (r.Pokaz && !vSpiske2(r) && r.PER_TO[size_t(j)] > 0 && next < now && next > from) {
                ++it.prosrTO;
                dobavitKopiyu(i);
            }
        }
    }
    if (it.prosrTO > 0 && soobshit)
        soobshit(it.prosrTO, 559);

    if (SpisDan.size() > 22 && SpisDan[22]->Upr_Dan > 0) {
        for (int i = 0; i < int(SpisSI.size()); ++i) {
            const AListSI &r = *SpisSI[size_t(i)];
            if (r.Pokaz && r.DAT_ZAMEN > 9999 && r.DAT_ZAMEN < now) {
                // Counted before the duplicate test, so this counter can exceed the number of
                // copies the pass adds.
                ++it.zamena;
                if (!vSpiske2(r))
                    dobavitKopiyu(i);
            }
        }
    }
    if (it.zamena > 0 && soobshit)
        soobshit(it.zamena, 397);
    return it;
}
