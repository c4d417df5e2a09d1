#include "core/cp1251.h"
#include "report/exports.h"
#include "report/zip_writer.h"

#include <QDate>

namespace report {


// dBase III table: a character field per grid column (F1, F2 ...), a record per grid row,
// texts in Windows-1251 (language driver 0xC9), line breaks as blanks.
bool exportDbf(const PreparedReport &r, const QString &file, QString *error)
{
    Grid g = buildGrid(r);
    int ncol = std::min<int>(int(g.colLeft.size()), 254);
    if (ncol == 0) ncol = 1;
    std::vector<std::vector<QByteArray>> recs;
    std::vector<int> len(ncol, 1);
    for (const auto &row : g.rows) {
        std::vector<QByteArray> rec(ncol);
        for (int c = 0; c < ncol && c < int(row.size()); ++c) {
            QString t = row[c].text;
            t.replace(QLatin1Char('\n'), QLatin1Char(' '));
            rec[c] = VCp1251(t).left(254);
            len[c] = std::max<int>(len[c], int(rec[c].size()));
        }
        recs.push_back(std::move(rec));
    }
    int recLen = 1;
    for (int l : len) recLen += l;
    if (recLen > 65535) {
        if (error) *error = QStringLiteral("the report is too wide for a DBF table");
        return false;
    }
    QByteArray b;
    QDate d = QDate::currentDate();
    b.append(char(0x03));
    b.append(char(d.year() - 1900));
    b.append(char(d.month()));
    b.append(char(d.day()));
    le32(b, quint32(recs.size()));
    le16(b, quint16(32 + 32 * ncol + 1));
    le16(b, quint16(recLen));
    b.append(QByteArray(17, '\0'));
    b.append(char(0xC9));   // Russian Windows
    b.append(QByteArray(2, '\0'));
    for (int c = 0; c < ncol; ++c) {
        QByteArray name = "F" + QByteArray::number(c + 1);
        name.resize(11, '\0');
        b += name;
        b.append('C');
        b.append(QByteArray(4, '\0'));
        b.append(char(len[c]));
        b.append(char(0));
        b.append(QByteArray(14, '\0'));
    }
    b.append(char(0x0D));
    for (const auto &rec : recs) {
        b.append(' ');
        for (int c = 0; c < ncol; ++c) {
            QByteArray v = rec[c];
            v.resize(len[c], ' ');
            b += v;
        }
    }
    b.append(char(0x1A));
    return writeFileAtomically(file, b, error);
}

} // namespace report
