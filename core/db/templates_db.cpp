/*
 * Uses instruments already in SI as templates: ChitatShablonyImen lists the distinct combinations
 * of their descriptive fields with a display text and an instrument id for each, and
 * ChitatStrokiShablona copies the ranges and metals of such an instrument for another one. The
 * remaining functions read and store template blobs, in DOP_OTCH by id or in a column of the
 * user's USERS row. That column's name becomes part of the SQL text, so it first passes
 * ImyaKolonkiShablonaBD.
 */
#include "core/db/templates_db.h"

#include "core/db/connection.h"
#include "core/db/guard.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

QString nazvSpr(QSqlDatabase db, int id)
{
    if (id <= 0)
        return QString();
    return ZnachenieZaprosa(db, QStringLiteral("select NAME from SPR where ID=:f0"), {id}).toString().trimmed();
}

}  // namespace

bool NazvSprBD(QSqlDatabase db, int id, QString &nazv, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] { nazv = nazvSpr(db, id); });
}

bool ChitatShablonyImen(QSqlDatabase db, Spisok<TInDat> &shablony, QStringList &teksty, int idSI, int *nomSI,
                        QString *oshibka)
{
    // Cleared before the read, so nothing old survives a failure. A failure midway can leave more
    // entries in shablony than in teksty; their indexes correspond only when the result is true.
    shablony.clear();
    teksty.clear();
    if (nomSI)
        *nomSI = -1;
    return ZashchitaBD(oshibka, [&] {
        {
            // coalesce makes null and 0 one value, so distinct does not list them as two
            // templates. The condition on SPR.TIP also drops instruments whose ID_NS has no SPR
            // row.
            QSqlQuery q = VypolnitZapros(
                db, QStringLiteral("select distinct SI.ID_NS, SPR.NAME, coalesce(SI.ID_TS,0), coalesce(SI.ID_KS,0), "
                                   "coalesce(SI.ID_GR,0), coalesce(SI.ID_KTS,0), coalesce(SI.ID_VI,0), "
                                   "coalesce(SI.ID_M_IZG,0), coalesce(SI.PERIOD,0) from SI left join SPR on "
                                   "SPR.ID=SI.ID_NS where SPR.TIP=0"));
            while (q.next()) {
                auto t = std::make_unique<TInDat>();
                // Result column 1 is the name, so it is skipped: idNTK[1] comes from column 2 and
                // idNTK[7], the period, from column 8. The second query binds idNTK in this same
                // order.
                const int kol[8] = {0, 2, 3, 4, 5, 6, 7, 8};
                for (int i = 0; i < 8; ++i)
                    t->idNTK[i] = q.value(kol[i]).toInt();
                t->NAME = q.value(1).toString().trimmed();
                shablony.push_back(std::move(t));
            }
        }
        for (auto &t : shablony) {
            QString tekst = t->NAME;
            // Empty parts are left out: name N, only the first of these three named T, period 12
            // and maker Z give "N - T - 12 - Z". idNTK[4] and idNTK[5] are not shown, so two
            // templates may have equal texts.
            for (int i : {1, 2, 3}) {
                const QString n = nazvSpr(db, t->idNTK[i]);
                if (!n.isEmpty())
                    tekst += QStringLiteral(" - ") + n;
            }
            if (t->idNTK[7] > 0)
                tekst += QStringLiteral(" - ") + QString::number(t->idNTK[7]);
            const QString izg = nazvSpr(db, t->idNTK[6]);
            if (!izg.isEmpty())
                tekst += QStringLiteral(" - ") + izg;
            QVariantList p;
            for (int i = 0; i < 8; ++i)
                p << t->idNTK[i];
            QSqlQuery q = VypolnitZapros(
                db, QStringLiteral("select ID_SI from SI where ID_NS=:f0 and coalesce(ID_TS,0)=:f1 and "
                                   "coalesce(ID_KS,0)=:f2 and coalesce(ID_GR,0)=:f3 and coalesce(ID_KTS,0)=:f4 and "
                                   "coalesce(ID_VI,0)=:f5 and coalesce(ID_M_IZG,0)=:f6 and coalesce(PERIOD,0)=:f7"),
                p);
            while (q.next()) {
                t->ID = q.value(0).toInt();
                // The text is appended after this loop, so the size is the current template's
                // index: with two texts stored, the third template gives 2.
                if (nomSI && t->ID > 0 && t->ID == idSI)
                    *nomSI = int(teksty.size());
            }
            teksty << tekst;
        }
    });
}

