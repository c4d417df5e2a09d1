/*
 * Reads and edits the tree kept in STRPR, where PRIZNAK decides whether ID_MU is a key of USERS
 * (1) or of MESTA (2). The work mostly runs as a lambda inside ZashchitaBD, whose bool feeds the
 * result; the login queries at the end report the driver's text themselves. Inserts and the branch
 * deletion confirm their transaction after the last statement, and new ids reach the caller after
 * that. Deletion collects the branch with vetka and judges it with proverit, the same pair
 * ProveritVetku uses to check without changing anything.
 */
#include "core/db/structure.h"

#include "core/db/guard.h"
#include "platform/password_hash.h"

#include <QSqlError>

#include <QSqlRecord>

namespace {

QVariant ilNull(const QString &t)
{
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

// A name column is stored also when empty: as an empty text, not null.
QString neNull(const QString &t) { return t.isNull() ? QStringLiteral("") : t; }

// Starts from the children of row :f0, so that row itself is not in the result. UNION ALL keeps
// repeated rows, so the recursion ends only if the R_IDSP links form no loop.
const char kPoddrevo[] =
    "WITH recursive tree (ID_SP, PRIZNAK, ID_MU) AS (select ID_SP, PRIZNAK, ID_MU from STRPR where R_IDSP=:f0 "
    "UNION ALL select V.ID_SP, V.PRIZNAK, V.ID_MU FROM STRPR V inner join tree t ON t.ID_SP=V.R_IDSP) "
    "select ID_SP, PRIZNAK, ID_MU from tree t";

struct StrokaVetki {
    int idSP = 0;
    int priznak = 0;
    int idMU = 0;
};

// The row itself first, then its subtree.
std::vector<StrokaVetki> vetka(QSqlDatabase db, int idSP)
{
    std::vector<StrokaVetki> v;
    {
        // Read separately because kPoddrevo begins below this row. When it is missing the list
        // stays empty, which proverit reports as est = false.
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select PRIZNAK, ID_MU from STRPR where ID_SP=:f0"), {idSP});
        if (!q.next())
            return v;
        v.push_back({idSP, q.value(0).toInt(), q.value(1).toInt()});
    }
    QSqlQuery q = VypolnitZapros(db, QString::fromLatin1(kPoddrevo), {idSP});
    while (q.next())
        v.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return v;
}

// Fills p from scratch. kolSI sums over the user rows: a place with two users who own 2 and 3 live
// instruments gives 5.
void proverit(QSqlDatabase db, const std::vector<StrokaVetki> &v, ProverkaVetki &p)
{
    p = {};
    p.est = !v.empty();
    for (const StrokaVetki &s : v) {
        if ((s.priznak == 1 || s.priznak == 2) && s.idMU == 3)
            p.administrator = true;
        if (s.priznak == 1)
            p.kolSI += ZnachenieZaprosa(db,
                                        QStringLiteral("select count(ID_SI) as KOL_SI from SI where ID_U=:f0 "
                                                       "and ((UDAL_DT is null)or(UDAL_DT<1))"),
                                        {s.idMU})
                           .toInt();
    }
}

// Both callers depend on this order: IzmenitPolzovatelya binds it as :f0 to :f7 and
// DobavitPolzovatelya adds values around it. A value added here shifts the numbers in both
// statements.
QVariantList parametryPolzovatelya(const ZapisPolzovatelya &p)
{
    return {ilNull(p.fioKr), neNull(p.fio), neNull(p.dolzn), ilNull(p.polnDolz), ilNull(p.tel),
            neNull(p.parol), p.prava, p.vremya};
}

}  // namespace

bool ChitatStrukturu(QSqlDatabase db, std::vector<StrokaStruktury> &out, QString *oshibka)
{
    // Rows gather here and move to out after success, so a failed read leaves the caller's tree as
    // it was.
    std::vector<StrokaStruktury> v;
    const bool ok = ZashchitaBD(oshibka, [&] {
        // A union takes its column names from the first select, so a user's FIOKR is read below as
        // NAZVA and ROL as DOLZU. The left joins keep a structure row whose place or user is
        // missing, with an empty name and dolzu 0.
        QSqlQuery q = VypolnitZapros(
            db, QStringLiteral("select * from (select STRPR.*, MESTA.NAZVA, MESTA.PRIZNAK as DOLZU from STRPR "
                               "left join MESTA on STRPR.ID_MU=MESTA.ID_M where STRPR.PRIZNAK=2 "
                               "union select STRPR.*, USERS.FIOKR, USERS.ROL as DOLZU from STRPR left join USERS "
                               "on STRPR.ID_MU=USERS.ID_U where STRPR.PRIZNAK=1) order by R_IDSP, POZ, PRIZNAK"));
        while (q.next()) {
            const QSqlRecord r = q.record();
            StrokaStruktury s;
            s.idSP = r.value(QStringLiteral("ID_SP")).toInt();
            s.rIdSP = r.value(QStringLiteral("R_IDSP")).toInt();
            s.poz = r.value(QStringLiteral("POZ")).toInt();
            s.idMU = r.value(QStringLiteral("ID_MU")).toInt();
            s.priznak = r.value(QStringLiteral("PRIZNAK")).toInt();
            s.nazva = r.value(QStringLiteral("NAZVA")).toString();
            s.dolzu = r.value(QStringLiteral("DOLZU")).toInt();
            v.push_back(s);
        }
    });
    if (ok)
        out = std::move(v);
    return ok;
}

// A missing row is not an error: the result is true with est false, so callers must test both.
// ChitatPolzovatelya and ChitatMesto follow the same rule.
bool ChitatUzel(QSqlDatabase db, int idSP, UzelStruktury &u, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        u = {};
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select PRIZNAK, ID_MU, POZ from STRPR where ID_SP=:f0"),
                                     {idSP});
        if (q.next()) {
            u.est = true;
            u.priznak = q.value(0).toInt();
            u.idMU = q.value(1).toInt();
            u.poz = q.value(2).toInt();
        }
    });
}

