#pragma once
// Drives the real Vestln from outside: a private copy of the program folder the
// build lays out, its own XDG folders and home, its own X display (Xvfb) or the
// offscreen platform, the boxes logged and answered through the dialog seam,
// keys and clicks through xdotool, screenshots through ImageMagick.
#include <QProcess>
#include <QRect>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace progtest {

// The program folder the build laid out (build/prog).
QString builtProgramDir();

// Network mode: a database on the Firebird test peer (VESTLN_FB_*), made from
// db/schema.sql by scripts/server-db.sh as an administrator makes it.
struct PeerDatabase {
    QString host;        // where the peer listens (127.0.0.1)
    int port = 0;
    QString path;        // the database file on the server
    QString password;    // SYSDBA's: the program's database password
    QString error;
    bool isValid() const { return error.isEmpty() && !path.isEmpty(); }
};
// A fresh database; error set when the peer does not run or the script failed.
PeerDatabase createPeerDatabase(const QString &prefix);

// The peer's own database: skipped without it, failed when CI runs without it.
#define PROGTEST_REQUIRE_DB(db)                                                                    \
    do {                                                                                           \
        if (!(db).isValid()) {                                                                     \
            if (qEnvironmentVariableIsSet("CI") || !qEnvironmentVariableIsEmpty("VESTLN_FB_PORT")) \
                QFAIL(qPrintable((db).error));                                                     \
            QSKIP("no Firebird test peer (scripts/peers.sh)");                                     \
        }                                                                                          \
    } while (0)
// The script itself: "scripts/server-db.sh args..." with SYSDBA's password in
// its environment; its output in *out. True when it succeeded.
bool runServerScript(const QStringList &args, const QString &sysdbaPassword, QString *out = nullptr);
// A private Firebird server of the test's own, with its database (scripts/server-db.sh
// start in a temporary folder), for a test that takes the server away under the running
// program. Stopped when it goes away.
class TrialServer {
public:
    TrialServer();
    ~TrialServer();
    TrialServer(const TrialServer &) = delete;
    TrialServer &operator=(const TrialServer &) = delete;
    // Where it listens and its database; error set when it did not start.
    const PeerDatabase &db() const { return m_db; }
    bool stop();   // the server ends; true once it has

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    PeerDatabase m_db;
    bool m_running = false;
};

// A connection of the test itself (QIBASE) under a name of its own; the caller
// checks isOpen().
QSqlDatabase openPeerDatabase(const PeerDatabase &db, const QString &connectionName);

class ProgramRun {
public:
    enum class Display { Xvfb, Offscreen };

    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // False when the program folder could not be laid out (errorText() says why).
    bool isValid() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }

    QString root() const;                           // everything of this run lives here
    QString progDir() const;                        // the program folder copy
    QString path(const QString &name) const;        // progDir()/name
    QString configDir() const;                      // XDG_CONFIG_HOME of the program
    QString dialogLogPath() const;

    // Before start: the answers of VESTLN_DIALOG_ANSWERS (ok, yes, no, cancel, texts,
    // paths; consumed in order) and any further environment.
    void setAnswers(const QStringList &answers);
    void setEnv(const QString &key, const QString &value);

    // Resets the settings to their defaults, lets adjust change them and writes
    // progDir()/nastr.ini with the program's own writer (passwords protected with
    // this run's key, so the program can read them back).
    bool writeSettings(const std::function<void()> &adjust = {});
    // Network mode on db: nastr.ini with RezhimBD 2, the server `host` (db.host when
    // empty), its port and database file, then adjust; bd.ini with db's password.
    // Both through the program's own writers.
    bool writeNetworkSettings(const PeerDatabase &db, const std::function<void()> &adjust = {},
                              const QString &host = {});
    // The 4-byte language choice of the installer.
    bool writeLanguage(int number);

    // Before start: the program runs as this user (numeric ids: no account needed), started
    // through setpriv. The run's folders and the files not shared with the build become
    // that user's. False (errorText() says why) when setpriv is missing.
    bool runAs(uint uid, uint gid);
    // A file or folder the test made afterwards, given to the run's user.
    void giveToRunUser(const QString &path) const;

    // Starts ./Vestln in progDir(). Xvfb gets a display of its own (started once).
    bool start(const QStringList &args = {}, Display display = Display::Xvfb);
    // Starts another program (the installer, a desktop entry's command) the same way:
    // this run's home, XDG folders, display and dialog seam, in the folder given.
    bool startProgram(const QString &program, const QStringList &args, const QString &workDir,
                      Display display = Display::Xvfb);
    QString homeDir() const;                        // HOME of the program
    QString dataDir() const;                        // XDG_DATA_HOME of the program
    bool running() const;
    qint64 pid() const;
    bool waitForExit(int timeoutMs = 30000);
    int exitCode() const;
    QString output() const;                         // stdout and stderr so far
    void terminate();                               // SIGTERM, then SIGKILL after 10 s

    // Xvfb only. Visible windows whose name contains the text ("" lists all).
    QString displayName() const { return m_display; }
    QStringList windows(const QString &nameContains = {}) const;
    bool waitForWindow(const QString &nameContains, int timeoutMs = 30000, QString *id = nullptr) const;
    bool waitForNoWindow(const QString &nameContains, int timeoutMs = 30000) const;
    QString windowName(const QString &id) const;
    // xdotool key names ("ctrl+s", "Escape", "F5"), to the focused window or one given.
    bool key(const QString &keys, const QString &window = {}) const;
    bool typeText(const QString &text) const;       // Cyrillic too
    bool click(int x, int y, int button = 1) const; // screen coordinates
    // Where a window is on the screen (empty when xdotool cannot tell).
    QRect windowGeometry(const QString &id) const;
    // A point of a window from its top-left corner (negative: from its right or bottom).
    bool clickInWindow(const QString &id, int x, int y) const;
    bool activate(const QString &window) const;
    bool screenshot(const QString &pngPath) const;
    // Runs xdotool with the run's display; its output in *out.
    bool xdotool(const QStringList &args, QString *out = nullptr) const;

    // Boxes logged so far: "caption\ntext" each, in order.
    QStringList dialogs() const;
    // Waits until a logged box contains the text; true when one does.
    bool waitForDialog(const QString &contains, int timeoutMs = 30000) const;

private:
    bool layOut();
    // Runs f with the program's config folder and program folder in force (the
    // protected values are sealed with the program's own key).
    bool asProgram(const std::function<bool()> &f);
    bool startDisplay();
    QProcessEnvironment environment(Display display) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_error;
    QStringList m_answers;
    bool m_answersSet = false;
    QList<QPair<QString, QString>> m_extraEnv;
    int m_uid = -1;
    int m_gid = -1;
    QProcess m_app;
    QProcess m_xvfb;
    QString m_display;
    mutable QString m_output;
};

// The program and arguments of a desktop entry's Exec line (quoting and escapes as
// the desktop entry format has them; field codes dropped). False when malformed.
bool RazobratExec(const QString &exec, QStringList *argv);

// The instruments' ids a data file holds, comma-separated ("" when it does not read).
QString idsInDataFile(const QString &path);

// Waits on a condition for up to ms milliseconds, processing events meanwhile.
bool waitUntil(const std::function<bool()> &cond, int ms);

} // namespace progtest
