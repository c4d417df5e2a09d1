#include "report/exports.h"

#include <cmath>

namespace report {

// The pages as a character grid: a column per 2.5 mm, a line per 4.5 mm; pages end
// with a form feed.
bool exportText(const PreparedReport &r, const QString &file, QString *error)
{
    constexpr double cw = 2.5, lh = 4.5;
    QString out;
    for (size_t pi = 0; pi < r.pages.size(); ++pi) {
        const PreparedPage &p = r.pages[pi];
        int cols = std::max(1, int(std::ceil(p.width / cw))), lines = std::max(1, int(std::ceil(p.height / lh)));
        std::vector<QString> grid(lines, QString(cols, QLatin1Char(' ')));
        for (const PreparedItem &i : p.items) {
            if (i.kind != ObjectKind::Memo || i.text.isEmpty()) continue;
            int x = std::clamp(int(std::lround(i.rect.left() / cw)), 0, cols - 1);
            int w = std::max(1, int(std::lround(i.rect.width() / cw)));
            int y = std::clamp(int(std::lround(i.rect.top() / lh)), 0, lines - 1);
            int maxLines = std::max(1, int(std::lround(i.rect.height() / lh)));
            QStringList parts = i.text.split(QLatin1Char('\n'));
            for (int k = 0; k < parts.size() && k < maxLines && y + k < lines; ++k) {
                QString s = parts[k].left(w);
                int off = x;
                if (i.hAlign == HAlign::Right) off = x + w - int(s.size());
                else if (i.hAlign == HAlign::Center) off = x + (w - int(s.size())) / 2;
                off = std::clamp(off, 0, cols - 1);
                grid[y + k].replace(off, std::min<int>(s.size(), cols - off), s.left(cols - off));
            }
        }
        while (!grid.empty() && grid.back().trimmed().isEmpty()) grid.pop_back();
        for (QString &l : grid) {
            int e = int(l.size());
            while (e > 0 && l[e - 1] == QLatin1Char(' ')) --e;
            out += l.left(e) + QLatin1Char('\n');
        }
        if (pi + 1 < r.pages.size()) out += QLatin1Char('\f');
    }
    return writeFileAtomically(file, out.toUtf8(), error);
}

} // namespace report
