#pragma once
// Network mode: the owners of instruments (HOZN) with their requisites rows (MESTA).
#include "core/records.h"

#include <QSqlDatabase>
#include <QString>

// The owner's requisites row and owner row on the server, in the shared transaction of
// the first connection (db). An owner whose row is not on the server (no server id
// yet, or the row is gone) is inserted; an owner without a requisites row gets one.
// New ids come back from the inserts and reach the record only after the commit.
// False with the reason in *oshibka, everything rolled back.
bool ZapisatVladelcaBD(QSqlDatabase db, AListHozn &h, double stamp, QString *oshibka);
