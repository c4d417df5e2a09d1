#include "report/exports.h"
#include "report/zip_writer.h"

namespace report {

QString columnLetters(int c)
{
    QString s;
    ++c;
    while (c > 0) {
        int m = (c - 1) % 26;
        s.prepend(QChar('A' + m));
        c = (c - 1) / 26;
    }
    return s;
}

bool exportXlsx(const PreparedReport &r, const QString &file, QString *error)
{
    Grid g = buildGrid(r);
    ZipWriter z;
    z.add(QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "</Types>");
    z.add(QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
          "</Relationships>");
    z.add(QStringLiteral("xl/workbook.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<sheets><sheet name=\"Report\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    z.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
          "</Relationships>");
    z.add(QStringLiteral("xl/styles.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"DejaVu Sans\"/></font>"
          "<font><b/><sz val=\"10\"/><name val=\"DejaVu Sans\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
          "<cellXfs count=\"2\">"
          "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
          "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
          "</cellXfs>"
          "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
          "</styleSheet>");
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    if (!g.colLeft.empty()) {
        s += QLatin1String("<cols>");
        for (size_t c = 0; c < g.colLeft.size(); ++c)
            s += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                     .arg(c + 1)
                     .arg(QString::number(std::max(2.0, g.colWidth[c] / 1.9), 'f', 2));
        s += QLatin1String("</cols>");
    }
    s += QLatin1String("<sheetData>");
    for (size_t ri = 0; ri < g.rows.size(); ++ri) {
        s += QStringLiteral("<row r=\"%1\">").arg(ri + 1);
        for (size_t c = 0; c < g.rows[ri].size(); ++c) {
            const GridCell &cell = g.rows[ri][c];
            if (cell.text.isEmpty()) continue;
            s += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"%3><is><t xml:space=\"preserve\">%4</t></is></c>")
                     .arg(columnLetters(int(c)))
                     .arg(ri + 1)
                     .arg(cell.bold ? QStringLiteral(" s=\"1\"") : QString())
                     .arg(xmlEscape(cell.text));
        }
        s += QLatin1String("</row>");
    }
    s += QLatin1String("</sheetData>");
    if (g.pageStartRow.size() > 1) {
        s += QStringLiteral("<rowBreaks count=\"%1\" manualBreakCount=\"%1\">").arg(g.pageStartRow.size() - 1);
        for (size_t i = 1; i < g.pageStartRow.size(); ++i)
            s += QStringLiteral("<brk id=\"%1\" max=\"16383\" man=\"1\"/>").arg(g.pageStartRow[i]);
        s += QLatin1String("</rowBreaks>");
    }
    s += QLatin1String("</worksheet>");
    z.add(QStringLiteral("xl/worksheets/sheet1.xml"), s.toUtf8());
    return writeFileAtomically(file, z.finish(), error);
}

} // namespace report
