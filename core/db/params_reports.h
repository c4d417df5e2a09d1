#pragma once
// Network mode: the administrator's parameters (UPR_ADM), the shared report
// templates of user 3 and the additional reports (DOP_OTCH). Every routine runs on
// the connection it is given and returns false with the reason in *oshibka.
#include "core/db/connection.h"
#include "core/doa.h"
#include "core/records.h"

#include <QByteArray>
#include <QString>

// Row 3 of UPR_ADM, written or created.
bool SohrUprAdm(QSqlDatabase db, int nevost, int maxFlPr, int bvar, QString *oshibka);

// A template into the column (SPIS, KART, GRAF or GRAFTO; any other name is
// refused) of the USERS row of userId.
bool SohrShablonPolz(QSqlDatabase db, const QString &kolonka, const QByteArray &shablon, int userId,
                     QString *oshibka);

// Every stored additional report (ID, ISP, NAME, EXPRT) by ID; no templates.
bool ChitatDopOtchety(QSqlDatabase db, Spisok<TDOA> &out, QString *oshibka);
// The stored template of one report (empty when none).
bool ChitatShablonDopOtcheta(QSqlDatabase db, int id, QByteArray &shablon, QString *oshibka);
bool UdalitDopOtchet(QSqlDatabase db, int id, QString *oshibka);
// Deletes the stored reports whose ids none of `ostavit` has.
bool UdalitDopOtchetyKrome(QSqlDatabase db, const std::vector<int> &ostavit, QString *oshibka);
// One report: updated (ID above 0) or inserted (its new ID set only when all went
// well), with its template when it has one, in one transaction.
bool SohrDopOtchet(QSqlDatabase db, TDOA &rec, QString *oshibka);
