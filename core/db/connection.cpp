#include "core/db/connection.h"
#include "core/db/db_path.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/language.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <atomic>

namespace {

QMutex g_param2Mutex;
ParamSoed g_param2;
bool g_vTranzakcii = false;
QString g_oshibkaOtkrytiya;   // why the first connection's last open failed
thread_local Soedinenie2 *t_soed2 = nullptr;
std::atomic<int> g_nomerSoed2{0};

bool vPotokeInterfeisa()
{
    return QCoreApplication::instance() == nullptr
        || QThread::currentThread() == QCoreApplication::instance()->thread();
}

void nastroit(QSqlDatabase &db, const ParamSoed &p)
{
    db.setHostName(p.server);
    db.setPort(p.port);
    db.setDatabaseName(p.baza);
    db.setUserName(p.polz);
    db.setPassword(p.parol);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

ParamSoed paramIzNastroek(const QString &baza, const QString &server)
{
    ParamSoed p;
    p.baza = PutBazyDlyaSoedineniya(baza);
    p.server = server;
    p.port = PortServer;
    p.polz = PolzBD;
    p.parol = ParolBD;
    return p;
}

QString tekstOshibki(const QSqlError &e)
{
    // QIBASE repeats the driver text in both halves when they are the same.
    const QString d = e.driverText().trimmed(), b = e.databaseText().trimmed();
    if (b.isEmpty() || b == d)
        return d.isEmpty() ? e.text() : d;
    if (d.isEmpty())
        return b;
    return b;
}

// A statement failed because the link to the server is gone (Firebird's SQL code
// -902: network errors, a shut-down connection): the connection is closed so that
// its next use opens it afresh.
bool svyazPoteryana(const QSqlError &e)
{
    return e.nativeErrorCode() == QLatin1String("-902");
}

bool pervoe(const QSqlDatabase &db) { return db.connectionName() == kFDConnection1; }

// After a lost link: closed, so that the next use opens it afresh. The driver keeps
// the handle of an explicit transaction past a close: it is rolled back first, or
// the reopened connection would run its statements in the dead transaction.
void zakrytPoteryannoe(QSqlDatabase &db)
{
    db.rollback();
    db.close();
    if (pervoe(db))
        g_vTranzakcii = false;
}

[[noreturn]] void oshibka(const QString &gde, const QSqlError &e, bool svyaz = false)
{
    throw OshibkaBD(gde, tekstOshibki(e), svyaz || svyazPoteryana(e));
}

// Statements that change data; QIBASE keeps even "execute procedure" and
// "insert ... returning" uncommitted while the query lives, so those run in
// an explicit transaction when the shared one is not open.
bool izmenyaet(const QString &sql)
{
    const QString s = sql.trimmed().left(16).toLower();
    return s.startsWith(QLatin1String("insert")) || s.startsWith(QLatin1String("update"))
        || s.startsWith(QLatin1String("delete")) || s.startsWith(QLatin1String("execute"))
        || s.startsWith(QLatin1String("merge"));
}

QSqlDatabase dobavit1()
{
    if (!QSqlDatabase::contains(kFDConnection1))
        return QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), kFDConnection1);
    return QSqlDatabase::database(kFDConnection1, false);
}

}  // namespace

OshibkaBD::OshibkaBD(const QString &zapros, const QString &prichina, bool svyaz)
    : std::runtime_error((zapros.isEmpty() ? prichina : zapros + QStringLiteral(": ") + prichina).toStdString()),
      prichina_(prichina), svyaz_(svyaz)
{
}

QString OshibkaBD::prichina() const
{
    return prichina_.isEmpty() ? QString::fromUtf8(what()) : prichina_;
}

QSqlDatabase Soedinenie1()
{
    QSqlDatabase db = dobavit1();
    // Opened when first needed, as the database components of old did; only on
    // the thread it belongs to, and never in the middle of the shared transaction.
    if (RezhimBD == 2 && !db.isOpen() && !g_vTranzakcii && vPotokeInterfeisa()) {
        nastroit(db, paramIzNastroek(FileBD, IPServer));
        if (db.open()) {
            g_oshibkaOtkrytiya.clear();
        } else {
            g_oshibkaOtkrytiya = tekstOshibki(db.lastError());
            qWarning("database connection: %s", qPrintable(g_oshibkaOtkrytiya));
        }
    }
    return db;
}

