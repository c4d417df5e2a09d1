/*
 * Packs one byte stream into a compound file built in memory. The file is a header, then n stream
 * sectors (0 to n-1), one directory sector (n) and f allocation table sectors (n+1 to n+f), each
 * of 512 bytes. The header and the table repeat these positions, so the order of the parts and the
 * numbers must change together.
 */
#include "report/cfb_writer.h"

#include "report/zip_writer.h"

namespace report {

namespace {

QByteArray utf16(const QString &t)
{
    QByteArray b;
    for (QChar c : t) le16(b, c.unicode());
    return b;
}

constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kNoStream = 0xFFFFFFFF;

// Builds one 128-byte entry, so four of them fill the directory sector. The length counts the
// terminator in bytes: 8 characters give 18. A name may have up to 31 characters.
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

} // namespace

bool compoundFile(const QString &streamName, const QByteArray &stream, QByteArray *out, QString *error)
{
    QByteArray ws = stream;
    if (ws.size() < 4096) ws.resize(4096, '\0');   // below 4096 bytes a stream would go to the mini stream
    quint32 n = quint32((ws.size() + 511) / 512);
    ws.resize(qsizetype(n) * 512, '\0');
    // The table must also cover the directory and itself, 128 numbers to a sector: n = 126 needs f
    // = 1, n = 127 needs f = 2.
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
    dir += dirEntry(streamName, 2, kNoStream, 0, quint32(stream.size() < 4096 ? 4096 : stream.size()));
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


} // namespace report
