#pragma once
// Network mode: the event log (LOG with COMPI and USERS) as the administrator's
// viewer reads it. Every routine runs on the connection it is given and returns
// false with the reason in *oshibka.
#include "core/db/connection.h"

#include <QString>
#include <QStringList>
#include <vector>

// The short names of every user, in name order.
bool ChitatImenaPolzovatelei(QSqlDatabase db, QStringList &out, QString *oshibka);

// One LOG row with what the viewer shows of it.
struct StrokaLogaBD {
    double vrem = 0;
    QString namecomp;    // empty without a COMPI row
    QString fiokr;       // the user's short name, or the full name when that is empty
    int kod = 0;         // DEYSTV
    QString imyaDop;     // the other user, the instrument or the owner named by DOP; empty when not found
};

// Every row ordered by VREM; with a filter only the rows of the user whose short
// name is `polz`. Rows read before an error stay in out.
bool ChitatLogBD(QSqlDatabase db, bool filtr, const QString &polz, std::vector<StrokaLogaBD> &out,
                 QString *oshibka);
