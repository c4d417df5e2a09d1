/*
 * Resolves special folders, writes desktop launchers and hands files, addresses and programs over
 * to the desktop. CreateLink builds the whole launcher text in memory, escaping values on the way,
 * and then saves it in one step. shellOpen and startProgram first offer the request to seenByTests
 * and go on only when it declines.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Paths written the Windows way still work: "\" becomes "/".
QString PutLinux(QString p) { return p.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// An XDG base folder; unset or relative values fall back to the default under home.
QString XdgPapka(const char *var, const char *poUmolch)
{
    const QString v = qEnvironmentVariable(var);
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return QDir::cleanPath(v);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(poUmolch));
}

// Value escapes of a desktop entry string: backslash, line breaks, tab.
QString EkranZnach(const QString &s)
{
    // One pass over the source, so a backslash added for a line break is not escaped again.
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': r += QLatin1String("\\\\"); break;
        case '\n': r += QLatin1String("\\n"); break;
        case '\r': r += QLatin1String("\\r"); break;
        case '\t': r += QLatin1String("\\t"); break;
        default: r += c;
        }
    }
    return r;
}

} // namespace

QString Kosaya(const QString &path)
{
    // An empty path stays empty: a slash alone would mean the root folder.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

void GetSpecialFolderLocation(int csidl, QString &path)
{
    switch (csidl) {
    case platform::kCsidlPrograms:
        path = XdgPapka("XDG_DATA_HOME", ".local/share")
               + QLatin1String("/applications");
        break;
    case platform::kCsidlStartup:
        path = XdgPapka("XDG_CONFIG_HOME", ".config")
               + QLatin1String("/autostart");
        break;
    case platform::kCsidlDesktop:
        path = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        break;
    default:
        path.clear();
    }
}

QString GetSpecialFolderLocation(int csidl)
{
    QString p;
    GetSpecialFolderLocation(csidl, p);
    return p;
}

QString KavychkiExec(const QString &arg)
{
    // Inside double quotes the desktop entry format wants " ` $ \ escaped by a backslash;
    // a literal % is written %%.
    QString q;
    // For example, 50% $x becomes "50%% \$x", with the quotes included.
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            q += QLatin1Char('%');
        q += c;
    }
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool CreateLink(const QString &workFolder, const QString &target, const QString &description,
                const QString &linkFile)
{
    const QString lnk = PutLinux(linkFile);
    const QString cel = PutLinux(target);
    if (lnk.isEmpty())
        return false;
    const QFileInfo li(lnk);
    const QString papka = li.absolutePath();
    if (!QFileInfo::exists(papka) && !QDir().mkdir(papka))
        return false;

    // A document (the help file) opens with the desktop's handler, a program runs itself.
    const QFileInfo ci(cel);
    QString exec = KavychkiExec(cel);
    // The command stays outside the quotes, so the path is its argument; a target that does not
    // exist yet is written as a program.
    if (ci.exists() && ci.isFile() && !ci.isExecutable())
        exec = QLatin1String("xdg-open ") + exec;

    QString t;
    t += QLatin1String("[Desktop Entry]\n");
    t += QLatin1String("Type=Application\n");
    t += QLatin1String("Version=1.0\n");
    QString imya = li.fileName();
    // ".desktop" has 8 characters; a name without it is used whole.
    if (imya.endsWith(QLatin1String(".desktop")))
        imya.chop(8);
    t += QLatin1String("Name=") + EkranZnach(imya) + QLatin1Char('\n');
    t += QLatin1String("Comment=") + EkranZnach(description) + QLatin1Char('\n');
    // Two layers: the argument quoting comes first, then the string escapes double its
    // backslashes. /opt/a$b turns into "/opt/a\$b" and is written as "/opt/a\\$b"; a reader undoes
    // them in reverse order.
    t += QLatin1String("Exec=") + EkranZnach(exec) + QLatin1Char('\n');
    t += QLatin1String("Path=") + EkranZnach(PutLinux(workFolder)) + QLatin1Char('\n');
    t += QLatin1String("Terminal=false\n");

    // QSaveFile writes to a temporary file and renames it on commit, so a failure keeps the old
    // launcher; commit() also reports an earlier write error, so write() needs no check of its
    // own.
    QSaveFile f(lnk);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(t.toUtf8());
    if (!f.commit())
        return false;
    // Desktops launch only launchers marked executable.
    QFile::setPermissions(lnk, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                   | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                   | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                   | QFileDevice::ExeOther);
    return true;
}

namespace platform {

namespace {

ShellOpenHandler g_shellOpen;

// True when a test sees the request (handler or log): nothing is started then.
bool seenByTests(const QUrl &url)
{
    // The handler wins over the log; passing an empty one to setShellOpenHandler switches it off.
    if (g_shellOpen) {
        g_shellOpen(url);
        return true;
    }
    const QString log = qEnvironmentVariable("VESTLN_SHELL_LOG");
    if (log.isEmpty())
        return false;
    QFile f(log);
    if (f.open(QIODevice::Append))
        f.write((url.isLocalFile() ? url.toLocalFile() : url.toString()).toUtf8() + "\n");
    // Even a log that cannot be opened counts as seen, so nothing starts while the variable is
    // set.
    return true;
}

} // namespace

void setShellOpenHandler(ShellOpenHandler handler) { g_shellOpen = std::move(handler); }

void shellOpen(const QUrl &url)
{
    if (!seenByTests(url))
        QDesktopServices::openUrl(url);
}

bool startProgram(const QString &program, const QString &workFolder)
{
    if (seenByTests(QUrl::fromLocalFile(program)))
        return true;
    // Started without a shell, so spaces in the path need no quoting.
    return QProcess::startDetached(program, {}, workFolder);
}

} // namespace platform
