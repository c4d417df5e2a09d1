/*
 * Stores the administrator's options, the report templates and the additional reports. Database
 * work runs inside ZashchitaBD, whose result becomes the routine's own. Lists are read without
 * templates, which are fetched one at a time by id, and SohrDopOtchet writes a report and its
 * template together.
 */
#include "core/db/params_reports.h"

#include "core/common.h"
#include "core/db/guard.h"

#include <QSqlRecord>
#include <set>

bool SohrUprAdm(QSqlDatabase db, int nevost, int maxFlPr, int bvar, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        // Matching on ID makes repeated saves overwrite row 3 instead of adding rows. The options
        // arrive already packed in bvar, in the bit order ZagrUprAdm unpacks: 5 means bits 0 and
        // 2.
        VypolnitZapros(db,
                       QStringLiteral("update or insert into UPR_ADM (ID, NEVOST, MAXFLPR, BVAR) "
                                      "values (:f0,:f1,:f2,:f3) matching (ID)"),
                       {3, nevost, maxFlPr, bvar});
    });
}

bool SohrShablonPolz(QSqlDatabase db, const QString &kolonka, const QByteArray &shablon, int userId,
                     QString *oshibka)
{
    // The column is an identifier and cannot be bound: only the four names pass.
    static const QStringList kKolonki{QStringLiteral("SPIS"), QStringLiteral("KART"), QStringLiteral("GRAF"),
                                      QStringLiteral("GRAFTO")};
    // The comparison is case-sensitive, so "spis" is refused. It has to come before the arg() call
    // that puts the name into the statement.
    if (!kKolonki.contains(kolonka)) {
        if (oshibka)
            *oshibka = QStringLiteral("unknown template column ") + kolonka;
        return false;
    }
    return ZashchitaBD(oshibka, [&] {
        VypolnitZapros(db, QStringLiteral("update USERS set %1 = :f0 where ID_U=:f1").arg(kolonka),
                       {shablon, userId});
    });
}

bool ChitatDopOtchety(QSqlDatabase db, Spisok<TDOA> &out, QString *oshibka)
{
    // Read into a local list, so that out keeps its old content if the query fails midway.
    Spisok<TDOA> v;
    const bool ok = ZashchitaBD(oshibka, [&] {
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select ID, ISP, NAME, EXPRT from DOP_OTCH order by ID"));
        while (q.next()) {
            auto d = std::make_unique<TDOA>();
            d->ID = q.value(0).toInt();
            d->ISP = q.value(1).toInt() != 0;
            d->NAME = q.value(2).toString();
            d->EXPORT = q.value(3).toInt() != 0;
            d->Izm = false;
            v.push_back(std::move(d));
        }
    });
    if (ok)
        out = std::move(v);
    return ok;
}

bool ChitatShablonDopOtcheta(QSqlDatabase db, int id, QByteArray &shablon, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        const QVariant v = ZnachenieZaprosa(db, QStringLiteral("select OTCH from DOP_OTCH where ID=:f0"), {id});
        // A missing row and a null template both give an empty array and still count as success;
        // false is left for database errors.
        shablon = v.isValid() && !v.isNull() ? v.toByteArray() : QByteArray();
    });
}

bool UdalitDopOtchet(QSqlDatabase db, int id, QString *oshibka)
{
    return ZashchitaBD(oshibka,
                       [&] { VypolnitZapros(db, QStringLiteral("delete from DOP_OTCH where ID=:f0"), {id}); });
}

bool UdalitDopOtchetyKrome(QSqlDatabase db, const std::vector<int> &ostavit, QString *oshibka)
{
    // An empty ostavit keeps nothing, so every stored report is deleted.
    const std::set<int> ids(ostavit.begin(), ostavit.end());
    return ZashchitaBD(oshibka, [&] {
        // The ids are gathered first and deleted after the select has ended, so the table does not
        // change under an open cursor. With 1, 2 and 3 stored and {2} to keep, 1 and 3 are
        // deleted.
        std::vector<int> lishnie;
        {
            QSqlQuery q = VypolnitZapros(db, QStringLiteral("select ID from DOP_OTCH"));
            while (q.next())
                if (!ids.count(q.value(0).toInt()))
                    lishnie.push_back(q.value(0).toInt());
        }
        for (int id : lishnie)
            VypolnitZapros(db, QStringLiteral("delete from DOP_OTCH where ID=:f0"), {id});
    });
}

bool SohrDopOtchet(QSqlDatabase db, TDOA &rec, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        // An exception before podtverdit() leaves the block with the transaction unconfirmed, so a
        // report row is not kept without its template.
        TranzakciyaBD t(db);
        int id = rec.ID;
        const QString name = UdalKavychki(rec.NAME);
        if (id > 0) {
            VypolnitZapros(db, QStringLiteral("update DOP_OTCH set ISP=:f0, NAME=:f1, EXPRT=:f2 where ID=:f3"),
                           {rec.ISP ? 1 : 0, name, rec.EXPORT ? 1 : 0, id});
        } else {
            const QVariantList r = VypolnitVernut(
                db, QStringLiteral("insert into DOP_OTCH (ISP, NAME, EXPRT) values (:f0, :f1, :f2) returning ID"),
                {rec.ISP ? 1 : 0, name, rec.EXPORT ? 1 : 0});
            if (r.isEmpty())
                throw OshibkaBD("DOP_OTCH: no id returned");
            // The template update below finds the row by this id, so a new report has to be
            // inserted first.
            id = r[0].toInt();
        }
        // An empty template is not written, so a template already stored for the report stays.
        if (!rec.Shablon.isEmpty())
            VypolnitZapros(db, QStringLiteral("update DOP_OTCH set OTCH = :f0 where ID=:f1"), {rec.Shablon, id});
        t.podtverdit();
        // Set after the confirmation: a failed insert leaves the old ID, and a repeated save
        // inserts again.
        rec.ID = id;
    });
}
