// Stand-in for the record model's cell texts, only for the core tests until the
// record routines are linked in; the integrator deletes this file.
#include "core/records.h"

#include <QDate>

QString TekstPolyaSI(int n, const AListSI &r)
{
    auto data = [](int d) {
        return d > 9999 ? QDate(1899, 12, 30).addDays(d).toString(QStringLiteral("dd.MM.yyyy")) : QString();
    };
    switch (n) {
    case 0: return r.Naim_SI;
    case 19: return QString::number(r.NACH_STOIM).replace(QLatin1Char('.'), QLatin1Char(','));
    case 20: return data(r.DAT_EXPL);
    case 51: return r.Nam_Parm;   // the limits text
    case 83: return r.DAT_BlizTO > 9999 ? data(r.DAT_BlizTO) + QStringLiteral(" (ТО - 2)") : QString();
    default: return r.PRIM;
    }
}
