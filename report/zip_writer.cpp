/*
 * Builds a zip archive in memory. Each added entry is checksummed and compressed at once and kept
 * in the order of adding; finishing then writes the headers and data one after another, gathers
 * the central directory alongside, and appends it with the end record. Finishing changes no state,
 * so it can be repeated with the same result.
 */
#include "report/zip_writer.h"

#include <zlib.h>

namespace report {

namespace {
// Day and month count from 1 in this format, hence 33 and not 0.
constexpr quint16 kDosTime = 0, kDosDate = (0 << 9) | (1 << 5) | 1;   // 1980-01-01: fixed, so output is reproducible
} // namespace

namespace {
// Raw deflate (no zlib header), as zip entries hold it; empty on failure.
QByteArray deflateRaw(const QByteArray &in)
{
    z_stream z{};
    // Negative window bits ask zlib for a bare deflate stream.
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Room for the worst case lets a single Z_FINISH call complete; a result other than
    // Z_STREAM_END counts as failure.
    QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const qsizetype n = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return {};
    out.truncate(n);
    return out;
}
} // namespace

void ZipWriter::add(const QString &name, const QByteArray &data)
{
    Entry e{name.toUtf8(), data, 0, quint32(data.size()), 0};
    e.crc = quint32(crc32(0L, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
    QByteArray packed = deflateRaw(data);
    // Failed packing also ends up stored. Empty data does too, since its deflate stream is longer
    // than zero bytes.
    if (!packed.isEmpty() && packed.size() < data.size()) {
        e.data = std::move(packed);
        e.method = 8;
    }
    entries_.push_back(std::move(e));
}

QByteArray ZipWriter::finish() const
{
    QByteArray out, central;
    for (const Entry &e : entries_) {
        // Taken before the header is written, as the directory must point at the header's first
        // byte. After a first entry with a 5-byte name and 100 stored bytes, the second starts at
        // 30 + 5 + 100 = 135.
        quint32 offset = quint32(out.size());
        le32(out, 0x04034b50);
        le16(out, 20);
        le16(out, 0x0800);   // names in UTF-8
        le16(out, e.method);
        le16(out, kDosTime);
        le16(out, kDosDate);
        le32(out, e.crc);
        le32(out, quint32(e.data.size()));
        le32(out, e.size);
        le16(out, quint16(e.name.size()));
        le16(out, 0);
        out += e.name;
        out += e.data;

        le32(central, 0x02014b50);
        le16(central, 20);
        le16(central, 20);
        le16(central, 0x0800);
        le16(central, e.method);
        le16(central, kDosTime);
        le16(central, kDosDate);
        le32(central, e.crc);
        le32(central, quint32(e.data.size()));
        le32(central, e.size);
        le16(central, quint16(e.name.size()));
        le16(central, 0);
        le16(central, 0);
        le16(central, 0);
        le16(central, 0);
        le32(central, 0);
        le32(central, offset);
        central += e.name;
    }
    // Must be measured before the directory is appended.
    quint32 cdOffset = quint32(out.size());
    out += central;
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, quint16(entries_.size()));
    le16(out, quint16(entries_.size()));
    le32(out, quint32(central.size()));
    le32(out, cdOffset);
    le16(out, 0);
    return out;
}

} // namespace report
