#pragma once
// Painting prepared pages on any device (PDF writer, printer, image) and measuring texts.
#include "report/prepared.h"

#include <QFont>
#include <QImage>
#include <QStringList>

class QPainter;
class QPaintDevice;

namespace report {

constexpr double MemoPadX = 0.6, MemoPadY = 0.4;   // inner gap of a memo, mm

QFont qfontOf(const FontSpec &f);
// Height in mm that a memo of this width needs for its text (padding included).
double measureTextHeight(const QString &text, const FontSpec &font, double widthMm, bool wordWrap);
// The lines a memo of this width shows its text in, as painted (word wrap only at word
// boundaries; a word longer than the line stays whole).
QStringList wrapLines(const QString &text, const FontSpec &font, double widthMm, bool wordWrap);
// Turns every CR LF, lone CR or lone LF into '\n'.
QString normaliseBreaks(const QString &text);

// How far (mm) the page's objects reach past its right margin; 0 when they fit. Such
// objects are cut off on paper.
double overflowWidth(const PreparedPage &page);

// Paints the page with the painter already begun on a device; dpi is the device's
// resolution; origin is where the paper's corner lies in device pixels.
void paintPage(QPainter &p, const PreparedPage &page, double dpi, QPointF origin = {});
// The page as an image at the given resolution on a white ground.
QImage renderPageImage(const PreparedPage &page, double dpi);

} // namespace report
