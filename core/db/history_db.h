#pragma once
// Network mode: an instrument's history and its rollback (SI_ARH and the procedure
// OTKATDAN_SI). Each routine runs on the connection it is given and reports a database
// error as false with its whole text in *oshibka.
#include "core/records.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

// The archived states of one instrument into q, newest first, each row with the
// photograph's columns, the computer's name (NAMECOMP) and the user's short name (FIOKR).
bool ZaprosSostoyaniiSI(QSqlDatabase db, int idSI, QSqlQuery &q, QString *oshibka = nullptr);
// The instrument's creation date into data; 0 when it has none.
bool DataSozdaniyaSI(QSqlDatabase db, int idSI, double &data, QString *oshibka = nullptr);
// Who created the instrument into kto: a row with NAMECOMP and FIOKR, empty when none.
bool SozdatelSI(QSqlDatabase db, int idSI, QSqlRecord &kto, QString *oshibka = nullptr);
// One archived state, the instrument's child rows read by the one reader of them
// (ChitatDetiSI) and the state's own maintenance slots. False when the state is gone
// (rec then holds the children only; *oshibka stays empty) or on a failure.
bool ChitatSostoyanieSI(QSqlDatabase db, int idSIA, int idSI, AListSI &rec, QString *oshibka = nullptr);
// Rolls the instrument back to the state idSIA (none when 0), stamps it changed at
// `vremya` and reads it back whole into rec. False when the instrument is gone (*oshibka
// stays empty) or on a failure.
bool OtkatitSI(QSqlDatabase db, int idSIA, int idSI, double vremya, AListSI &rec, QString *oshibka = nullptr);