bool ChitatPolzovatelya(QSqlDatabase db, int idU, DannyePolzovatelya &p, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        p = {};
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select * from USERS where ID_U=:f0"), {idU});
        if (!q.next())
            return;
        const QSqlRecord r = q.record();
        p.est = true;
        p.rol = r.value(QStringLiteral("ROL")).toInt();
        p.prava = r.value(QStringLiteral("PRAVA")).toInt();
        p.fioKr = r.value(QStringLiteral("FIOKR")).toString();
        p.fio = r.value(QStringLiteral("FIO")).toString();
        p.dolzn = r.value(QStringLiteral("DOLZN")).toString();
        p.polnDolz = r.value(QStringLiteral("POLN_DOLZ")).toString();
        p.tel = r.value(QStringLiteral("TEL")).toString();
        p.parol = r.value(QStringLiteral("PAROL")).toString();
    });
}

bool ChitatMesto(QSqlDatabase db, int idM, RekvizityMesta &t, bool &est, QString *oshibka)
{
    // The position here is the index in RekvizityMesta: t[0] is NAZVA, t[18] is PRIM. Reordering
    // the names would put texts into other fields.
    static const char *const kKolonki[19] = {
        "NAZVA", "DOL_RUKVD", "FIO_RUKVD", "FIO_RUKVDKR", "ADRESS", "TEL", "FAX", "EMAIL", "BANK", "ADRBANK",
        "SCHET", "KSCHET", "MFO", "INN", "KPP", "BIK", "OKVED", "SVID_REG", "PRIM"};
    return ZashchitaBD(oshibka, [&] {
        est = false;
        t = {};
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select * from MESTA where ID_M=:f0"), {idM});
        if (!q.next())
            return;
        est = true;
        const QSqlRecord r = q.record();
        for (int i = 0; i < 19; ++i)
            t[size_t(i)] = r.value(QLatin1String(kKolonki[i])).toString();
    });
}