QString OshibkaSoedineniya() { return g_oshibkaOtkrytiya; }

QString TekstOshibkiSoedineniya(const QString &prichina)
{
    QString t = TekstYaz(250);
    if (t.isEmpty())
        t = QStringLiteral("Соединение с Базой Данных сервера отсутствует.");
    if (!prichina.isEmpty())
        t += QLatin1Char('\r') + kPole15 + prichina;
    return t;
}

void UstParamBD(const QString &baza, const QString &server)
{
    {
        QMutexLocker lock(&g_param2Mutex);
        g_param2 = paramIzNastroek(FileBD, IPServer);
    }
    QSqlDatabase db = dobavit1();
    if (db.isOpen())
        db.close();
    g_vTranzakcii = false;
    const ParamSoed p = paramIzNastroek(baza, server);
    nastroit(db, p);
    if (!db.open()) {
        g_oshibkaOtkrytiya = tekstOshibki(db.lastError());
        oshibka(QString(), db.lastError(), true);
    }
    g_oshibkaOtkrytiya.clear();
}

void OtkrSoedinenie() { UstParamBD(FileBD, IPServer); }

void ZakrSoedinenie()
{
    if (!QSqlDatabase::contains(kFDConnection1))
        return;
    QSqlDatabase db = QSqlDatabase::database(kFDConnection1, false);
    db.close();
    g_vTranzakcii = false;
}

ParamSoed ParamSoedineniya2()
{
    QMutexLocker lock(&g_param2Mutex);
    if (g_param2.baza.isEmpty() && g_param2.server.isEmpty())
        return paramIzNastroek(FileBD, IPServer);
    return g_param2;
}

Soedinenie2::Soedinenie2()
    : imya_(QStringLiteral("FDConnection2_%1").arg(++g_nomerSoed2))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), imya_);
    nastroit(db, ParamSoedineniya2());
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(imya_);
        oshibka(QString(), e, true);
    }
    t_soed2 = this;
}

