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

// Default file names (without extension) of the filters; empty: the report's title.
QString exportFileName(ExportFormat f);
void setExportFileName(ExportFormat f, const QString &name);
// Names the exports of the report that is output next: every format proposes this name.
void UstImyaEksporta(const QString &name);
// The name given since the last report was prepared (then cleared); empty when none.
QString takePendingExportName();
// The file name (without extension) every export of the report proposes: its export
// name, else its title; characters that file systems refuse become "_".
QString proposedFileName(const PreparedReport &r);

// Writes the report in the format; JPEG writes a file per page (fileName for the first,
// then name_2.jpg ...). written receives every file made. Files are replaced whole.
// notes receives what the user should know about a written file (texts cut, characters
// the format cannot hold).
bool exportPrepared(const PreparedReport &r, ExportFormat f, const QString &fileName, QString *error,
                    QStringList *written = nullptr, QStringList *notes = nullptr);

bool exportPdf(const PreparedReport &r, const QString &file, QString *error);
bool exportHtml(const PreparedReport &r, const QString &file, QString *error);
bool exportCsv(const PreparedReport &r, const QString &file, QString *error);
bool exportText(const PreparedReport &r, const QString &file, QString *error);
bool exportJpeg(const PreparedReport &r, const QString &file, QString *error, QStringList *written);
bool exportRtf(const PreparedReport &r, const QString &file, QString *error);
bool exportXlsx(const PreparedReport &r, const QString &file, QString *error);
bool exportDocx(const PreparedReport &r, const QString &file, QString *error);
bool exportDbf(const PreparedReport &r, const QString &file, QString *error, QStringList *notes);
bool exportXml(const PreparedReport &r, const QString &file, QString *error);
bool exportXls(const PreparedReport &r, const QString &file, QString *error);
bool exportPptx(const PreparedReport &r, const QString &file, QString *error);

// Writes bytes to a file through a temporary file and a rename.
bool writeFileAtomically(const QString &file, const QByteArray &bytes, QString *error);
QString xmlEscape(const QString &s);

} // namespace report
