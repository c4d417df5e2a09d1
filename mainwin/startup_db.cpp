// The start-up's few statements of network mode.
#include "mainwin/main_window.h"

#include "core/app_state.h"
#include "core/db/connection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {
QSqlDatabase osnovnaya() { return Soedinenie1(); }
} // namespace

QString NazvaniePredpriyatiyaBD()
{
    QSqlQuery q(osnovnaya());
    if (q.exec(QStringLiteral("select NAZVA from MESTA where ID_M=3")) && q.next())
        return q.value(0).toString().trimmed();
    return QString();
}

void PometitUdalennyeSI(double stamp)
{
    // The stamp is the current time, never 0: a 0 stamp could never be restored
    // and the clean-up would purge it at once.
    QSqlQuery q(osnovnaya());
    q.prepare(QStringLiteral("update SI set UDAL_DT=:dt where (UDAL_DT is null) and ID_U=:idu"));
    q.bindValue(QStringLiteral(":dt"), stamp);
    q.bindValue(QStringLiteral(":idu"), IDPolz);
    q.exec();
}
