#pragma once
// A prepared report: pages of placed objects with their final texts, ready to be
// previewed, printed or exported. Coordinates are millimetres from the paper's corner.
#include "report/template.h"

#include <QRectF>
#include <QVariant>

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
    BandType band = BandType::MasterData;   // the band the object was printed by
    // A memo that shows one number or date field (or a line number): the value as
    // double, QDate or QDateTime for the exports that keep types; invalid otherwise.
    QVariant value;
};

struct PreparedPage {
    double width = 210, height = 297;
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    std::vector<PreparedItem> items;
};

struct PreparedReport {
    QString name;         // the component's name
    QString title;        // the document's title, as readers of the exported files show it
    QString exportName;   // the file name the exports propose (without extension)
    std::vector<PreparedPage> pages;
    bool isEmpty() const { return pages.empty(); }
};

} // namespace report
