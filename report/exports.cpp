/*
 * Holds what the export writers have in common: the table of formats, the default file names, the
 * choice of a writer, and helpers for saving files and escaping XML. exportPrepared checks that
 * there are pages and hands the report to the writer of the requested format. The default names
 * and the pending name are kept in variables shared by the whole process: UstImyaEksporta fills
 * both, and takePendingExportName empties only the pending one.
 */
#include "report/exports.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace report {

namespace {
struct FormatInfo {
    const char *ext, *title, *filter;
};
// Indexed by int(ExportFormat), so the entries must stand in the order of that enum, read left to
// right and line by line. The array size is fixed by ExportFormatCount: an entry too many does not
// compile, but a missing one leaves null strings at the end.
const FormatInfo kFormats[ExportFormatCount] = {
    {"pdf", "PDF", "frxPDFExport1"},           {"html", "HTML", "frxHTMLExport1"},
    {"csv", "CSV", "frxCSVExport1"},           {"txt", "Text", "frxSimpleTextExport1"},
    {"jpg", "JPEG", "frxJPEGExport1"},         {"rtf", "RTF", "frxRTFExport1"},
    {"xlsx", "Excel (XLSX)", "frxXLSXExport1"}, {"docx", "Word (DOCX)", "frxDOCXExport1"},
    {"dbf", "DBF", "frxDBFExport1"},           {"xml", "Excel XML", "frxXMLExport1"},
    {"xls", "Excel (XLS)", "frxXLSExport1"},   {"pptx", "PowerPoint (PPTX)", "frxPPTXExport1"},
};
QString g_names[ExportFormatCount];
// Kept apart from g_names because it is used up by one reading, while the names per format stay
// until they are set again.
QString g_pending;
} // namespace

QString exportExtension(ExportFormat f) { return QString::fromLatin1(kFormats[int(f)].ext); }
QString exportTitle(ExportFormat f) { return QString::fromLatin1(kFormats[int(f)].title); }
QString exportFilterName(ExportFormat f) { return QString::fromLatin1(kFormats[int(f)].filter); }
QString exportFileName(ExportFormat f) { return g_names[int(f)]; }
void setExportFileName(ExportFormat f, const QString &name) { g_names[int(f)] = name; }

void UstImyaEksporta(const QString &name)
{
    // All twelve: a user who picks another format expects the same name.
    for (int f = 0; f < ExportFormatCount; ++f) setExportFileName(ExportFormat(f), name);
    g_pending = name;
}

// Reading also clears: a second call without a new UstImyaEksporta in between returns an empty
// string.
QString takePendingExportName() { return std::exchange(g_pending, QString()); }

QString proposedFileName(const PreparedReport &r)
{
    // simplified() trims the ends and folds inner white space, so "  Sales   May " becomes "Sales
    // May" and a name made only of spaces counts as empty and falls through to the title. The last
    // choice, r.name, is taken as it is and may leave the result empty.
    QString n = r.exportName.simplified();
    if (n.isEmpty()) n = r.title.simplified();
    if (n.isEmpty()) n = r.name;
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    // Each refused character is replaced one for one, so "a/b:c" becomes "a_b_c" and the length
    // does not change.
    for (QChar &c : n)
        if (bad.contains(c) || c.unicode() < 0x20) c = QLatin1Char('_');
    // The limit counts UTF-16 units and does not include the extension, which the caller adds.
    return n.left(200);
}

bool writeFileAtomically(const QString &file, const QByteArray &bytes, QString *error)
{
    QSaveFile f(file);
    // The order matters: the target is replaced only by commit(), which is reached after a full
    // write. When an earlier step fails, QSaveFile drops its temporary file and an existing target
    // keeps its contents.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(file, f.errorString());
        return false;
    }
    return true;
}

// Fits element text and attributes in double quotes; the apostrophe is not escaped, so attributes
// in single quotes must not use it. Apply it once per text, as a second pass would turn "&amp;"
// into "&amp;amp;". A carriage return becomes a space, while newline and tab are kept.
QString xmlEscape(const QString &s)
{
    QString o;
    o.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': o += QLatin1String("&amp;"); break;
        case '<': o += QLatin1String("&lt;"); break;
        case '>': o += QLatin1String("&gt;"); break;
        case '"': o += QLatin1String("&quot;"); break;
        default:
            // Control characters are not allowed in XML 1.0.
            if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) o += QLatin1Char(' ');
            else o += c;
        }
    }
    return o;
}

bool exportPrepared(const PreparedReport &r, ExportFormat f, const QString &fileName, QString *error, QStringList *written,
                    QStringList *notes)
{
    // Tested before a writer is called, so a report without pages creates no file.
    if (r.pages.empty()) {
        if (error) *error = QStringLiteral("the report has no pages");
        return false;
    }
    bool ok = false;
    switch (f) {
    case ExportFormat::PDF: ok = exportPdf(r, fileName, error); break;
    case ExportFormat::HTML: ok = exportHtml(r, fileName, error); break;
    case ExportFormat::CSV: ok = exportCsv(r, fileName, error); break;
    case ExportFormat::Text: ok = exportText(r, fileName, error); break;
    // Returns directly because this writer fills the written list itself; passing through the
    // common end would add fileName a second time.
    case ExportFormat::JPEG: return exportJpeg(r, fileName, error, written);
    case ExportFormat::RTF: ok = exportRtf(r, fileName, error); break;
    case ExportFormat::XLSX: ok = exportXlsx(r, fileName, error); break;
    case ExportFormat::DOCX: ok = exportDocx(r, fileName, error); break;
    // The only writer that receives notes; for the other formats the list stays as the caller gave
    // it.
    case ExportFormat::DBF: ok = exportDbf(r, fileName, error, notes); break;
    case ExportFormat::XML: ok = exportXml(r, fileName, error); break;
    case ExportFormat::XLS: ok = exportXls(r, fileName, error); break;
    case ExportFormat::PPTX: ok = exportPptx(r, fileName, error); break;
    }
    // The list is touched only on success, so it does not name a file whose export failed.
    if (ok && written) written->append(fileName);
    return ok;
}

} // namespace report
