#include "report/exports.h"
#include "report/layout_grid.h"

namespace report {

// One line per row of the report, fields separated by ";", UTF-8 with a byte-order mark
// so that spreadsheet programs pick the encoding.
bool exportCsv(const PreparedReport &r, const QString &file, QString *error)
{
    const TextTable t = textTable(buildLayoutGrid(r, GridOptions{true, false}));
    QString out;
    for (const auto &row : t.cells) {
        QStringList f;
        for (const GridBlock *c : row) {
            QString s = c ? c->text : QString();
            if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))) {
                s.replace(QLatin1String("\""), QLatin1String("\"\""));
                s = QLatin1Char('"') + s + QLatin1Char('"');
            }
            f << s;
        }
        out += f.join(QLatin1Char(';')) + QLatin1String("\r\n");
    }
    return writeFileAtomically(file, QByteArray("\xEF\xBB\xBF") + out.toUtf8(), error);
}

} // namespace report
