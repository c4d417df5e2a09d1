#pragma once
// Network mode: small reads and writes of instruments' rows (SI) and their stored
// documents (FILE) and photographs (FOTO) that the card and the start-up need. Each
// routine runs on the connection it is given and reports a database error as false with
// its whole text in *oshibka.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// How many stored documents / photographs have this file name (case ignored), into kol.
bool KolDokumentovSImenem(QSqlDatabase db, const QString &imya, int &kol, QString *oshibka = nullptr);
bool KolFotoSImenem(QSqlDatabase db, const QString &imya, int &kol, QString *oshibka = nullptr);
// The stored document's content; false when the document is gone (*oshibka stays empty)
// or on a failure.
bool ChitatDokument(QSqlDatabase db, int idFL, QByteArray &dannye, QString *oshibka = nullptr);
// The server's change stamp of the instrument into datIzm (0 when none).
bool DatIzmSIBD(QSqlDatabase db, int idSI, double &datIzm, QString *oshibka = nullptr);
// The state before a change goes to the archive (COPYZAPSARH for the archive's user
// idPolzArh), then the row gets the change stamp and the day of the notice, in the
// shared transaction of the first connection (db). False, both undone, on a failure.
bool ArhivirovatIzmenenieSI(QSqlDatabase db, int idSI, int idPolzArh, double datIzm, int otpEmail,
                            QString *oshibka = nullptr);
// The instruments of user idU not yet marked deleted get the deletion stamp (never 0:
// a 0 stamp could never be restored and the clean-up would purge it at once).
bool PometitUdalennyeSI(QSqlDatabase db, int idU, double stamp, QString *oshibka = nullptr);
