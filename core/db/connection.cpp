#include "core/db/connection.h"

#include "core/app_state.h"
#include "core/clock.h"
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
    p.baza = baza;
    p.server = server;
    p.port = PortServer;
    p.polz = PolzBD;
    p.parol = ParolBD;
    return p;
}

[[noreturn]] void oshibka(const QString &gde, const QSqlError &e)
{
    throw OshibkaBD((gde + QStringLiteral(": ") + e.text()).toStdString());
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

}  // namespace

QSqlDatabase Soedinenie1()
{
    if (!QSqlDatabase::contains(kFDConnection1))
        return QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), kFDConnection1);
    return QSqlDatabase::database(kFDConnection1, false);
}

void UstParamBD(const QString &baza, const QString &server)
{
    {
        QMutexLocker lock(&g_param2Mutex);
        g_param2 = paramIzNastroek(FileBD, IPServer);
    }
    QSqlDatabase db = Soedinenie1();
    if (db.isOpen())
        db.close();
    g_vTranzakcii = false;
    const ParamSoed p = paramIzNastroek(baza, server);
    nastroit(db, p);
    if (!db.open())
        oshibka(QStringLiteral("connection"), db.lastError());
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
        oshibka(QStringLiteral("connection 2"), e);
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
    if (!db.transaction())
        oshibka(QStringLiteral("transaction"), db.lastError());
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
// the returned row (if any) is taken and the own transaction committed.
QSqlQuery vypolnit(QSqlDatabase db, const QString &sql, const QVariantList &param,
                   QVariantList *stroka)
{
    if (!db.isOpen())
        throw OshibkaBD("database connection is not open");
    const bool svoya = izmenyaet(sql)
        && !(g_vTranzakcii && db.connectionName() == kFDConnection1);
    if (svoya && !db.transaction())
        oshibka(sql, db.lastError());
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
        oshibka(sql, e);
    }
    if (svoya) {
        q = QSqlQuery();
        if (!db.commit())
            oshibka(sql, db.lastError());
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
    if (!q.exec(QStringLiteral("select current_timestamp from RDB$DATABASE")) || !q.next())
        return false;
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

void UstVremyaServera()
{
    UstIstochnikVremeni([] {
        if (NuzhnoVremyaServera()) {
            QSqlDatabase db;
            if (t_soed2)
                db = t_soed2->db();
            else if (vPotokeInterfeisa() && QSqlDatabase::contains(kFDConnection1))
                db = QSqlDatabase::database(kFDConnection1, false);
            double t = 0;
            if (db.isValid() && VremyaIzBD(db, t))
                return t;
        }
        return VDni(QDateTime::currentDateTime());
    });
}

QSqlDatabase OtkrytOtdelnoe(const QString &imya, const ParamSoed &p)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), imya);
    nastroit(db, p);
    db.open();
    return db;
}
