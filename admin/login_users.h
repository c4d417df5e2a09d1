#pragma once
// The server side of the login and user-picker dialog: the users offered for a
// mode, and the password check.
#include "core/records.h"

#include <QSqlDatabase>
#include <vector>

struct StrokaVhoda {
    AListParol polz;
    QString tekst;      // the combo item: "  " + name [+ "  -  " + place]
    int ikonka = 0;     // ROL + 18
};

// Users of the enterprise structure for mode 0 (all), 15 (editors but me) or 25
// (everybody but me), ordered by full name. Rows read before a failure are kept;
// the failure's text goes to *oshibka.
std::vector<StrokaVhoda> ChitatPolzovatelei(QSqlDatabase db, int rezhim, int idPolz, QString *oshibka);

// True when the typed password matches the stored one of user idU.
bool ProveritParolPolz(QSqlDatabase db, int idU, const QString &vvedennyi);

// The name of the main connection, used by the user-interface thread.
inline const char kSoedinenie1[] = "FDConnection1";
