#include "report/exports.h"

namespace report {

namespace {
QString sheetName(QString n)
{
    static const QString bad = QStringLiteral("[]:*?/\\");
    for (QChar &c : n)
        if (bad.contains(c)) c = QLatin1Char('_');
    n = n.left(31).trimmed();
    return n.isEmpty() ? QStringLiteral("Report") : n;
}
} // namespace

// Excel 2003 XML (SpreadsheetML), as spreadsheet programs open it directly.
bool exportXml(const PreparedReport &r, const QString &file, QString *error)
{
    Grid g = buildGrid(r);
    QString o = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                               "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                               "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                               "<Styles><Style ss:ID=\"n\"><Alignment ss:Vertical=\"Top\" ss:WrapText=\"1\"/></Style>"
                               "<Style ss:ID=\"b\"><Alignment ss:Vertical=\"Top\" ss:WrapText=\"1\"/><Font ss:Bold=\"1\"/></Style></Styles>\n"
                               "<Worksheet ss:Name=\"%1\">\n<Table>\n")
                    .arg(xmlEscape(sheetName(r.name)));
    for (double w : g.colWidth) o += QStringLiteral("<Column ss:Width=\"%1\"/>\n").arg(QString::number(w * 72 / 25.4, 'f', 1));
    for (const auto &row : g.rows) {
        o += QLatin1String("<Row>");
        int idx = 0;
        bool skipped = false;
        for (const GridCell &c : row) {
            ++idx;
            if (c.text.isEmpty()) {
                skipped = true;
                continue;
            }
            QString t = xmlEscape(c.text);
            t.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
            o += QStringLiteral("<Cell%1 ss:StyleID=\"%2\"><Data ss:Type=\"String\">%3</Data></Cell>")
                     .arg(skipped ? QStringLiteral(" ss:Index=\"%1\"").arg(idx) : QString(), c.bold ? QStringLiteral("b") : QStringLiteral("n"), t);
            skipped = false;
        }
        o += QLatin1String("</Row>\n");
    }
    o += QLatin1String("</Table>\n</Worksheet>\n</Workbook>\n");
    return writeFileAtomically(file, o.toUtf8(), error);
}

} // namespace report
