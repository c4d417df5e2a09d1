/*
 * Removes stale rows from the network database and can undo recent deletions of instruments. The
 * clean-up first deletes instruments and archived states, by missing user and then by day, and
 * only afterwards the rows that nothing refers to any more, since each removed parent can release
 * more of them. Database calls go through ZashchitaBD, which turns a failure into a text. Failed
 * deletions are collected in sboi and passed over, while a failed instrument count ends the run,
 * with the earlier deletions already committed.
 */
#include "core/db/cleanup.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/db/guard.h"
#include "core/db/reference_lists.h"

#include <set>

namespace {

// One statement in its own transaction; a failure is noted and the clean-up goes on.
void shag(QSqlDatabase db, const QString &sql, QStringList *sboi)
{
    QString o;
    // The statement runs before sboi is tested, so a null sboi loses only the message, not the
    // work.
    if (!ZashchitaBD(&o, [&] { VypolnitZapros(db, sql); }) && sboi)
        *sboi << o;
}

}  // namespace

// The order matters: an owner still holds its place, so HOZN is cleaned before MESTA, and ranges
// and metals hold dictionary entries, so IZMEREN and METAL come before SPR.
QStringList ZaprosyNenuzhnyh()
{
    QStringList z{
        // Document links of instruments that are gone, so that their documents go too.
        QStringLiteral("delete from FILES where not exists (select ID_SI from SI where SI.ID_SI=FILES.ID_SI "
                       "UNION select ID_SI from SI_ARH where SI_ARH.ID_SI=FILES.ID_SI)"),
        QStringLiteral("delete from FILE where not exists (select ID_FL from FILES where FILE.ID_FL=FILES.ID_FL)"),
        QStringLiteral("delete from FOTO where not exists (select ID_FOT from SI where SI.ID_FOT=FOTO.ID_FOT "
                       "UNION select ID_FOT from SI_ARH where SI_ARH.ID_FOT=FOTO.ID_FOT)"),
        QStringLiteral("delete from IZMEREN where not exists (select ID_SI from SI where SI.ID_SI=IZMEREN.ID_SI "
                       "UNION select ID_SI from SI_ARH where SI_ARH.ID_SI=IZMEREN.ID_SI)"),
        QStringLiteral("delete from METAL where not exists (select ID_SI from SI where SI.ID_SI=METAL.ID_SI "
                       "UNION select ID_SI from SI_ARH where SI_ARH.ID_SI=METAL.ID_SI)"),
        // Maintenance plans of instruments and of archived states that are gone.
        QStringLiteral("delete from TO_SI where not exists (select ID_SI from SI where SI.ID_SI=TO_SI.ID_SI)"),
        QStringLiteral("delete from TO_SI_ARH where not exists (select ID_SIA from SI_ARH "
                       "where SI_ARH.ID_SIA=TO_SI_ARH.ID_SIA)"),
        QStringLiteral("delete from HOZN where not exists (select ID_H from SI where SI.ID_H=HOZN.ID_H "
                       "UNION select ID_H from SI_ARH where SI_ARH.ID_H=HOZN.ID_H)"),
        QStringLiteral("delete from MESTA where not exists (select ID_M from SI where SI.ID_M=MESTA.ID_M "
                       "UNION select ID_M from SI_ARH where SI_ARH.ID_M=MESTA.ID_M \n"
                       "UNION select ID_M from HOZN where HOZN.ID_M=MESTA.ID_M UNION select ID_MU from STRPR "
                       "where STRPR.ID_MU=MESTA.ID_M and PRIZNAK=2)"),
    };
    std::set<int> vidy;
    for (const auto &d : SpisDan) {
        QString kol, tab;
        // A kind is entered in vidy at its first entry, so kinds 3, 3, 5 give at most two
        // statements. Kinds with no entry in SpisDan get none.
        if (!d || d->TIP_SPR < 0 || !vidy.insert(d->TIP_SPR).second || !KolonkaVida(d->TIP_SPR, kol, tab))
            continue;
        // The null filter is essential: with one null in the list, "not in" is never true and
        // nothing would be deleted.
        if (tab == QLatin1String("SI"))
            z << QStringLiteral("delete from SPR where SPR.TIP=%1 and ID not in (select SI.%2 from SI where "
                                "(SI.%2 is not null) UNION select SI_ARH.%2 from SI_ARH where (SI_ARH.%2 is not null))")
                     .arg(d->TIP_SPR)
                     .arg(kol);
        else
            // Ranges and metals hold these kinds; their rows serve live and archived states alike.
            z << QStringLiteral("delete from SPR where SPR.TIP=%1 and ID not in (select %3.%2 from %3 where "
                                "(%3.%2 is not null))")
                     .arg(d->TIP_SPR)
                     .arg(kol, tab);
    }
    return z;
}

