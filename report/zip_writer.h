#pragma once
// A minimal zip writer for the office packages: entries deflated with zlib (stored when
// that would not make them smaller).
#include <QByteArray>
#include <QString>
#include <vector>

namespace report {

// Little-endian integers as the binary formats store them.
inline void le16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void le32(QByteArray &b, quint32 v)
{
    le16(b, quint16(v & 0xFFFF));
    le16(b, quint16(v >> 16));
}

class ZipWriter {
public:
    void add(const QString &name, const QByteArray &data);
    QByteArray finish() const;

private:
    struct Entry {
        QByteArray name, data;   // data as stored
        quint32 crc, size;       // of the original bytes
        quint16 method;          // 0 stored, 8 deflated
    };
    std::vector<Entry> entries_;
};

} // namespace report
