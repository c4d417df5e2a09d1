#pragma once
// Network mode: handing an instrument over to another user and the short
// messages between users (SOOB), and who an instrument belongs to. Each routine
// reports a database error as false with the reason alone in *oshibka.
#include <QString>

// insert into SOOB: from, to, the server's time, the text. Joins the shared
// transaction when it is open.
bool ZapisSoob(int ot, int komu, const QString &tekst, QString *oshibka = nullptr);

// In one transaction: the instrument's state archived (COPYZAPSARH), its row given
// to user `komu` of place `mesto` with the stamp, and the message from `ot`.
// Everything is rolled back when any statement fails.
bool PeredatSIvBD(int idSI, int komu, int mesto, double stamp, int idPolzArh, int ot, const QString &soob,
                  QString *oshibka = nullptr);

// Who an instrument belongs to: the name of place idM (empty for 0 or a
// missing row) and the user's full and short name, position and telephone.
struct Otvetstvennyi {
    QString nazva;
    QString fio, fioKr, dolzn, tel;
};
bool ChitatOtvetstvennogo(int idU, int idM, Otvetstvennyi &o, QString *oshibka = nullptr);
