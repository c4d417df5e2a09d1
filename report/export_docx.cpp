/*
 * Builds a Word document in memory from a prepared report and writes it out as one zip package.
 * Each page gets a layout grid first, and both the table and the section's margins are worked out
 * from that same grid, which puts the cells where the objects stood. The helpers return pieces of
 * XML text that are appended to one body string. Lengths start as millimetres and end as twips,
 * eighths of a point or half-points, depending on the attribute.
 */
#include "report/exports.h"
#include "report/layout_grid.h"
#include "report/office_parts.h"
#include "report/render.h"
#include "report/zip_writer.h"

namespace report {

namespace {

// The sides follow the order the schema asks for: top, left, bottom, right. A width of zero or
// less becomes an explicit nil.
QString borders(const CellEdges &e)
{
    auto side = [](const char *n, float w) {
        if (w <= 0) return QStringLiteral("<w:%1 w:val=\"nil\"/>").arg(QLatin1String(n));
        // Border sizes are in eighths of a point: 0.5 mm is 1.417 pt, times 8 gives 11.3, written
        // as 11. The clamp raises a hairline of 0.05 mm, which rounds to 1, to the minimum of 2.
        return QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"%2\" w:space=\"0\" w:color=\"000000\"/>")
            .arg(QLatin1String(n))
            .arg(std::clamp(int(std::lround(w * 72 / 25.4 * 8)), 2, 96));
    };
    return QLatin1String("<w:tcBorders>") + side("top", e.top) + side("left", e.left) + side("bottom", e.bottom) + side("right", e.right)
        + QLatin1String("</w:tcBorders>");
}

QString runProps(const PreparedItem &i)
{
    QString p = QStringLiteral("<w:rPr><w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\"/>").arg(xmlEscape(i.font.family));
    if (i.font.bold) p += QLatin1String("<w:b/><w:bCs/>");
    if (i.font.italic) p += QLatin1String("<w:i/><w:iCs/>");
    if (i.font.underline) p += QLatin1String("<w:u w:val=\"single\"/>");
    // Black and invalid colours are left out, so the text keeps Word's automatic colour.
    if (i.color.isValid() && i.color != QColor(Qt::black)) p += QStringLiteral("<w:color w:val=\"%1\"/>").arg(hexColor(i.color));
    // w:sz counts half-points: 10.5 pt becomes 21, and the floor of 2 is 1 pt.
    int hp = std::max(2, int(std::lround(i.font.size * 2)));
    p += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/></w:rPr>").arg(hp);
    return p;
}

// The paragraphs of a cell: one per line of the memo's text.
QString paragraphs(const GridBlock *b)
{
    // Indexed by the numeric value of hAlign, so the order must match that enum.
    static const char *jc[] = {"left", "center", "right", "both"};
    const QString ppr = QStringLiteral("<w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/><w:jc w:val=\"%1\"/></w:pPr>")
                            .arg(QLatin1String(jc[b ? int(b->item->hAlign) : 0]));
    // A table cell must hold at least one paragraph, even with no block or no text.
    if (!b || b->text.isEmpty()) return QLatin1String("<w:p>") + ppr + QLatin1String("</w:p>");
    QString o;
    const QString rpr = runProps(*b->item);
    for (const QString &line : b->text.split(QLatin1Char('\n'))) {
        o += QLatin1String("<w:p>") + ppr;
        // Both values go in with one arg call, so a %1 typed in the text is not taken for a
        // placeholder. xml:space keeps leading and trailing spaces.
        if (!line.isEmpty()) o += QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>").arg(rpr, xmlEscape(line));
        o += QLatin1String("</w:p>");
    }
    return o;
}

// Page size and margins around the page's table; the bottom leaves room for the small
// paragraph that must follow a table, so that it never makes a page of its own.
QString sectionProps(const PreparedPage &pg, const LayoutGrid &g)
{
    // The margins are the gaps between the page's edges and the outermost grid edges. An empty
    // grid has no first or last element to read, so the page's own margins serve there.
    double left = g.cols() ? g.colLeft.front() : pg.marginLeft;
    double right = g.cols() ? pg.width - (g.colLeft.back() + g.colWidth.back()) : pg.marginRight;
    double top = g.rows() ? g.rowTop.front() : pg.marginTop;
    double bottom = g.rows() ? pg.height - (g.rowTop.back() + g.rowHeight.back()) : pg.marginBottom;
    // On a 297 mm page whose last row ends at 280 mm, the gap of 17 mm becomes a margin of 15.5
    // mm.
    bottom = std::max(0.0, bottom - 1.5);
    // Width and height are written as the page has them; the landscape attribute swaps nothing.
    return QStringLiteral("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"%3/><w:pgMar w:top=\"%4\" w:right=\"%5\" w:bottom=\"%6\" w:left=\"%7\" "
                          "w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr>")
        .arg(twips(pg.width))
        .arg(twips(pg.height))
        .arg(pg.landscape ? QStringLiteral(" w:orient=\"landscape\"") : QString())
        .arg(twips(std::max(0.0, top)))
        .arg(twips(std::max(0.0, right)))
        .arg(twips(bottom))
        .arg(twips(std::max(0.0, left)));
}

QString pageTable(const LayoutGrid &g)
{
    if (g.rows() == 0 || g.cols() == 0) return {};
    // Column widths from rounded edges, so that they add up exactly.
    std::vector<int> x{0};
    double acc = 0;
    // Three columns of 10.2 mm (578.27 twips) have their edges at 578, 1157 and 1735 when rounded
    // to the nearest twip, so the widths are 578, 579 and 578. Rounding each width alone would
    // lose a twip.
    for (double w : g.colWidth) x.push_back(twips(acc += w));
    QString t = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"%1\" w:type=\"dxa\"/><w:tblInd w:w=\"0\" w:type=\"dxa\"/>"
                               "<w:tblBorders><w:top w:val=\"nil\"/><w:left w:val=\"nil\"/><w:bottom w:val=\"nil\"/><w:right w:val=\"nil\"/>"
                               "<w:insideH w:val=\"nil\"/><w:insideV w:val=\"nil\"/></w:tblBorders><w:tblLayout w:type=\"fixed\"/>"
                               "<w:tblCellMar><w:top w:w=\"%2\" w:type=\"dxa\"/><w:left w:w=\"%3\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
                               "<w:right w:w=\"%3\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>")
                    .arg(x.back())
                    .arg(twips(MemoPadY))
                    .arg(twips(MemoPadX));
    for (size_t c = 0; c + 1 < x.size(); ++c) t += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(x[c + 1] - x[c]);
    t += QLatin1String("</w:tblGrid>");
    static const char *va[] = {"top", "center", "bottom"};
    for (int r = 0; r < g.rows(); ++r) {
        // The exact height stops long text from stretching the row and pushing down what follows.
        // It is taken between rounded edges like the widths, with at least one twip for a row that
        // rounds to nothing.
        t += QStringLiteral("<w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"%1\" w:hRule=\"exact\"/></w:trPr>")
                 .arg(std::max(1, twips(g.rowTop[size_t(r)] + g.rowHeight[size_t(r)]) - twips(g.rowTop[size_t(r)])));
        for (const RowCell &c : rowCells(g, r)) {
            // The schema fixes the order of the tcPr children: tcW, gridSpan, vMerge, tcBorders,
            // shd, noWrap, vAlign. The width is taken between edges: col 2 with colSpan 3 gives
            // x[5] - x[2].
            t += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(x[size_t(c.col + c.colSpan)] - x[size_t(c.col)]);
            if (c.colSpan > 1) t += QStringLiteral("<w:gridSpan w:val=\"%1\"/>").arg(c.colSpan);
            const PreparedItem *it = c.block ? c.block->item : nullptr;
            // A block over several rows opens with restart; its cells in the rows below carry a
            // bare vMerge to continue it.
            if (c.block && c.block->rowSpan > 1)
                t += c.first ? QStringLiteral("<w:vMerge w:val=\"restart\"/>") : QStringLiteral("<w:vMerge/>");
            t += borders(c.edges);
            if (it && it->fill.isValid()) t += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>").arg(hexColor(it->fill));
            if (it && !it->wordWrap) t += QLatin1String("<w:noWrap/>");
            if (it) t += QStringLiteral("<w:vAlign w:val=\"%1\"/>").arg(QLatin1String(va[int(it->vAlign)]));
            // Only the first cell of a block carries the text. Continued cells get an empty
            // paragraph, but keep their borders and fill.
            t += QLatin1String("</w:tcPr>") + paragraphs(c.first ? c.block : nullptr) + QLatin1String("</w:tc>");
        }
        t += QLatin1String("</w:tr>");
    }
    return t + QLatin1String("</w:tbl>");
}

} // namespace

