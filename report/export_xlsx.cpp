/*
 * Writes a prepared report as an Office Open XML workbook with one sheet, put together as strings
 * and packed into a ZIP. exportXlsx gets the grid from buildSheet, and stylesXml and sheetXml each
 * turn the same model into one part. The two meet through positions: a cell's style number is the
 * place of its xf in the style part, so both have to follow the order of m.styles. The remaining
 * parts are short fixed texts that tie the package together by part names and relationship ids.
 * The file is written once the whole archive is ready.
 */
#include "report/exports.h"
#include "report/sheet_model.h"
#include "report/zip_writer.h"

#include <QDateTime>

namespace report {

namespace {

// The XML declaration has to be the very first thing in a part, so each string built here starts
// with it.
const char *kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Builds the border element of a style; the text also serves as the key by which stylesXml finds
// equal borders. The schema fixes the order of the sides: left, right, top, bottom, diagonal.
QString borderXml(const SheetStyle &s)
{
    auto side = [](const char *n, float w) {
        // A side without a line still gets its empty element.
        if (w <= 0) return QStringLiteral("<%1/>").arg(QLatin1String(n));
        // Same limits as lineStyle in the XLS export: 0.2 is thin, 0.3 already medium, 0.6 thick.
        const char *st = w < 0.3f ? "thin" : w < 0.6f ? "medium" : "thick";
        return QStringLiteral("<%1 style=\"%2\"><color rgb=\"FF000000\"/></%1>").arg(QLatin1String(n), QLatin1String(st));
    };
    return QLatin1String("<border>") + side("left", s.left) + side("right", s.right) + side("top", s.top) + side("bottom", s.bottom)
        + QLatin1String("<diagonal/></border>");
}

// Like borderXml, gives equal text for equal looks, so that styles differing just in fill or
// alignment share one font. The FF before the colour is full opacity.
QString fontXml(const SheetStyle &s)
{
    QString f = QLatin1String("<font>");
    if (s.font.bold) f += QLatin1String("<b/>");
    if (s.font.italic) f += QLatin1String("<i/>");
    if (s.font.underline) f += QLatin1String("<u/>");
    f += QStringLiteral("<sz val=\"%1\"/><color rgb=\"FF%2\"/><name val=\"%3\"/><charset val=\"204\"/></font>")
             .arg(QString::number(s.font.size), hexColor(s.color), xmlEscape(s.font.family));
    return f;
}

// Walks the styles once, collecting distinct fonts, fills and borders and writing an xf that
// refers to them by position. The lists are complete only after that loop, so they are put into
// the output behind it. One xf is written per style, repeats included, to keep the numbering of
// m.styles.
QByteArray stylesXml(const SheetModel &m, const QStringList &formats)
{
    // Fonts, fills and borders as lists of their own; each style picks one of each.
    QStringList fonts, fills{QStringLiteral("<fill><patternFill patternType=\"none\"/></fill>"),
                             QStringLiteral("<fill><patternFill patternType=\"gray125\"/></fill>")},
        borders;
    // Returns the position of x, appending it when new. Entries are not moved or removed, so
    // positions already handed out stay valid.
    auto indexOf = [](QStringList &l, const QString &x) {
        int i = int(l.indexOf(x));
        if (i < 0) {
            l << x;
            i = int(l.size()) - 1;
        }
        return i;
    };
    // Both tables are indexed by the numeric value of the alignment enums and have to follow their
    // order.
    static const char *ha[] = {"left", "center", "right", "justify"};
    static const char *va[] = {"top", "center", "bottom"};
    QString xfs;
    for (const SheetStyle &s : m.styles) {
        int font = indexOf(fonts, fontXml(s));
        // Excel reserves the first two fills, none and gray125, which is why the list starts with
        // them. The first colour of the report thus gets fillId 2, and a style without a fill uses
        // 0.
        int fill = s.fill.isValid() ? indexOf(fills, QStringLiteral("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF%1\"/></patternFill></fill>").arg(hexColor(s.fill))) : 0;
        int border = indexOf(borders, borderXml(s));
        // Ids below 164 belong to built-in formats, 0 being the general one. The third entry of
        // formats is 166, here and in the numFmts list below.
        int fmt = s.format.isEmpty() ? 0 : 164 + int(formats.indexOf(s.format));
        xfs += QStringLiteral("<xf numFmtId=\"%1\" fontId=\"%2\" fillId=\"%3\" borderId=\"%4\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" "
                              "applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"%5\" vertical=\"%6\"%7/></xf>")
                   .arg(fmt)
                   .arg(font)
                   .arg(fill)
                   .arg(border)
                   .arg(QLatin1String(ha[int(s.hAlign)]), QLatin1String(va[int(s.vAlign)]), s.wrap ? QStringLiteral(" wrapText=\"1\"") : QString());
    }
    QString o = QLatin1String(kHead) + QStringLiteral("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    // Left out when there are no own formats, as the element may not be empty.
    if (!formats.isEmpty()) {
        o += QStringLiteral("<numFmts count=\"%1\">").arg(formats.size());
        for (int i = 0; i < formats.size(); ++i) o += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(164 + i).arg(xmlEscape(formats[i]));
        o += QLatin1String("</numFmts>");
    }
    o += QStringLiteral("<fonts count=\"%1\">%2</fonts>").arg(fonts.size()).arg(fonts.join(QString()));
    o += QStringLiteral("<fills count=\"%1\">%2</fills>").arg(fills.size()).arg(fills.join(QString()));
    o += QStringLiteral("<borders count=\"%1\">%2</borders>").arg(borders.size()).arg(borders.join(QString()));
    // The one base style that xfId="0" in the xfs above and the Normal cell style both point to.
    o += QStringLiteral("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>");
    o += QStringLiteral("<cellXfs count=\"%1\">%2</cellXfs>").arg(m.styles.size()).arg(xfs);
    o += QLatin1String("<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>");
    return o.toUtf8();
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as 0.3.
// QString::number writes a decimal point whatever the locale, as XML needs.
QString num(double v) { return QString::number(v, 'g', 15); }

// Appends the elements in the order the schema demands: cols, sheetData, mergeCells, pageMargins,
// pageSetup, rowBreaks. Excel reports a damaged file when they are out of order, so a new element
// has to go into its proper place.
QByteArray sheetXml(const SheetModel &m)
{
    QString s = QLatin1String(kHead)
        + QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                         "<sheetPr><pageSetUpPr fitToPage=\"0\"/></sheetPr>");
    if (!m.colWidth.empty()) {
        s += QLatin1String("<cols>");
        // A column 25.4 mm wide is 96 pixels, or 96 / 7 = 13.714 characters. Column numbers in the
        // file start at 1, hence c + 1.
        for (size_t c = 0; c < m.colWidth.size(); ++c)
            // Width in characters of the default font: 7 pixels at 96 dpi.
            s += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                     .arg(c + 1)
                     .arg(QString::number(std::max(0.1, m.colWidth[c] / 25.4 * 96 / 7), 'f', 3));
        s += QLatin1String("</cols>");
    }
    s += QLatin1String("<sheetData>");
    // Filled while the cells are written, because mergeCells may come only after sheetData.
    QStringList merges;
    // Moves through the cells once over all rows. The inner loop stops at the first cell of
    // another row, so m.cells has to be ordered by row; a cell out of place would hold back those
    // behind it.
    size_t k = 0;
    for (int r = 0; r < int(m.rowHeight.size()); ++r) {
        // Row heights are in points, and 409 is the most Excel accepts.
        s += QStringLiteral("<row r=\"%1\" ht=\"%2\" customHeight=\"1\">").arg(r + 1).arg(QString::number(std::min(409.0, points(m.rowHeight[size_t(r)])), 'f', 2));
        for (; k < m.cells.size() && m.cells[k].row == r; ++k) {
            const SheetCell &c = m.cells[k];
            const QString ref = columnLetters(c.col) + QString::number(r + 1);
            // Rows here count from 0 and in references from 1, so r + rowSpan is already the last
            // row: a cell at row 4, column 1 with spans of 2 rows and 3 columns gives B5:D6.
            if (c.rowSpan > 1 || c.colSpan > 1) merges << ref + QLatin1Char(':') + columnLetters(c.col + c.colSpan - 1) + QString::number(r + c.rowSpan);
            // Numbers and dates are stored by value and shown through the style's format. Texts
            // stand in the cell itself, so no shared string part is needed; the text is filled in
            // by the last arg(), so a "%1" inside it is not taken for a placeholder. An empty cell
            // is still written, for its borders and fill.
            if (c.value.kind != SheetValue::Text)
                s += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>").arg(ref).arg(c.style).arg(num(c.value.number));
            else if (!c.text.isEmpty())
                s += QStringLiteral("<c r=\"%1\" s=\"%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>").arg(ref).arg(c.style).arg(xmlEscape(c.text));
            else
                s += QStringLiteral("<c r=\"%1\" s=\"%2\"/>").arg(ref).arg(c.style);
        }
        s += QLatin1String("</row>");
    }
    s += QLatin1String("</sheetData>");
    // An empty mergeCells element is invalid, so it appears only when there is something to merge.
    if (!merges.isEmpty()) {
        s += QStringLiteral("<mergeCells count=\"%1\">").arg(merges.size());
        for (const QString &mr : merges) s += QStringLiteral("<mergeCell ref=\"%1\"/>").arg(mr);
        s += QLatin1String("</mergeCells>");
    }
    s += QStringLiteral("<pageMargins left=\"%1\" right=\"%2\" top=\"%3\" bottom=\"%4\" header=\"0\" footer=\"0\"/>")
             .arg(num(inches(m.marginLeft)), num(inches(m.marginRight)), num(inches(m.marginTop)), num(inches(m.marginBottom)));
    // Without a paper code the attribute is left out and the choice of paper is up to the reader.
    s += QStringLiteral("<pageSetup%1 orientation=\"%2\"/>")
             .arg(m.paperCode ? QStringLiteral(" paperSize=\"%1\"").arg(m.paperCode) : QString(), m.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    if (!m.rowBreaks.empty()) {
        // Both counts are the same because all the breaks written are manual ones. 16383 is the
        // last column of an XLSX sheet, counted from 0, so a break runs across the full width.
        s += QStringLiteral("<rowBreaks count=\"%1\" manualBreakCount=\"%1\">").arg(m.rowBreaks.size());
        for (int b : m.rowBreaks) s += QStringLiteral("<brk id=\"%1\" max=\"16383\" man=\"1\"/>").arg(b);
        s += QLatin1String("</rowBreaks>");
    }
    s += QLatin1String("</worksheet>");
    return s.toUtf8();
}

} // namespace

bool exportXlsx(const PreparedReport &r, const QString &file, QString *error)
{
    const SheetModel m = buildSheet(r);
    // Taken once and handed to stylesXml, where the format ids and the numFmts list both come from
    // this one order.
    const QStringList formats = m.formats();
    ZipWriter z;
    // Names the type of each part. A part added to the archive needs an entry here, unless the
    // defaults for rels and xml describe it correctly.
    z.add(QStringLiteral("[Content_Types].xml"),
          QByteArray(kHead) + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
          "</Types>");
    // The entry point of the package: readers find the workbook and the properties through these
    // targets, which have to match the part names used below.
    z.add(QStringLiteral("_rels/.rels"),
          QByteArray(kHead) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
          "</Relationships>");
    z.add(QStringLiteral("docProps/core.xml"), corePropsXml(r.title));
    // The sheet's r:id is looked up in workbook.xml.rels, where rId1 leads to sheet1.xml; change
    // the two together. The styles are found there by relationship type, so the workbook does not
    // mention rId2.
    z.add(QStringLiteral("xl/workbook.xml"),
          (QLatin1String(kHead)
           + QStringLiteral("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"%1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
                 .arg(xmlEscape(m.name)))
              .toUtf8());
    z.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
          QByteArray(kHead) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
          "</Relationships>");
    z.add(QStringLiteral("xl/styles.xml"), stylesXml(m, formats));
    z.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(m));
    // Nothing reaches the disk before this point, and the result of the write is the result of the
    // export.
    return writeFileAtomically(file, z.finish(), error);
}

} // namespace report
