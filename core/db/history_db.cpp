/*
 * Reads the archived states of an instrument and rolls it back to one of them. Each routine runs
 * its statements inside ZashchitaBD, which turns a thrown error into false with a reason. The two
 * that fill a whole record also keep a flag for "row found", so their false has two meanings, told
 * apart by whether the reason is empty.
 */
#include "core/db/history_db.h"

#include "core/db/connection.h"
#include "core/db/guard.h"
#include "core/db/si_loading.h"

bool ZaprosSostoyaniiSI(QSqlDatabase db, int idSI, QSqlQuery &q, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        // q is replaced only when the statement succeeds and then stands before its first row, so
        // the caller starts with next().
        q = VypolnitZapros(db,
                          QStringLiteral("select SI_ARH.*, FOTO.NAME, FOTO.SIZE, FOTO.NAME_VR, "
                                         "COMPI.NAMECOMP, USERS.FIOKR from SI_ARH "
                                         "left join FOTO on SI_ARH.ID_FOT=FOTO.ID_FOT "
                                         "left join COMPI on SI_ARH.COMP=COMPI.ID "
                                         "left join USERS on SI_ARH.IDUSER=USERS.ID_U where ID_SI=:f0 "
                                         "order by DAT_IZM desc"),
                          {idSI});
    });
}

bool DataSozdaniyaSI(QSqlDatabase db, int idSI, double &data, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        // Both a missing row and a null date turn into 0 here; on an error data keeps its old
        // value.
        data = ZnachenieZaprosa(db, QStringLiteral("select DAT_SOZD from SI where ID_SI=:f0"), {idSI}).toDouble();
    });
}

bool SozdatelSI(QSqlDatabase db, int idSI, QSqlRecord &kto, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        QSqlQuery q = VypolnitZapros(db,
                                     QStringLiteral("select COMPI.NAMECOMP, USERS.FIOKR from SI "
                                                    "left join COMPI on SI.COMP=COMPI.ID "
                                                    "left join USERS on SI.ID_U=USERS.ID_U where ID_SI=:f0"),
                                     {idSI});
        kto = q.next() ? q.record() : QSqlRecord();
    });
}

bool ChitatSostoyanieSI(QSqlDatabase db, int idSIA, int idSI, AListSI &rec, QString *oshibka)
{
    // Cleared first, since text left from an earlier call would make a missing state look like a
    // database failure.
    if (oshibka)
        oshibka->clear();
    bool est = false;
    const bool ok = ZashchitaBD(oshibka, [&] {
        QSqlQuery q = VypolnitZapros(db,
                                     QStringLiteral("select SI_ARH.*, FOTO.NAME, FOTO.SIZE, FOTO.NAME_VR from SI_ARH "
                                                    "left join FOTO on SI_ARH.ID_FOT=FOTO.ID_FOT "
                                                    "where SI_ARH.ID_SIA=:f0"),
                                     {idSIA});
        rec.ID_SIA = idSIA;
        est = q.next();
        if (est)
            ZagrSIArh(rec, q.record(), db);
        // The history keeps no copies of ranges, metals and documents: the instrument's own.
        rec.ID_SI = idSI;
        ChitatDetiSI(rec, db);
        // ChitatDetiSI reads the current maintenance slots; the state has its own.
        ChitatTO(rec, db, true);
    });
    return ok && est;
}

bool OtkatitSI(QSqlDatabase db, int idSIA, int idSI, double vremya, AListSI &rec, QString *oshibka)
{
    if (oshibka)
        oshibka->clear();
    bool est = false;
    const bool ok = ZashchitaBD(oshibka, [&] {
        // With idSIA 0 no state is restored, but the instrument is still stamped and read again.
        if (idSIA > 0)
            VypolnitZapros(db, QStringLiteral("execute procedure OTKATDAN_SI (:f0)"), {idSIA});
        // Runs after the procedure so that vremya is the stamp that remains. For an instrument
        // that is gone it changes no row and raises no error; the select below finds that out.
        VypolnitZapros(db, QStringLiteral("update SI set DAT_IZM=:f0 where ID_SI=:f1"), {vremya, idSI});
        QSqlQuery q = VypolnitZapros(db, QLatin1String(kZaprosSIPolny) + QStringLiteral("SI.ID_SI=:f0"), {idSI});
        // Leaves only the lambda: ok becomes true while est stays false, so the routine returns
        // false with an empty reason and rec untouched.
        if (!q.next())
            return;
        ZagrSIpoID(rec, 2, q.record(), db);
        est = true;
    });
    return ok && est;
}
