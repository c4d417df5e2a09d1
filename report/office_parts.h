#pragma once
// Pieces the office formats share: units, colours, the document's core properties,
// sheet names, paper codes and the cell formats of numbers and dates.
#include "report/prepared.h"

#include <QColor>
#include <QString>
#include <cmath>

namespace report {

inline int twips(double mm) { return int(std::lround(mm * 1440 / 25.4)); }
inline double inches(double mm) { return mm / 25.4; }
inline double points(double mm) { return mm * 72 / 25.4; }
QString hexColor(const QColor &c);   // "RRGGBB"

// docProps/core.xml of an Office Open XML package with the document's title.
QByteArray corePropsXml(const QString &title);

// A worksheet name: at most 31 characters, none of []:*?/\ ; "Report" when empty.
QString sheetName(const QString &title);
// Excel's paper size code for the page's measures (9 for A4); 0 when none fits.
int paperSizeCode(const PreparedPage &p);

// A cell value for spreadsheets: numbers and dates as Excel keeps them (dates as days
// since 30 December 1899), with the number format that shows them as the report does.
struct SheetValue {
    enum Kind { Text, Number, Date } kind = Text;
    double number = 0;
    QString format;   // Excel format code; empty: general
};
SheetValue sheetValue(const PreparedItem &i, const QString &text);

// Column letters of a zero-based column: 0 -> "A", 26 -> "AA".
QString columnLetters(int c);

} // namespace report
