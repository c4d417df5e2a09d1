/*
 * Fetches one photograph's bytes; false covers both "nothing to show" and a database error, which
 * the text in oshibka tells apart.
 */
#include "core/db/photos.h"
#include "core/db/connection.h"
#include "core/db/guard.h"

#include <QSqlQuery>
#include <QVariant>

bool ChitatFotoBD(QSqlDatabase db, int idFot, QByteArray &jpeg, QString *oshibka)
{
    if (oshibka)
        oshibka->clear();
    if (idFot <= 0)
        return false;
    bool est = false;
    const bool ok = ZashchitaBD(oshibka, [&] {
        QSqlQuery q = VypolnitZapros(
            db, QStringLiteral("select SIZE, FOTOB from FOTO where (FOTOB is not null) and ID_FOT=:f0"), {idFot});
        // A SIZE of 500 is refused and 501 passes; returning here leaves est false without raising
        // an error.
        if (!q.next() || q.value(0).toInt() <= 500)
            return;
        jpeg = q.value(1).toByteArray();
        est = !jpeg.isEmpty();
    });
    return ok && est;
}
