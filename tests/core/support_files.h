#pragma once
// Helpers of the local file tests: file bytes in and out, long texts, a failing
// write, and the instrument field runs the data and history layouts share, written
// here from the field table apart from the code under test.
#include "core/local_file.h"
#include "core/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// `base` repeated and cut to n characters.
QString DlinnyiTekst(const QString &base, int n);
// The file's bytes, empty when it cannot be opened.
QByteArray ChitatFail(const QString &path);
// Writes the bytes over the file (a failed open fails the test).
void PisatFail(const QString &path, const QByteArray &b);
// The blob compressed at level 4, empty on failure.
QByteArray Szhat(const QByteArray &blob);
// Runs f while every write past 20 bytes fails (root included).
void SMalymLimitomFaila(const std::function<void()> &f);

// Every box's text, trimmed, goes to `boxes`; each is answered Ok.
void ZapisyvatOkna(QStringList &boxes);

// A fresh program folder of its own under `koren` (its path, with a trailing "/"), the
// program state and settings reset, the Russian table and the field dictionary in place,
// PutProg on the folder, the clock at 45366.5 and every box recorded into `boxes`.
QString NovayaPapkaProgrammy(const QString &koren, QStringList &boxes);

// ID_M, the ten reference IDs and PRIM.
void wSpravkiSI(localfile::Writer &w, const AListSI &r);
// The four numbers and ID_M_IZG.
void wNomeraSI(localfile::Writer &w, const AListSI &r);
// DAT_IZG through the R fields, PROV_TO and the maintenance slots when it is set.
void wPoverkaRemontSI(localfile::Writer &w, const AListSI &r);
// ID_FOT, the photo's names at `limit` and SIZE_fl.
void wFotoSI(localfile::Writer &w, const AListSI &r, int limit);
