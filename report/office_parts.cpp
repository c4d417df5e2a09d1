/*
 * Turns report data into the values that office file writers need: title metadata, a sheet name, a
 * paper code, typed cells and column letters. The functions share no state and can be called in
 * any order.
 */
#include "report/office_parts.h"

#include "report/exports.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace report {

QString hexColor(const QColor &c) { return c.name().mid(1).toUpper(); }

QByteArray corePropsXml(const QString &title)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>%1</dc:title><dc:creator>Vestalon</dc:creator>"
                           "</cp:coreProperties>")
                .arg(xmlEscape(title)))
        .toUtf8();
}

QString sheetName(const QString &title)
{
    // simplified() joins runs of white space first. "Q1/Q2: plan" then becomes "Q1_Q2_ plan".
    QString n = title.simplified();
    static const QString bad = QStringLiteral("[]:*?/\\");
    for (QChar &c : n)
        if (bad.contains(c)) c = QLatin1Char('_');
    // Trimming comes after the cut, which can leave a space at the end.
    n = n.left(31).trimmed();
    if (n.startsWith(QLatin1Char('\''))) n[0] = QLatin1Char('_');
    return n.isEmpty() ? QStringLiteral("Report") : n;
}

int paperSizeCode(const PreparedPage &p)
{
    // Sorting the sides makes orientation irrelevant: 297 x 210 is looked up as 210 x 297 and
    // gives 9. Each side may differ by less than 1 mm.
    double w = std::min(p.width, p.height), h = std::max(p.width, p.height);
    struct Size {
        int code;
        double w, h;
    } sizes[] = {{9, 210, 297}, {8, 297, 420}, {11, 148, 210}, {1, 215.9, 279.4}, {5, 215.9, 355.6}, {13, 182, 257}};
    for (const Size &s : sizes)
        if (std::abs(s.w - w) < 1 && std::abs(s.h - h) < 1) return s.code;
    return 0;
}

SheetValue sheetValue(const PreparedItem &i, const QString &text)
{
    SheetValue v;
    // A cell whose text differs from the item's own stays Text, so a typed value cannot replace
    // what the caller wants shown.
    if (!i.value.isValid() || text != i.text) return v;
    static const QDate epoch(1899, 12, 30);
    switch (i.value.metaType().id()) {
    case QMetaType::QDate:
        v.kind = SheetValue::Date;
        // 1 January 2000 gives 36526.
        v.number = double(epoch.daysTo(i.value.toDate()));
        v.format = QStringLiteral("dd.mm.yyyy");
        break;
    case QMetaType::QDateTime: {
        const QDateTime d = i.value.toDateTime();
        v.kind = SheetValue::Date;
        // The time is a fraction of a day, so noon adds 0.5. Midnight gets the format without a
        // time.
        v.number = double(epoch.daysTo(d.date())) + d.time().msecsSinceStartOfDay() / 86400000.0;
        v.format = d.time() == QTime(0, 0) ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy hh:mm:ss");
        break;
    }
    default: {
        v.kind = SheetValue::Number;
        v.number = i.value.toDouble();
        // As many decimals as the report shows.
        const QString t = text.trimmed();
        // The last point or comma counts as the decimal sign: "12,50" has two characters after it
        // and gets "0.00". With no separator the format stays empty.
        int sep = std::max(int(t.lastIndexOf(QLatin1Char('.'))), int(t.lastIndexOf(QLatin1Char(','))));
        int dec = sep < 0 ? 0 : int(t.size()) - sep - 1;
        v.format = dec > 0 ? QStringLiteral("0.") + QString(dec, QLatin1Char('0')) : QString();
        break;
    }
    }
    return v;
}

QString columnLetters(int c)
{
    QString s;
    ++c;
    while (c > 0) {
        // There is no zero digit, hence the c - 1. Column 27 becomes 28, gives 'B' and leaves 1,
        // which gives 'A': "AB".
        int m = (c - 1) % 26;
        s.prepend(QChar('A' + m));
        c = (c - 1) / 26;
    }
    return s;
}

} // namespace report
