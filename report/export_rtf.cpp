#include "report/exports.h"

namespace report {

namespace {
QString rtfText(const QString &s)
{
    QString o;
    for (QChar c : s) {
        ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') o += QLatin1Char('\\') + c;
        else if (u == '\n') o += QLatin1String("\\line ");
        else if (u == '\t') o += QLatin1String("\\tab ");
        else if (u < 0x20) o += QLatin1Char(' ');
        else if (u < 0x80) o += c;
        else o += QStringLiteral("\\u%1?").arg(short(u));
    }
    return o;
}
int twips(double mm) { return int(mm * 1440 / 25.4 + 0.5); }
} // namespace

// Each page as a table whose columns follow the report's grid; pages end with \page.
bool exportRtf(const PreparedReport &r, const QString &file, QString *error)
{
    Grid g = buildGrid(r);
    const PreparedPage &p0 = r.pages.front();
    QString o = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 DejaVu Sans;}}\n"
                               "\\paperw%1\\paperh%2\\margl567\\margr567\\margt567\\margb567%3\\fs20\n")
                    .arg(twips(p0.width))
                    .arg(twips(p0.height))
                    .arg(p0.landscape ? QStringLiteral("\\landscape") : QString());
    double avail = p0.width - 20, sum = 0;
    for (double w : g.colWidth) sum += w;
    double k = sum > avail && sum > 0 ? avail / sum : 1.0;
    for (size_t pi = 0; pi < g.pageStartRow.size(); ++pi) {
        int from = g.pageStartRow[pi];
        int to = pi + 1 < g.pageStartRow.size() ? g.pageStartRow[pi + 1] : int(g.rows.size());
        for (int ri = from; ri < to; ++ri) {
            o += QLatin1String("\\trowd\\trgaph57");
            double x = 0;
            for (double w : g.colWidth) {
                x += w * k;
                o += QStringLiteral("\\cellx%1").arg(twips(x));
            }
            o += QLatin1Char('\n');
            for (const GridCell &c : g.rows[ri]) {
                static const char *al[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
                o += QLatin1String("\\pard\\intbl") + QLatin1String(al[int(c.align)]) + QLatin1Char(' ');
                if (c.bold) o += QLatin1String("{\\b ") + rtfText(c.text) + QLatin1Char('}');
                else o += rtfText(c.text);
                o += QLatin1String("\\cell\n");
            }
            o += QLatin1String("\\row\n");
        }
        o += QLatin1String("\\pard\\par\n");
        if (pi + 1 < g.pageStartRow.size()) o += QLatin1String("\\page\n");
    }
    o += QLatin1String("}\n");
    return writeFileAtomically(file, o.toLatin1(), error);
}

} // namespace report
