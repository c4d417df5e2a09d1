#include "core/clock.h"

#include <cmath>

namespace {
const QDate kNol(1899, 12, 30);
std::function<double()> g_source;
}

double VDni(const QDateTime &dt)
{
    const QDate d = dt.date();
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return double(kNol.daysTo(d)) + frac;
}

int VDen(const QDate &d) { return int(kNol.daysTo(d)); }

QDate DenVDatu(int day) { return kNol.addDays(day); }

QDateTime IzDnei(double days)
{
    const double whole = std::floor(days);
    const qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    return QDateTime(kNol.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

double TekVremya()
{
    if (g_source)
        return g_source();
    return VDni(QDateTime::currentDateTime());
}

void UstIstochnikVremeni(std::function<double()> source) { g_source = std::move(source); }
