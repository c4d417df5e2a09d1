#pragma once
// Network mode: what the e-mail notices write on the server. Every routine runs on
// the connection it is given and returns false with the reason in *oshibka.
#include <QSqlDatabase>
#include <QString>

// A mailed notice: the instrument's state goes to the archive (COPYZAPSARH for the
// archive's user idPolzArh), then its row gets the change stamp and the day the
// notice went out, in one transaction of its own on db (a connection of the calling
// thread). A failure is rolled back.
bool ShtampEmailBD(QSqlDatabase &db, int idSI, double stamp, int segodnya, int idPolzArh,
                   QString *oshibka = nullptr);
