#pragma once
// Network mode: the enterprise structure (STRPR) with its places (MESTA) and users
// (USERS), as the administrator window keeps them. Every routine runs on the
// connection it is given and returns false with the reason in *oshibka.
#include "core/db/connection.h"
#include "core/records.h"

#include <QString>
#include <vector>

// One row of the tree as the window reads it: the union of places and users.
struct StrokaStruktury {
    int idSP = 0;
    int rIdSP = 0;
    int poz = 0;
    int idMU = 0;
    int priznak = 0;     // 1 user, 2 place
    QString nazva;       // place name or the user's short name
    int dolzu = 0;       // the user's role (a place's own PRIZNAK for places)
};

// Ordered by R_IDSP, POZ, PRIZNAK.
bool ChitatStrukturu(QSqlDatabase db, std::vector<StrokaStruktury> &out, QString *oshibka);

// PRIZNAK, ID_MU and POZ of one structure row; est false when there is none.
struct UzelStruktury {
    bool est = false;
    int priznak = 0;
    int idMU = 0;
    int poz = 0;
};
bool ChitatUzel(QSqlDatabase db, int idSP, UzelStruktury &u, QString *oshibka);

struct DannyePolzovatelya {
    bool est = false;
    int rol = 0;
    int prava = 0;
    QString fioKr, fio, dolzn, polnDolz, tel;
    QString parol;       // the stored form
};
bool ChitatPolzovatelya(QSqlDatabase db, int idU, DannyePolzovatelya &p, QString *oshibka);
bool ChitatMesto(QSqlDatabase db, int idM, RekvizityMesta &t, bool &est, QString *oshibka);

// A user as the window writes it; empty short name, full post title and telephone
// are stored as null. parol is the stored form (hash), never the typed text.
struct ZapisPolzovatelya {
    int rol = 4;
    QString fioKr, fio, dolzn, polnDolz, tel;
    QString parol;
    int skin = 0;
    int prava = 0;
    double vremya = 0;
};

// The user and its structure row under place row roditelSP (POZ roditelPoz + 1), in
// one transaction; the new ids come back from the inserts.
bool DobavitPolzovatelya(QSqlDatabase db, const ZapisPolzovatelya &p, int roditelSP, int roditelPoz,
                         int &idU, int &idSP, QString *oshibka);
// Every column the window edits except the role.
bool IzmenitPolzovatelya(QSqlDatabase db, int idU, const ZapisPolzovatelya &p, QString *oshibka);

// A place (MESTA kind 1) and its structure row, in one transaction.
bool DobavitMestoStruktury(QSqlDatabase db, const RekvizityMesta &t, int rIdSP, int poz, int &idM,
                           int &idSP, QString *oshibka);
bool IzmenitMestoStruktury(QSqlDatabase db, int idM, const RekvizityMesta &t, QString *oshibka);

// What deleting the branch of row idSP would meet: the live instruments of its users
// (UDAL_DT null or below 1) and whether it holds the administrator account (user 3)
// or the enterprise's own place (place 3).
struct ProverkaVetki {
    bool est = false;        // the row exists
    bool administrator = false;
    int kolSI = 0;
};
bool ProveritVetku(QSqlDatabase db, int idSP, ProverkaVetki &p, QString *oshibka);
// Deletes the row, its subtree and their users and places, in one transaction that
// first checks the branch again: it refuses (false, est of *p says why) when the
// branch holds the administrator or live instruments. Instruments and other rows
// that point to the deleted users or places stay.
bool UdalitVetku(QSqlDatabase db, int idSP, ProverkaVetki &p, QString *oshibka);

// The login and user-picker dialog's choice of users.
struct StrokaVhoda {
    AListParol polz;
    QString tekst;      // the combo item: "  " + name [+ "  -  " + place]
    int ikonka = 0;     // ROL + 18
};
// Users of the enterprise structure for mode 0 (all), 15 (editors but me) or 25
// (everybody but me), ordered by full name. Rows read before a failure stay in out;
// the reason is the driver's text.
bool ChitatPolzovatelei(QSqlDatabase db, int rezhim, int idPolz, std::vector<StrokaVhoda> &out,
                        QString *oshibka);
// True when the typed password matches the stored one of user idU; false as well
// when the user is missing or the read fails (the reason then in *oshibka).
bool ProveritParolPolz(QSqlDatabase db, int idU, const QString &vvedennyi, QString *oshibka = nullptr);
