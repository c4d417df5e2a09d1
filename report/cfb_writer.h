#pragma once
// A compound file (the container of Excel 97 workbooks) holding one stream.
#include <QByteArray>
#include <QString>

namespace report {

// Wraps the stream under the given name; false when it is too large for the container.
bool compoundFile(const QString &streamName, const QByteArray &stream, QByteArray *out, QString *error);

} // namespace report
