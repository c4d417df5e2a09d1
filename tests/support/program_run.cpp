/*
 * Runs the built program as a separate process in a temporary folder of its own, and lets a test
 * drive and watch it. The constructor copies the program folder; the test then writes settings
 * with the core's own routines, chooses answers, variables and user, and starts the program,
 * offscreen or on a private Xvfb display. Windows are found and operated through xdotool, boxes
 * are read from the dialog log, and waits poll through waitUntil(). Databases come from the
 * Firebird test peer or a TrialServer, both through server-db.sh. Answers and variables must be
 * set before the start, which builds the environment.
 */
#include "support/program_run.h"

#include "core/app_state.h"
#include "core/data_file.h"
#include "core/local_file.h"
#include "core/settings.h"
#include "core/settings_bd.h"
#include "core/settings_file.h"
#include "core/support_firebird.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

namespace progtest {

namespace {

// Files the program makes for itself while it runs: never part of a fresh folder.
bool isRuntimeFile(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("nastr.ini"), QStringLiteral("nastr.res"), QStringLiteral("danie.vn2"),
        QStringLiteral("danie.res"), QStringLiteral("istoriy.ini"), QStringLiteral("log.ini"),
        QStringLiteral("bd.ini"), QStringLiteral("files")};
    return names.contains(name) || name.startsWith(QLatin1Char('.')) || name.endsWith(QStringLiteral(".bad"));
}

// The executable (large, never written) as a hard link where the file system allows
// it; every other file as a copy, so that a test or the program writing a file of its
// folder in place never changes the built program folder through the link.
bool linkOrCopy(const QFileInfo &from, const QString &to)
{
    if (from.isExecutable() && ::link(QFile::encodeName(from.filePath()).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // QFile::copy() does not overwrite, so the target must not exist yet.
    return QFile::copy(from.filePath(), to);
}

// Copies a folder with all below it and stops at the first failure. Runtime files are left out at
// the top level only: a folder named "files" deeper down belongs to the program and is copied.
bool copyTree(const QString &from, const QString &to, bool top)
{
    QDir src(from);
    if (!QDir().mkpath(to))
        return false;
    // Hidden entries must be asked for; those at the top are then dropped by isRuntimeFile(), the
    // deeper ones are kept.
    const QFileInfoList entries = src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &fi : entries) {
        if (top && isRuntimeFile(fi.fileName()))
            continue;
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir() ? !copyTree(fi.filePath(), target, false) : !linkOrCopy(fi, target))
            return false;
    }
    return true;
}

// A file that cannot be opened reads as empty text. The polling callers rely on this while the
// file has not been written yet.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The condition is tested before the deadline, so it is tried at least once even with 0 ms, and
// once more after the last pause.
bool waitUntil(const std::function<bool()> &cond, int ms)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        if (cond())
            return true;
        if (deadline.hasExpired())
            return false;
        // Events must run between the tests: QProcess learns through them that its process has
        // ended, and a condition on its state would otherwise never change.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

QString builtProgramDir()
{
    return QStringLiteral(VESTLN_PROG_DIR);
}

// Runs server-db.sh and waits for up to three minutes. True needs a finished script, a normal exit
// and code 0; *out is filled in either case, so that a caller can show why it failed.
bool runServerScript(const QStringList &args, const QString &sysdbaPassword, QString *out)
{
    QString src = qEnvironmentVariable("VESTLN_SOURCE_DIR");
    if (src.isEmpty())
        src = QStringLiteral(VESTLN_SOURCE_DIR_BUILT);
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ISC_PASSWORD"), sysdbaPassword);
    p.setProcessEnvironment(e);
    // Puts error text and normal output into one stream in the order written, which is what the
    // callers' messages quote.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), QStringList{src + QStringLiteral("/scripts/server-db.sh")} + args);
    const bool done = p.waitForFinished(180000);
    if (!done)
        p.kill();
    if (out)
        *out = QString::fromUtf8(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The path is set last, after the script has succeeded. On a failure it stays empty and error
// tells why, even though host, port and password may already be filled.
PeerDatabase createPeerDatabase(const QString &prefix)
{
    static int counter = 0;
    PeerDatabase db;
    fbtest::Peer peer;
    if (!fbtest::peerFromEnv(peer)) {
        db.error = QStringLiteral("VESTLN_FB_PORT is not set: no Firebird test peer");
        return db;
    }
    db.host = peer.host;
    db.port = peer.port;
    db.password = peer.password;
    // The process number and the counter make the name unique among running tests: the second call
    // with prefix "t" in process 4120 gives t_4120_2.fdb.
    const QString path = QDir(peer.dir).filePath(
        QStringLiteral("%1_%2_%3.fdb").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++counter));
    QString out;
    if (!runServerScript({QStringLiteral("create"), QStringLiteral("--host"), peer.host, QStringLiteral("--port"),
                          QString::number(peer.port), QStringLiteral("--database"), path},
                         peer.password, &out)) {
        db.error = QStringLiteral("server-db.sh create failed: ") + out;
        return db;
    }
    db.path = path;
    return db;
}

// Starts a server of its own with its files in the temporary folder, then reads from the script's
// output where it listens. Failures are left in m_db.error, as a constructor has no result.
TrialServer::TrialServer() : m_dir(std::make_unique<QTemporaryDir>())
{
    if (!m_dir->isValid()) {
        m_db.error = QStringLiteral("no temporary folder");
        return;
    }
    m_db.password = QStringLiteral("plovdinex");
    QString out;
    if (!runServerScript({QStringLiteral("start"), m_dir->path(), QStringLiteral("--password"), m_db.password},
                         QString(), &out)) {
        m_db.error = QStringLiteral("server-db.sh start failed: ") + out;
        return;
    }
    // Set before the output is parsed: if the settings cannot be read, the server is running all
    // the same and the destructor must stop it.
    m_running = true;
    // The settings it prints: "Port: N" and "Database file: PATH".
    const auto port = QRegularExpression(QStringLiteral("Port:\\s+(\\d+)")).match(out);
    // The path starts at the first character that is not a space and runs to the end of the line,
    // so a path with spaces inside is kept whole.
    const auto file = QRegularExpression(QStringLiteral("Database file:\\s+(\\S.*)")).match(out);
    if (!port.hasMatch() || !file.hasMatch()) {
        m_db.error = QStringLiteral("server-db.sh start printed no settings: ") + out;
        return;
    }
    m_db.host = QStringLiteral("127.0.0.1");
    m_db.port = port.captured(1).toInt();
    m_db.path = file.captured(1).trimmed();
}

// The body runs before the members are destroyed, so the server is stopped while its folder still
// exists.
TrialServer::~TrialServer() { stop(); }

// True when nothing is left running, so a second call does no harm. If the script fails m_running
// stays true, and the next call or the destructor tries again.
bool TrialServer::stop()
{
    if (!m_running)
        return true;
    m_running = !runServerScript({QStringLiteral("stop"), m_dir->path()}, QString());
    return !m_running;
}

QSqlDatabase openPeerDatabase(const PeerDatabase &db, const QString &connectionName)
{
    fbtest::Peer peer;
    peer.host = db.host;
    peer.port = db.port;
    peer.user = QStringLiteral("SYSDBA");
    peer.password = db.password;
    return fbtest::openConnection(peer, db.path, connectionName);
}

// Only lays out the folder; no process is started yet. A failure is kept in m_error.
ProgramRun::ProgramRun() : m_dir(std::make_unique<QTemporaryDir>())
{
    m_app.setProcessChannelMode(QProcess::MergedChannels);
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    layOut();
}

ProgramRun::~ProgramRun()
{
    // The program goes first, while its display still exists; Xvfb is asked to end after that and
    // killed if it has not done so in five seconds.
    terminate();
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000))
            m_xvfb.kill();
        m_xvfb.waitForFinished(2000);
    }
}

