#include "report/exports.h"
#include "report/layout_grid.h"
#include "report/office_parts.h"
#include "report/render.h"

#include <map>

namespace report {

namespace {

QString rtfText(const QString &s)
{
    QString o;
    for (QChar c : s) {
        ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') o += QLatin1Char('\\') + c;
        else if (u == '\t') o += QLatin1String("\\tab ");
        else if (u < 0x20) o += QLatin1Char(' ');
        else if (u < 0x80) o += c;
        else o += QStringLiteral("\\u%1?").arg(short(u));
    }
    return o;
}

// Fonts and colours are tables at the top of the file; objects refer to them by index.
struct Tables {
    QStringList fonts;
    std::vector<QColor> colors{QColor(Qt::black)};   // \cf1 / \clcbpat index = position + 1
    int font(const QString &f)
    {
        int i = int(fonts.indexOf(f));
        if (i < 0) {
            i = int(fonts.size());
            fonts << f;
        }
        return i;
    }
    int color(const QColor &c)
    {
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == c) return int(i) + 1;
        colors.push_back(c);
        return int(colors.size());
    }
};

QString border(const char *side, float w)
{
    if (w <= 0) return {};
    return QStringLiteral("\\clbrdr%1\\brdrs\\brdrw%2\\brdrcf1").arg(QLatin1String(side)).arg(std::clamp(twips(w), 5, 75));
}

QString cellText(const GridBlock *b, Tables &t)
{
    static const char *al[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    if (!b || b->text.isEmpty()) return QStringLiteral("\\pard\\intbl\\plain\\fs2\\cell\n");
    const PreparedItem &i = *b->item;
    QString f = QStringLiteral("\\f%1\\fs%2").arg(t.font(i.font.family)).arg(std::max(2, int(std::lround(i.font.size * 2))));
    if (i.font.bold) f += QLatin1String("\\b");
    if (i.font.italic) f += QLatin1String("\\i");
    if (i.font.underline) f += QLatin1String("\\ul");
    if (i.color.isValid() && i.color != QColor(Qt::black)) f += QStringLiteral("\\cf%1").arg(t.color(i.color));
    QString o;
    const QStringList lines = b->text.split(QLatin1Char('\n'));
    for (int k = 0; k < lines.size(); ++k) {
        o += QStringLiteral("\\pard\\intbl\\plain%1\\sb0\\sa0 {%2 %3}").arg(QLatin1String(al[int(i.hAlign)]), f, rtfText(lines[k]));
        o += k + 1 < lines.size() ? QLatin1String("\\par\n") : QLatin1String("\\cell\n");
    }
    return o;
}

// The rows of a page's table; indent: from the section's left margin to the table, mm.
QString pageRows(const LayoutGrid &g, Tables &t, double indent)
{
    std::vector<int> x{0};
    double acc = 0;
    for (double w : g.colWidth) x.push_back(twips(acc += w));
    static const char *va[] = {"\\clvertalt", "\\clvertalc", "\\clvertalb"};
    QString o;
    for (int r = 0; r < g.rows(); ++r) {
        int h = std::max(1, twips(g.rowTop[size_t(r)] + g.rowHeight[size_t(r)]) - twips(g.rowTop[size_t(r)]));
        o += QStringLiteral("\\trowd\\trgaph0\\trleft%4\\trrh-%1\\trkeep\\trpaddl%2\\trpaddr%2\\trpaddt%3\\trpaddb0"
                            "\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3\n")
                 .arg(h)
                 .arg(twips(MemoPadX))
                 .arg(twips(MemoPadY))
                 .arg(twips(indent));
        const std::vector<RowCell> cells = rowCells(g, r);
        QString body;
        for (const RowCell &c : cells) {
            const PreparedItem *it = c.block ? c.block->item : nullptr;
            if (c.block && c.block->rowSpan > 1) o += c.first ? QLatin1String("\\clvmgf") : QLatin1String("\\clvmrg");
            if (it) o += QLatin1String(va[int(it->vAlign)]);
            o += border("t", c.edges.top) + border("l", c.edges.left) + border("b", c.edges.bottom) + border("r", c.edges.right);
            if (it && it->fill.isValid()) o += QStringLiteral("\\clcbpat%1").arg(t.color(it->fill));
            o += QStringLiteral("\\cellx%1\n").arg(twips(indent) + x[size_t(c.col + c.colSpan)]);
            body += cellText(c.first ? c.block : nullptr, t);
        }
        o += body + QLatin1String("\\row\n");
    }
    return o;
}

// Page size and margins around the page's table (the bottom leaves room for the small
// paragraph after the table), as section properties or, with doc set, as the document's.
QString pageProps(const PreparedPage &pg, const LayoutGrid &g, bool doc)
{
    double left = g.cols() ? g.colLeft.front() : pg.marginLeft;
    double right = g.cols() ? pg.width - (g.colLeft.back() + g.colWidth.back()) : pg.marginRight;
    double top = g.rows() ? g.rowTop.front() : pg.marginTop;
    double bottom = g.rows() ? pg.height - (g.rowTop.back() + g.rowHeight.back()) : pg.marginBottom;
    const QString f = doc ? QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
                          : QStringLiteral("\\sectd\\sbkpage\\pgwsxn%1\\pghsxn%2\\marglsxn%3\\margrsxn%4\\margtsxn%5\\margbsxn%6"
                                           "\\headery0\\footery0%7\n");
    return f.arg(twips(pg.width))
        .arg(twips(pg.height))
        .arg(twips(std::max(0.0, left)))
        .arg(twips(std::max(0.0, right)))
        .arg(twips(std::max(0.0, top)))
        .arg(twips(std::max(0.0, bottom - 1.5)))
        .arg(pg.landscape ? (doc ? QStringLiteral("\\landscape") : QStringLiteral("\\lndscpsxn")) : QString());
}

} // namespace

// Each page as a section with one table on the page's grid, as the DOCX export does:
// exact row heights, cells as wide as their objects (vertically merged where an object
// covers several rows), frames and lines as cell borders, the report's fonts.
bool exportRtf(const PreparedReport &r, const QString &file, QString *error)
{
    Tables t;
    t.font(QStringLiteral("DejaVu Sans"));
    QString body, docProps;
    const PreparedPage *sectionPage = nullptr;
    double sectionLeft = 0;
    for (size_t pi = 0; pi < r.pages.size(); ++pi) {
        const PreparedPage &pg = r.pages[pi];
        const LayoutGrid g = buildLayoutGrid(r, GridOptions{}, int(pi));
        const double left = g.cols() ? g.colLeft.front() : pg.marginLeft;
        // A new section only where the paper changes: LibreOffice loses the place of
        // tables after a section break; a page break keeps it.
        if (!sectionPage || sectionPage->width != pg.width || sectionPage->height != pg.height) {
            if (pi > 0) body += QLatin1String("\\sect");
            if (pi == 0) docProps = pageProps(pg, g, true);
            body += pageProps(pg, g, false);
            sectionPage = &pg;
            sectionLeft = left;
        } else
            body += QLatin1String("\\page\n");
        body += pageRows(g, t, left - sectionLeft);
        body += QLatin1String("\\pard\\plain\\fs2\\sl-20\\slmult0\\sb0\\sa0\\par\n");
    }
    QString o = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl");
    for (int i = 0; i < t.fonts.size(); ++i) o += QStringLiteral("{\\f%1\\fswiss\\fcharset204 %2;}").arg(i).arg(rtfText(t.fonts[i]));
    o += QLatin1String("}\n{\\colortbl;");
    for (const QColor &c : t.colors) o += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    o += QStringLiteral("}\n{\\info{\\title %1}}\n").arg(rtfText(r.title)) + docProps + QLatin1String("\\fs2\n");
    o += body + QLatin1String("}\n");
    return writeFileAtomically(file, o.toLatin1(), error);
}

} // namespace report
