/*
 * Measures texts and paints prepared pages in one virtual 300-dpi space. measureTextHeight() and
 * wrapLines() use the same font, padding and units as paintPage(), which scales the result to the
 * device at the end. Change the font or the padding for all of them together, or measured heights
 * and line breaks will no longer match the painted page. renderPageImage() runs paintPage() on an
 * image.
 */
#include "report/render.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace report {

namespace {
// Texts are laid out in a virtual 300-dpi space on every device, so that measuring
// while preparing and painting later give the same line breaks.
constexpr double kVirtDpi = 300.0;
// About 11.81 units to the millimetre, so an A4 page is 2480 units wide.
constexpr double kVirtPerMm = kVirtDpi / 25.4;

// Justified text is laid out like left-aligned text.
int textFlags(HAlign h, VAlign v, bool wrap)
{
    int f = 0;
    switch (h) {
    case HAlign::Left: case HAlign::Justify: f |= Qt::AlignLeft; break;
    case HAlign::Center: f |= Qt::AlignHCenter; break;
    case HAlign::Right: f |= Qt::AlignRight; break;
    }
    switch (v) {
    case VAlign::Top: f |= Qt::AlignTop; break;
    case VAlign::Center: f |= Qt::AlignVCenter; break;
    case VAlign::Bottom: f |= Qt::AlignBottom; break;
    }
    if (wrap) f |= Qt::TextWordWrap;
    return f;
}
} // namespace

QFont qfontOf(const FontSpec &f)
{
    QFont q(f.family);
    // The size is given in pixels of the virtual space, so the device's own dpi does not change
    // it: 10 pt becomes 42. QFont refuses sizes of zero or less, hence the minimum of 1.
    q.setPixelSize(std::max(1, qRound(f.size * kVirtDpi / 72.0)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    // Hinting would fit glyphs to the pixel grid and could change their widths from one device to
    // another.
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

QString normaliseBreaks(const QString &text)
{
    if (!text.contains(QLatin1Char('\r'))) return text;
    QString s = text;
    // CR LF goes first; replacing single CRs first would turn each pair into two breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

double measureTextHeight(const QString &text, const FontSpec &font, double widthMm, bool wordWrap)
{
    QFontMetricsF fm(qfontOf(font));
    // A memo narrower than its padding still gets a width of 1 unit. A width of 50 mm leaves 48.8
    // mm, or 576 units.
    double w = std::max(1.0, (widthMm - 2 * MemoPadX) * kVirtPerMm);
    // The space gives an empty text the height of one line.
    QString t = text.isEmpty() ? QStringLiteral(" ") : text;
    QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), textFlags(HAlign::Left, VAlign::Top, wordWrap), t);
    return r.height() / kVirtPerMm + 2 * MemoPadY;
}

double overflowWidth(const PreparedPage &page)
{
    double right = 0;
    // normalized() matters for lines drawn from right to left, whose width is negative.
    for (const PreparedItem &i : page.items) right = std::max(right, i.rect.normalized().right());
    const double over = right - (page.width - page.marginRight);
    // Up to half a millimetre is tolerated. On a 210 mm page with a 10 mm margin the limit is 200:
    // an object ending at 203 gives 3, one ending at 200.4 gives 0.
    return over > 0.5 ? over : 0.0;
}

QStringList wrapLines(const QString &text, const FontSpec &font, double widthMm, bool wordWrap)
{
    QStringList out;
    const QStringList paras = normaliseBreaks(text).split(QLatin1Char('\n'));
    if (!wordWrap) return paras;
    const QFont f = qfontOf(font);
    const double w = std::max(1.0, (widthMm - 2 * MemoPadX) * kVirtPerMm);
    for (const QString &para : paras) {
        // An empty paragraph yields one empty line, which keeps blank lines in the result.
        if (para.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout lay(para, f);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WordWrap);
        lay.setTextOption(opt);
        lay.beginLayout();
        for (QTextLine l = lay.createLine(); l.isValid(); l = lay.createLine()) {
            // The width must be set before the line's start and length are read, as it decides
            // where the line breaks.
            l.setLineWidth(w);
            QString line = para.mid(l.textStart(), l.textLength());
            while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
            out << line;
        }
        lay.endLayout();
    }
    return out;
}

void paintPage(QPainter &p, const PreparedPage &page, double dpi, QPointF origin)
{
    p.save();
    // Translating before scaling keeps origin in device pixels. At 96 dpi the scale is 0.32.
    p.translate(origin);
    p.scale(dpi / kVirtDpi, dpi / kVirtDpi);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    auto mm = [](double v) { return v * kVirtPerMm; };
    for (const PreparedItem &it : page.items) {
        QRectF r(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.width()), mm(it.rect.height()));
        switch (it.kind) {
        case ObjectKind::Memo: {
            if (it.fill.isValid()) p.fillRect(r, it.fill);
            if (!it.text.isEmpty()) {
                p.save();
                // The clip leaves half a millimetre around the memo for glyphs that overhang its
                // edge; text beyond that is cut.
                p.setClipRect(r.adjusted(-mm(0.5), -mm(0.5), mm(0.5), mm(0.5)));
                p.setFont(qfontOf(it.font));
                p.setPen(it.color);
                QRectF inner = r.adjusted(mm(MemoPadX), mm(MemoPadY), -mm(MemoPadX), -mm(MemoPadY));
                p.drawText(inner, textFlags(it.hAlign, it.vAlign, it.wordWrap), it.text);
                // Lifts the clip before the frame is drawn.
                p.restore();
            }
            if (it.frame) {
                // The frame is black whatever the text colour. The minimum keeps a zero width from
                // becoming a cosmetic pen, and the square caps close the corners.
                QPen pen(Qt::black, std::max(0.5, mm(it.frameWidth)));
                pen.setCapStyle(Qt::SquareCap);
                p.setPen(pen);
                if (it.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
                if (it.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
                if (it.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
                if (it.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        case ObjectKind::Line:
            p.setPen(QPen(it.color, std::max(0.5, mm(it.frameWidth))));
            // The rectangle is used without normalizing, so a negative width or height keeps the
            // line's slant.
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rect:
            if (it.fill.isValid()) p.fillRect(r, it.fill);
            p.setPen(QPen(it.color, std::max(0.5, mm(it.frameWidth))));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        case ObjectKind::Picture: {
            QImage img = QImage::fromData(it.picture);
            // Picture data that cannot be decoded leaves the place empty.
            if (img.isNull()) break;
            QRectF target = r;
            if (it.keepAspect && img.width() > 0 && img.height() > 0) {
                // The picture is fitted and centred: 200 x 100 in a 40 x 40 box becomes 40 x 20,
                // placed 10 below the top.
                QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2, s.width(), s.height());
            }
            p.drawImage(target, img);
            break;
        }
        }
    }
    p.restore();
}

QImage renderPageImage(const PreparedPage &page, double dpi)
{
    // Keep the image within 60 million pixels whatever the paper size.
    double px = page.width / 25.4 * dpi * page.height / 25.4 * dpi;
    // The pixel count grows with the square of dpi, hence the root: 240 million pixels halve the
    // resolution. Size and dpi change together, so the whole page is still shown.
    if (px > 6e7) dpi *= std::sqrt(6e7 / px);
    int w = std::max(1, qRound(page.width / 25.4 * dpi));
    int h = std::max(1, qRound(page.height / 25.4 * dpi));
    QImage img(w, h, QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, dpi);
    p.end();
    return img;
}

} // namespace report