QString ProgramRun::root() const { return m_dir->path(); }
QString ProgramRun::progDir() const { return root() + QStringLiteral("/prog"); }
QString ProgramRun::path(const QString &name) const { return progDir() + QLatin1Char('/') + name; }
QString ProgramRun::configDir() const { return root() + QStringLiteral("/cfg"); }
QString ProgramRun::dialogLogPath() const { return root() + QStringLiteral("/dialogs.log"); }

// Fills the temporary folder: the program in "prog" and beside it the folders that environment()
// names. Settings can be written only after this, since they go into these folders.
bool ProgramRun::layOut()
{
    const QString built = builtProgramDir();
    if (!QFileInfo(built + QStringLiteral("/Vestln")).isExecutable()) {
        m_error = QStringLiteral("no built program in ") + built;
        return false;
    }
    if (!copyTree(built, progDir(), true)) {
        m_error = QStringLiteral("cannot copy the program folder into ") + progDir();
        return false;
    }
    // The first-start files as shipped: the built folder's copies may carry what a
    // user (or an earlier test) chose there.
    for (const QFileInfo &fi : QDir(QStringLiteral(VESTLN_FIRST_START_DIR)).entryInfoList(QDir::Files)) {
        const QString target = progDir() + QLatin1Char('/') + fi.fileName();
        // Needed because QFile::copy() refuses an existing target, and the tree copy above may
        // have put a file of this name there.
        QFile::remove(target);
        if (!QFile::copy(fi.filePath(), target)) {
            m_error = QStringLiteral("cannot copy ") + fi.filePath();
            return false;
        }
    }
    // Each of these is the target of a variable in environment(), so the program's user files stay
    // inside the temporary folder.
    for (const char *d : {"rt", "cfg", "data", "home", "cache"})
        QDir().mkpath(root() + QLatin1Char('/') + QLatin1String(d));
    // A runtime folder must be open to its owner only; Qt complains about wider permissions.
    QFile::setPermissions(root() + QStringLiteral("/rt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// The flag keeps an empty list apart from no call at all: the first sets the variable to an empty
// text, the second leaves it out.
void ProgramRun::setAnswers(const QStringList &answers)
{
    m_answers = answers;
    m_answersSet = true;
}

void ProgramRun::setEnv(const QString &key, const QString &value) { m_extraEnv.append({key, value}); }

// Runs f in the test process as if it were the program: settings are then read and written in the
// run's folders. Only PutProg and XDG_CONFIG_HOME are put back; other globals that f changes keep
// their values. Both are process-wide, so nothing else may depend on them meanwhile.
bool ProgramRun::asProgram(const std::function<bool()> &f)
{
    // The protected rows are sealed with the key of the program's own config folder.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // qgetenv() gives an empty value both for an unset and for an empty variable, so this is
    // needed to restore the right one of the two.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir()));
    const QString oldPut = PutProg;
    PutProg = progDir() + QLatin1Char('/');
    const bool ok = f();
    PutProg = oldPut;
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    return ok;
}

bool ProgramRun::writeSettings(const std::function<void()> &adjust)
{
    return asProgram([&] {
        // Starts from the defaults, so values left in the globals by an earlier test do not reach
        // the file; adjust then changes just what the test needs.
        SbrosNastroek();
        if (adjust)
            adjust();
        return ZapisNastr(true);
    });
}

bool ProgramRun::writeNetworkSettings(const PeerDatabase &db, const std::function<void()> &adjust,
                                      const QString &host)
{
    if (!db.isValid())
        return false;
    // The adjust step runs last and can override the connection values set here. A given host
    // replaces the one in db, so that a test can name the same server in another way.
    const bool nastr = writeSettings([&] {
        RezhimBD = 2;
        IPServer = host.isEmpty() ? db.host : host;
        PortServer = db.port;
        FileBD = db.path;
        if (adjust)
            adjust();
    });
    // The database settings are written in a second step, and only if the first succeeded. User
    // and password are set here, after writeSettings() has done its reset.
    return nastr && asProgram([&] {
        PolzBD = QStringLiteral("sysdba");
        ParolBD = db.password;
        const bool ok = ZapisNastrBD();
        ParolBD = QStringLiteral("plovdinex");
        return ok;
    });
}

bool ProgramRun::writeLanguage(int number)
{
    // A new file: never written through a link into another folder.
    QFile::remove(path(QStringLiteral("yazik.txt")));
    QFile f(path(QStringLiteral("yazik.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The number is stored as four bytes, lowest first, whatever the byte order of the machine:
    // 258 gives 02 01 00 00.
    const quint32 v = quint32(number);
    const char bytes[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    return f.write(bytes, 4) == 4;
}

bool ProgramRun::startDisplay()
{
    // One display serves all starts of this run, so a second program can share the screen with the
    // first.
    if (m_xvfb.state() == QProcess::Running && !m_display.isEmpty())
        return true;
    // A random display well above the low numbers where the servers of parallel tests
    // come and go (-displayfd alone takes the lowest free one). A number in use makes
    // Xvfb exit at once: try another. No reset when the last
    // client leaves: a program started again during the reset cannot connect.
    const QString fdFile = root() + QStringLiteral("/display");
    QString n;
    for (int attempt = 0; attempt < 20 && n.isEmpty(); ++attempt) {
        QFile::remove(fdFile);
        // Gives display numbers from 200 to 30199.
        const int nomer = 200 + int(QRandomGenerator::global()->bounded(30000));
        // The shell opens descriptor 3 on the file, where Xvfb writes its number once it is ready.
        // The path is passed as $1, so special characters in it are not read as shell text. With
        // exec Xvfb takes the place of the shell, so stopping m_xvfb stops the server itself.
        m_xvfb.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("exec Xvfb :%1 -displayfd 3 -noreset -screen 0 1600x1000x24 -nolisten tcp 3>\"$1\" 2>/dev/null")
                          .arg(nomer),
                      QStringLiteral("sh"), fdFile});
        if (!m_xvfb.waitForStarted(10000)) {
            m_error = QStringLiteral("Xvfb did not start");
            return false;
        }
        // Ends on either outcome: the number has arrived, or the server has exited because it
        // could not take the display.
        waitUntil([&] {
            return !readFile(fdFile).trimmed().isEmpty() || m_xvfb.state() != QProcess::Running;
        }, 20000);
        n = readFile(fdFile).trimmed();
        if (m_xvfb.state() != QProcess::Running) {
            n.clear();
            m_xvfb.waitForFinished(1000);
        } else if (n.isEmpty()) {
            // Still running but silent after 20 seconds: it must be gone before the next attempt
            // can start m_xvfb again.
            m_xvfb.kill();
            m_xvfb.waitForFinished(5000);
        }
    }
    if (n.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display");
        return false;
    }
    m_display = QLatin1Char(':') + n;
    return true;
}

// Starts from the test's environment, then takes out or replaces what would lead the program to
// the user's own display or folders.
QProcessEnvironment ProgramRun::environment(Display display) const
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The test process may have named its own program folder; the program uses its own.
    e.remove(QStringLiteral("VESTLN_PROGRAM_DIR"));
    e.remove(QStringLiteral("VESTLN_DIALOG_ANSWERS"));
    // Qt could otherwise choose the desktop's Wayland session over the X display given below.
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display == Display::Offscreen) {
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.remove(QStringLiteral("DISPLAY"));
    } else {
        e.remove(QStringLiteral("QT_QPA_PLATFORM"));
        e.insert(QStringLiteral("DISPLAY"), m_display);
    }
    e.insert(QStringLiteral("HOME"), root() + QStringLiteral("/home"));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), root() + QStringLiteral("/rt"));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
    e.insert(QStringLiteral("XDG_DATA_HOME"), root() + QStringLiteral("/data"));
    e.insert(QStringLiteral("XDG_CACHE_HOME"), root() + QStringLiteral("/cache"));
    e.insert(QStringLiteral("VESTLN_DIALOG_LOG"), dialogLogPath());
    if (m_answersSet)
        e.insert(QStringLiteral("VESTLN_DIALOG_ANSWERS"), m_answers.join(QLatin1Char(',')));
    // Added last, so a variable from setEnv() wins over those set above, and the later of two
    // values for the same key wins.
    for (const auto &kv : m_extraEnv)
        e.insert(kv.first, kv.second);
    return e;
}

// Makes later starts run as another user and hands over what is in the folder now. Files the test
// writes afterwards still belong to the test's user, so call it after the settings are written.
// Changing owners needs a privileged test process.
bool ProgramRun::runAs(uint uid, uint gid)
{
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        m_error = QStringLiteral("setpriv (util-linux) is missing");
        return false;
    }
    // The ids must be set before the calls below, as giveToRunUser() does nothing while m_uid is
    // negative.
    m_uid = int(uid);
    m_gid = int(gid);
    giveToRunUser(root());
    QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        giveToRunUser(it.next());
    return true;
}

