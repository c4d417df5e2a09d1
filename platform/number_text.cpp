#include "platform/number_text.h"

#include <QRegularExpression>
#include <cmath>

namespace platform {

double parseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    // One decimal separator and no group separators, whatever the system locale; the
    // exponent form is what the program itself writes for very small or large values.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d{1,3})?$"));
    bool good = re.match(t).hasMatch();
    double v = good ? t.toDouble(&good) : 0;
    if (!good || !std::isfinite(v))
        v = 0, good = false;
    if (ok)
        *ok = good;
    return v;
}

QString formatNumber(double value, int decimals)
{
    QString s = QString::number(value, 'f', qBound(0, decimals, 15));
    static const QRegularExpression negZero(QStringLiteral("^-0(\\.0*)?$"));
    if (negZero.match(s).hasMatch())
        s.remove(0, 1);
    return s;
}

} // namespace platform
