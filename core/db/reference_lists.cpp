/*
 * Maintains the entries of SPR and the columns of other tables that refer to them. KolonkaVida
 * translates a kind into a column and table, which KolIspolzSpr and ZamenitSpr build their
 * statements from. Routines that change SPR entries or replace references open a TranzakciyaBD,
 * write, call IzmSpr and then confirm, so IzmSpr has to stay ahead of podtverdit().
 */
#include "core/db/reference_lists.h"

#include "core/db/guard.h"

#include <QSqlRecord>

namespace {

// Kind -> column; kinds 11-13 live in IZMEREN, 14 in METAL, the others in SI.
const char *const kKolonki[26] = {"ID_NS",    "ID_TS",  "ID_KS",    "ID_GR", "ID_KTS", "ID_VI",  "ID_SP",
                                  "ID_MU",    "ID_FR_OTV", "ID_SS", "ID_M_IZG", "ID_NP", "ID_EI", "ID_KT",
                                  "ID_MI",    "ID_M_POV", "ID_VP", "ID_MP", "ID_FR_POV", "ID_Z", "ID_VK",
                                  "ID_PR",    "ID_M_REM", "ID_R1", "ID_R2", "ID_R3"};

// Zero and negative numbers are bound as a typed null, so "not set" is stored as NULL.
QVariant ilNull(int v) { return v > 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int)); }

// A null QString would be bound as NULL; here it is stored as an empty name.
QVariant nazvanie(const QString &t) { return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t); }

}  // namespace

bool KolonkaVida(int kind, QString &kolonka, QString &tablica)
{
    // The limits must match the 26 entries of kKolonki. On false neither output is touched.
    if (kind < 0 || kind > 25)
        return false;
    kolonka = QString::fromLatin1(kKolonki[kind]);
    // Kind 12 gives ID_EI in IZMEREN, 14 gives ID_MI in METAL and 15 gives ID_M_POV in SI.
    tablica = kind >= 11 && kind <= 13 ? QStringLiteral("IZMEREN")
              : kind == 14             ? QStringLiteral("METAL")
                                       : QStringLiteral("SI");
    return true;
}

bool ChitatSprVida(QSqlDatabase db, int kind, bool numbered, Spisok<AListSpr> &out, QString *oshibka)
{
    Spisok<AListSpr> v;
    const bool ok = ZashchitaBD(oshibka, [&] {
        // The left join keeps entries whose ID_COMP matches no user; their COMP is empty.
        QSqlQuery q = VypolnitZapros(db,
                                     QStringLiteral("select SPR.*, USERS.FIOKR from SPR left join USERS on "
                                                    "SPR.ID_COMP=USERS.ID_U where SPR.TIP=:f0 order by SPR.ID"),
                                     {kind});
        while (q.next()) {
            const QSqlRecord r = q.record();
            auto s = std::make_unique<AListSpr>();
            s->ID = r.value(QStringLiteral("ID")).toInt();
            s->tip = uint8_t(kind);
            s->NAME = r.value(QStringLiteral("NAME")).toString();
            s->COMP = r.value(QStringLiteral("FIOKR")).toString();
            s->Cvet = uint32_t(r.value(QStringLiteral("CVET")).toInt());
            s->Pokaz = r.value(QStringLiteral("POKAZ")).toInt() != 0;
            // For unnumbered kinds NOM keeps the record's initial value.
            if (numbered)
                s->NOM = r.value(QStringLiteral("NOM")).toInt();
            v.push_back(std::move(s));
        }
    });
    if (ok)
        out = std::move(v);
    return ok;
}

bool NaitiDublikatSpr(QSqlDatabase db, int kind, const QString &name, int &id, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        // No match gives 0. The entry being edited is not excluded, so one that keeps its name
        // finds itself, and the caller has to compare ids.
        id = ZnachenieZaprosa(db, QStringLiteral("select ID from SPR where TIP=:f0 and UPPER(NAME)=:f1"),
                              {kind, name.toUpper()})
                 .toInt();
    });
}

