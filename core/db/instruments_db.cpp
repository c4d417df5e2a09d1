/*
 * Reads and writes rows of SI, FILE and FOTO with bound values. The readers take a single value
 * through ZnachenieZaprosa and convert it, so an invalid value, which stands for a missing row,
 * turns into 0. ArhivirovatIzmenenieSI differs from the rest: it opens the shared transaction and
 * turns an exception into false.
 */
#include "core/db/instruments_db.h"

#include "core/db/connection.h"

#include <QThread>
#include <QVariant>

int KolDokumentovSImenem(QSqlDatabase db, const QString &imya)
{
    // Both sides are upper-cased, so "act.pdf" and "Act.PDF" are both looked up as "ACT.PDF".
    return ZnachenieZaprosa(db, QStringLiteral("select count(ID_FL) as KOLFT from FILE where UPPER(NAME)=:f0"),
                            {imya.toUpper()})
        .toInt();
}

int KolFotoSImenem(QSqlDatabase db, const QString &imya)
{
    return ZnachenieZaprosa(db, QStringLiteral("select count(ID_FOT) as KOLFT from FOTO where UPPER(NAME)=:f0"),
                            {imya.toUpper()})
        .toInt();
}

bool ChitatDokument(QSqlDatabase db, int idFL, QByteArray &dannye)
{
    const QVariant v = ZnachenieZaprosa(db, QStringLiteral("select FILE from FILE where ID_FL=:f0"), {idFL});
    // On this path dannye keeps whatever the caller had in it.
    if (!v.isValid())
        return false;
    dannye = v.toByteArray();
    return true;
}

double DatIzmSIBD(QSqlDatabase db, int idSI)
{
    return ZnachenieZaprosa(db, QStringLiteral("select DAT_IZM from SI where ID_SI=:f0"), {idSI}).toDouble();
}

bool ArhivirovatIzmenenieSI(QSqlDatabase db, int idSI, int idPolzArh, double datIzm, int otpEmail)
{
    try {
        NachatTranzakciyu();
        // Must run before the update below, otherwise the procedure would find the new DAT_IZM and
        // OTPEMAIL already in the row.
        VypolnitZapros(db, QStringLiteral("execute procedure COPYZAPSARH (:f0, :f1)"), {idSI, idPolzArh});
        QThread::msleep(100);
        VypolnitZapros(db, QStringLiteral("update SI set DAT_IZM=:f0, OTPEMAIL=:f1 where ID_SI=:f2"),
                       {datIzm, otpEmail, idSI});
        PodtverditTranzakciyu();
        return true;
    } catch (const std::exception &) {
        OtkatitTranzakciyu();
        return false;
    }
}

void PometitUdalennyeSI(QSqlDatabase db, int idU, double stamp)
{
    // The null test lets rows marked earlier keep their first stamp.
    VypolnitZapros(db, QStringLiteral("update SI set UDAL_DT=:f0 where (UDAL_DT is null) and ID_U=:f1"),
                   {stamp, idU});
}
