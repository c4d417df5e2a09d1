/*
 * Builds a Firebird database with a small enterprise in it and drives a second client against it.
 * SozdatSetevuyuBazu creates the schema, opens the connection and inserts departments, their nodes
 * and the users, each step using ids from the one before. Klient starts this same test program
 * again, and KlientMain in that process connects to the same database, performs one action and
 * prints its result. The two processes share only the database, the arguments, the output streams
 * and the exit code.
 */
#include "support_netdb.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/db/connection.h"
#include "core/db/save.h"
#include "core/db/si_loading.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

// The statement must end in "returning" with the id as its first column, since that value is the
// result. No returned row gives 0.
int vstavit(const QString &sql, const QVariantList &p = {})
{
    const QVariantList r = VypolnitVernut(Soedinenie1(), sql, p);
    return r.isEmpty() ? 0 : r[0].toInt();
}

// A user takes two rows: the USERS row, then a STRPR row that hangs its id under the node uzel at
// position poz. PRIZNAK is 1 for such a person row and 2 for the department nodes, and ID_MU holds
// a user's or a place's id accordingly.
int polzovatel(const QString &fio, int rol, int prava, int uzel, int poz)
{
    const int id = vstavit(QStringLiteral("insert into USERS(ROL, FIOKR, FIO, PAROL, PRAVA, DAT_IZM) "
                                          "values(:f0,:f1,:f2,'',:f3,0) returning ID_U"),
                           {rol, fio, fio + QStringLiteral(" полностью"), prava});
    vstavit(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0,:f1,:f2,1) returning ID_SP"),
            {uzel, poz, id});
    return id;
}

}  // namespace

void NastroitSoedinenie(const NetDb &db)
{
    // The settings must name the database before OtkrSoedinenie opens the connection.
    fbtest::useDatabase(db.peer, db.path);
    OtkrSoedinenie();
}

// Every failure returns false with its text in error, if given: no peer, no schema database, or an
// exception from the connection or the inserts. The ids in db are filled one by one, so after a
// failure some may still be 0.
bool SozdatSetevuyuBazu(NetDb &db, const QString &prefix, QString *error)
{
    if (!fbtest::peerFromEnv(db.peer)) {
        if (error)
            *error = QStringLiteral("no Firebird peer");
        return false;
    }
    db.path = fbtest::createSchemaDatabase(db.peer, prefix, error);
    if (db.path.isEmpty())
        return false;
    try {
        NastroitSoedinenie(db);
        db.dept1 = vstavit(QStringLiteral("insert into MESTA(PRIZNAK, NAZVA) values(1,'Отдел 1') returning ID_M"));
        db.dept2 = vstavit(QStringLiteral("insert into MESTA(PRIZNAK, NAZVA) values(1,'Отдел 2') returning ID_M"));
        db.node1 = vstavit(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(3,2,:f0,2) "
                                          "returning ID_SP"),
                           {db.dept1});
        db.node2 = vstavit(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(3,3,:f0,2) "
                                          "returning ID_SP"),
                           {db.dept2});
        db.userA = polzovatel(QStringLiteral("Андреев"), 4, 2147483647, db.node1, 1);
        // B has every right of A except the bit with value 16: 2147483647 & ~16 is 2147483631.
        // Comparing A and B therefore shows the effect of that one right.
        db.userB = polzovatel(QStringLiteral("Борисов"), 4, 2147483647 & ~16, db.node1, 2);
        db.chief = polzovatel(QStringLiteral("Чернов"), 5, 0, db.node1, 3);
        db.userO = polzovatel(QStringLiteral("Орлов"), 4, 2147483647, db.node2, 1);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void KakPolzovatel(int id, int rol, int prava)
{
    IDPolz = id;
    RolPolz = uint8_t(rol);
    PravaPolz = prava;
    FIOUserKr = QStringLiteral("user %1").arg(id);
}

