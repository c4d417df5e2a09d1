#pragma once
// Network mode: the reference entries (SPR) as the administrator's editor keeps
// them, their uses in SI, IZMEREN and METAL, and the input rules (UPR_DAN). Every
// routine runs on the connection it is given and returns false with the reason in
// *oshibka.
#include "core/db/connection.h"
#include "core/records.h"

#include <QString>

// Where a reference kind's id is held: the column and its table (SI, IZMEREN or
// METAL); false for a kind outside 0..25.
bool KolonkaVida(int kind, QString &kolonka, QString &tablica);

// The entries of one kind ordered by ID, with the author's short name in COMP;
// NOM only for a numbered kind.
bool ChitatSprVida(QSqlDatabase db, int kind, bool numbered, Spisok<AListSpr> &out, QString *oshibka);

// The id of the entry of that kind whose name is the same ignoring letter case; 0
// when there is none.
bool NaitiDublikatSpr(QSqlDatabase db, int kind, const QString &name, int &id, QString *oshibka);

// An entry as the editor writes it; a value not given (0, or not shown) is stored
// as null.
struct ZapisSpr {
    QString name;
    int kind = 0;
    int avtor = 0;        // ID_COMP, the current user when above 0
    bool numbered = false;
    int nom = 0;
    uint32_t cvet = 0;
    bool pokaz = true;
    double vremya = 0;
};
// Inserts the entry and raises the reference stamp (IZM_SPR); the id comes back
// from the insert.
bool DobavitSpr(QSqlDatabase db, const ZapisSpr &z, int &id, QString *oshibka);
// Name, colour, shown flag and stamp (and the number for a numbered kind), then the stamp.
bool IzmenitSpr(QSqlDatabase db, int id, const ZapisSpr &z, QString *oshibka);
// The rows of the kind's table that hold the id.
bool KolIspolzSpr(QSqlDatabase db, int kind, int id, int &kol, QString *oshibka);
bool UdalitSpr(QSqlDatabase db, int id, QString *oshibka);
// Every row holding oldId takes newId (SI rows with a new change stamp), in one
// transaction, then the reference stamp.
bool ZamenitSpr(QSqlDatabase db, int kind, int newId, int oldId, double vremya, QString *oshibka);

// The input rule of dictionary field `index`.
bool SohrUprDan(QSqlDatabase db, int index, int rule, QString *oshibka);
