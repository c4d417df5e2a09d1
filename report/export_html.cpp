/*
 * Turns a prepared report into a single HTML page, with positions and sizes kept in millimetres.
 * The markup grows in one string, page by page and item by item, so later objects are painted over
 * earlier ones. Pictures are embedded as base64, so they need no files beside the page.
 */
#include "report/exports.h"

namespace report {

// Each page as a box of absolutely placed objects, so the layout survives.
bool exportHtml(const PreparedReport &r, const QString &file, QString *error)
{
    QString h;
    h += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + xmlEscape(r.title)
        + QLatin1String("</title>\n<style>\nbody{background:#888;margin:0;padding:8px}\n"
                        ".pg{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden}\n"
                        ".o{position:absolute;box-sizing:border-box;overflow:hidden;white-space:pre-wrap;padding:0.4mm 0.6mm}\n"
                        "</style>\n</head>\n<body>\n");
    // Two decimals with a point whatever the locale, as CSS needs.
    auto mm = [](double v) { return QString::number(v, 'f', 2) + QLatin1String("mm"); };
    for (const PreparedPage &p : r.pages) {
        h += QStringLiteral("<div class=\"pg\" style=\"width:%1;height:%2\">\n").arg(mm(p.width), mm(p.height));
        for (const PreparedItem &i : p.items) {
            // Common start of the style for memos, rectangles and pictures; lines work out their
            // own position below. With border-box in the class, borders and padding stay inside
            // this size.
            QString st = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                             .arg(mm(i.rect.left()), mm(i.rect.top()), mm(std::abs(i.rect.width())), mm(std::abs(i.rect.height())));
            switch (i.kind) {
            case ObjectKind::Memo: {
                st += QStringLiteral("font-family:'%1';font-size:%2pt;").arg(i.font.family, QString::number(i.font.size));
                if (i.font.bold) st += QLatin1String("font-weight:bold;");
                if (i.font.italic) st += QLatin1String("font-style:italic;");
                if (i.font.underline) st += QLatin1String("text-decoration:underline;");
                static const char *al[] = {"left", "center", "right", "justify"};
                // The enum value of hAlign picks the word, so the order of the array must match
                // it.
                st += QStringLiteral("text-align:%1;").arg(QLatin1String(al[int(i.hAlign)]));
                if (i.color != QColor(Qt::black)) st += QStringLiteral("color:%1;").arg(i.color.name());
                if (i.fill.isValid()) st += QStringLiteral("background:%1;").arg(i.fill.name());
                // The inline value overrides the pre-wrap of the class: line breaks stay, wrapping
                // stops.
                if (!i.wordWrap) st += QLatin1String("white-space:pre;");
                QString bw = mm(i.frameWidth);
                // Each side has its own flag, and a memo's frame is black whatever its text
                // colour.
                if (i.frame & FrameLeft) st += QStringLiteral("border-left:%1 solid #000;").arg(bw);
                if (i.frame & FrameTop) st += QStringLiteral("border-top:%1 solid #000;").arg(bw);
                if (i.frame & FrameRight) st += QStringLiteral("border-right:%1 solid #000;").arg(bw);
                if (i.frame & FrameBottom) st += QStringLiteral("border-bottom:%1 solid #000;").arg(bw);
                // Both values go in with one arg call, so percent signs in the text stay as typed.
                h += QStringLiteral("<div class=\"o\" style=\"%1\">%2</div>\n").arg(st, xmlEscape(i.text));
                break;
            }
            case ObjectKind::Rect:
                st += QStringLiteral("border:%1 solid %2;").arg(mm(i.frameWidth), i.color.name());
                if (i.fill.isValid()) st += QStringLiteral("background:%1;").arg(i.fill.name());
                h += QStringLiteral("<div class=\"o\" style=\"%1\"></div>\n").arg(st);
                break;
            case ObjectKind::Line: {
                // Horizontal and vertical lines as thin boxes; slanted ones as an inline SVG.
                QRectF n = i.rect.normalized();
                // Every line takes this path, level and upright ones too. The viewBox has the same
                // numbers as the size in millimetres, so one unit is 1 mm and the stroke width
                // needs no conversion. A line from (10, 20) with width 50 and height -5 has its
                // box at top 15 and runs from (0, 5) to (50, 0). The floor of 0.01 matters because
                // a viewBox with a zero side is not drawn.
                h += QStringLiteral("<svg style=\"position:absolute;left:%1;top:%2;overflow:visible\" width=\"%3\" height=\"%4\" "
                                    "viewBox=\"0 0 %5 %6\"><line x1=\"%7\" y1=\"%8\" x2=\"%9\" y2=\"%10\" stroke=\"%11\" stroke-width=\"%12\"/></svg>\n")
                         .arg(mm(n.left()), mm(n.top()), mm(std::max(0.01, n.width())), mm(std::max(0.01, n.height())))
                         .arg(std::max(0.01, n.width()))
                         .arg(std::max(0.01, n.height()))
                         .arg(i.rect.left() - n.left())
                         .arg(i.rect.top() - n.top())
                         .arg(i.rect.right() - n.left())
                         .arg(i.rect.bottom() - n.top())
                         .arg(i.color.name())
                         .arg(i.frameWidth);
                break;
            }
            case ObjectKind::Picture:
                // An empty picture leaves no element. The padding of the class is reset, so that
                // the image fills its whole rectangle.
                if (!i.picture.isEmpty())
                    h += QStringLiteral("<img class=\"o\" style=\"%1object-fit:%2;padding:0\" src=\"data:image;base64,%3\">\n")
                             .arg(st, i.keepAspect ? QStringLiteral("contain") : QStringLiteral("fill"), QString::fromLatin1(i.picture.toBase64()));
                break;
            }
        }
        h += QLatin1String("</div>\n");
    }
    h += QLatin1String("</body>\n</html>\n");
    return writeFileAtomically(file, h.toUtf8(), error);
}

} // namespace report
