#pragma once
// A prepared report: pages of placed objects with their final texts, ready to be
// previewed, printed or exported. Coordinates are millimetres from the paper's corner.
#include "report/template.h"

#include <QRectF>

namespace report {

struct PreparedItem {
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QRectF rect;            // a line runs from topLeft to bottomRight
    QString text;           // memo: final text, line breaks as '\n'
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    int frame = 0;
    double frameWidth = 0.2;
    QColor color = Qt::black;
    QColor fill;
    bool wordWrap = true;
    QByteArray picture;
    bool keepAspect = true;
};

struct PreparedPage {
    double width = 210, height = 297;
    bool landscape = false;
    std::vector<PreparedItem> items;
};

struct PreparedReport {
    QString name;
    std::vector<PreparedPage> pages;
    bool isEmpty() const { return pages.empty(); }
};

} // namespace report
