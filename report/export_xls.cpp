#include "report/exports.h"

// Excel 97 workbook: a BIFF8 stream "Workbook" in a compound file, one sheet with the
// report's grid, texts as UTF-16 LABEL cells.
namespace report {

namespace {
void le16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void le32(QByteArray &b, quint32 v)
{
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}
void record(QByteArray &s, quint16 type, const QByteArray &data)
{
    le16(s, type);
    le16(s, quint16(data.size()));
    s += data;
}
QByteArray utf16(const QString &t)
{
    QByteArray b;
    for (QChar c : t) le16(b, c.unicode());
    return b;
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
QByteArray font(bool bold)
{
    QByteArray d;
    le16(d, 200);   // 10 pt in twips
    le16(d, 0);
    le16(d, 0x7FFF);
    le16(d, bold ? 700 : 400);
    le16(d, 0);
    d.append(char(0));
    d.append(char(0));
    d.append(char(204));   // Cyrillic character set
    d.append(char(0));
    QString name = QStringLiteral("Arial");
    d.append(char(name.size()));
    d.append(char(1));
    d += utf16(name);
    return d;
}
QByteArray xf(quint16 fontIndex, bool style)
{
    QByteArray d;
    le16(d, fontIndex);
    le16(d, 0);
    le16(d, style ? 0xFFF5 : 0x0001);
    d.append(char(0x08));   // top, wrap
    d.append(char(0));
    d.append(char(0));
    d.append(char(style ? 0 : 0x18));   // font and alignment of the cell's own
    le32(d, 0);
    le32(d, 0);
    le16(d, 0x20C0);
    return d;
}

constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kNoStream = 0xFFFFFFFF;

QByteArray dirEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e;
    QByteArray n = utf16(name);
    n.resize(64, '\0');
    e += n;
    le16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    e.append(char(type));
    e.append(char(1));   // black
    le32(e, kNoStream);
    le32(e, kNoStream);
    le32(e, child);
    e += QByteArray(16 + 4 + 16, '\0');
    le32(e, start);
    le32(e, size);
    le32(e, 0);
    return e;
}

bool compoundFile(const QByteArray &stream, QByteArray *out, QString *error)
{
    QByteArray ws = stream;
    if (ws.size() < 4096) ws.resize(4096, '\0');   // below 4096 bytes a stream would go to the mini stream
    quint32 n = quint32((ws.size() + 511) / 512);
    ws.resize(qsizetype(n) * 512, '\0');
    quint32 f = 1;
    while (f * 128 < n + 1 + f) ++f;
    if (f > 109) {
        if (error) *error = QStringLiteral("the report is too large for an XLS workbook");
        return false;
    }
    QByteArray h;
    h += QByteArray::fromHex("D0CF11E0A1B11AE1");
    h += QByteArray(16, '\0');
    le16(h, 0x003E);
    le16(h, 0x0003);
    le16(h, 0xFFFE);
    le16(h, 9);
    le16(h, 6);
    h += QByteArray(6, '\0');
    le32(h, 0);
    le32(h, f);
    le32(h, n);   // directory sector
    le32(h, 0);
    le32(h, 4096);
    le32(h, kEnd);
    le32(h, 0);
    le32(h, kEnd);
    le32(h, 0);
    for (quint32 i = 0; i < 109; ++i) le32(h, i < f ? n + 1 + i : kFree);
    QByteArray dir;
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    dir += dirEntry(QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(stream.size() < 4096 ? 4096 : stream.size()));
    dir += dirEntry(QString(), 0, kNoStream, 0, 0);
    dir += dirEntry(QString(), 0, kNoStream, 0, 0);
    QByteArray fat;
    for (quint32 i = 0; i < n; ++i) le32(fat, i + 1 < n ? i + 1 : kEnd);
    le32(fat, kEnd);   // directory
    for (quint32 i = 0; i < f; ++i) le32(fat, kFatSect);
    while (fat.size() < qsizetype(f) * 512) le32(fat, kFree);
    *out = h + ws + dir + fat;
    return true;
}
} // namespace

bool exportXls(const PreparedReport &r, const QString &file, QString *error)
{
    Grid g = buildGrid(r);
    const int ncol = std::min<int>(int(g.colLeft.size()), 256);
    const int nrow = std::min<int>(int(g.rows.size()), 65536);
    QByteArray glob;
    record(glob, 0x0809, bof(0x0005));
    { QByteArray d; le16(d, 1200); record(glob, 0x0042, d); }   // code page: UTF-16
    {
        QByteArray d;
        le16(d, 0); le16(d, 0); le16(d, 0x4000); le16(d, 0x2000);
        le16(d, 0x38); le16(d, 0); le16(d, 0); le16(d, 1); le16(d, 0x258);
        record(glob, 0x003D, d);
    }
    for (int i = 0; i < 4; ++i) record(glob, 0x0031, font(false));
    record(glob, 0x0031, font(true));   // index 5 (4 is skipped by readers)
    for (int i = 0; i < 15; ++i) record(glob, 0x00E0, xf(0, true));
    record(glob, 0x00E0, xf(0, false));   // 15: normal cells
    record(glob, 0x00E0, xf(5, false));   // 16: bold cells
    { QByteArray d; le16(d, 0x8000); d.append(char(0)); d.append(char(0xFF)); record(glob, 0x0293, d); }
    QString sheetName = QStringLiteral("Report");
    QByteArray bs;
    le32(bs, 0);   // patched below
    le16(bs, 0);
    bs.append(char(sheetName.size()));
    bs.append(char(1));
    bs += utf16(sheetName);
    qsizetype bsAt = glob.size() + 4;
    record(glob, 0x0085, bs);
    record(glob, 0x000A, {});

    QByteArray sh;
    record(sh, 0x0809, bof(0x0010));
    { QByteArray d; le32(d, 0); le32(d, quint32(nrow)); le16(d, 0); le16(d, quint16(ncol)); le16(d, 0); record(sh, 0x0200, d); }
    for (int c = 0; c < ncol; ++c) {
        QByteArray d;
        le16(d, c); le16(d, c);
        le16(d, quint16(std::clamp(g.colWidth[c] / 1.9 * 256, 512.0, 65000.0)));
        le16(d, 15); le16(d, 0); le16(d, 0);
        record(sh, 0x007D, d);
    }
    {
        QByteArray d;
        le16(d, 0x06B6); le16(d, 0); le16(d, 0); le32(d, 0x40); le16(d, 0); le16(d, 0); le32(d, 0);
        record(sh, 0x023E, d);
    }
    for (int ri = 0; ri < nrow; ++ri)
        for (int c = 0; c < ncol && c < int(g.rows[ri].size()); ++c) {
            const GridCell &cell = g.rows[ri][c];
            if (cell.text.isEmpty()) continue;
            QString t = cell.text.left(255);
            QByteArray d;
            le16(d, ri); le16(d, c); le16(d, cell.bold ? 16 : 15);
            le16(d, quint16(t.size()));
            d.append(char(1));
            d += utf16(t);
            record(sh, 0x0204, d);
        }
    record(sh, 0x000A, {});

    quint32 sheetPos = quint32(glob.size());
    for (int k = 0; k < 4; ++k) glob[bsAt + k] = char((sheetPos >> (8 * k)) & 0xFF);
    QByteArray out;
    if (!compoundFile(glob + sh, &out, error)) return false;
    return writeFileAtomically(file, out, error);
}

} // namespace report
