#pragma once
// The file of verification results for the federal registry's import (schema of
// 2020-06-19): the document is built by plain functions, the window only asks
// for the file.
#include "core/records.h"

#include <QByteArray>
#include <QString>
#include <functional>

class TAForm1;

// The registry's domain; it names the schema's namespace.
inline QString DomenFIF = QStringLiteral("fgis-arshin.gost.ru");
QString NamespaceFIF();

// A day number as "yyyy-MM-dd+03:00".
QString DataSZonoi(int day);

// The whole document for the records of list, in list order; a view's copy is
// read through its master in SpisSI when that is found.
QByteArray DokumentFIF(const SpisokSI &list);

// Writes through a temporary file and a rename; false (with the reason) leaves
// an existing file as it was.
bool ZapisatFailFIF(const QString &path, const QByteArray &doc, QString *oshibka);

// Builds, saves and opens the file; nothing happens for an empty list.
void SozdatFailFIF(const SpisokSI &list);
void M_FailFIFClick(TAForm1 *w);
void PodklyuchitFIF(TAForm1 *w);

// Opens the written file with its associated program; tests replace it.
std::function<void(const QString &)> &OtkrytFailFIFHook();