void ProgramRun::giveToRunUser(const QString &path) const
{
    if (m_uid < 0)
        return;
    struct stat st;
    // The link count tells a shared file from a private copy: a link shares its owner with the
    // built file, so a change here would show there too. Folders are exempt, since their count can
    // exceed 1 through subfolders alone. lstat and lchown act on a symbolic link itself and not on
    // its target.
    const QByteArray p = QFile::encodeName(path);
    // Hard links into the build's program folder stay as they are: the run only reads them.
    if (::lstat(p.constData(), &st) != 0 || (!S_ISDIR(st.st_mode) && st.st_nlink > 1))
        return;
    if (::lchown(p.constData(), uid_t(m_uid), gid_t(m_gid)) != 0)
        qWarning("cannot give %s to the run's user", p.constData());
}

bool ProgramRun::start(const QStringList &args, Display display)
{
    return startProgram(path(QStringLiteral("Vestln")), args, progDir(), display);
}

// Starts any program in the run's environment; start() uses it for the program itself. It returns
// once the process exists, which is before its windows do, so follow it with waitForWindow().
bool ProgramRun::startProgram(const QString &program, const QStringList &args, const QString &workDir,
                              Display display)
{
    if (!isValid())
        return false;
    if (display == Display::Xvfb && !startDisplay())
        return false;
    // Output belongs to one start, while the dialog log keeps the boxes of earlier starts.
    m_output.clear();
    m_app.setProcessEnvironment(environment(display));
    m_app.setWorkingDirectory(workDir);
    // setpriv changes the user and then turns into the program, so pid(), terminate() and the exit
    // code are the program's own.
    if (m_uid >= 0)
        m_app.start(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_gid),
                                QStringLiteral("--clear-groups"), program}
                        + args);
    else
        m_app.start(program, args);
    if (!m_app.waitForStarted(20000)) {
        m_error = QFileInfo(program).fileName() + QStringLiteral(" did not start: ") + m_app.errorString();
        return false;
    }
    return true;
}

