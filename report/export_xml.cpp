/*
 * Turns a prepared report into one SpreadsheetML document. buildSheet first reduces the report to
 * a sheet model, then exportXml walks that model once and appends the styles, columns, rows, page
 * set-up and breaks to a single string. Cells refer to styles by their index in the model, so the
 * style list and the cells must come from the same model. The text is built completely in memory
 * and reaches the disk only in the last step, through writeFileAtomically.
 */
#include "report/exports.h"
#include "report/sheet_model.h"

#include <QDate>
#include <QDateTime>

namespace report {

namespace {

// The id is the style's index in the model's list; it becomes "s0", "s1" and so on, the same form
// that exportXml writes into ss:StyleID of the cells.
QString styleXml(int id, const SheetStyle &s)
{
    // Both tables are indexed by the numeric value of the alignment enums, so their order must
    // follow those enums, and a new enum value needs an entry here.
    static const char *ha[] = {"Left", "Center", "Right", "Justify"};
    static const char *va[] = {"Top", "Center", "Bottom"};
    QString o = QStringLiteral("<Style ss:ID=\"s%1\"><Alignment ss:Horizontal=\"%2\" ss:Vertical=\"%3\"%4/>")
                    .arg(id)
                    .arg(QLatin1String(ha[int(s.hAlign)]), QLatin1String(va[int(s.vAlign)]), s.wrap ? QStringLiteral(" ss:WrapText=\"1\"") : QString());
    QString b;
    auto side = [&](const char *pos, float w) {
        // The width is reduced to three border weights: 0.25 gives 1, 0.5 gives 2, and 0.6 or more
        // gives 3. A width of 0 writes no border for that side.
        if (w > 0) b += QStringLiteral("<Border ss:Position=\"%1\" ss:LineStyle=\"Continuous\" ss:Weight=\"%2\"/>").arg(QLatin1String(pos)).arg(w < 0.3f ? 1 : w < 0.6f ? 2 : 3);
    };
    side("Left", s.left);
    side("Top", s.top);
    side("Right", s.right);
    side("Bottom", s.bottom);
    if (!b.isEmpty()) o += QLatin1String("<Borders>") + b + QLatin1String("</Borders>");
    // The strings go into one arg() call, which substitutes them in a single pass. With chained
    // calls, a font name containing "%2" would itself be taken for a placeholder.
    o += QStringLiteral("<Font ss:FontName=\"%1\" x:CharSet=\"204\" ss:Size=\"%2\"%3%4%5 ss:Color=\"#%6\"/>")
             .arg(xmlEscape(s.font.family), QString::number(s.font.size), s.font.bold ? QStringLiteral(" ss:Bold=\"1\"") : QString(),
                  s.font.italic ? QStringLiteral(" ss:Italic=\"1\"") : QString(), s.font.underline ? QStringLiteral(" ss:Underline=\"Single\"") : QString(),
                  hexColor(s.color));
    // An invalid colour means no fill, so the element is left out rather than written with some
    // default colour.
    if (s.fill.isValid()) o += QStringLiteral("<Interior ss:Color=\"#%1\" ss:Pattern=\"Solid\"/>").arg(hexColor(s.fill));
    if (!s.format.isEmpty()) o += QStringLiteral("<NumberFormat ss:Format=\"%1\"/>").arg(xmlEscape(s.format));
    return o + QLatin1String("</Style>\n");
}

// The serial is a count of days, with the time of day as its fraction. It is scaled to
// milliseconds, so 0.25 becomes 21600000, and rounded rather than truncated, because a fraction
// that is not exact in binary could otherwise lose a millisecond.
QString dateTimeText(double serial)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return epoch.addMSecs(qint64(std::llround(serial * 86400000.0))).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"));
}

} // namespace

