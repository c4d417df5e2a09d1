/*
 * Archives an instrument's row and then stamps it, inside a transaction it starts on db itself. It
 * works with Qt's return codes instead of exceptions, so each step is tested and a failing one
 * leaves through neUdalos, which stores the error text, rolls back and yields false.
 */
#include "core/db/notices_db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool ShtampEmailBD(QSqlDatabase &db, int idSI, double stamp, int segodnya, int idPolzArh,
                   QString *oshibka)
{
    auto neUdalos = [&](const QSqlError &e) {
        if (oshibka)
            *oshibka = e.text();
        db.rollback();
        return false;
    };
    // Nothing has been started yet, so this exit needs no rollback.
    if (!db.isOpen() || idSI <= 0) {
        if (oshibka)
            *oshibka = QStringLiteral("no connection");
        return false;
    }
    if (!db.transaction())
        return neUdalos(db.lastError());
    {
        QSqlQuery q(db);
        // The archive copy precedes the update so that it does not pick up the new stamp. Each
        // query lives in its own block and is gone before the commit.
        if (!q.prepare(QStringLiteral("execute procedure COPYZAPSARH (:f0, :f1)")))
            return neUdalos(q.lastError());
        q.bindValue(QStringLiteral(":f0"), idSI);
        q.bindValue(QStringLiteral(":f1"), idPolzArh);
        if (!q.exec())
            return neUdalos(q.lastError());
    }
    {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("update SI set DAT_IZM=:f0, OTPEMAIL=:f1 where ID_SI=:f2")))
            return neUdalos(q.lastError());
        q.bindValue(QStringLiteral(":f0"), stamp);
        q.bindValue(QStringLiteral(":f1"), segodnya);
        q.bindValue(QStringLiteral(":f2"), idSI);
        if (!q.exec())
            return neUdalos(q.lastError());
    }
    if (!db.commit())
        return neUdalos(db.lastError());
    return true;
}