bool OchistitBD(QSqlDatabase db, int d, QStringList *sboi, QString *oshibka)
{
    const bool den = d > 9999;
    const QString ds = QString::number(d);

    GaugeStart(6);
    shag(db, QStringLiteral("delete from SI where ID_U not in (select ID_U from USERS)"), sboi);
    GaugeShag();
    shag(db, QStringLiteral("delete from SI_ARH where ID_U not in (select ID_U from USERS)"), sboi);
    GaugeShag();
    if (den) {
        // Live instruments have a null UDAL_DT, which no comparison matches, so they stay.
        shag(db, QStringLiteral("delete from SI where UDAL_DT<=") + ds, sboi);
        GaugeShag();
    }

    if (den) {
        int kol = 0;
        if (!ZashchitaBD(oshibka, [&] {
                kol = ZnachenieZaprosa(db, QStringLiteral("select count(ID_SI) as KOL from SI")).toInt();
            })) {
            GaugeStop();
            return false;
        }
        GaugeStop();
        // The maximum keeps the range above zero for small registers: 10 instruments give 5 * 1 +
        // 10 = 15, 90 give 5 * 3 + 90 = 105.
        GaugeStart(5 * std::max(1, kol / 30) + kol);
        GaugeShag();
        shag(db, QStringLiteral("delete from LOG where VREM<=") + ds, sboi);
        GaugeShag();
        shag(db, QStringLiteral("delete from SOOB where PROCHITAL<=") + ds, sboi);
        GaugeShag();
        // Archived states changed before the day, except the first one stored for each
        // verification date of the instrument: one pass, one transaction.
        QString o;
        if (!ZashchitaBD(&o, [&] {
                TranzakciyaBD t(db);
                std::vector<int> ids;
                {
                    // The ids are read to the end and the query is closed before deletions start
                    // on the same connection.
                    QSqlQuery q = VypolnitZapros(db, QStringLiteral("select ID_SI from SI order by ID_SI"));
                    while (q.next())
                        ids.push_back(q.value(0).toInt());
                }
                for (int id : ids) {
                    // With states 10 and 11 sharing one DAT_POV and 12 having another, 10 and 12
                    // are kept and 11 goes if its DAT_IZM is not after the day. Parameters bind by
                    // position, hence id twice.
                    VypolnitZapros(db,
                                   QStringLiteral("delete from SI_ARH where ID_SIA not in (select min(ID_SIA) from "
                                                  "SI_ARH where ID_SI=:f0 group by DAT_POV, ID_SI) and ID_SI=:f1 and "
                                                  "DAT_IZM<=") + ds,
                                   {id, id});
                    GaugeShag();
                }
                // An exception in the loop skips this commit, so the deletions for all instruments
                // are undone together.
                t.podtverdit();
            })
            && sboi)
            *sboi << o;
    }
    GaugeStop();

    const QStringList z = ZaprosyNenuzhnyh();
    GaugeStart(int(z.size()));
    for (const QString &sql : z) {
        shag(db, sql, sboi);
        GaugeShag();
    }

    QString o;
    if (!ZashchitaBD(&o, [] { IzmSpr(); }) && sboi)
        *sboi << o;
    GaugeShag();
    if (!ZashchitaBD(&o, [] { IzmSpr(); }) && sboi)
        *sboi << o;
    GaugeStop();
    return true;
}

bool VosstanovitBD(QSqlDatabase db, int d, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        // Day d itself is included, as it is in the clean-up, so instruments marked d are beyond
        // restoring once a clean-up with the same day has removed them.
        VypolnitZapros(db, QStringLiteral("update SI set UDAL_DT=null where UDAL_DT>=:f0"), {double(d)});
    });
}
