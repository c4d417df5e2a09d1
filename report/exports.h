#pragma once
// Exports of a prepared report, one writer per file format (export_*.cpp), and the
// default file names of the export filters.
#include "report/prepared.h"

#include <QStringList>

namespace report {

enum class ExportFormat { PDF, HTML, CSV, Text, JPEG, RTF, XLSX, DOCX, DBF, XML, XLS, PPTX };
constexpr int ExportFormatCount = 12;

QString exportExtension(ExportFormat f);    // "pdf", "html", ...
QString exportTitle(ExportFormat f);        // for menus and file filters
QString exportFilterName(ExportFormat f);   // the component's name: "frxPDFExport1" ...

// Default file names (without extension) of the filters; empty: the report's name.
QString exportFileName(ExportFormat f);
void setExportFileName(ExportFormat f, const QString &name);
// Names the CSV, text, DBF, XLS, RTF, PDF, JPEG and HTML exports; the DOCX, XLSX,
// PPTX and XML exports keep their own names.
void UstImyaEksporta(const QString &name);

// Writes the report in the format; JPEG writes a file per page (fileName for the first,
// then name_2.jpg ...). written receives every file made. Files are replaced whole.
bool exportPrepared(const PreparedReport &r, ExportFormat f, const QString &fileName, QString *error,
                    QStringList *written = nullptr);

bool exportPdf(const PreparedReport &r, const QString &file, QString *error);
bool exportHtml(const PreparedReport &r, const QString &file, QString *error);
bool exportCsv(const PreparedReport &r, const QString &file, QString *error);
bool exportText(const PreparedReport &r, const QString &file, QString *error);
bool exportJpeg(const PreparedReport &r, const QString &file, QString *error, QStringList *written);
bool exportRtf(const PreparedReport &r, const QString &file, QString *error);
bool exportXlsx(const PreparedReport &r, const QString &file, QString *error);
bool exportDocx(const PreparedReport &r, const QString &file, QString *error);
bool exportDbf(const PreparedReport &r, const QString &file, QString *error);
bool exportXml(const PreparedReport &r, const QString &file, QString *error);
bool exportXls(const PreparedReport &r, const QString &file, QString *error);
bool exportPptx(const PreparedReport &r, const QString &file, QString *error);

// Shared by the table-like exports: the memos of the pages set on a grid of rows and
// columns (rows by top edge, columns by left edge across the report).
struct GridCell {
    QString text;
    bool bold = false;
    HAlign align = HAlign::Left;
};
struct Grid {
    std::vector<double> colLeft;            // mm, ascending; colLeft.size() columns
    std::vector<double> colWidth;           // mm
    std::vector<std::vector<GridCell>> rows;
    std::vector<int> pageStartRow;          // first row of each page
};
Grid buildGrid(const PreparedReport &r);
// Writes bytes to a file through a temporary file and a rename.
bool writeFileAtomically(const QString &file, const QByteArray &bytes, QString *error);
QString xmlEscape(const QString &s);

} // namespace report
