#pragma once
// The statements of the storage-mode switch: the user's stamp, a new user of the
// register with the node of the user's place in the structure, the user's live
// instruments and their deletion marks. Each runs on the connection given and
// reports a failure as false with the server's reason in *oshibka.
#include <QSqlDatabase>
#include <QString>
#include <vector>

// "max(DAT_IZM)" of the user's row; 0 when the user has none.
bool MaksDatIzmPolz(QSqlDatabase db, int idPolz, double &stamp, QString *oshibka);

// A user of role 4 who has no row yet.
struct NovyiPolzovatel {
    int idMesta = 0;          // the user's place (MESTA), already added
    QString fioKr, fio, dolzn, polnDolzn, tel;
    QString parolHash;        // the stored form of the password
    int skin = 0;
    int prava = 15;           // add, edit, mark verified, delete
    double stamp = 0;         // DAT_IZM, the server's clock
};
// The place's node under the top node of the structure, the USERS row and the
// user's node under the place's node. The ids come back from the inserts.
bool DobavitPolzovatelyaBD(QSqlDatabase db, const NovyiPolzovatel &p, int &idPolz, QString *oshibka);

// The ids of the user's instruments that are not marked deleted.
bool ZhivyeSIPolz(QSqlDatabase db, int idPolz, std::vector<int> &ids, QString *oshibka);
// Marks the instruments deleted at stamp (rows already marked keep their mark).
bool PometitSIUdalennymi(QSqlDatabase db, const std::vector<int> &ids, double stamp, QString *oshibka);
