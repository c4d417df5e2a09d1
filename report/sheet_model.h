#pragma once
// One worksheet made of a report, shared by the XLSX, XLS and Excel 2003 XML writers:
// the report's grid as cells with their looks, numbers and dates typed, merged ranges
// for objects over several cells, row breaks where pages end, and the page set-up.
#include "report/office_parts.h"

#include <vector>

namespace report {

struct SheetStyle {
    FontSpec font;
    QColor color = Qt::black, fill;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = false;
    float left = 0, top = 0, right = 0, bottom = 0;   // border widths, mm
    QString format;                                   // number format; empty: general
    bool operator==(const SheetStyle &) const = default;
};

struct SheetCell {
    int row = 0, col = 0;
    int rowSpan = 1, colSpan = 1;   // above 1 on the first cell of a merged range
    QString text;
    SheetValue value;
    int style = 0;
};

struct SheetModel {
    QString name;
    std::vector<double> colWidth, rowHeight;   // mm
    std::vector<SheetCell> cells;              // by row, then column
    std::vector<SheetStyle> styles;            // 0: the default look
    std::vector<int> rowBreaks;                // rows that begin a new page
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    int paperCode = 9;
    // Formats other than general, in order of first use.
    QStringList formats() const;
};

SheetModel buildSheet(const PreparedReport &r);

} // namespace report
