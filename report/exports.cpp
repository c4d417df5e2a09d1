#include "report/exports.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <map>

namespace report {

namespace {
struct FormatInfo {
    const char *ext, *title, *filter;
};
const FormatInfo kFormats[ExportFormatCount] = {
    {"pdf", "PDF", "frxPDFExport1"},           {"html", "HTML", "frxHTMLExport1"},
    {"csv", "CSV", "frxCSVExport1"},           {"txt", "Text", "frxSimpleTextExport1"},
    {"jpg", "JPEG", "frxJPEGExport1"},         {"rtf", "RTF", "frxRTFExport1"},
    {"xlsx", "Excel (XLSX)", "frxXLSXExport1"}, {"docx", "Word (DOCX)", "frxDOCXExport1"},
    {"dbf", "DBF", "frxDBFExport1"},           {"xml", "Excel XML", "frxXMLExport1"},
    {"xls", "Excel (XLS)", "frxXLSExport1"},   {"pptx", "PowerPoint (PPTX)", "frxPPTXExport1"},
};
QString g_names[ExportFormatCount];
} // namespace

QString exportExtension(ExportFormat f) { return QString::fromLatin1(kFormats[int(f)].ext); }
QString exportTitle(ExportFormat f) { return QString::fromLatin1(kFormats[int(f)].title); }
QString exportFilterName(ExportFormat f) { return QString::fromLatin1(kFormats[int(f)].filter); }
QString exportFileName(ExportFormat f) { return g_names[int(f)]; }
void setExportFileName(ExportFormat f, const QString &name) { g_names[int(f)] = name; }

void UstImyaEksporta(const QString &name)
{
    for (ExportFormat f : {ExportFormat::CSV, ExportFormat::Text, ExportFormat::DBF, ExportFormat::XLS, ExportFormat::RTF,
                           ExportFormat::PDF, ExportFormat::JPEG, ExportFormat::HTML})
        setExportFileName(f, name);
}

bool writeFileAtomically(const QString &file, const QByteArray &bytes, QString *error)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(file, f.errorString());
        return false;
    }
    return true;
}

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

Grid buildGrid(const PreparedReport &r)
{
    Grid g;
    // Columns: distinct left edges (0.5 mm tolerance) of the memos that hold text.
    std::vector<double> lefts;
    for (const PreparedPage &p : r.pages)
        for (const PreparedItem &i : p.items)
            if (i.kind == ObjectKind::Memo && !i.text.isEmpty()) lefts.push_back(i.rect.left());
    std::sort(lefts.begin(), lefts.end());
    for (double l : lefts)
        if (g.colLeft.empty() || l - g.colLeft.back() > 0.5) g.colLeft.push_back(l);
    auto colOf = [&](double l) {
        auto it = std::upper_bound(g.colLeft.begin(), g.colLeft.end(), l + 0.5);
        return int(it - g.colLeft.begin()) - 1;
    };
    g.colWidth.assign(g.colLeft.size(), 10.0);
    for (size_t c = 0; c + 1 < g.colLeft.size(); ++c) g.colWidth[c] = g.colLeft[c + 1] - g.colLeft[c];
    for (const PreparedPage &p : r.pages) {
        g.pageStartRow.push_back(int(g.rows.size()));
        std::vector<const PreparedItem *> memos;
        for (const PreparedItem &i : p.items)
            if (i.kind == ObjectKind::Memo && !i.text.isEmpty()) memos.push_back(&i);
        std::stable_sort(memos.begin(), memos.end(), [](auto a, auto b) { return a->rect.top() < b->rect.top(); });
        double rowTop = -1e9;
        for (const PreparedItem *m : memos) {
            if (m->rect.top() - rowTop > 0.5) {
                g.rows.emplace_back(g.colLeft.size());
                rowTop = m->rect.top();
            }
            int c = std::max(0, colOf(m->rect.left()));
            GridCell &cell = g.rows.back()[c];
            if (!cell.text.isEmpty()) cell.text += QLatin1Char(' ');
            cell.text += m->text;
            cell.bold = m->font.bold;
            cell.align = m->hAlign;
            if (c + 1 == int(g.colLeft.size())) g.colWidth[c] = std::max(g.colWidth[c], m->rect.width());
        }
    }
    return g;
}

bool exportPrepared(const PreparedReport &r, ExportFormat f, const QString &fileName, QString *error, QStringList *written)
{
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
    case ExportFormat::JPEG: return exportJpeg(r, fileName, error, written);
    case ExportFormat::RTF: ok = exportRtf(r, fileName, error); break;
    case ExportFormat::XLSX: ok = exportXlsx(r, fileName, error); break;
    case ExportFormat::DOCX: ok = exportDocx(r, fileName, error); break;
    case ExportFormat::DBF: ok = exportDbf(r, fileName, error); break;
    case ExportFormat::XML: ok = exportXml(r, fileName, error); break;
    case ExportFormat::XLS: ok = exportXls(r, fileName, error); break;
    case ExportFormat::PPTX: ok = exportPptx(r, fileName, error); break;
    }
    if (ok && written) written->append(fileName);
    return ok;
}

} // namespace report
