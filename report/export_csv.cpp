#include "report/exports.h"

namespace report {

// One line per grid row, fields separated by ";", UTF-8 with a byte-order mark so that
// spreadsheet programs pick the encoding.
bool exportCsv(const PreparedReport &r, const QString &file, QString *error)
{
    Grid g = buildGrid(r);
    QString out;
    for (const auto &row : g.rows) {
        QStringList f;
        for (const GridCell &c : row) {
            QString t = c.text;
            if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n'))) {
                t.replace(QLatin1String("\""), QLatin1String("\"\""));
                t = QLatin1Char('"') + t + QLatin1Char('"');
            }
            f << t;
        }
        out += f.join(QLatin1Char(';')) + QLatin1String("\r\n");
    }
    return writeFileAtomically(file, QByteArray("\xEF\xBB\xBF") + out.toUtf8(), error);
}

} // namespace report
