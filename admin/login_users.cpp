/*
 * Reads the users for the login dialog and checks a typed password against the stored one.
 * ChitatPolzovatelei builds its rows from a main query and a second one for the place;
 * ProveritParolPolz fetches PAROL separately, for the chosen user only.
 */
#include "admin/login_users.h"

#include "platform/password_hash.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

std::vector<StrokaVhoda> ChitatPolzovatelei(QSqlDatabase db, int rezhim, int idPolz, QString *oshibka)
{
    std::vector<StrokaVhoda> out;
    // The where condition on STRPR drops users without a PRIZNAK=1 row in spite of the left join;
    // a user with two such rows comes twice.
    QString sql = QStringLiteral(
        "select USERS.ID_U, USERS.ROL, USERS.PRAVA, USERS.FIO, USERS.FIOKR, STRPR.R_IDSP from USERS "
        "left join STRPR on USERS.ID_U=STRPR.ID_MU where STRPR.PRIZNAK=1 ");
    if (rezhim == 15)
        sql += QStringLiteral("and USERS.ROL=4 and ID_U<>:idu order by USERS.FIO");
    else if (rezhim == 25)
        sql += QStringLiteral("and ID_U<>:idu order by USERS.FIO");
    else
        sql += QStringLiteral("order by USERS.FIO");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (oshibka)
            *oshibka = q.lastError().text();
        return out;
    }
    // Only these two modes have :idu in their text.
    if (rezhim == 15 || rezhim == 25)
        q.bindValue(QStringLiteral(":idu"), idPolz);
    if (!q.exec()) {
        if (oshibka)
            *oshibka = q.lastError().text();
        return out;
    }
    QSqlQuery mesto(db);
    mesto.setForwardOnly(true);
    mesto.prepare(QStringLiteral("select ID_M, NAZVA from MESTA left join STRPR on MESTA.ID_M=STRPR.ID_MU "
                                 "where STRPR.PRIZNAK=2 and STRPR.ID_SP=:sp"));
    while (q.next()) {
        StrokaVhoda s;
        s.polz.ID_U = q.value(0).toInt();
        s.polz.ROL = q.value(1).toInt();
        s.polz.PRAVA = q.value(2).toInt();
        const QString fioKr = q.value(4).toString().trimmed();
        s.polz.FIO = fioKr.isEmpty() ? q.value(3).toString().trimmed() : fioKr;
        QString nazva;
        // R_IDSP of the user's structure row leads to the PRIZNAK=2 row with that ID_SP, whose
        // ID_MU is the place. Without a match the item shows the name alone.
        mesto.bindValue(QStringLiteral(":sp"), q.value(5).toInt());
        if (mesto.exec() && mesto.next()) {
            s.polz.ID_M = mesto.value(0).toInt();
            nazva = mesto.value(1).toString().trimmed();
        }
        // Releases the result before the prepared query is bound and run again for the next user.
        mesto.finish();
        s.tekst = QStringLiteral("  ") + s.polz.FIO;
        if (!nazva.isEmpty())
            s.tekst += QStringLiteral("  -  ") + nazva;
        s.ikonka = s.polz.ROL + 18;
        out.push_back(s);
    }
    // next() returns false both at the end and on an error; lastError tells a complete list from a
    // broken one.
    if (q.lastError().isValid() && oshibka)
        *oshibka = q.lastError().text();
    return out;
}

bool ProveritParolPolz(QSqlDatabase db, int idU, const QString &vvedennyi)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select PAROL from USERS where ID_U=:idu"));
    q.bindValue(QStringLiteral(":idu"), idU);
    // A failed query and an unknown id both count as a mismatch.
    if (!q.exec() || !q.next())
        return false;
    // CHAR columns come back padded; the stored value itself never ends in blanks.
    QString stored = q.value(0).toString();
    while (stored.endsWith(QLatin1Char(' ')))
        stored.chop(1);
    return ParolSovpadaet(vvedennyi, stored);
}
