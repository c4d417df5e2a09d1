/*
 * Hands an instrument to another user, writes messages between users and reads whom an instrument
 * belongs to, all on the first connection. The handover and the single message share one throwing
 * insert; the public routines wrap it in ZashchitaBD, so an error inside the handover first
 * reaches its rollback and only then becomes false.
 */
#include "core/db/handover.h"

#include "core/clock.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/guard.h"

#include <QSqlQuery>

namespace {

// Texts of the server as they are kept: CHAR columns come back blank-padded.
QString tekst(const QVariant &v)
{
    QString s = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    // Only trailing blanks go; a value of blanks alone becomes empty.
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

void zapisSoob(int ot, int komu, const QString &tekst)
{
    PeredZaprosom();
    VypolnitZapros(Soedinenie1(), QStringLiteral("insert into SOOB (KTO, KOMU, KOGDA, TEXT) VALUES (:f0, :f1, :f2, :f3)"),
                   {ot, komu, TekVremya(), tekst});
}

}  // namespace

bool ZapisSoob(int ot, int komu, const QString &tekst, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] { zapisSoob(ot, komu, tekst); });
}

bool PeredatSIvBD(int idSI, int komu, int mesto, double stamp, int idPolzArh, int ot, const QString &soob,
                  QString *oshibka)
{
    // Refused rather than joined, because the rollback below would also undo the statements of
    // whoever opened the transaction.
    if (VTranzakcii()) {
        if (oshibka)
            *oshibka = QStringLiteral("a transaction is already open");
        return false;
    }
    return ZashchitaBD(oshibka, [&] {
        NachatTranzakciyu();
        try {
            QSqlDatabase db = Soedinenie1();
            // Archived before the update, while the row still holds its previous user, place and
            // stamp.
            VypolnitZapros(db, QStringLiteral("execute procedure COPYZAPSARH(:f0, :f1)"), {idSI, idPolzArh});
            VypolnitZapros(db, QStringLiteral("update SI set DAT_IZM=:f0, ID_U=:f1, ID_M=:f2 where ID_SI=:f3"),
                           {stamp, komu, mesto, idSI});
            zapisSoob(ot, komu, soob);
            PodtverditTranzakciyu();
        } catch (...) {
            // Covers a failed commit as well; the rethrow lets ZashchitaBD report the reason.
            OtkatitTranzakciyu();
            throw;
        }
    });
}

bool ChitatOtvetstvennogo(int idU, int idM, Otvetstvennyi &o, QString *oshibka)
{
    o = Otvetstvennyi();
    return ZashchitaBD(oshibka, [&] {
        QSqlDatabase db = Soedinenie1();
        if (idM >= 1) {
            const QVariant n = ZnachenieZaprosa(db, QStringLiteral("select NAZVA from MESTA where ID_M=:f0"), {idM});
            if (n.isValid())
                o.nazva = tekst(n);
        }
        // A missing user is no error: the result is true with these fields left empty.
        QSqlQuery q =
            VypolnitZapros(db, QStringLiteral("select FIO, FIOKR, DOLZN, TEL from USERS where ID_U=:f0"), {idU});
        if (q.next()) {
            o.fio = tekst(q.value(0));
            o.fioKr = tekst(q.value(1));
            o.dolzn = tekst(q.value(2));
            o.tel = tekst(q.value(3));
        }
    });
}