bool DobavitPolzovatelya(QSqlDatabase db, const ZapisPolzovatelya &p, int roditelSP, int roditelPoz,
                         int &idU, int &idSP, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        TranzakciyaBD t(db);
        QVariantList par{p.rol};
        par << parametryPolzovatelya(p);
        // Until now rol is at 0 and the eight common values at 1 to 8, with PRAVA at 7. Inserting
        // skin at 7 moves PRAVA to 8 and DAT_IZM to 9, matching :f7 to :f9.
        par.insert(7, p.skin);   // ROL, FIOKR .. PAROL, SKIN, PRAVA, DAT_IZM
        const QVariantList u = VypolnitVernut(
            db, QStringLiteral("insert into USERS (ROL, FIOKR, FIO, DOLZN, POLN_DOLZ, TEL, PAROL, SKIN, PRAVA, DAT_IZM) "
                               "values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, :f9) returning ID_U"),
            par);
        if (u.isEmpty())
            throw OshibkaBD("USERS: no id returned");
        const QVariantList s = VypolnitVernut(
            db, QStringLiteral("insert into STRPR (R_IDSP, POZ, ID_MU, PRIZNAK) values (:f0, :f1, :f2, :f3) "
                               "returning ID_SP"),
            {roditelSP, roditelPoz + 1, u[0].toInt(), 1});
        if (s.isEmpty())
            throw OshibkaBD("STRPR: no id returned");
        // The output ids are set after this, so a failure above leaves idU and idSP unchanged.
        t.podtverdit();
        idU = u[0].toInt();
        idSP = s[0].toInt();
    });
}

bool IzmenitPolzovatelya(QSqlDatabase db, int idU, const ZapisPolzovatelya &p, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        QVariantList par = parametryPolzovatelya(p);
        // The ninth value becomes :f8 in the where clause. p.rol and p.skin are not in the list,
        // so they have no effect on an update.
        par << idU;
        VypolnitZapros(db,
                       QStringLiteral("update USERS set FIOKR=:f0, FIO=:f1, DOLZN=:f2, POLN_DOLZ=:f3, TEL=:f4, "
                                      "PAROL=:f5, PRAVA=:f6, DAT_IZM=:f7 where ID_U=:f8"),
                       par);
    });
}

bool DobavitMestoStruktury(QSqlDatabase db, const RekvizityMesta &t, int rIdSP, int poz, int &idM, int &idSP,
                           QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        TranzakciyaBD tr(db);
        const int m = DobavMesto(1, t);
        // poz is stored as given, while a new user gets the parent's position plus 1.
        const QVariantList s = VypolnitVernut(
            db, QStringLiteral("insert into STRPR (R_IDSP, POZ, ID_MU, PRIZNAK) values (:f0, :f1, :f2, :f3) "
                               "returning ID_SP"),
            {rIdSP, poz, m, 2});
        if (s.isEmpty())
            throw OshibkaBD("STRPR: no id returned");
        tr.podtverdit();
        idM = m;
        idSP = s[0].toInt();
    });
}

bool IzmenitMestoStruktury(QSqlDatabase db, int idM, const RekvizityMesta &t, QString *oshibka)
{
    Q_UNUSED(db);
    return ZashchitaBD(oshibka, [&] { IzmMesto(idM, t); });
}

bool ProveritVetku(QSqlDatabase db, int idSP, ProverkaVetki &p, QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] { proverit(db, vetka(db, idSP), p); });
}

// False has two meanings. A refusal leaves the lambda normally, so ok is true, udaleno stays false
// and p holds the cause; a database error makes ok false.
bool UdalitVetku(QSqlDatabase db, int idSP, ProverkaVetki &p, QString *oshibka)
{
    bool udaleno = false;
    const bool ok = ZashchitaBD(oshibka, [&] {
        TranzakciyaBD t(db);
        // One list serves the check and the deletion, so no unchecked row is deleted. It must be
        // complete before the loop, because deleting rows cuts the R_IDSP links that kPoddrevo
        // follows.
        const std::vector<StrokaVetki> v = vetka(db, idSP);
        proverit(db, v, p);
        if (!p.est || p.administrator || p.kolSI > 0)
            return;
        for (const StrokaVetki &s : v) {
            if (s.priznak != 1 && s.priznak != 2)
                continue;
            VypolnitZapros(db, QStringLiteral("delete from STRPR where ID_SP=:f0"), {s.idSP});
            VypolnitZapros(db,
                           s.priznak == 1 ? QStringLiteral("delete from USERS where ID_U=:f0")
                                          : QStringLiteral("delete from MESTA where ID_M=:f0"),
                           {s.idMU});
        }
        t.podtverdit();
        udaleno = true;
    });
    return ok && udaleno;
}

