#pragma once
// Network mode: the card's name templates (each distinct combination of name, type,
// code, registry, category, kind of measurement, maker and period among the stored
// instruments) and the rows a template brings, plus the additional reports' stored
// templates (DOP_OTCH). Each routine runs on the connection it is given and throws
// OshibkaBD on a database error, as VypolnitZapros does.
#include "core/records.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <vector>

// The name of a reference entry by id; empty for an id below 1 or one not found.
QString NazvSprBD(QSqlDatabase db, int id);
// Every name template with its caption in teksty ("name - type - code - registry -
// period - maker") and, in ID, the last instrument that has it. A missing id reads as 0.
// *nomSI: the last template the instrument idSI has (-1 when none).
Spisok<TInDat> ChitatShablonyImen(QSqlDatabase db, QStringList &teksty, int idSI, int *nomSI);
// The ranges and metals of the template's instrument, as new rows (no ids) of the
// instrument idSI, marked changed.
void ChitatStrokiShablona(QSqlDatabase db, int idShablona, int idSI, std::vector<AListIzmer> &izmer,
                          std::vector<AListMetl> &metl);
// A user's stored report templates: the columns SPIS, KART, GRAF and GRAFTO of USERS.
// Only these names pass (a column name cannot be bound).
bool ImyaKolonkiShablonaBD(const QString &name);
// Stores a template; throws OshibkaBD for another name.
void SohrShablonPolzBD(QSqlDatabase db, const QString &name, const QByteArray &shablon, int userId);
// The stored template; false (shablon untouched) for another name, no row or none stored.
bool ChitatShablonPolzBD(QSqlDatabase db, const QString &name, int userId, QByteArray &shablon);
// The stored template of an additional report into shablon; false (shablon untouched)
// when the report has none.
bool ShablonDopOtcheta(QSqlDatabase db, int id, QByteArray &shablon);