// Excel 2003 XML (SpreadsheetML), as spreadsheet programs open it directly: the report's
// grid with merged ranges, typed numbers and dates, row breaks and the page set-up.
bool exportXml(const PreparedReport &r, const QString &file, QString *error)
{
    const SheetModel m = buildSheet(r);
    QString o = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                               "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                               "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                               "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\"><Title>%1</Title></DocumentProperties>\n<Styles>\n")
                    .arg(xmlEscape(r.title));
    // The loop index serves as the style id, so the styles must be written in model order for the
    // cells' c.style to find them.
    for (size_t i = 0; i < m.styles.size(); ++i) o += styleXml(int(i), m.styles[i]);
    o += QStringLiteral("</Styles>\n<Worksheet ss:Name=\"%1\">\n<Table>\n").arg(xmlEscape(m.name));
    // Columns carry no index and are therefore counted from the first one on; leaving one out
    // would shift the widths of those after it.
    for (double w : m.colWidth) o += QStringLiteral("<Column ss:AutoFitWidth=\"0\" ss:Width=\"%1\"/>\n").arg(QString::number(points(w), 'f', 2));
    // k runs through the cell list once and is not reset between rows. This relies on the cells
    // being sorted by row, then by column: a cell out of row order would stop the inner loop for
    // the rows that follow.
    size_t k = 0;
    for (int row = 0; row < int(m.rowHeight.size()); ++row) {
        // Rows are numbered from 1 in the file and from 0 in the model. The height is held to 409
        // points, about the most that Excel allows for a row.
        o += QStringLiteral("<Row ss:Index=\"%1\" ss:AutoFitHeight=\"0\" ss:Height=\"%2\">").arg(row + 1).arg(QString::number(std::min(409.0, points(m.rowHeight[size_t(row)])), 'f', 2));
        int next = 0;   // the column after the last cell written
        for (; k < m.cells.size() && m.cells[k].row == row; ++k) {
            const SheetCell &c = m.cells[k];
            // Cells covered by a merged range are not written.
            if (c.col < next) continue;
            // The explicit one-based index lets the file skip empty positions: after column 0, a
            // cell in column 4 is written with index 5 and needs no fillers between.
            o += QStringLiteral("<Cell ss:Index=\"%1\" ss:StyleID=\"s%2\"").arg(c.col + 1).arg(c.style);
            // The merge attributes count the additional columns or rows, not the whole span: a
            // colSpan of 3 is written as MergeAcross 2, and a span of 1 needs no attribute.
            if (c.colSpan > 1) o += QStringLiteral(" ss:MergeAcross=\"%1\"").arg(c.colSpan - 1);
            if (c.rowSpan > 1) o += QStringLiteral(" ss:MergeDown=\"%1\"").arg(c.rowSpan - 1);
            o += QLatin1Char('>');
            // Fifteen significant digits hide binary residue, so that 0.1 + 0.2 is written as 0.3.
            // For numbers and dates the cell's text is not used; the look comes from the style's
            // number format.
            if (c.value.kind == SheetValue::Number) o += QStringLiteral("<Data ss:Type=\"Number\">%1</Data>").arg(QString::number(c.value.number, 'g', 15));
            else if (c.value.kind == SheetValue::Date) o += QStringLiteral("<Data ss:Type=\"DateTime\">%1</Data>").arg(dateTimeText(c.value.number));
            else if (!c.text.isEmpty()) {
                // Escaping has to come before the newline replacement; the other way round, the
                // ampersand of "&#10;" would be escaped too and the cell would show the code as
                // text. A cell with empty text gets no Data element but keeps its style, and with
                // it borders and fill.
                QString t = xmlEscape(c.text);
                t.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
                o += QStringLiteral("<Data ss:Type=\"String\">%1</Data>").arg(t);
            }
            o += QLatin1String("</Cell>");
            // A cell in column 2 that spans 3 columns sets next to 5, so cells listed for columns
            // 3 and 4 of this row are passed over.
            next = c.col + c.colSpan;
        }
        o += QLatin1String("</Row>\n");
    }
    o += QLatin1String("</Table>\n<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n<PageSetup>");
    // The margins are written in inches with three decimals. The placeholders run bottom, left,
    // right, top, and the arg() calls below must keep that order.
    o += QStringLiteral("<Layout x:Orientation=\"%1\"/><Header x:Margin=\"0\"/><Footer x:Margin=\"0\"/>"
                        "<PageMargins x:Bottom=\"%2\" x:Left=\"%3\" x:Right=\"%4\" x:Top=\"%5\"/></PageSetup>\n")
             .arg(m.landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait"))
             .arg(inches(m.marginBottom), 0, 'f', 3)
             .arg(inches(m.marginLeft), 0, 'f', 3)
             .arg(inches(m.marginRight), 0, 'f', 3)
             .arg(inches(m.marginTop), 0, 'f', 3);
    // A paper code of 0 writes no Print element, which leaves the paper size unstated.
    if (m.paperCode) o += QStringLiteral("<Print><PaperSizeIndex>%1</PaperSizeIndex><ValidPrinterInfo/></Print>\n").arg(m.paperCode);
    o += QLatin1String("</WorksheetOptions>\n");
    if (!m.rowBreaks.empty()) {
        o += QLatin1String("<PageBreaks xmlns=\"urn:schemas-microsoft-com:office:excel\"><RowBreaks>");
        // A break is given by the last row of the page above it (zero-based).
        for (int b : m.rowBreaks) o += QStringLiteral("<RowBreak><Row>%1</Row></RowBreak>").arg(b - 1);
        o += QLatin1String("</RowBreaks></PageBreaks>\n");
    }
    o += QLatin1String("</Worksheet>\n</Workbook>\n");
    // The conversion to UTF-8 must agree with the encoding declared in the XML header at the top
    // of the string.
    return writeFileAtomically(file, o.toUtf8(), error);
}

} // namespace report
