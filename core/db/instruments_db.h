#pragma once
// Network mode: small reads and writes of instruments' rows (SI) and their stored
// documents (FILE) and photographs (FOTO) that the card and the start-up need. Each
// routine runs on the connection it is given and throws OshibkaBD on a database error,
// as VypolnitZapros does, except where it says otherwise.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// How many stored documents / photographs have this file name (case ignored).
int KolDokumentovSImenem(QSqlDatabase db, const QString &imya);
int KolFotoSImenem(QSqlDatabase db, const QString &imya);
// The stored document's content; false when the document is gone.
bool ChitatDokument(QSqlDatabase db, int idFL, QByteArray &dannye);
// The server's change stamp of the instrument (0 when none).
double DatIzmSIBD(QSqlDatabase db, int idSI);
// The state before a change goes to the archive (COPYZAPSARH for the archive's user
// idPolzArh), then the row gets the change stamp and the day of the notice, in the
// shared transaction of the first connection (db). False, both undone, on a failure.
bool ArhivirovatIzmenenieSI(QSqlDatabase db, int idSI, int idPolzArh, double datIzm, int otpEmail);
// The instruments of user idU not yet marked deleted get the deletion stamp (never 0:
// a 0 stamp could never be restored and the clean-up would purge it at once).
void PometitUdalennyeSI(QSqlDatabase db, int idU, double stamp);