QString ProgramRun::homeDir() const { return root() + QStringLiteral("/home"); }
QString ProgramRun::dataDir() const { return root() + QStringLiteral("/data"); }

// Splits an Exec line into arguments. Quotes keep spaces, a field code such as %f is dropped and
// %% becomes one percent sign: "/opt/a b/x" %f 50%% gives /opt/a b/x and 50%. False means an
// unclosed quote or no argument at all; after an unclosed quote argv still holds the arguments
// finished before it.
bool RazobratExec(const QString &exec, QStringList *argv)
{
    argv->clear();
    QString cur;
    bool inArg = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            // Inside quotes a backslash takes the next character as it is, so \" does not close
            // the quote.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                cur += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            // An opening quote alone begins an argument, so "" yields an empty one. Text right
            // after the closing quote joins the same argument: "a b"c gives a bc.
            quoted = inArg = true;
        } else if (c == QLatin1Char(' ')) {
            // Only a begun argument is stored, so several spaces in a row, or a dropped field code
            // between them, add nothing.
            if (inArg)
                *argv << cur;
            cur.clear();
            inArg = false;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            // The step to the next character also consumes the code letter. A percent sign at the
            // very end has no letter and is kept as text by the last branch.
            if (exec.at(++i) == QLatin1Char('%')) {
                cur += QLatin1Char('%');
                inArg = true;
            }
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (quoted)
        return false;
    if (inArg)
        *argv << cur;
    return !argv->isEmpty();
}

