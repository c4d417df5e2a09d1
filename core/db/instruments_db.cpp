#include "core/db/instruments_db.h"

#include "core/db/connection.h"
#include "core/db/guard.h"

#include <QThread>
#include <QVariant>

bool KolDokumentovSImenem(QSqlDatabase db, const QString &imya, int &kol, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        kol = ZnachenieZaprosa(db, QStringLiteral("select count(ID_FL) as KOLFT from FILE where UPPER(NAME)=:f0"),
                               {imya.toUpper()})
                  .toInt();
    });
}

bool KolFotoSImenem(QSqlDatabase db, const QString &imya, int &kol, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        kol = ZnachenieZaprosa(db, QStringLiteral("select count(ID_FOT) as KOLFT from FOTO where UPPER(NAME)=:f0"),
                               {imya.toUpper()})
                  .toInt();
    });
}

bool ChitatDokument(QSqlDatabase db, int idFL, QByteArray &dannye, QString *oshibka)
{
    if (oshibka)
        oshibka->clear();
    QVariant v;
    if (!ZashchitaBD(oshibka, [&] {
            v = ZnachenieZaprosa(db, QStringLiteral("select FILE from FILE where ID_FL=:f0"), {idFL});
        }))
        return false;
    if (!v.isValid())
        return false;
    dannye = v.toByteArray();
    return true;
}

bool DatIzmSIBD(QSqlDatabase db, int idSI, double &datIzm, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        datIzm = ZnachenieZaprosa(db, QStringLiteral("select DAT_IZM from SI where ID_SI=:f0"), {idSI}).toDouble();
    });
}

bool ArhivirovatIzmenenieSI(QSqlDatabase db, int idSI, int idPolzArh, double datIzm, int otpEmail, QString *oshibka)
{
    const bool ok = ZashchitaBD(oshibka, [&] {
        NachatTranzakciyu();
        VypolnitZapros(db, QStringLiteral("execute procedure COPYZAPSARH (:f0, :f1)"), {idSI, idPolzArh});
        QThread::msleep(100);
        VypolnitZapros(db, QStringLiteral("update SI set DAT_IZM=:f0, OTPEMAIL=:f1 where ID_SI=:f2"),
                       {datIzm, otpEmail, idSI});
        PodtverditTranzakciyu();
    });
    if (!ok)
        OtkatitTranzakciyu();
    return ok;
}

bool PometitUdalennyeSI(QSqlDatabase db, int idU, double stamp, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        VypolnitZapros(db, QStringLiteral("update SI set UDAL_DT=:f0 where (UDAL_DT is null) and ID_U=:f1"),
                       {stamp, idU});
    });
}
