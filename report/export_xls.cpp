/*
 * Writes a prepared report as one BIFF8 sheet, building the bytes in memory and saving them in a
 * single last step. exportXls takes the grid from buildSheet and fills two buffers of records:
 * glob with fonts, formats, XFs, palette and strings, then sh with the sheet's rows and cells.
 * Cells refer to styles and strings by position, so the order in which the tables are written is
 * part of the format. Palette gathers colours while fonts and XFs are built, and must be written
 * after them. SstWriter splits the strings over records and notes where each begins.
 */
#include "report/cfb_writer.h"
#include "report/exports.h"
#include "report/sheet_model.h"
#include "report/zip_writer.h"

#include <QHash>
#include <cstring>

// Excel 97 workbook: a BIFF8 stream "Workbook" in a compound file, one sheet with the
// report's grid. Texts go to the shared string table (any length), numbers and dates to
// NUMBER cells with their formats; merged ranges, row heights, row breaks, margins and
// orientation as the report has them.
namespace report {

namespace {

constexpr int kMaxRecord = 8224;   // data bytes of one record
constexpr int kFirstCellXf = 15;   // XFs 0..14 are styles
// Automatic text colour; black fonts use it and take no palette entry.
constexpr int kAuto = 0x7FFF;

// Frames data as type, 16-bit length, payload. It does not split anything: long data has to be cut
// beforehand, as SstWriter and the merged ranges do.
void record(QByteArray &s, quint16 type, const QByteArray &data)
{
    le16(s, type);
    le16(s, quint16(data.size()));
    s += data;
}
// Writes bare 16-bit units. The length and the option byte come first and are the caller's job;
// QString::size() counts the same units, so a surrogate pair counts as two in both.
void utf16(QByteArray &b, const QString &t)
{
    for (QChar c : t) le16(b, c.unicode());
}
// Copies the bits of the double and writes the low half first: 1.0 is 0x3FF0000000000000, so 0
// goes out before 0x3FF00000.
void ieee(QByteArray &b, double v)
{
    quint64 u;
    std::memcpy(&u, &v, 8);
    le32(b, quint32(u & 0xFFFFFFFFu));
    le32(b, quint32(u >> 32));
}
QByteArray bof(quint16 kind)
{
    QByteArray d;
    le16(d, 0x0600);
    le16(d, kind);
    le16(d, 0x0DBB);
    le16(d, 0x07CC);
    le32(d, 0);
    le32(d, 0x06);
    return d;
}

// Colours go through the workbook's palette (indices 8..63).
struct Palette {
    // Black is not kept here: position 0 has index 9, since 8 is fixed as black.
    std::vector<QColor> colors;
    int index(const QColor &c)
    {
        if (!c.isValid() || c == QColor(Qt::black)) return 8;
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == c) return int(i) + 9;
        // The palette has 56 entries and black takes one. Once 55 others are in use, a further new
        // colour falls back to black.
        if (colors.size() >= 55) return 8;
        colors.push_back(c);
        return int(colors.size()) + 8;
    }
    // Writes all 56 entries in index order, padding the unused ones with white. Call it after the
    // last index(), or later colours would be missing from the record.
    QByteArray recordData() const
    {
        QByteArray d;
        le16(d, 56);
        for (int i = 0; i < 56; ++i) {
            QColor c = i == 0 ? QColor(Qt::black) : size_t(i - 1) < colors.size() ? colors[size_t(i - 1)] : QColor(Qt::white);
            d.append(char(c.red()));
            d.append(char(c.green()));
            d.append(char(c.blue()));
            d.append(char(0));
        }
        return d;
    }
};

// The result also serves as a key: exportXls compares these bytes to find fonts that look the
// same.
QByteArray fontRecord(const FontSpec &f, int color)
{
    QByteArray d;
    // Height in twentieths of a point: 8.25 pt gives 165.
    le16(d, quint16(std::clamp(int(std::lround(f.size * 20)), 20, 8190)));
    le16(d, f.italic ? 0x0002 : 0);
    le16(d, quint16(color));
    le16(d, f.bold ? 700 : 400);
    le16(d, 0);
    d.append(char(f.underline ? 1 : 0));
    d.append(char(0));
    d.append(char(204));   // Cyrillic character set
    d.append(char(0));
    // The length has to fit the single byte written next.
    const QString name = f.family.left(255);
    d.append(char(name.size()));
    d.append(char(1));
    utf16(d, name);
    return d;
}

int lineStyle(float w) { return w <= 0 ? 0 : w < 0.3f ? 1 : w < 0.6f ? 2 : 5; }

// With s null it makes one of the leading style XFs, without borders or fill; otherwise a cell XF
// for that style. A fill may add a colour to pal.
QByteArray xfRecord(int font, int format, const SheetStyle *s, Palette &pal)
{
    QByteArray d;
    le16(d, quint16(font));
    le16(d, quint16(format));
    le16(d, s ? 0x0001 : 0xFFF5);   // cell XF under style 0, or a style XF
    static const int ha[] = {1, 2, 3, 5};
    int align = 0;
    // Horizontal alignment sits in the low three bits, wrap in bit 3, vertical from bit 4. Centred
    // both ways with wrapping: 2 | 8 | 16 = 26.
    if (s) align = ha[int(s->hAlign)] | (s->wrap ? 0x08 : 0) | (int(s->vAlign) << 4);
    d.append(char(align));
    d.append(char(0));
    d.append(char(0));
    d.append(char(s ? 0xFC : 0));   // the cell's own format, font, alignment, borders, fill
    quint32 b1 = 0, b2 = 0;
    if (s) {
        // Four bits of line style per side, then seven-bit colours from bit 16 (left) and bit 23
        // (right). Colour 8 is black and is set just where the side has a line.
        b1 = quint32(lineStyle(s->left)) | quint32(lineStyle(s->right)) << 4 | quint32(lineStyle(s->top)) << 8
            | quint32(lineStyle(s->bottom)) << 12 | (s->left > 0 ? 8u : 0u) << 16 | (s->right > 0 ? 8u : 0u) << 23;
        b2 = (s->top > 0 ? 8u : 0u) | (s->bottom > 0 ? 8u : 0u) << 7;
        // Bit 26 selects the solid pattern; without it the fill colour below would not show.
        if (s->fill.isValid()) b2 |= 1u << 26;
    }
    le32(d, b1);
    le32(d, b2);
    int fore = s && s->fill.isValid() ? pal.index(s->fill) : 0x40;
    // Foreground in the low seven bits, background above them. The shift binds first: fill index 9
    // gives 0x2080 | 9 = 0x2089.
    le16(d, quint16(fore | 0x41 << 7));
    return d;
}

// The shared string table, split into CONTINUE records where it outgrows one record.
// A text cut by a record boundary goes on with its option byte repeated.
struct SstWriter {
    QByteArray out;            // SST and CONTINUE records
    QByteArray cur;            // data of the record being filled
    // SST for the first record; flush() switches it to CONTINUE.
    quint16 type = 0x00FC;
    std::vector<std::pair<quint32, quint16>> positions;   // per string: offset in out, offset in its record

