/*
 * Checks the desktop helpers: trailing slashes, special folders, quoting of commands, launcher
 * files and requests to open a document or address. Launchers are written to a temporary folder
 * and read back with ChitatZapis, so the checks see the escaped text as it stands in the file. The
 * tests change environment variables and a global open handler, which are shared by the whole
 * process. EnvGuard restores the folder variables, and the shellOpen test clears its handler and
 * its log variable before it checks anything.
 */
#include "platform/shell.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads a written launcher back through Qt's own .desktop-like parser is not
// possible (it mangles keys), so parse the [Desktop Entry] lines by hand.
QMap<QString, QString> ChitatZapis(const QString &path)
{
    QMap<QString, QString> m;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    // Escapes are left as they are, so expected values must be written in their escaped form.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &l : lines) {
        // The line is cut at its first equals sign, so a value may contain more of them. Section
        // headers and lines without a key are skipped, and a repeated key keeps its last value.
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq > 0)
            m.insert(l.left(eq), l.mid(eq + 1));
    }
    return m;
}

// Puts a variable back when the scope ends, also when a failed check returns early from the test.
// It keeps the name pointer without copying the text, so the name must outlive the guard, as a
// string literal does.
class EnvGuard {
public:
    explicit EnvGuard(const char *name) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {}
    ~EnvGuard()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
private:
    const char *name_;
    QByteArray old_;
    // Kept apart from old_, because an unset variable and one set to nothing both read as an empty
    // value.
    bool had_;
};

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void kosaya_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // An empty path stays empty; a slash added here would turn it into the root folder.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("folder") << "/opt/A" << "/opt/A/";
        QTest::newRow("already") << "/opt/A/" << "/opt/A/";
    }
    void kosaya()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(Kosaya(in), out);
    }

    void specialFolders()
    {
        EnvGuard g1("XDG_DATA_HOME"), g2("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", "/tmp/xdg-data");
        qputenv("XDG_CONFIG_HOME", "/tmp/xdg-config");
        QCOMPARE(GetSpecialFolderLocation(2), QStringLiteral("/tmp/xdg-data/applications"));
        QCOMPARE(GetSpecialFolderLocation(7), QStringLiteral("/tmp/xdg-config/autostart"));
        // The starting text shows that the call replaces what the variable held. For 5, which has
        // no folder here, the old desktop path must likewise give way to an empty string.
        QString p = QStringLiteral("x");
        GetSpecialFolderLocation(16, p);
        QCOMPARE(p, QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
        GetSpecialFolderLocation(5, p);
        QVERIFY(p.isEmpty());
        // A relative XDG value is ignored, as the base directory rules say.
        qputenv("XDG_CONFIG_HOME", "relative");
        QCOMPARE(GetSpecialFolderLocation(7), QDir::homePath() + QStringLiteral("/.config/autostart"));
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("out");
        // Even a path without special characters is quoted.
        QTest::newRow("plain") << "/opt/v/Vestln" << "\"/opt/v/Vestln\"";
        QTest::newRow("blank") << "/opt/Весталон 2.3/v" << "\"/opt/Весталон 2.3/v\"";
        // The quote, dollar, backtick and backslash each get a backslash in front, while the
        // percent sign is doubled, because a single one starts a field code in an Exec line.
        QTest::newRow("specials") << "a\"b$c`d\\e%f" << "\"a\\\"b\\$c\\`d\\\\e%%f\"";
    }
    void execQuoting()
    {
        QFETCH(QString, arg);
        QFETCH(QString, out);
        QCOMPARE(KavychkiExec(arg), out);
    }

    void createLink()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath(QStringLiteral("Весталон 2.3"));
        // The dollar sign passes two escapes: quoting puts one backslash before it, and the string
        // escape of the entry turns that into two, as the Exec check below expects.
        const QString exe = work + QStringLiteral("/Vestln $1.exe");
        QVERIFY(QDir().mkpath(work));
        QFile f(exe);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The program gets the execute bit and is started directly by its launcher. The help file
        // below has no such bit, and its launcher goes through xdg-open.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);

        // One missing folder level is made.
        const QString lnk = dir.filePath(QStringLiteral("group/Весталон 2.3.desktop"));
        QVERIFY(CreateLink(work, exe, QStringLiteral("Весталон 2.3"), lnk));
        auto m = ChitatZapis(lnk);
        QCOMPARE(m.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(m.value(QStringLiteral("Name")), QStringLiteral("Весталон 2.3"));
        QCOMPARE(m.value(QStringLiteral("Path")), work);
        // The string escape doubles the quoting backslash.
        QCOMPARE(m.value(QStringLiteral("Exec")), QStringLiteral("\"") + work + QStringLiteral("/Vestln \\\\$1.exe\""));
        QVERIFY(QFileInfo(lnk).isExecutable());

        // A document opens with the desktop's handler; Windows separators are accepted.
        const QString help = work + QStringLiteral("/Vest_help23.chm");
        QFile h(help);
        QVERIFY(h.open(QIODevice::WriteOnly));
        h.close();
        const QString lnk2 = dir.path() + QStringLiteral("\\group\\Help.desktop");
        QVERIFY(CreateLink(work, help, QStringLiteral("Help"), lnk2));
        m = ChitatZapis(dir.filePath(QStringLiteral("group/Help.desktop")));
        QCOMPARE(m.value(QStringLiteral("Exec")), QStringLiteral("xdg-open \"") + help + QLatin1Char('"'));

        // Not a whole chain of folders.
        QVERIFY(!CreateLink(work, exe, QStringLiteral("x"), dir.filePath(QStringLiteral("a/b/x.desktop"))));
        // The refused call must not leave the first folder of the chain behind.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a"))));
        QVERIFY(!CreateLink(work, exe, QStringLiteral("x"), QString()));
    }

    void shellOpenIsSeenByTests()
    {
        // In process the handler sees the request; out of process the log does, and
        // nothing is started either way.
        QList<QUrl> seen;
        platform::setShellOpenHandler([&seen](const QUrl &u) { seen << u; });
        platform::shellOpen(QUrl::fromLocalFile(QStringLiteral("/opt/Весталон/Vest_help23.html")));
        // The handler holds a reference to the local list, so it is removed before the checks, any
        // of which may leave the function early.
        platform::setShellOpenHandler({});
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].toLocalFile(), QStringLiteral("/opt/Весталон/Vest_help23.html"));

        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("shell.log"));
        qputenv("VESTLN_SHELL_LOG", log.toUtf8());
        platform::shellOpen(QUrl::fromLocalFile(QStringLiteral("/opt/Весталон/Vest_help23.html")));
        platform::shellOpen(QUrl(QStringLiteral("http://example.org/vestalon23.html")));
        qunsetenv("VESTLN_SHELL_LOG");
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // One line per request, in the order of the calls, so the second is added after the first.
        // A local file is logged as a plain path, a web address as it is.
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("/opt/Весталон/Vest_help23.html\nhttp://example.org/vestalon23.html\n"));
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
