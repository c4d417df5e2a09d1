#pragma once
// Texts of the preview and designer windows: Russian, or Ukrainian after the
// engine's Ukrainian language file was chosen.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace report {

enum class Txt { Error, Preview, Print, Export, QuickExport, PageSetup, Edit, First, Prior, Next, Last, Close, NoPages, Portrait, Landscape, Orientation, MarginLeft, MarginTop, MarginRight, MarginBottom, Designer, Open, SaveAs, Apply, Cancel, AddPage, AddBand, AddMemo, AddLine, AddRect, AddPicture, Delete, Up, Down, Name, Type, Height, DataSet, Visible, Left, Top, Width, Text, Font, Size, Bold, Italic, Underline, Align, Frame, WordWrap, Stretch, MaxLength, PaperWidth, PaperHeight, RowCount, StartNewPage, Variables, TemplateFiles, Pictures, FitWidth, FitPage, PageTooWide, ExportNotes, DbfCut, DbfChars };

QString tr_(Txt t);
// Picks the built-in texts by the engine's language file name ("Russian.frc",
// "Ukrainian.frc"); when the name is a file that exists, its texts then replace
// the built-in ones key by key. A refused file leaves the built-in texts.
void setEngineLanguageFile(const QString &fileName);
bool engineLanguageUkrainian();

// The language file: UTF-8 text, one "Key=Text" a line; lines starting with ";"
// and empty lines are skipped; unknown keys are ignored. A text may hold "\n".
// False (and `error`) on text that is no UTF-8, a line without "=", a line or file
// over its size limit.
bool parseEngineLanguageFile(const QByteArray &data, QHash<QString, QString> &texts, QString *error);
// The built-in texts in that form (what the build writes as Russian.frc / Ukrainian.frc).
QByteArray engineLanguageFileText(bool ukrainian);

} // namespace report
