#include "report/exports.h"
#include "report/layout_grid.h"
#include "report/render.h"

namespace report {

namespace {
constexpr int kGap = 2;   // blanks between columns

QString placed(const QString &s, int width, HAlign a)
{
    int pad = std::max(0, width - int(s.size()));
    if (a == HAlign::Right) return QString(pad, QLatin1Char(' ')) + s;
    if (a == HAlign::Center) return QString(pad / 2, QLatin1Char(' ')) + s + QString(pad - pad / 2, QLatin1Char(' '));
    return s + QString(pad, QLatin1Char(' '));
}
} // namespace

// The pages as plain text: a column per column of the report, each as wide as its
// longest line, a gap between columns; a value keeps the lines the report shows it in,
// so nothing is cut. Pages end with a form feed.
bool exportText(const PreparedReport &r, const QString &file, QString *error)
{
    const LayoutGrid g = buildLayoutGrid(r, GridOptions{true, false});
    const TextTable t = textTable(g);
    const size_t ncol = t.colWidth.size();
    std::vector<std::vector<QStringList>> lines(t.cells.size(), std::vector<QStringList>(ncol));
    std::vector<int> width(ncol, 0);
    auto longest = [](const QStringList &l) {
        int m = 0;
        for (const QString &s : l) m = std::max(m, int(s.size()));
        return m;
    };
    for (size_t i = 0; i < t.cells.size(); ++i)
        for (size_t j = 0; j < ncol; ++j)
            if (const GridBlock *b = t.cells[i][j]) {
                lines[i][j] = wrapLines(b->text, b->item->font, b->item->rect.width(), b->item->wordWrap);
                if (t.spanTo[i][j] == int(j)) width[j] = std::max(width[j], longest(lines[i][j]));
            }
    // A memo over several columns widens the last of them when they are too narrow.
    for (size_t i = 0; i < t.cells.size(); ++i)
        for (size_t j = 0; j < ncol; ++j) {
            int last = t.spanTo[i][j];
            if (!t.cells[i][j] || last == int(j)) continue;
            int have = kGap * (last - int(j));
            for (int k = int(j); k <= last; ++k) have += width[size_t(k)];
            int need = longest(lines[i][j]);
            if (need > have) width[size_t(last)] += need - have;
        }
    std::vector<int> x(ncol, 0);
    for (size_t j = 1; j < ncol; ++j) x[j] = x[j - 1] + width[j - 1] + kGap;

    QString out;
    size_t page = 0;
    for (size_t i = 0; i < t.cells.size(); ++i) {
        while (page + 1 < t.pageStartRow.size() && t.pageStartRow[page + 1] <= int(i)) {
            out += QLatin1Char('\f');
            ++page;
        }
        int height = 0;
        for (size_t j = 0; j < ncol; ++j) height = std::max(height, int(lines[i][j].size()));
        for (int k = 0; k < height; ++k) {
            QString line;
            for (size_t j = 0; j < ncol; ++j) {
                const GridBlock *b = t.cells[i][j];
                if (!b || k >= lines[i][j].size()) continue;
                int last = t.spanTo[i][j];
                int w = x[size_t(last)] + width[size_t(last)] - x[j];
                if (line.size() < x[j]) line += QString(x[j] - line.size(), QLatin1Char(' '));
                line += placed(lines[i][j][k], w, b->item->hAlign);
            }
            while (!line.isEmpty() && line.back() == QLatin1Char(' ')) line.chop(1);
            out += line + QLatin1Char('\n');
        }
    }
    while (page + 1 < r.pages.size()) {   // pages without text still count
        out += QLatin1Char('\f');
        ++page;
    }
    return writeFileAtomically(file, out.toUtf8(), error);
}

} // namespace report