// Counts a process that is still starting as running.
bool ProgramRun::running() const { return m_app.state() != QProcess::NotRunning; }
qint64 ProgramRun::pid() const { return m_app.processId(); }

bool ProgramRun::waitForExit(int timeoutMs)
{
    if (m_app.state() == QProcess::NotRunning)
        return true;
    return waitUntil([&] { return m_app.state() == QProcess::NotRunning; }, timeoutMs);
}

// -1 stands for a crash or a kill by signal. The value means something only after the program has
// ended, so use waitForExit() first.
int ProgramRun::exitCode() const
{
    return m_app.exitStatus() == QProcess::NormalExit ? m_app.exitCode() : -1;
}

// Collects what has arrived since the last call and returns everything since the start, so
// repeated calls lose nothing. Reading drains the process, which is why a const method needs the
// cast.
QString ProgramRun::output() const
{
    m_output += QString::fromLocal8Bit(const_cast<QProcess &>(m_app).readAll());
    return m_output;
}

void ProgramRun::terminate()
{
    if (m_app.state() == QProcess::NotRunning)
        return;
    // A polite request first, so the program can close its files; it is killed only after ten
    // seconds without an end.
    m_app.terminate();
    if (!m_app.waitForFinished(10000)) {
        m_app.kill();
        m_app.waitForFinished(5000);
    }
}

// Needs the Xvfb display, so every window and input method below fails or finds nothing in an
// offscreen run.
bool ProgramRun::xdotool(const QStringList &args, QString *out) const
{
    if (m_display.isEmpty())
        return false;
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(e);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(20000))
        return false;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList ProgramRun::windows(const QString &nameContains) const
{
    // "search --name" misses Cyrillic names: list the visible windows, compare here.
    QString out;
    // The result is not looked at: no output means no visible windows, whatever the reason.
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".*")}, &out);
    QStringList found;
    for (const QString &id : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (nameContains.isEmpty() || windowName(id).contains(nameContains))
            found << id;
    }
    return found;
}