// Each page as a section holding one table laid on the page's grid: rows and columns at
// the objects' edges with their exact heights and widths, merged cells for objects over
// several of them, frames and lines as cell borders, the report's fonts.
bool exportDocx(const PreparedReport &r, const QString &file, QString *error)
{
    ZipWriter z;
    z.add(QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
          "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
          "</Types>");
    z.add(QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
          "</Relationships>");
    z.add(QStringLiteral("word/_rels/document.xml.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
          "</Relationships>");
    // Small defaults: an empty paragraph must not make a row or a page taller.
    z.add(QStringLiteral("word/styles.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults><w:rPrDefault><w:rPr>"
          "<w:rFonts w:ascii=\"DejaVu Sans\" w:hAnsi=\"DejaVu Sans\" w:cs=\"DejaVu Sans\"/><w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/><w:lang w:val=\"ru-RU\"/>"
          "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
          "</w:docDefaults></w:styles>");
    z.add(QStringLiteral("docProps/core.xml"), corePropsXml(r.title));
    QString d = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
    // The w:pPr is left open, so that the loop can put a sectPr inside before closing it. A line
    // of 20 twips is 1 pt, about 0.35 mm, which fits in the 1.5 mm that sectionProps frees.
    const QString tail = QStringLiteral("<w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>");
    for (size_t pi = 0; pi < r.pages.size(); ++pi) {
        const LayoutGrid g = buildLayoutGrid(r, GridOptions{}, int(pi));
        d += pageTable(g);
        const QString sect = sectionProps(r.pages[pi], g);
        // A section's properties sit in its last paragraph, except for the final section, where
        // they stand directly at the end of the body. With three pages, two sectPr are in
        // paragraphs and the third closes the body.
        if (pi + 1 < r.pages.size()) d += QLatin1String("<w:p>") + tail + sect + QLatin1String("</w:pPr></w:p>");
        else d += QLatin1String("<w:p>") + tail + QLatin1String("</w:pPr></w:p>") + sect;
    }
    d += QLatin1String("</w:body></w:document>");
    z.add(QStringLiteral("word/document.xml"), d.toUtf8());
    return writeFileAtomically(file, z.finish(), error);
}

} // namespace report
