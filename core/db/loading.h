#pragma once
// Network mode: loading the reference entries, the owners and the
// administrator's parameters from the database (the Reload command's first step).
#include "core/records.h"

#include <QSqlRecord>
#include <functional>

void ZagrSprVse();    // ZagrUprAdm, ZagrSpr, ZagrHozn in this order (network mode only)
void ZagrSpr();
void ZagrHozn();
void ZagrUprAdm();

// Fills an owner from a row of "select HOZN.*, MESTA.* ...".
void KopirHozn(AListHozn &owner, const QSqlRecord &row);

// List-sort comparison by NAME, upper-cased, code unit by code unit.
int SravNazv(const AListSpr &a, const AListSpr &b);

// The shared report templates of the administrator account: called for "SPIS",
// "KART", "GRAF" and "GRAFTO" (each only when its option is on) with the
// stamp of USERS row 3 and the user 3. The report layer installs it.
using ZagrShablAdmFn = std::function<void(const QString &name, double stamp, int user)>;
void UstZagrShablAdm(ZagrShablAdmFn fn);
bool EstZagrShablAdm();