bool DobavitSpr(QSqlDatabase db, const ZapisSpr &z, int &id, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        TranzakciyaBD t(db);
        // The values must follow the column order of the chosen insert. With a number, NOM is :f3
        // and CVET, POKAZ and DAT_IZM are :f4 to :f6; without it those three move up to :f3 to
        // :f5.
        QVariantList p{nazvanie(z.name), z.kind, ilNull(z.avtor)};
        if (z.numbered)
            p << ilNull(z.nom);
        // POKAZ is stored as 1 or NULL, and the readers take NULL as 0, hence hidden. A zero
        // colour likewise goes in as NULL and comes back as 0.
        p << ilNull(int(z.cvet)) << (z.pokaz ? QVariant(1) : ilNull(0)) << z.vremya;
        const QVariantList r = VypolnitVernut(
            db,
            z.numbered ? QStringLiteral("insert into SPR (NAME, TIP, ID_COMP, NOM, CVET, POKAZ, DAT_IZM) "
                                        "values (:f0, :f1, :f2, :f3, :f4, :f5, :f6) returning ID")
                       : QStringLiteral("insert into SPR (NAME, TIP, ID_COMP, CVET, POKAZ, DAT_IZM) "
                                        "values (:f0, :f1, :f2, :f3, :f4, :f5) returning ID"),
            p);
        if (r.isEmpty())
            throw OshibkaBD("SPR: no id returned");
        IzmSpr();
        t.podtverdit();
        // Assigned after the confirmation, so a failed insert leaves the caller's id alone.
        id = r[0].toInt();
    });
}

bool IzmenitSpr(QSqlDatabase db, int id, const ZapisSpr &z, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        TranzakciyaBD t(db);
        VypolnitZapros(db, QStringLiteral("update SPR set NAME=:f0, CVET=:f1, POKAZ=:f2, DAT_IZM=:f3 where ID=:f4"),
                       {nazvanie(z.name), ilNull(int(z.cvet)), z.pokaz ? QVariant(1) : ilNull(0), z.vremya, id});
        // NOM is written separately so that saving an unnumbered entry leaves the stored number as
        // it is.
        if (z.numbered)
            VypolnitZapros(db, QStringLiteral("update SPR set NOM=:f0 where ID=:f1"), {ilNull(z.nom), id});
        IzmSpr();
        t.podtverdit();
    });
}

bool KolIspolzSpr(QSqlDatabase db, int kind, int id, int &kol, QString *oshibka)
{
    QString k, t;
    // A kind without a column cannot be referred to, so the answer is a successful 0, whereas
    // ZamenitSpr reports the same case as an error.
    if (!KolonkaVida(kind, k, t)) {
        kol = 0;
        return true;
    }
    return ZashchitaBD(oshibka, [&] {
        // Column and table names cannot be bound; they come from KolonkaVida's fixed lists, and
        // only the id is a parameter.
        kol = ZnachenieZaprosa(db, QStringLiteral("select count(%1) as KOLI from %2 where %1=:f0").arg(k, t), {id})
                  .toInt();
    });
}

bool UdalitSpr(QSqlDatabase db, int id, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        TranzakciyaBD t(db);
        // Does not itself look for rows that still refer to the entry: KolIspolzSpr counts them
        // and ZamenitSpr moves them to another entry.
        VypolnitZapros(db, QStringLiteral("delete from SPR where ID=:f0"), {id});
        IzmSpr();
        t.podtverdit();
    });
}

bool ZamenitSpr(QSqlDatabase db, int kind, int newId, int oldId, double vremya, QString *oshibka)
{
    QString k, tab;
    if (!KolonkaVida(kind, k, tab)) {
        if (oshibka)
            *oshibka = QStringLiteral("reference kind %1 has no column").arg(kind);
        return false;
    }
    return ZashchitaBD(oshibka, [&] {
        TranzakciyaBD t(db);
        // Only SI rows get the change stamp; for IZMEREN and METAL vremya is not used. For kind 3,
        // replacing 8 with 5 sets ID_GR=5 and DAT_IZM in the SI rows where ID_GR=8.
        if (tab == QLatin1String("SI"))
            VypolnitZapros(db, QStringLiteral("update SI set DAT_IZM=:f0, %1=:f1 where %1=:f2").arg(k),
                           {vremya, newId, oldId});
        else
            VypolnitZapros(db, QStringLiteral("update %2 set %1=:f0 where %1=:f1").arg(k, tab), {newId, oldId});
        IzmSpr();
        t.podtverdit();
    });
}

bool SohrUprDan(QSqlDatabase db, int index, int rule, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        // The index becomes the row's ID, which ZagrUprAdm later uses as the position in SpisDan,
        // so it must be numbered the same way.
        VypolnitZapros(db, QStringLiteral("update or insert into UPR_DAN (ID, PR) values (:f0, :f1) matching (ID)"),
                       {index, rule});
    });
}
