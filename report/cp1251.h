#pragma once
#include <QByteArray>
#include <QString>

namespace report {
// The 8-bit code page of the DBF export; characters it lacks become '?'.
QByteArray toCp1251(const QString &s);
}
