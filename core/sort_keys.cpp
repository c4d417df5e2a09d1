/*
 * Turns the text of list cells into values that can be compared. Text that does not parse gives 0
 * and so ranks equal to a real zero.
 */
#include "core/sort_keys.h"

#include "core/clock.h"

#include <QDate>
#include <QLocale>

double chisloIliNol(const QString &t)
{
    QString s = t.trimmed();
    // Just the first comma is replaced: "1,5" reads as 1.5, while "1,2,3" becomes "1.2,3", fails
    // to parse and gives 0.
    const qsizetype z = s.indexOf(QLatin1Char(','));
    if (z >= 0)
        s[z] = QLatin1Char('.');
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(s, &ok);
    return ok ? v : 0.0;
}

double dataIliNol(const QString &t)
{
    const QString s = t.left(10).trimmed();
    QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("d.M.yyyy"));
    return d.isValid() ? double(VDen(d)) : 0.0;
}

int sravnTekst(const QString &a, const QString &b)
{
    // 'b' folds to 66, so against 'A' the difference is 1; Cyrillic case stays distinct.
    auto fold = [](char16_t c) -> int { return (c >= u'a' && c <= u'z') ? c - 32 : c; };
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = fold(a.at(i).unicode()) - fold(b.at(i).unicode());
        if (d != 0)
            return d;
    }
    return int(a.size() - b.size());
}
