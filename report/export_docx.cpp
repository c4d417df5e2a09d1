#include "report/exports.h"
#include "report/zip_writer.h"

namespace report {

namespace {
QString runs(const GridCell &c)
{
    // Line breaks inside a cell become <w:br/>.
    QString o;
    const QStringList lines = c.text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        o += QLatin1String("<w:r>");
        if (c.bold) o += QLatin1String("<w:rPr><w:b/></w:rPr>");
        if (i > 0) o += QLatin1String("<w:br/>");
        o += QStringLiteral("<w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(xmlEscape(lines[i]));
    }
    return o;
}
int twips(double mm) { return int(mm * 1440 / 25.4 + 0.5); }
} // namespace

// The report as tables, one per page, with the page's size; columns follow the grid.
bool exportDocx(const PreparedReport &r, const QString &file, QString *error)
{
    Grid g = buildGrid(r);
    ZipWriter z;
    z.add(QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "</Types>");
    z.add(QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
          "</Relationships>");
    const PreparedPage &p0 = r.pages.front();
    double margin = 10;
    double avail = std::max(20.0, p0.width - 2 * margin);
    QString grid;
    double sum = 0;
    for (double w : g.colWidth) sum += w;
    double k = sum > avail ? avail / sum : 1.0;
    for (double w : g.colWidth) grid += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(twips(w * k));
    QString d = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
    for (size_t pi = 0; pi < g.pageStartRow.size(); ++pi) {
        int from = g.pageStartRow[pi];
        int to = pi + 1 < g.pageStartRow.size() ? g.pageStartRow[pi + 1] : int(g.rows.size());
        if (pi > 0) d += QLatin1String("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
        if (from < to && !g.colWidth.empty()) {
            d += QLatin1String("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>") + grid
                + QLatin1String("</w:tblGrid>");
            for (int ri = from; ri < to; ++ri) {
                d += QLatin1String("<w:tr>");
                for (size_t c = 0; c < g.rows[ri].size(); ++c) {
                    static const char *jc[] = {"left", "center", "right", "both"};
                    d += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr><w:jc w:val=\"%2\"/></w:pPr>%3</w:p></w:tc>")
                             .arg(twips(g.colWidth[c] * k))
                             .arg(QLatin1String(jc[int(g.rows[ri][c].align)]))
                             .arg(runs(g.rows[ri][c]));
                }
                d += QLatin1String("</w:tr>");
            }
            d += QLatin1String("</w:tbl>");
        }
        d += QLatin1String("<w:p/>");
    }
    d += QStringLiteral("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"%3/><w:pgMar w:top=\"%4\" w:right=\"%4\" w:bottom=\"%4\" w:left=\"%4\" "
                        "w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
             .arg(twips(p0.width))
             .arg(twips(p0.height))
             .arg(p0.landscape ? QStringLiteral(" w:orient=\"landscape\"") : QString())
             .arg(twips(margin));
    z.add(QStringLiteral("word/document.xml"), d.toUtf8());
    return writeFileAtomically(file, z.finish(), error);
}

} // namespace report
