#pragma once
// A minimal zip writer (stored entries, CRC-32 from zlib) for the office packages.
#include <QByteArray>
#include <QString>
#include <vector>

namespace report {

class ZipWriter {
public:
    void add(const QString &name, const QByteArray &data);
    QByteArray finish() const;

private:
    struct Entry {
        QByteArray name, data;
        quint32 crc;
    };
    std::vector<Entry> entries_;
};

} // namespace report