// Users are appended to out, which is not cleared here. The order is by FIO while the item shows
// FIOKR when there is one, so the visible names may look unsorted.
bool ChitatPolzovatelei(QSqlDatabase db, int rezhim, int idPolz, std::vector<StrokaVhoda> &out,
                        QString *oshibka)
{
    // The driver's own text, as the dialog has always shown it.
    auto neUdalos = [&](const QSqlQuery &q) {
        if (oshibka)
            *oshibka = q.lastError().text();
        return false;
    };
    QString sql = QStringLiteral(
        "select USERS.ID_U, USERS.ROL, USERS.PRAVA, USERS.FIO, USERS.FIOKR, STRPR.R_IDSP from USERS "
        "left join STRPR on USERS.ID_U=STRPR.ID_MU where STRPR.PRIZNAK=1 ");
    if (rezhim == 15)
        sql += QStringLiteral("and USERS.ROL=4 and ID_U<>:idu order by USERS.FIO");
    else if (rezhim == 25)
        sql += QStringLiteral("and ID_U<>:idu order by USERS.FIO");
    else
        sql += QStringLiteral("order by USERS.FIO");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return neUdalos(q);
    // :idu occurs in the statement for these two modes alone, so this condition must stay in step
    // with the branches above.
    if (rezhim == 15 || rezhim == 25)
        q.bindValue(QStringLiteral(":idu"), idPolz);
    if (!q.exec())
        return neUdalos(q);
    // Prepared once and run again for each user with the parent row's id. A user whose parent is
    // not a place still gets an item, without a place name.
    QSqlQuery mesto(db);
    mesto.setForwardOnly(true);
    mesto.prepare(QStringLiteral("select ID_M, NAZVA from MESTA left join STRPR on MESTA.ID_M=STRPR.ID_MU "
                                 "where STRPR.PRIZNAK=2 and STRPR.ID_SP=:sp"));
    while (q.next()) {
        StrokaVhoda s;
        s.polz.ID_U = q.value(0).toInt();
        s.polz.ROL = q.value(1).toInt();
        s.polz.PRAVA = q.value(2).toInt();
        const QString fioKr = q.value(4).toString().trimmed();
        // Trimming comes before the test, so a short name made of blanks also gives way to the
        // full name.
        s.polz.FIO = fioKr.isEmpty() ? q.value(3).toString().trimmed() : fioKr;
        QString nazva;
        mesto.bindValue(QStringLiteral(":sp"), q.value(5).toInt());
        if (mesto.exec() && mesto.next()) {
            s.polz.ID_M = mesto.value(0).toInt();
            nazva = mesto.value(1).toString().trimmed();
        }
        mesto.finish();
        s.tekst = QStringLiteral("  ") + s.polz.FIO;
        if (!nazva.isEmpty())
            s.tekst += QStringLiteral("  -  ") + nazva;
        s.ikonka = s.polz.ROL + 18;
        out.push_back(s);
    }
    // next() returns false both at the end of the rows and on a fetch error; without this test a
    // list cut short would pass as complete.
    if (q.lastError().isValid())
        return neUdalos(q);
    return true;
}

// *oshibka is written when prepare or exec fails and left alone for a missing user or a wrong
// password, so the caller should pass it in empty to tell these apart.
bool ProveritParolPolz(QSqlDatabase db, int idU, const QString &vvedennyi, QString *oshibka)
{
    QSqlQuery q(db);
    bool ok = q.prepare(QStringLiteral("select PAROL from USERS where ID_U=:idu"));
    if (ok) {
        q.bindValue(QStringLiteral(":idu"), idU);
        ok = q.exec();
    }
    if (!ok) {
        if (oshibka)
            *oshibka = q.lastError().text();
        return false;
    }
    if (!q.next())
        return false;
    // CHAR columns come back padded; the stored value itself never ends in blanks.
    QString stored = q.value(0).toString();
    while (stored.endsWith(QLatin1Char(' ')))
        stored.chop(1);
    return ParolSovpadaet(vvedennyi, stored);
}
