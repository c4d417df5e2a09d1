#include "core/db/photos.h"
#include "core/db/connection.h"

#include <QSqlQuery>
#include <QVariant>

bool ChitatFotoBD(QSqlDatabase db, int idFot, QByteArray &jpeg)
{
    if (idFot <= 0)
        return false;
    QSqlQuery q = VypolnitZapros(db, QStringLiteral("select SIZE, FOTOB from FOTO where (FOTOB is not null) and ID_FOT=:f0"),
                                 {idFot});
    if (!q.next() || q.value(0).toInt() <= 500)
        return false;
    jpeg = q.value(1).toByteArray();
    return !jpeg.isEmpty();
}