    // Closes the record being filled. The caller has to flush once more after the last add(), or
    // the tail stays in cur.
    void flush()
    {
        record(out, type, cur);
        cur.clear();
        type = 0x003C;
    }
    void add(const QString &s)
    {
        // Three bytes of header plus one character must fit, so that a string's header is never
        // parted from its first character.
        if (cur.size() + 3 + 2 > kMaxRecord) flush();
        // The 4 is the record header that flush() will put before cur. The first string follows 8
        // bytes of counts, so both of its offsets are 12.
        positions.emplace_back(quint32(out.size() + 4 + cur.size()), quint16(4 + cur.size()));
        le16(cur, quint16(s.size()));
        cur.append(char(1));
        for (qsizetype i = 0; i < s.size(); ++i) {
            // A 16-bit unit is not cut in half: at 8222 bytes one more still fits exactly, at 8223
            // the record is closed one byte short.
            if (cur.size() + 2 > kMaxRecord) {
                flush();
                cur.append(char(1));
            }
            le16(cur, s.at(i).unicode());
        }
    }
};

} // namespace

bool exportXls(const PreparedReport &r, const QString &file, QString *error)
{
    const SheetModel m = buildSheet(r);
    if (m.rowHeight.size() > 65536) {
        if (error) *error = QStringLiteral("the report has more rows than an XLS sheet holds (65536)");
        return false;
    }
    // Columns past 256 are left out. Strings, cells and merged ranges all test against ncol; keep
    // these tests alike, or a cell could refer to a string that was not collected.
    const int ncol = std::min<int>(int(m.colWidth.size()), 256);
    const int nrow = int(m.rowHeight.size());
    Palette pal;
    // Fonts: four of the default, then one per distinct look (index 4 is never used).
    std::vector<QByteArray> fonts;
    std::vector<int> fontOf;
    for (const SheetStyle &s : m.styles) {
        QByteArray f = fontRecord(s.font, s.color == QColor(Qt::black) ? kAuto : pal.index(s.color));
        auto it = std::find(fonts.begin(), fonts.end(), f);
        int i = int(it - fonts.begin());
        if (it == fonts.end()) fonts.push_back(f);
        // The four default fonts are numbers 0 to 3 and 4 is skipped, so the first font of the
        // report is 5.
        fontOf.push_back(i + 5);
    }
    const QStringList formats = m.formats();
    std::vector<QByteArray> xfs;
    for (const SheetStyle &s : m.styles)
        xfs.push_back(xfRecord(fontOf[size_t(&s - m.styles.data())], s.format.isEmpty() ? 0 : 164 + int(formats.indexOf(s.format)), &s, pal));

    // Strings
    QHash<QString, int> sstIndex;
    QStringList strings;
    // Counts text cells, repeats included, while strings holds distinct texts: one word in three
    // cells adds 3 here and 1 there.
    quint32 sstTotal = 0;
    for (const SheetCell &c : m.cells)
        if (c.value.kind == SheetValue::Text && !c.text.isEmpty() && c.col < ncol) {
            ++sstTotal;
            if (!sstIndex.contains(c.text)) {
                sstIndex.insert(c.text, int(strings.size()));
                strings << c.text;
            }
        }

    QByteArray glob;
    record(glob, 0x0809, bof(0x0005));
    { QByteArray d; le16(d, 1200); record(glob, 0x0042, d); }   // code page: UTF-16
    {
        QByteArray d;
        le16(d, 0); le16(d, 0); le16(d, 0x4000); le16(d, 0x2000);
        le16(d, 0x38); le16(d, 0); le16(d, 0); le16(d, 1); le16(d, 0x258);
        record(glob, 0x003D, d);
    }
    // The default font sets the unit of the column widths: Arial 10, as readers expect.
    FontSpec arial;
    arial.family = QStringLiteral("Arial");
    const QByteArray defFont = fontRecord(arial, kAuto);
    for (int i = 0; i < 4; ++i) record(glob, 0x0031, defFont);
    for (const QByteArray &f : fonts) record(glob, 0x0031, f);
    for (int i = 0; i < formats.size(); ++i) {
        QByteArray d;
        // The same numbering as in the XFs above: own formats start at 164, and 0 is the general
        // format.
        le16(d, quint16(164 + i));
        le16(d, quint16(formats[i].size()));
        d.append(char(1));
        utf16(d, formats[i]);
        record(glob, 0x041E, d);
    }
    for (int i = 0; i < kFirstCellXf; ++i) record(glob, 0x00E0, xfRecord(0, 0, nullptr, pal));
    // Keeps the order of m.styles, because a cell names its XF as kFirstCellXf + style: style 2 is
    // XF 17.
    for (const QByteArray &x : xfs) record(glob, 0x00E0, x);
    { QByteArray d; le16(d, 0x8000); d.append(char(0)); d.append(char(0xFF)); record(glob, 0x0293, d); }
    if (!pal.colors.empty()) record(glob, 0x0092, pal.recordData());
    QByteArray bs;
    le32(bs, 0);   // patched below
    le16(bs, 0);
    bs.append(char(m.name.size()));
    bs.append(char(1));
    utf16(bs, m.name);
    // Position of the offset field, past the 4-byte record header; it has to be taken before the
    // record is appended.
    qsizetype bsAt = glob.size() + 4;
    record(glob, 0x0085, bs);
    {
        SstWriter sst;
        // Both counts go in before the first add(), since the noted positions include these 8
        // bytes.
        le32(sst.cur, sstTotal);
        le32(sst.cur, quint32(strings.size()));
        for (const QString &s : strings) sst.add(s);
        sst.flush();
        // Turns positions within sst.out into positions in the stream, so it is read before the
        // table is appended.
        const quint32 base = quint32(glob.size());
        glob += sst.out;
        // EXTSST: where every eighth string (or more, for at most 128 buckets) begins.
        const int per = std::max(8, int((strings.size() + 127) / 128));
        QByteArray d;
        le16(d, quint16(per));
        // With 2000 strings per is 2127 / 128 = 16, which makes 125 entries.
        for (int i = 0; i < strings.size(); i += per) {
            le32(d, base + sst.positions[size_t(i)].first);
            le16(d, sst.positions[size_t(i)].second);
            le16(d, 0);
        }
        record(glob, 0x00FF, d);
    }
    record(glob, 0x000A, {});

    QByteArray sh;
    record(sh, 0x0809, bof(0x0010));
    if (!m.rowBreaks.empty()) {
        QByteArray d;
        le16(d, quint16(m.rowBreaks.size()));
        for (int b : m.rowBreaks) {
            le16(d, quint16(b));
            le16(d, 0);
            le16(d, 255);
        }
        record(sh, 0x001B, d);
    }
    // The order matches the record types 0x0026 to 0x0029: left, right, top, bottom.
    const double margins[4] = {m.marginLeft, m.marginRight, m.marginTop, m.marginBottom};
    for (int i = 0; i < 4; ++i) {
        QByteArray d;
        ieee(d, inches(margins[i]));
        record(sh, quint16(0x0026 + i), d);
    }
    {
        QByteArray d;
        // Without a paper code the sheet is set to A4 (9); the XLSX export leaves the attribute
        // out instead.
        le16(d, quint16(m.paperCode ? m.paperCode : 9));
        le16(d, 100); le16(d, 1); le16(d, 1); le16(d, 1);
        le16(d, m.landscape ? 0x0000 : 0x0002);   // fPortrait; the orientation and paper size are valid
        le16(d, 600); le16(d, 600);
        ieee(d, 0); ieee(d, 0);
        le16(d, 1);
        record(sh, 0x00A1, d);
    }
    for (int c = 0; c < ncol; ++c) {
        QByteArray d;
        // The width is cut to a whole number: 25.4 mm is 96 pixels, 96 / 7 * 256 = 3510.86, stored
        // as 3510.
        le16(d, c); le16(d, c);
        // 1/256 of the width of a digit of the default font (7 pixels at 96 dpi).
        le16(d, quint16(std::clamp(m.colWidth[size_t(c)] / 25.4 * 96 / 7 * 256, 16.0, 65000.0)));
        le16(d, kFirstCellXf); le16(d, 0); le16(d, 0);
        record(sh, 0x007D, d);
    }
    { QByteArray d; le32(d, 0); le32(d, quint32(nrow)); le16(d, 0); le16(d, quint16(ncol)); le16(d, 0); record(sh, 0x0200, d); }
    // Runs through the cells once over all blocks, which relies on m.cells being ordered by row.
    size_t k = 0;
    // Rows go in blocks of 32: first the ROW records of the block, then its cells.
    for (int r0 = 0; r0 < nrow; r0 += 32) {
        const int r1 = std::min(nrow, r0 + 32);
        for (int row = r0; row < r1; ++row) {
            QByteArray d;
            le16(d, quint16(row)); le16(d, 0); le16(d, quint16(ncol));
            // Twentieths of a point; the upper bound 8180 is 409 points, the tallest row Excel
            // allows.
            le16(d, quint16(std::clamp(int(std::lround(points(m.rowHeight[size_t(row)]) * 20)), 1, 8180)));
            le16(d, 0); le16(d, 0);
            le16(d, 0x0140);   // the height is the row's own
            le16(d, kFirstCellXf);
            record(sh, 0x0208, d);
        }
        for (; k < m.cells.size() && m.cells[k].row < r1; ++k) {
            const SheetCell &c = m.cells[k];
            if (c.col >= ncol) continue;
            QByteArray d;
            le16(d, quint16(c.row)); le16(d, quint16(c.col)); le16(d, quint16(kFirstCellXf + c.style));
            // Dates are written as plain numbers too; the format in the cell's XF makes them look
            // like dates. An empty text still gets a BLANK record, which carries its borders and
            // fill.
            if (c.value.kind != SheetValue::Text) {
                ieee(d, c.value.number);
                record(sh, 0x0203, d);
            } else if (!c.text.isEmpty()) {
                le32(d, quint32(sstIndex.value(c.text)));
                record(sh, 0x00FD, d);
            } else
                record(sh, 0x0201, d);
        }
    }
    {
        QByteArray d;
        le16(d, 0x06B6); le16(d, 0); le16(d, 0); le32(d, 0x40); le16(d, 0); le16(d, 0); le32(d, 0);
        record(sh, 0x023E, d);
    }
    std::vector<const SheetCell *> merged;
    for (const SheetCell &c : m.cells)
        if ((c.rowSpan > 1 || c.colSpan > 1) && c.col < ncol) merged.push_back(&c);
    // 1026 ranges of 8 bytes and the count make 8210 bytes, which stays within kMaxRecord.
    for (size_t i = 0; i < merged.size(); i += 1026) {
        QByteArray d;
        size_t n = std::min<size_t>(1026, merged.size() - i);
        le16(d, quint16(n));
        for (size_t j = i; j < i + n; ++j) {
            const SheetCell &c = *merged[j];
            // Last row and column are inclusive: row 4 with a span of 3 gives 4 to 6. The right
            // edge is cut to the last column kept.
            le16(d, quint16(c.row)); le16(d, quint16(c.row + c.rowSpan - 1));
            le16(d, quint16(c.col)); le16(d, quint16(std::min(ncol - 1, c.col + c.colSpan - 1)));
        }
        record(sh, 0x00E5, d);
    }
    record(sh, 0x000A, {});

    // The sheet follows the globals directly, so their size is its offset. Nothing may be added to
    // glob after this point.
    quint32 sheetPos = quint32(glob.size());
    for (int b = 0; b < 4; ++b) glob[bsAt + b] = char((sheetPos >> (8 * b)) & 0xFF);
    QByteArray out;
    if (!compoundFile(QStringLiteral("Workbook"), glob + sh, &out, error)) return false;
    return writeFileAtomically(file, out, error);
}

} // namespace report