Soedinenie2::~Soedinenie2()
{
    if (t_soed2 == this)
        t_soed2 = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(imya_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(imya_);
}

QSqlDatabase Soedinenie2::db() const { return QSqlDatabase::database(imya_, false); }

Soedinenie2 *Soedinenie2::tekushee() { return t_soed2; }

QSqlDatabase SoedinenieTekPotoka()
{
    if (t_soed2)
        return t_soed2->db();
    if (vPotokeInterfeisa())
        return Soedinenie1();
    throw OshibkaBD("no database connection in this thread");
}

void NachatTranzakciyu()
{
    QSqlDatabase db = Soedinenie1();
    if (g_vTranzakcii)
        return;
    if (!db.transaction()) {
        const QSqlError e = db.lastError();
        if (!svyazPoteryana(e))
            oshibka(QStringLiteral("transaction"), e);
        // A link lost since the last statement: once more on a fresh connection.
        zakrytPoteryannoe(db);
        db = Soedinenie1();
        if (!db.transaction())
            oshibka(QStringLiteral("transaction"), db.lastError(), !db.isOpen());
    }
    g_vTranzakcii = true;
}

void PodtverditTranzakciyu()
{
    if (!g_vTranzakcii)
        return;
    g_vTranzakcii = false;
    QSqlDatabase db = Soedinenie1();
    if (!db.commit())
        oshibka(QStringLiteral("commit"), db.lastError());
}

void OtkatitTranzakciyu()
{
    if (!g_vTranzakcii)
        return;
    g_vTranzakcii = false;
    Soedinenie1().rollback();
}

bool VTranzakcii() { return g_vTranzakcii; }

namespace {

// Runs the statement; for a changing statement outside the shared transaction
// the returned row (if any) is taken and the own transaction committed. A
// statement of the first connection that failed because the link was lost runs
// once more on the reopened connection, unless it belonged to the shared
// transaction (whose earlier statements are gone with the link).
QSqlQuery vypolnit(QSqlDatabase db, const QString &sql, const QVariantList &param,
                   QVariantList *stroka, bool povtor = true)
{
    const bool v1 = pervoe(db) && vPotokeInterfeisa();
    if (v1 && !db.isOpen())
        db = Soedinenie1();
    if (!db.isOpen()) {
        const QString p = v1 && !g_oshibkaOtkrytiya.isEmpty() ? g_oshibkaOtkrytiya
                                                              : QStringLiteral("database connection is not open");
        throw OshibkaBD(sql, p, true);
    }
    const bool vObshei = g_vTranzakcii && pervoe(db);
    const bool svoya = izmenyaet(sql) && !vObshei;
    auto snova = [&](const QSqlError &e) {
        if (!svyazPoteryana(e))
            return false;
        zakrytPoteryannoe(db);
        return povtor && v1 && !vObshei;
    };
    if (svoya && !db.transaction()) {
        const QSqlError e = db.lastError();
        if (snova(e))
            return vypolnit(Soedinenie1(), sql, param, stroka, false);
        oshibka(sql, e);
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (int i = 0; i < param.size(); ++i)
            q.bindValue(i, param[i]);
        ok = q.exec();
    }
    if (ok && stroka && q.isSelect() && q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            stroka->append(r.value(i));
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        q = QSqlQuery();
        if (svoya)
            db.rollback();
        // Nothing was committed: the statement may run again.
        if (snova(e))
            return vypolnit(Soedinenie1(), sql, param, stroka, false);
        oshibka(sql, e);
    }
    if (svoya) {
        q = QSqlQuery();
        if (!db.commit()) {
            // Whether a commit that lost its answer happened is unknown: no retry.
            const QSqlError e = db.lastError();
            if (svyazPoteryana(e))
                zakrytPoteryannoe(db);
            oshibka(sql, e);
        }
    }
    return q;
}

}  // namespace

QSqlQuery VypolnitZapros(QSqlDatabase db, const QString &sql, const QVariantList &param)
{
    return vypolnit(db, sql, param, nullptr);
}

QVariantList VypolnitVernut(QSqlDatabase db, const QString &sql, const QVariantList &param)
{
    QVariantList stroka;
    QSqlQuery q = vypolnit(db, sql, param, &stroka);
    if (stroka.isEmpty() && q.isActive() && q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            stroka.append(r.value(i));
    }
    return stroka;
}

QVariant ZnachenieZaprosa(QSqlDatabase db, const QString &sql, const QVariantList &param)
{
    QSqlQuery q = VypolnitZapros(db, sql, param);
    if (!q.next())
        return {};
    return q.value(0);
}

bool VremyaIzBD(QSqlDatabase db, double &vremya)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select current_timestamp from RDB$DATABASE")) || !q.next()) {
        if (svyazPoteryana(q.lastError())) {
            q = QSqlQuery();
            zakrytPoteryannoe(db);
        }
        return false;
    }
    const QDateTime dt = q.value(0).toDateTime();
    if (!dt.isValid())
        return false;
    vremya = VDni(dt);
    return true;
}

bool NuzhnoVremyaServera()
{
    return RezhimBD >= 2 && IPServer != QLatin1String("127.0.0.1");
}

namespace {

// The calling thread's connection, the first one opened when needed; invalid
// on a worker without a connection of its own.
QSqlDatabase soedineniePotoka()
{
    if (t_soed2)
        return t_soed2->db();
    if (vPotokeInterfeisa())
        return Soedinenie1();
    return {};
}

}  // namespace

void UstVremyaServera()
{
    UstIstochnikVremeni([] {
        if (NuzhnoVremyaServera()) {
            const QSqlDatabase db = soedineniePotoka();
            double t = 0;
            if (db.isValid() && VremyaIzBD(db, t))
                return t;
        }
        return MestnoeVremya();
    });
}

bool ProvSvyaz()
{
    if (RezhimBD != 2)
        return true;
    const QSqlDatabase db = soedineniePotoka();
    double t = 0;
    return db.isValid() && VremyaIzBD(db, t);
}

QSqlDatabase OtkrytOtdelnoe(const QString &imya, const ParamSoed &p)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), imya);
    nastroit(db, p);
    db.open();
    return db;
}
