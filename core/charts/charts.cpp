#include "core/charts/charts.h"

#include "core/clock.h"
#include "core/common.h"
#include "core/charts/chart_data.h"

#include <limits>

namespace {

// Counters stop at their largest value instead of wrapping round to 0.
void plus1(std::array<uint16_t, kStolbcovDiag + 1> &a, int i)
{
    if (i < 1 || i > kStolbcovDiag)
        return;
    if (a[size_t(i)] < std::numeric_limits<uint16_t>::max())
        ++a[size_t(i)];
}

// The calendar date of a day number; day 0 gives 30.12.1899 and so no year of
// interest, days the calendar cannot hold give an invalid date.
QDate data(int den) { return DenVDatu(den); }

QDate sledPov(const AListSI &r) { return data(SledDataPovDen(r.PERIOD, r.DAT_POV)); }

} // namespace

QDate SegodnyaDiag() { return QDate::currentDate(); }

double SeichasDiag() { return VDni(QDateTime::currentDateTime()); }

void DiagMes(const SpisokSI &list, const QDate &segodnya)
{
    VidDiag = 12;
    OchistDiag();
    const int Y = segodnya.year(), Y1 = Y + 1;
    for (const auto &p : list) {
        if (!p)
            continue;
        const AListSI &r = *p;
        const QDate dp = data(r.DAT_POV);
        if (dp.isValid()) {
            // The month one period before the last verification. A negative period
            // counts as none, as it does for the next due day; no loop over huge periods.
            const int period = r.PERIOD > 0 ? r.PERIOD : 0;
            const qint64 mesyacy = qint64(dp.year()) * 12 + (dp.month() - 1) - period;
            const qint64 y = mesyacy >= 0 ? mesyacy / 12 : -((-mesyacy + 11) / 12);
            const int m = int(mesyacy - y * 12) + 1;
            if (y == Y)
                plus1(DannieDiag1, m);
            if (dp.year() == Y)
                plus1(DannieDiag1, dp.month());
            else if (dp.year() == Y1)
                plus1(DannieDiag2, dp.month());
        }
        const QDate ds = sledPov(r);
        if (ds.isValid()) {
            if (ds.year() == Y)
                plus1(DannieDiag1, ds.month());
            if (ds.year() == Y1)
                plus1(DannieDiag2, ds.month());
        }
    }
}

void DiagNedel(const SpisokSI &list, const QDate &segodnya)
{
    VidDiag = 54;
    OchistDiag();
    const int Y = segodnya.year(), Y1 = Y + 1;
    for (const auto &p : list) {
        if (!p)
            continue;
        const AListSI &r = *p;
        const QDate dp = data(r.DAT_POV);
        const int y = dp.isValid() ? dp.year() : 0;
        if (y == Y)
            plus1(DannieDiag1, dp.weekNumber());
        else if (y == Y1)
            plus1(DannieDiag2, dp.weekNumber());
        const QDate ds = sledPov(r);
        if (!ds.isValid())
            continue;
        if (y < Y && ds.year() == Y)
            plus1(DannieDiag1, ds.weekNumber());
        if (ds.year() == Y1)
            plus1(DannieDiag2, ds.weekNumber());
    }
}

int NedelyaMesyaca(const QDate &pervyi, const QDate &d)
{
    const QDate ponedelnik = pervyi.addDays(1 - pervyi.dayOfWeek());
    return int(ponedelnik.daysTo(d) / 7) + 1;
}

void DiagNedelMes(const SpisokSI &list, const QDate &segodnya)
{
    VidDiag = 6;
    OchistDiag();
    const QDate n1(segodnya.year(), segodnya.month(), 1);
    const QDate k1 = n1.addMonths(1).addDays(-1);
    const QDate n2 = n1.addMonths(1);
    const QDate k2 = n2.addMonths(1).addDays(-1);
    auto schitat = [&](const QDate &d) {
        if (!d.isValid())
            return;
        if (d >= n1 && d <= k1)
            plus1(DannieDiag1, NedelyaMesyaca(n1, d));
        if (d >= n2 && d <= k2)
            plus1(DannieDiag2, NedelyaMesyaca(n2, d));
    };
    for (const auto &p : list) {
        if (!p)
            continue;
        schitat(data(p->DAT_POV));
        schitat(sledPov(*p));
    }
}

void DiagMesTG(const SpisokSI &list, const QDate &segodnya)
{
    VidDiag = 13;
    OchistDiag();
    const int Y = segodnya.year();
    for (const auto &p : list) {
        if (!p)
            continue;
        const QDate dp = data(p->DAT_POV);
        if (dp.isValid() && dp.year() == Y)
            plus1(DannieDiag1, dp.month());
        const QDate ds = sledPov(*p);
        if (ds.isValid() && ds.year() == Y)
            plus1(DannieDiag2, ds.month());
    }
}

void DiagPovMest(const SpisokSI &list, double seichas)
{
    OchistDiag();
    for (const auto &p : list) {
        if (!p)
            continue;
        const AListSI &r = *p;
        // An instrument without a place has no bar to go to; counting it in the next
        // free slot would hand its counts to whichever place comes next.
        if (r.Mest_ust.isEmpty())
            continue;
        int slot = 0;
        for (int i = 1; i <= kStolbcovDiag; ++i)
            if (PodpisDiag[size_t(i)].isEmpty() || PodpisDiag[size_t(i)] == r.Mest_ust) {
                slot = i;
                break;
            }
        // All slots hold other places: this instrument has no bar, but the later ones
        // of places already shown still count.
        if (slot == 0)
            continue;
        if (PodpisDiag[size_t(slot)].isEmpty())
            PodpisDiag[size_t(slot)] = r.Mest_ust;
        if (r.DAT_POV < seichas && r.DatSl_Pov > seichas)
            plus1(DannieDiag1, slot);
        else
            plus1(DannieDiag2, slot);
    }
}
