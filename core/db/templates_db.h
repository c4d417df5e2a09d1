#pragma once
// Network mode: the card's name templates (each distinct combination of name, type,
// code, registry, category, kind of measurement, maker and period among the stored
// instruments) and the rows a template brings, plus the additional reports' stored
// templates (DOP_OTCH). Each routine runs on the connection it is given and reports a
// database error as false with its whole text in *oshibka, except where it says otherwise.
#include "core/records.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <vector>

// The name of a reference entry by id into nazv; empty for an id below 1 or one not found.
bool NazvSprBD(QSqlDatabase db, int id, QString &nazv, QString *oshibka = nullptr);
// Every name template into shablony with its caption in teksty ("name - type - code -
// registry - period - maker") and, in ID, the last instrument that has it. A missing id
// reads as 0. *nomSI: the last template the instrument idSI has (-1 when none).
bool ChitatShablonyImen(QSqlDatabase db, Spisok<TInDat> &shablony, QStringList &teksty, int idSI, int *nomSI,
                        QString *oshibka = nullptr);
// The ranges and metals of the template's instrument, as new rows (no ids) of the
// instrument idSI, marked changed.
bool ChitatStrokiShablona(QSqlDatabase db, int idShablona, int idSI, std::vector<AListIzmer> &izmer,
                          std::vector<AListMetl> &metl, QString *oshibka = nullptr);
// A user's stored report templates: the columns SPIS, KART, GRAF and GRAFTO of USERS.
// Only these names pass (a column name cannot be bound).
bool ImyaKolonkiShablonaBD(const QString &name);
// Stores a template; false with the reason alone for another name or a database error.
bool SohrShablonPolzBD(QSqlDatabase db, const QString &name, const QByteArray &shablon, int userId,
                       QString *oshibka = nullptr);
// The stored template; false (shablon untouched) for another name, no row or none stored
// (*oshibka stays empty) or on a failure.
bool ChitatShablonPolzBD(QSqlDatabase db, const QString &name, int userId, QByteArray &shablon,
                         QString *oshibka = nullptr);
// The stored template of an additional report into shablon; false (shablon untouched)
// when the report has none (*oshibka stays empty) or on a failure.
bool ShablonDopOtcheta(QSqlDatabase db, int id, QByteArray &shablon, QString *oshibka = nullptr);