QString ProgramRun::windowName(const QString &id) const
{
    QString out;
    xdotool({QStringLiteral("getwindowname"), id}, &out);
    // Drops just the line end that xdotool adds, so spaces at the end of a title stay.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

bool ProgramRun::waitForWindow(const QString &nameContains, int timeoutMs, QString *id) const
{
    QString found;
    const bool ok = waitUntil([&] {
        const QStringList w = windows(nameContains);
        if (w.isEmpty())
            return false;
        // When several windows match, the first one xdotool listed is returned.
        found = w.first();
        return true;
    }, timeoutMs);
    if (ok && id)
        *id = found;
    return ok;
}

bool ProgramRun::waitForNoWindow(const QString &nameContains, int timeoutMs) const
{
    return waitUntil([&] { return windows(nameContains).isEmpty(); }, timeoutMs);
}

// Several keys may be given with spaces between them: "ctrl+a Delete" presses the two in turn.
// Without a window they go to the one that has the focus.
bool ProgramRun::key(const QString &keys, const QString &window) const
{
    QStringList args{QStringLiteral("key"), QStringLiteral("--clearmodifiers")};
    if (!window.isEmpty())
        args << QStringLiteral("--window") << window;
    args << keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return xdotool(args);
}

bool ProgramRun::typeText(const QString &text) const
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// The coordinates are those of the whole screen; clickInWindow() converts from a window's own.
bool ProgramRun::click(int x, int y, int button) const
{
    return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                    QStringLiteral("click"), QString::number(button)});
}

QRect ProgramRun::windowGeometry(const QString &id) const
{
    QString out;
    xdotool({QStringLiteral("getwindowgeometry"), id}, &out);
    const auto p = QRegularExpression(QStringLiteral("Position: (\\d+),(\\d+)")).match(out);
    const auto r = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(out);
    // An unreadable answer gives an empty rectangle, whose width of 0 makes clickInWindow()
    // refuse.
    if (!p.hasMatch() || !r.hasMatch())
        return {};
    return {p.captured(1).toInt(), p.captured(2).toInt(), r.captured(1).toInt(), r.captured(2).toInt()};
}

bool ProgramRun::clickInWindow(const QString &id, int x, int y) const
{
    const QRect g = windowGeometry(id);
    // Negative values count from the right or bottom edge: in a window at x 100 and 800 wide, x =
    // -10 clicks at 100 + 790 = 890.
    return g.width() > 0 && click(g.x() + (x < 0 ? g.width() + x : x), g.y() + (y < 0 ? g.height() + y : y));
}

bool ProgramRun::activate(const QString &window) const
{
    // Without a window manager there is no activation: focus the window itself.
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
}

bool ProgramRun::screenshot(const QString &pngPath) const
{
    if (m_display.isEmpty())
        return false;
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(e);
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), pngPath});
    // The file is checked as well as the exit code, so true means there is a picture to look at.
    // An older file at this path would count too.
    return p.waitForFinished(30000) && p.exitCode() == 0 && QFileInfo::exists(pngPath);
}

// Reads the whole log anew. Each box ends with a line "---"; lines after the last one are left
// out, as that record may still be in the middle of being written.
QStringList ProgramRun::dialogs() const
{
    QStringList boxes, rec;
    const QStringList lines = readFile(dialogLogPath()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line == QStringLiteral("---")) {
            boxes << rec.join(QLatin1Char('\n'));
            rec.clear();
        } else {
            rec << line;
        }
    }
    return boxes;
}

// Looks at all boxes logged so far, so a box from before the call, or from an earlier start of
// this run, also satisfies it.
bool ProgramRun::waitForDialog(const QString &contains, int timeoutMs) const
{
    return waitUntil([&] {
        const QStringList b = dialogs();
        return std::any_of(b.begin(), b.end(), [&](const QString &s) { return s.contains(contains); });
    }, timeoutMs);
}

// Reads a data file with the core's own reader and lists the ids in stored order, as in "3,7,12".
// An empty text means an unreadable file, a failed parse or a register without entries.
QString idsInDataFile(const QString &path)
{
    QByteArray blob;
    if (localfile::ReadLocalFile(path, &blob) != localfile::ReadResult::Ok)
        return QString();
    RegistrDan reg;
    if (RazobratBlobDan(blob, reg) != RazborDan::Ok)
        return QString();
    QStringList s;
    for (const auto &r : reg.si)
        s << QString::number(r->ID_SI);
    return s.join(QLatin1Char(','));
}

} // namespace progtest
