#pragma once
// Network mode: an instrument's history and its rollback (SI_ARH and the procedure
// OTKATDAN_SI). Each routine runs on the connection it is given and throws OshibkaBD on
// a database error, as VypolnitZapros does.
#include "core/records.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

// The archived states of one instrument, newest first, each row with the photograph's
// columns, the computer's name (NAMECOMP) and the user's short name (FIOKR).
QSqlQuery ZaprosSostoyaniiSI(QSqlDatabase db, int idSI);
// The instrument's creation date; 0 when it has none.
double DataSozdaniyaSI(QSqlDatabase db, int idSI);
// Who created the instrument: a row with NAMECOMP and FIOKR, empty when none.
QSqlRecord SozdatelSI(QSqlDatabase db, int idSI);
// One archived state, the instrument's child rows read by the one reader of them
// (ChitatDetiSI) and the state's own maintenance slots. False when the state is gone
// (rec then holds the children only).
bool ChitatSostoyanieSI(QSqlDatabase db, int idSIA, int idSI, AListSI &rec);
// Rolls the instrument back to the state idSIA (none when 0), stamps it changed at
// `vremya` and reads it back whole into rec. False when the instrument is gone.
bool OtkatitSI(QSqlDatabase db, int idSIA, int idSI, double vremya, AListSI &rec);
