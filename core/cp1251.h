#pragma once
// The one 8-bit code page of the local files (Windows-1251). Characters it lacks
// become '?'.
#include <QByteArray>
#include <QString>

QByteArray VCp1251(const QString &s);
QString IzCp1251(const QByteArray &b);