QString Klient(const NetDb &db, int user, const QStringList &action, bool *ok)
{
    QProcess p;
    // The client sees "--client" as argument 1, the path as 2, the user id as 3, the action's name
    // as 4 and its own arguments from 5 on.
    p.start(QCoreApplication::applicationFilePath(),
            QStringList{QStringLiteral("--client"), db.path, QString::number(user)} + action);
    const bool done = p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Success needs all three: an end within 60 seconds, no crash and exit code 0. The client's
    // error output is shown only when the caller passed ok.
    if (ok)
        *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!done)
        p.kill();
    if (ok && !*ok)
        qWarning("client failed: %s", p.readAllStandardError().constData());
    return out;
}

namespace {

// Reads one instrument in full from the database. An unknown id throws, which KlientMain turns
// into exit code 1.
std::unique_ptr<AListSI> chitatSI(int id)
{
    QSqlQuery q = VypolnitZapros(Soedinenie1(), QLatin1String(kZaprosSIPolny) + QStringLiteral("SI.ID_SI=:f0"), {id});
    if (!q.next())
        throw OshibkaBD("no such instrument");
    auto r = std::make_unique<AListSI>();
    NovSI(*r, false);
    ZagrSIpoID(*r, 2, q.record(), Soedinenie1());
    return r;
}

}  // namespace

// Exit codes: 0 when the action is done, 1 on an exception, 2 for too few arguments, 3 for an
// unknown action. Standard output carries only the result, because Klient returns it whole to the
// test; boxes and errors go to standard error.
int KlientMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5)
        return 2;
    platform::setDialogHandler([](const platform::BoxRequest &r) {
        std::fprintf(stderr, "box: %s\n", r.text.toUtf8().constData());
        return platform::Answer::Ok;
    });
    NetDb db;
    fbtest::peerFromEnv(db.peer);
    db.path = a[2];
    const int user = a[3].toInt();
    const QString act = a[4];
    try {
        NastroitSoedinenie(db);
        ZapolnPolya();
        // The client acts with role 4 and all rights whatever the user's own row says; only the id
        // comes from the arguments.
        KakPolzovatel(user, 4, 2147483647);
        ZapuskGotov = true;
        QString out;
        if (act == QLatin1String("new")) {
            AListSI r;
            NovSI(r, true);
            r.ZAV_NOM = a.value(5);
            r.DAT_POV = 45000;
            r.PERIOD = 12;
            SohrSIvBD(r);
            out = QString::number(r.ID_SI);
        } else if (act == QLatin1String("edit")) {
            auto r = chitatSI(a.value(5).toInt());
            r->ZAV_NOM = a.value(6);
            r->DAT_ZAMEN = 45100;
            r->OTPEMAIL = 45101;
            r->Cvet = 0x0000ff;
            AListIzmer m;
            m.N_PREDEL = 1.5;
            m.V_PREDEL = 7.25;
            r->Izmer.push_back(m);
            r->Izm = true;
            SohrSIvBD(*r);
            // 17 significant digits let the test read back exactly the same double and compare the
            // stamp with the database.
            out = QString::number(r->DAT_IZM, 'g', 17);
        } else if (act == QLatin1String("delete")) {
            // The row stays in SI and only gets a deletion time, so other clients can still find
            // it and see the mark.
            VypolnitZapros(Soedinenie1(), QStringLiteral("update SI set UDAL_DT=:f0 where ID_SI=:f1"),
                           {TekVremya(), a.value(5).toInt()});
        } else if (act == QLatin1String("handover")) {
            // The procedure call and the change of owner share one transaction, so another client
            // sees both or neither. DAT_IZM is stamped anew along with the owner.
            NachatTranzakciyu();
            VypolnitZapros(Soedinenie1(), QStringLiteral("execute procedure COPYZAPSARH (:f0, :f1)"),
                           {a.value(5).toInt(), 0});
            VypolnitZapros(Soedinenie1(), QStringLiteral("update SI set ID_U=:f0, DAT_IZM=:f1 where ID_SI=:f2"),
                           {a.value(6).toInt(), TekVremya(), a.value(5).toInt()});
            PodtverditTranzakciyu();
        } else if (act == QLatin1String("spr")) {
            // The flag is cleared first, so if it is set afterwards the lookup set it, and only
            // then does IzmSpr run.
            IzmSprFlag = false;
            const int id = NaitiVSprBD(uint8_t(a.value(5).toInt()), QString(), a.value(6));
            if (IzmSprFlag)
                IzmSpr();
            out = QString::number(id);
        } else if (act == QLatin1String("owner")) {
            RekvizityMesta t;
            t[0] = a.value(5) + QStringLiteral(" полное");
            t[7] = QStringLiteral("owner@example.org");
            // The place comes first because the HOZN row stores its id.
            const int idM = DobavMesto(7, t);
            const QVariantList r = VypolnitVernut(
                Soedinenie1(),
                QStringLiteral("insert into HOZN(LICO, KRATNN, ID_M) values(1,:f0,:f1) returning ID_H"),
                {a.value(5), idM});
            out = r.value(0).toString();
        } else {
            return 3;
        }
        std::printf("%s\n", out.toUtf8().constData());
        ZakrSoedinenie();
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "client: %s\n", e.what());
        return 1;
    }
}

