/*
 * Writes a prepared report as a dBase table. The pages become a layout grid and then a text table,
 * which is walked several times: first to choose a type per column, then to build the texts and
 * find widths and decimals, then to format the numbers once the decimals are final. Only after
 * that are header and records put together in memory and written in one go. The order matters,
 * because the header holds widths that depend on the whole data.
 */
#include "core/cp1251.h"
#include "report/exports.h"
#include "report/layout_grid.h"
#include "report/texts.h"
#include "report/zip_writer.h"

#include <QDate>
#include <QDateTime>
#include <set>

namespace report {

namespace {

constexpr int kMaxChar = 254;   // the widest character field dBase readers take

enum class Type { Char, Number, Date };

// The defaults describe a column without any text: a character field one byte wide. cut counts the
// values that were shortened to kMaxChar.
struct Column {
    Type type = Type::Char;
    int width = 1, decimals = 0, cut = 0;
};

// Valid only if the block shows its item's whole text, as the value stands for that text and not
// for a part of it. A date-time with a time other than midnight is refused, which keeps its column
// as text and the time visible.
QDate dateOf(const GridBlock &b)
{
    const QVariant &v = b.item->value;
    if (b.text != b.item->text) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime && v.toDateTime().time() == QTime(0, 0)) return v.toDateTime().date();
    return {};
}

// Relies on values being numbers, dates or date-times, so a valid one that is not a date counts as
// a number.
bool isNumber(const GridBlock &b)
{
    const int t = b.item->value.metaType().id();
    return b.text == b.item->text && b.item->value.isValid() && t != QMetaType::QDate && t != QMetaType::QDateTime;
}

// Counts the characters after the last separator: "1,25" gives 2, "12" gives 0.
int decimalsOf(const QString &text)
{
    const QString t = text.trimmed();
    int sep = std::max(int(t.lastIndexOf(QLatin1Char('.'))), int(t.lastIndexOf(QLatin1Char(','))));
    return sep < 0 ? 0 : int(t.size()) - sep - 1;
}

} // namespace

