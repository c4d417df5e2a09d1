#pragma once
// istoriy.ini: the earlier states of the instruments kept in local mode (SpisIstor),
// newest first.
#include "core/records.h"

#include <QByteArray>

// Reads PutProg + "istoriy.ini" into SpisIstor. A missing file changes nothing; a short,
// unreadable or damaged one shows text 394 and keeps the list; another version tag
// leaves the list empty.
void ZagrIstor();

// Writes SpisIstor into PutProg + "istoriy.ini" (toIni) or "istoriy.res". An empty list
// writes nothing. False (after text 391) when the file could not be written; the
// previous file then stays.
bool SohrIstor(bool toIni);

// The history blob of SpisIstor in list order (texts cut in the records).
QByteArray BlobIstor();

enum class RazborIstor { Ok, ChuzhayaVersiya, Povrezhden };
// Parses a history blob into `out` (names not filled yet); nothing else changes.
RazborIstor RazobratBlobIstor(const QByteArray &blob, SpisokSI &out);