void InstrumentyNaServere(int user, int n, const QString &metka)
{
    // The counts follow from i by remainders. For i = 7: 3 ranges at positions 3, 2, 1 with limits
    // 0-7, 1-8 and 2-9, 1 metal, 2 documents, slots 0 to 6, and the flag set. The time is put in
    // once as fixed-point text, so all rows carry the same stamp. metka goes straight into a
    // quoted SQL literal and must not contain a single quote.
    const QString sql = QStringLiteral(
        "execute block as "
        "declare variable i integer = 0; declare variable id integer; declare variable k integer; "
        "declare variable fl integer; "
        "begin "
        "  while (i < %1) do begin "
        "    id = next value for GEN_SI_ID; "
        "    insert into SI (ID_SI, DAT_SOZD, DAT_IZM, ID_U, ZAV_NOM, PROV_TO, POKAZ) "
        "      values (:id, %2, %2, %3, '%4-' || :i, mod(:i, 2), 1); "
        "    k = 0; while (k < mod(i, 4)) do begin "
        "      insert into IZMEREN (ID_IS, ID_SI, POZ, N_PREDEL, V_PREDEL) "
        "        values (next value for GEN_IZMEREN_ID, :id, 3 - :k, :k, :i + :k); k = k + 1; end "
        "    k = 0; while (k < mod(i, 3)) do begin "
        "      insert into METAL (ID_MT, ID_SI, ID_MI, GRAM) "
        "        values (next value for GEN_METAL_ID, :id, :k + 1, :i + 0.5); k = k + 1; end "
        "    k = 0; while (k < mod(i + 1, 3)) do begin "
        "      fl = next value for GEN_FILE_ID; "
        "      insert into FILE (ID_FL, DATAFL, NAME, SIZE, OPIS, NAME_VR) "
        "        values (:fl, 45000, 'f' || :i || '-' || :k || '.pdf', :k, 'o', ''); "
        "      insert into FILES (ID_SI, ID_FL) values (:id, :fl); k = k + 1; end "
        "    k = 0; while (k < mod(i, 8)) do begin "
        "      insert into TO_SI (ID_SI, N_TO, ISP_TO, DAT_TO, PER_TO, OBEM_TO, STOIM_TO) "
        "        values (:id, :k, 1, 45000 + :k, 12, :k, :i); k = k + 1; end "
        "    i = i + 1; "
        "  end "
        "end")
                            .arg(n)
                            .arg(QString::number(TekVremya(), 'f', 8))
                            .arg(user)
                            .arg(metka);
    // Run as it stands: a prepared statement would take the block's :variables for
    // placeholders.
    QSqlDatabase c = Soedinenie1();
    c.transaction();
    QSqlQuery q(c);
    if (!q.exec(sql))
        qFatal("InstrumentyNaServere: %s", qPrintable(q.lastError().text()));
    // The statement is released before the commit so that it does not hold on to the transaction.
    q.clear();
    c.commit();
}
