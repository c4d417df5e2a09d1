#pragma once
// bd.ini beside nastr.ini in the program folder: the database account of network
// mode (PolzBD, ParolBD in settings.h). The password is stored with the same
// per-user protection as the password rows of nastr.ini; neither is ever logged.
#include <QString>

// Reads PutProg + "bd.ini" into PolzBD and ParolBD. A missing file leaves the
// defaults ("sysdba", "plovdinex") and is no error. False, with the defaults
// kept and the reason in *oshibka, when the file cannot be read or its password
// does not open with this user's key.
bool ChitNastrBD(QString *oshibka = nullptr);

// Writes PolzBD and ParolBD into PutProg + "bd.ini" (a temporary file renamed over
// the old one). False, with the old file left as it was and the reason in
// *oshibka, when it cannot be written or the password cannot be protected.
bool ZapisNastrBD(QString *oshibka = nullptr);
