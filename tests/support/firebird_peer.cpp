/*
 * Connects tests to a Firebird server described by environment variables, and makes databases on
 * it. Creating a database and applying a script go through the isql-fb program, while queries use
 * Qt's QIBASE driver. A test first fills a Peer with peerFromEnv(), then creates a database, and
 * passes the returned path to openConnection() or useDatabase(). Paths are those of the server's
 * file system, except for the script file, which is read on the client's side.
 */
#include "support/firebird_peer.h"

#include "core/app_state.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <atomic>

namespace fbtest {

namespace {

// Falls back to the usual place when the search path has no isql-fb; if it is not there either,
// runIsql() reports that it did not start.
QString isqlProgram()
{
    QString p = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    return p.isEmpty() ? QStringLiteral("/usr/bin/isql-fb") : p;
}

QString remoteName(const Peer &peer, const QString &path)
{
    return QStringLiteral("%1/%2:%3").arg(peer.host).arg(peer.port).arg(path);
}

// Makes an SQL text literal: an apostrophe inside is doubled, so it's becomes 'it''s'. The
// argument is taken by value because replace() changes it.
QString quoted(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Runs isql-fb with the credentials in its environment (not on the command line).
bool runIsql(const Peer &peer, const QStringList &args, const QByteArray &input, QString *error)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), peer.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), peer.password);
    p.setProcessEnvironment(env);
    p.start(isqlProgram(), args);
    if (!p.waitForStarted(10000)) {
        if (error) *error = QStringLiteral("isql-fb did not start: ") + p.errorString();
        return false;
    }
    p.write(input);
    // isql-fb reads statements until its input ends. Without closing the channel it would wait for
    // more and run into the timeout below.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        // Waits for the killed process to be gone before its QProcess object is destroyed.
        p.waitForFinished();
        if (error) *error = QStringLiteral("isql-fb did not finish");
        return false;
    }
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Any text on the error channel counts as a failure, even with exit code 0, since isql-fb can
    // report a failed statement and still end normally.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !err.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("isql-fb failed (%1): %2 %3")
                         .arg(p.exitCode())
                         .arg(err, QString::fromUtf8(p.readAllStandardOutput()));
        return false;
    }
    return true;
}

}  // namespace

// Without a port the peer is left untouched. A port that is not a number becomes 0 and gives false
// too, but by then the other fields have been filled.
bool peerFromEnv(Peer &peer)
{
    const QString port = qEnvironmentVariable("VESTLN_FB_PORT");
    if (port.isEmpty())
        return false;
    peer.port = port.toInt();
    peer.host = qEnvironmentVariable("VESTLN_FB_HOST", QStringLiteral("127.0.0.1"));
    peer.user = qEnvironmentVariable("VESTLN_FB_USER", QStringLiteral("SYSDBA"));
    peer.password = qEnvironmentVariable("VESTLN_FB_PASSWORD");
    peer.dir = qEnvironmentVariable("VESTLN_FB_DIR");
    if (peer.dir.isEmpty())
        peer.dir = QDir::tempPath();
    return peer.port > 0;
}

QString createDatabase(const Peer &peer, const QString &prefix, QString *error)
{
    // The process number separates test programs running side by side, the counter separates calls
    // in one of them, and the random part avoids files left by an earlier process with the same
    // number, as in t_4120_1_53817.fdb.
    static std::atomic<int> counter{0};
    const QString path = QDir(peer.dir).filePath(
        QStringLiteral("%1_%2_%3_%4.fdb")
            .arg(prefix)
            .arg(QCoreApplication::applicationPid())
            .arg(++counter)
            .arg(QRandomGenerator::global()->bounded(1000000)));
    const QString sql = QStringLiteral("create database %1 user %2 password %3 page_size 8192 "
                                       "default character set UTF8;\n")
                            .arg(quoted(remoteName(peer, path)), quoted(peer.user),
                                 quoted(peer.password));
    if (!runIsql(peer, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")},
                 sql.toUtf8(), error))
        return {};
    return path;
}

QSqlDatabase openConnection(const Peer &peer, const QString &path, const QString &name)
{
    // Qt replaces a connection that already has this name, so each connection in use at the same
    // time needs its own.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setHostName(peer.host);
    db.setPort(peer.port);
    db.setDatabaseName(path);
    db.setUserName(peer.user);
    db.setPassword(peer.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    db.open();
    return db;
}

bool applyScript(const Peer &peer, const QString &path, const QString &scriptFile, QString *error)
{
    // Checked here to give a clear text, before a process is started for nothing.
    if (!QFile::exists(scriptFile)) {
        if (error) *error = QStringLiteral("no script ") + scriptFile;
        return false;
    }
    return runIsql(peer,
                   {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                    QStringLiteral("UTF8"), QStringLiteral("-i"), scriptFile,
                    remoteName(peer, path)},
                   {}, error);
}

// Without VESTLN_SOURCE_DIR the path is relative to the current folder, so the test must then run
// from the top of the source tree.
QString schemaFile()
{
    QString src = qEnvironmentVariable("VESTLN_SOURCE_DIR");
    if (src.isEmpty())
        src = QStringLiteral(".");
    return QDir(src).filePath(QStringLiteral("db/schema.sql"));
}

// The first step that fails ends the work, so *error holds that step's text.
QString createSchemaDatabase(const Peer &peer, const QString &prefix, QString *error)
{
    const QString path = createDatabase(peer, prefix, error);
    if (path.isEmpty())
        return {};
    if (!applyScript(peer, path, schemaFile(), error))
        return {};
    return path;
}

bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    // The statement is put before the driver's text, so a failure in a series of calls shows which
    // one it was.
    if (error) *error = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

// Sets the program's global settings for the whole process; they keep these values for later tests
// until something else sets them.
void useDatabase(const Peer &peer, const QString &path)
{
    RezhimBD = 2;
    IPServer = peer.host;
    PortServer = peer.port;
    FileBD = path;
    PolzBD = peer.user;
    ParolBD = peer.password;
}

}  // namespace fbtest
