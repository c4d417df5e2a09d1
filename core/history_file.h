#pragma once
// istoriy.ini: the earlier states of the instruments kept in local mode (SpisIstor),
// newest first.
#include "core/records.h"

#include <QByteArray>
#include <QString>

// Reads PutProg + "istoriy.ini" into SpisIstor. A missing file changes nothing. A short,
// oversized, unreadable or damaged one keeps the list; another version tag leaves the list
// empty. Either way the file is kept (with a ".bad" copy when one can be made), barred from
// writing for the session; false then, with the message naming it and the reason.
bool ZagrIstor(QString *soobshenie = nullptr);
// The same without the message: false, the reason and the copy kept ("" none) on failure.
bool ZagrIstorTiho(QString *prichina = nullptr, QString *kopiya = nullptr);

// Writes SpisIstor into PutProg + "istoriy.ini" (toIni) or "istoriy.res". An empty list
// writes nothing, unless iPustoi (a rollback that removed the last states): the file
// then goes, as a missing file reads as no states. False, with the message (text 391
// naming the file and why), when the file could not be written; the previous file stays.
bool SohrIstor(bool toIni, bool iPustoi = false, QString *soobshenie = nullptr);
// The same without the box: false and the reason.
bool ZapisatIstor(bool toIni, QString *prichina, bool iPustoi = false);

// The messages of ZagrIstor and SohrIstor, for callers of the forms that give the bare
// reason.
QString TekstOshibkiChteniyaIstor(const QString &prichina, const QString &kopiya);
QString TekstOshibkiZapisiIstor(bool toIni, const QString &prichina);

// A rollback onto `cel`: the fields an archived state keeps (those of the history file)
// come from `sost`; the rest of `cel` (creation date, ranges, metals, documents, colour,
// shown flag) and its identity (ID_SI, ID_SIA, COMP) stay.
void VosstanovitSostoyanie(AListSI &cel, const AListSI &sost);

// The history blob of SpisIstor in list order (texts cut in the records).
QByteArray BlobIstor();

enum class RazborIstor { Ok, ChuzhayaVersiya, Povrezhden };
// Parses a history blob into `out` (names not filled yet); nothing else changes.
RazborIstor RazobratBlobIstor(const QByteArray &blob, SpisokSI &out);
