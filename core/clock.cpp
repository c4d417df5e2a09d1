/*
 * Converts between Qt dates and day counts, and supplies the current moment from a replaceable
 * source or else from the machine's clock.
 */
#include "core/clock.h"

#include <QtGlobal>
#include <cmath>

namespace {
// A function-local static: other globals may convert days while starting up.
const QDate &nol()
{
    static const QDate d(1899, 12, 30);
    return d;
}
std::function<double()> g_source;
}

double VDni(const QDateTime &dt)
{
    const QDate d = dt.date();
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return double(nol().daysTo(d)) + frac;
}

int VDen(const QDate &d) { return int(nol().daysTo(d)); }

QDate DenVDatu(int day) { return nol().addDays(day); }

QDateTime IzDnei(double days)
{
    // Rounding down keeps the time part positive before day 0: -0.25 splits into -1 and 0.75,
    // which is 29.12.1899 18:00.
    const double whole = std::floor(days);
    const qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    return QDateTime(nol().addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

double MestnoeVremya()
{
    // Read once, at the first call; later changes of the variable have no effect.
    static const int sdvig = qEnvironmentVariableIntValue("VESTLN_CLOCK_SHIFT_MIN");
    return VDni(QDateTime::currentDateTime().addSecs(qint64(sdvig) * 60));
}

double TekVremya()
{
    if (g_source)
        return g_source();
    return MestnoeVremya();
}

void UstIstochnikVremeni(std::function<double()> source) { g_source = std::move(source); }
