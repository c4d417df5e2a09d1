/*
 * Saves an owner as two linked rows, requisites in MESTA and the owner in HOZN, within the shared
 * transaction. What the server holds decides between update and insert, not the record's id alone.
 * The db argument has to be the first connection, because NachatTranzakciyu, IzmMesto and
 * DobavMesto take no connection and the statements here must belong to the same transaction.
 */
#include "core/db/owners_db.h"

#include "core/db/connection.h"

#include <QVariant>

namespace {

// Empty text is bound as a typed null, so the column gets NULL rather than an empty string.
QVariant TekstIliNull(const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

RekvizityMesta Rekvizity(const AListHozn &h)
{
    // Filled by position: the order here must follow the fields of RekvizityMesta.
    return {h.PolnNn, h.DolzRuk, h.FIORuk, h.FIORukKr, h.Adres, h.Tel, h.Fax, h.Email, h.Bank, h.AdrBank,
            h.Scet, h.KScet, h.MFO, h.INN, h.KPP, h.BIK, h.OKVED, h.SvidReg, h.Prim};
}

} // namespace

bool ZapisatVladelcaBD(QSqlDatabase db, AListHozn &h, double stamp, QString *oshibka)
{
    try {
        NachatTranzakciyu();
        // Stays invalid both for a record without a server id and for an id whose row is gone, so
        // both cases go to the insert branch.
        const QVariant idmBD =
            h.ID_H >= 1 ? ZnachenieZaprosa(db, QStringLiteral("select ID_M from HOZN where ID_H=:f0"), {h.ID_H})
                        : QVariant();
        int idh = h.ID_H;
        int idm = 0;
        if (idmBD.isValid()) {
            idm = idmBD.toInt();
            // An ID_M below 1 or one that points to no MESTA row counts as no place; a new one is
            // added and linked by the update below.
            const bool estMesto =
                idm >= 1 &&
                ZnachenieZaprosa(db, QStringLiteral("select ID_M from MESTA where ID_M=:f0"), {idm}).isValid();
            if (estMesto)
                IzmMesto(idm, Rekvizity(h));
            else
                idm = DobavMesto(7, Rekvizity(h));
            VypolnitZapros(db, QStringLiteral("update HOZN set LICO=:f0, KRATNN=:f1, DOLZKL=:f2, FIOKL=:f3, "
                                              "FIOKLKR=:f4, DAT_IZM=:f5, ID_M=:f6 where ID_H=:f7"),
                           {int(h.Lico), h.KratNn, TekstIliNull(h.DolzKL), TekstIliNull(h.FIOKL),
                            TekstIliNull(h.FIOKLKr), stamp, idm, h.ID_H});
        } else {
            idm = DobavMesto(7, Rekvizity(h));
            const QVariantList v = VypolnitVernut(
                db, QStringLiteral("insert into HOZN(LICO, KRATNN, ID_M, DOLZKL, FIOKL, FIOKLKR, DAT_IZM)"
                                   "values(:f0,:f1,:f2,:f3,:f4,:f5,:f6) returning ID_H"),
                {int(h.Lico), h.KratNn, idm, TekstIliNull(h.DolzKL), TekstIliNull(h.FIOKL),
                 TekstIliNull(h.FIOKLKr), stamp});
            // Throwing here also undoes the MESTA row added just above.
            if (v.isEmpty() || v.first().toInt() < 1)
                throw OshibkaBD("insert into HOZN returned no id");
            idh = v.first().toInt();
        }
        PodtverditTranzakciyu();
        h.ID_H = idh;
        h.ID_M = idm;
        return true;
    } catch (const std::exception &e) {
        OtkatitTranzakciyu();
        *oshibka = QString::fromUtf8(e.what());
        return false;
    }
}
