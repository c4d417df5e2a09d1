#pragma once
// Network mode: the clean-up of rubbish older than a chosen day and the restore of
// instruments deleted since a chosen day. Every routine runs on the connection it
// is given and returns false with the reason in *oshibka.
#include "core/db/connection.h"

#include <QString>
#include <QStringList>

// The statements of the clean-up that remove rows nothing refers to any more, in
// order: documents, photographs, ranges, metals, maintenance rows and document links
// of instruments gone, archived maintenance rows of states gone, owners, places, then
// per reference kind of the dictionary the entries no instrument, archived state,
// range or metal holds.
QStringList ZaprosyNenuzhnyh();

// The whole clean-up with day d (a whole day number; dated deletions only when
// d > 9999), showing its progress on the status-bar gauge. Each statement runs in a
// transaction of its own, and the archive pass in one; a failing one is rolled back,
// its text and reason go into *sboi and the next one runs. False (with *oshibka) only
// when the instrument count could not be read: nothing after it ran.
bool OchistitBD(QSqlDatabase db, int d, QStringList *sboi, QString *oshibka);

// Instruments deleted on day d or later are live again.
bool VosstanovitBD(QSqlDatabase db, int d, QString *oshibka);