bool ChitatStrokiShablona(QSqlDatabase db, int idShablona, int idSI, std::vector<AListIzmer> &izmer,
                          std::vector<AListMetl> &metl, QString *oshibka)
{
    izmer.clear();
    metl.clear();
    return ZashchitaBD(oshibka, [&] {
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select ID_IS, POZ, ID_NP, N_PREDEL, V_PREDEL, ID_EI, "
                                                        "ID_KT from IZMEREN where ID_SI=:f0 order by POZ"),
                                     {idShablona});
        while (q.next()) {
            AListIzmer z;
            // A row id of 0 instead of the template's, with idSI as owner and Izm set, keeps the
            // copy apart from the source row. The metals below are treated alike.
            z.ID_IS = 0;
            z.POZ = q.value(1).toInt();
            z.ID_NP = q.value(2).toInt();
            z.N_PREDEL = q.value(3).toDouble();
            z.V_PREDEL = q.value(4).toDouble();
            z.ID_EI = q.value(5).toInt();
            z.ID_KT = q.value(6).toInt();
            z.ID_SI = idSI;
            z.Izm = true;
            izmer.push_back(z);
        }
        q = VypolnitZapros(db, QStringLiteral("select ID_MT, ID_MI, GRAM from METAL where ID_SI=:f0"), {idShablona});
        while (q.next()) {
            AListMetl m;
            m.ID_MT = 0;
            m.ID_MI = q.value(1).toInt();
            m.GRAM = q.value(2).toDouble();
            m.ID_SI = idSI;
            m.Izm = true;
            metl.push_back(m);
        }
    });
}

bool ShablonDopOtcheta(QSqlDatabase db, int id, QByteArray &shablon, QString *oshibka)
{
    if (oshibka)
        oshibka->clear();
    QVariant v;
    if (!ZashchitaBD(oshibka, [&] {
            v = ZnachenieZaprosa(db, QStringLiteral("select OTCH from DOP_OTCH where ID=:f0"), {id});
        }))
        return false;
    // False with *oshibka empty means that no template is stored, false with a text means a failed
    // read; shablon is untouched in both cases.
    if (!v.isValid() || v.isNull())
        return false;
    shablon = v.toByteArray();
    return true;
}

// A column name cannot be bound as a parameter, so both callers join it into the statement and
// accept just these four. The comparison is case-sensitive: "spis" is rejected.
bool ImyaKolonkiShablonaBD(const QString &name)
{
    return name == QLatin1String("SPIS") || name == QLatin1String("KART") || name == QLatin1String("GRAF")
        || name == QLatin1String("GRAFTO");
}

bool SohrShablonPolzBD(QSqlDatabase db, const QString &name, const QByteArray &shablon, int userId,
                       QString *oshibka)
{
    if (!ImyaKolonkiShablonaBD(name)) {
        if (oshibka)
            *oshibka = QStringLiteral("unknown template column");
        return false;
    }
    return ZashchitaBD(oshibka, [&] {
        VypolnitZapros(db, QStringLiteral("update USERS set ") + name + QStringLiteral(" = :f0 where ID_U=:f1"),
                       {shablon, userId});
    });
}

bool ChitatShablonPolzBD(QSqlDatabase db, const QString &name, int userId, QByteArray &shablon, QString *oshibka)
{
    if (oshibka)
        oshibka->clear();
    // Unlike in SohrShablonPolzBD, an unknown name gives no reason here and looks to the caller
    // like a template that is not stored.
    if (!ImyaKolonkiShablonaBD(name))
        return false;
    QVariant v;
    if (!ZashchitaBD(oshibka, [&] {
            v = ZnachenieZaprosa(db, QStringLiteral("select ") + name + QStringLiteral(" from USERS where ID_U=:f0"),
                                 {userId});
        }))
        return false;
    if (!v.isValid() || v.isNull())
        return false;
    shablon = v.toByteArray();
    return true;
}