// dBase III table of the report's records: the memos of its data bands (the whole page
// when it has none), a field per column (F1, F2 ...), a record per row. Fields whose
// values are all numbers or all dates get the numeric and date types; texts go in
// Windows-1251 (language driver 0xC9), line breaks as blanks, at most 254 bytes, and the
// notes say which fields were cut and which characters the code page lacks.
bool exportDbf(const PreparedReport &r, const QString &file, QString *error, QStringList *notes)
{
    LayoutGrid g = buildLayoutGrid(r, GridOptions{false, true});
    if (g.blocks.empty()) g = buildLayoutGrid(r, GridOptions{true, false});
    const TextTable t = textTable(g);
    const int ncol = std::max(1, std::min<int>(int(t.colWidth.size()), 254));
    std::vector<Column> cols(static_cast<size_t>(ncol));
    for (int c = 0; c < ncol; ++c) {
        // Blank cells have no say in the type, and any keeps a wholly blank column as text. One
        // value that does not fit, or a mix of dates and numbers, makes the column text as well.
        bool any = false, allNum = true, allDate = true;
        for (const auto &row : t.cells) {
            const GridBlock *b = size_t(c) < row.size() ? row[size_t(c)] : nullptr;
            if (!b || b->text.trimmed().isEmpty()) continue;
            any = true;
            allNum = allNum && isNumber(*b);
            allDate = allDate && dateOf(*b).isValid();
        }
        Column &col = cols[size_t(c)];
        if (any && allDate) col.type = Type::Date;
        else if (any && allNum) col.type = Type::Number;
    }
    // Texts of the records, and the widths they need.
    std::set<QChar> lost;
    std::vector<std::vector<QByteArray>> recs;
    for (const auto &row : t.cells) {
        std::vector<QByteArray> rec(static_cast<size_t>(ncol));
        for (int c = 0; c < ncol; ++c) {
            const GridBlock *b = size_t(c) < row.size() ? row[size_t(c)] : nullptr;
            if (!b) continue;
            Column &col = cols[size_t(c)];
            if (col.type == Type::Date) {
                QDate d = dateOf(*b);
                rec[size_t(c)] = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
                continue;
            }
            if (col.type == Type::Number) {
                if (b->text.trimmed().isEmpty()) continue;
                // Only the decimals are gathered here. Formatting now would give rows of one
                // column different precision.
                col.decimals = std::max(col.decimals, decimalsOf(b->text));
                continue;
            }
            QString s = b->text;
            s.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // A lone "?" from the conversion marks a character the code page lacks; a real
            // question mark is left out of the test because it converts to the same byte.
            for (QChar ch : s)
                if (ch != QLatin1Char('?') && VCp1251(QString(ch)) == "?") lost.insert(ch);
            QByteArray bytes = VCp1251(s);
            // The code page uses one byte per character, so cutting by bytes cannot split one.
            if (bytes.size() > kMaxChar) {
                bytes.truncate(kMaxChar);
                ++col.cut;
            }
            col.width = std::max(col.width, int(bytes.size()));
            rec[size_t(c)] = bytes;
        }
        recs.push_back(std::move(rec));
    }
    // Numbers as the report shows them, right-aligned, in the widest width needed.
    for (size_t i = 0; i < recs.size(); ++i)
        for (int c = 0; c < ncol; ++c) {
            Column &col = cols[size_t(c)];
            if (col.type == Type::Date) col.width = 8;
            if (col.type != Type::Number) continue;
            const GridBlock *b = size_t(c) < t.cells[i].size() ? t.cells[i][size_t(c)] : nullptr;
            if (!b || b->text.trimmed().isEmpty()) continue;
            // Formatted from the value, so a decimal comma in the report becomes the point the
            // format wants. With two decimals in the column, 1.5 is stored as "1.50".
            recs[i][size_t(c)] = QByteArray::number(b->item->value.toDouble(), 'f', col.decimals);
            col.width = std::max(col.width, int(recs[i][size_t(c)].size()));
        }
    // decimals + 2 leaves room for a leading digit and the point: two decimals need at least 4, as
    // in "0.25".
    for (Column &c : cols)
        if (c.type == Type::Number) c.width = std::min(std::max(c.width, c.decimals ? c.decimals + 2 : 1), 20);
    // The 1 is the deletion mark in front of each record; a blank there means the record is live.
    int recLen = 1;
    for (const Column &c : cols) recLen += c.width;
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
    // 32 bytes of file header, 32 per field and the closing 0x0D: two columns give 97. The bytes
    // appended below must add up to this, since readers use it to find the first record.
    le16(b, quint16(32 + 32 * ncol + 1));
    le16(b, quint16(recLen));
    b.append(QByteArray(17, '\0'));
    b.append(char(0xC9));   // Russian Windows
    b.append(QByteArray(2, '\0'));
    for (int c = 0; c < ncol; ++c) {
        const Column &col = cols[size_t(c)];
        QByteArray name = "F" + QByteArray::number(c + 1);
        // Field names fill 11 bytes, padded with zero bytes.
        name.resize(11, '\0');
        b += name;
        b.append(col.type == Type::Date ? 'D' : col.type == Type::Number ? 'N' : 'C');
        b.append(QByteArray(4, '\0'));
        b.append(char(col.width));
        b.append(char(col.type == Type::Number ? col.decimals : 0));
        b.append(QByteArray(14, '\0'));
    }
    b.append(char(0x0D));
    for (const auto &rec : recs) {
        b.append(' ');
        for (int c = 0; c < ncol; ++c) {
            const Column &col = cols[size_t(c)];
            QByteArray v = rec[size_t(c)];
            // Numbers are padded on the left, texts and dates on the right. A cell without a value
            // becomes all blanks, not a zero.
            if (col.type == Type::Number) v = QByteArray(std::max<qsizetype>(0, col.width - v.size()), ' ') + v.right(col.width);
            else v.resize(col.width, ' ');
            b += v;
        }
    }
    b.append(char(0x1A));
    if (!writeFileAtomically(file, b, error)) return false;
    // Notes are added only once the file has been written, so a failed export leaves the list as
    // it was.
    if (notes) {
        for (int c = 0; c < ncol; ++c)
            if (cols[size_t(c)].cut) *notes << tr_(Txt::DbfCut).arg(QStringLiteral("F%1").arg(c + 1)).arg(cols[size_t(c)].cut);
        if (!lost.empty()) {
            QString chars;
            for (QChar ch : lost) chars += ch;
            *notes << tr_(Txt::DbfChars).arg(chars);
        }
    }
    return true;
}

} // namespace report
