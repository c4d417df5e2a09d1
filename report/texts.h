#pragma once
// Texts of the preview and designer windows: Russian, or Ukrainian after the
// engine's Ukrainian language file was chosen.
#include <QString>

namespace report {

enum class Txt { Error, Preview, Print, Export, QuickExport, PageSetup, Edit, First, Prior, Next, Last, Close, NoPages, Portrait, Landscape, Orientation, MarginLeft, MarginTop, MarginRight, MarginBottom, Designer, Open, SaveAs, Apply, Cancel, AddPage, AddBand, AddMemo, AddLine, AddRect, AddPicture, Delete, Up, Down, Name, Type, Height, DataSet, Visible, Left, Top, Width, Text, Font, Size, Bold, Italic, Underline, Align, Frame, WordWrap, Stretch, MaxLength, PaperWidth, PaperHeight, RowCount, StartNewPage, Variables, TemplateFiles, Pictures, FitWidth, FitPage, PageTooWide, ExportNotes, DbfCut, DbfChars };

QString tr_(Txt t);
// Picks the texts by the engine's language file name ("Russian.frc", "Ukrainian.frc").
void setEngineLanguageFile(const QString &fileName);
bool engineLanguageUkrainian();

} // namespace report
