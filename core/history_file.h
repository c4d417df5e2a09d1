#pragma once
// istoriy.ini: the earlier states of the instruments kept in local mode (SpisIstor),
// newest first.
#include "core/records.h"

#include <QByteArray>

// Reads PutProg + "istoriy.ini" into SpisIstor. A missing file changes nothing. A short,
// oversized, unreadable or damaged one keeps the list; another version tag leaves the list
// empty. Either way the file is kept (with a ".bad" copy when one can be made), barred from
// writing for the session, and a message names it and the reason.
void ZagrIstor();
// The same without the message: false, the reason and the copy kept ("" none) on failure.
bool ZagrIstorTiho(QString *prichina = nullptr, QString *kopiya = nullptr);

// Writes SpisIstor into PutProg + "istoriy.ini" (toIni) or "istoriy.res". An empty list
// writes nothing. False (after text 391 naming the file and why) when the file could not
// be written; the previous file then stays.
bool SohrIstor(bool toIni);
// The same without the box: false and the reason.
bool ZapisatIstor(bool toIni, QString *prichina);

// The history blob of SpisIstor in list order (texts cut in the records).
QByteArray BlobIstor();

enum class RazborIstor { Ok, ChuzhayaVersiya, Povrezhden };
// Parses a history blob into `out` (names not filled yet); nothing else changes.
RazborIstor RazobratBlobIstor(const QByteArray &blob, SpisokSI &out);
