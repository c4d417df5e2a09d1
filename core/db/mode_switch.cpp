/*
 * Carries out the database side of a storage-mode switch, with each public function running its
 * statements inside vypolnit, which turns exceptions into false and a reason. Results are handed
 * to the caller after the last statement has succeeded. No transaction is opened here, yet
 * DobavitPolzovatelyaBD and PometitSIUdalennymi run several statements, so a caller that needs all
 * or nothing has to hold one around the call.
 */
#include "core/db/mode_switch.h"

#include "core/db/connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// The OshibkaBD handler stands first to report prichina(); other standard exceptions give their
// what() text. A null oshibka just drops the reason.
template <class F> bool vypolnit(F &&f, QString *oshibka)
{
    try {
        f();
        return true;
    } catch (const OshibkaBD &e) {
        if (oshibka)
            *oshibka = e.prichina();
    } catch (const std::exception &e) {
        if (oshibka)
            *oshibka = QString::fromUtf8(e.what());
    }
    return false;
}

int vernutId(QSqlDatabase db, const QString &sql, const QVariantList &p)
{
    const QVariantList r = VypolnitVernut(db, sql, p);
    // An empty answer or an id of 0 or less is raised as an error, so a later insert cannot be
    // linked to a parent that does not exist.
    if (r.isEmpty() || r[0].toInt() <= 0)
        throw OshibkaBD(sql, QStringLiteral("no id returned"));
    return r[0].toInt();
}

// Texts go in as bound values; an empty one as "" rather than null.
QString tekst(const QString &t) { return t.isNull() ? QStringLiteral("") : t; }

}  // namespace

bool MaksDatIzmPolz(QSqlDatabase db, int idPolz, double &stamp, QString *oshibka)
{
    return vypolnit(
        [&] {
            const QVariant v = ZnachenieZaprosa(
                db, QStringLiteral("select max(DAT_IZM) as MDAT_IZM from USERS where ID_U=:f0"), {idPolz});
            // max() over no rows still returns one row holding null, which becomes 0.
            stamp = v.isNull() ? 0.0 : v.toDouble();
        },
        oshibka);
}

bool DobavitPolzovatelyaBD(QSqlDatabase db, const NovyiPolzovatel &p, int &idPolz, QString *oshibka)
{
    return vypolnit(
        [&] {
            // The place goes under the top node of the structure (the enterprise).
            const int verh = ZnachenieZaprosa(db, QStringLiteral("select first 1 ID_SP from STRPR where R_IDSP=0 "
                                                                 "and PRIZNAK=2 order by ID_SP"))
                                 .toInt();
            // The new node's id becomes the parent of the user's node below. With top node 1, new
            // node 40 and new user 12, the two STRPR rows are (1, 1, idMesta, 2) and (40, 1, 12,
            // 1).
            const int uzel = vernutId(db,
                                      QStringLiteral("insert into STRPR (R_IDSP, POZ, ID_MU, PRIZNAK) VALUES "
                                                     "(:f0, :f1, :f2, :f3) returning ID_SP"),
                                      {verh, 1, p.idMesta, 2});
            const int id = vernutId(db,
                                    QStringLiteral("insert into USERS (ROL, FIOKR, FIO, DOLZN, POLN_DOLZ, TEL, PAROL, "
                                                   "SKIN, PRAVA, DAT_IZM) values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, "
                                                   ":f7, :f8, :f9) returning ID_U"),
                                    {4, tekst(p.fioKr), tekst(p.fio), tekst(p.dolzn), tekst(p.polnDolzn),
                                     tekst(p.tel), tekst(p.parolHash), p.skin, p.prava, p.stamp});
            vernutId(db,
                     QStringLiteral("insert into STRPR (R_IDSP, POZ, ID_MU, PRIZNAK) VALUES (:f0, :f1, :f2, :f3) "
                                    "returning ID_SP"),
                     {uzel, 1, id, 1});
            // Reached after all three inserts, so a failure leaves the caller's idPolz as it was.
            idPolz = id;
        },
        oshibka);
}

bool ZhivyeSIPolz(QSqlDatabase db, int idPolz, std::vector<int> &ids, QString *oshibka)
{
    return vypolnit(
        [&] {
            // Collected in a local list so that an error halfway through reading leaves ids
            // untouched.
            std::vector<int> r;
            QSqlQuery q = VypolnitZapros(
                db, QStringLiteral("select ID_SI from SI where (UDAL_DT is null) and ID_U=:f0 order by ID_SI"),
                {idPolz});
            while (q.next())
                r.push_back(q.value(0).toInt());
            ids = std::move(r);
        },
        oshibka);
}

bool PometitSIUdalennymi(QSqlDatabase db, const std::vector<int> &ids, double stamp, QString *oshibka)
{
    return vypolnit(
        [&] {
            // An empty list runs no statement and counts as success. An error ends the loop, and
            // the remaining ids are not tried.
            for (int id : ids)
                VypolnitZapros(db,
                               QStringLiteral("update SI set UDAL_DT=:f0 where ID_SI=:f1 and (UDAL_DT is null)"),
                               {stamp, id});
        },
        oshibka);
}
