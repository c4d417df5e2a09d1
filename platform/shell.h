#pragma once
// Special folders and shortcuts. Linked by the program and by the installer, so
// nothing here depends on core.
#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// The folder numbers the program uses.
inline constexpr int kCsidlPrograms = 2;    // $XDG_DATA_HOME/applications
inline constexpr int kCsidlStartup = 7;     // $XDG_CONFIG_HOME/autostart
inline constexpr int kCsidlDesktop = 16;    // the desktop folder

} // namespace platform

// The path with "/" appended when it is not empty and lacks one.
QString Kosaya(const QString &path);

// The path of a special folder (no trailing slash); empty for an unknown number.
void GetSpecialFolderLocation(int csidl, QString &path);
QString GetSpecialFolderLocation(int csidl);

// Writes a .desktop launcher: Name = the link's file name without ".desktop" (what a
// menu or desktop shows, as the shortcut's file name is shown elsewhere), Comment =
// description, Exec = target, Path = workFolder.
// Creates the link's folder when missing (one level only, not a chain).
// Returns false when the file could not be written.
bool CreateLink(const QString &workFolder, const QString &target, const QString &description,
                const QString &linkFile);

// Quotes one argument of an Exec line as the desktop entry format wants it.
QString KavychkiExec(const QString &arg);

namespace platform {

// Opens a file or address with the desktop's program for it (the browser for the
// help). Tests see the request instead: in process through the handler, out of
// process through VESTLN_SHELL_LOG=<file> (one line per request: the local path
// of a file, else the address), and nothing is started then.
using ShellOpenHandler = std::function<void(const QUrl &)>;
void setShellOpenHandler(ShellOpenHandler handler);
void shellOpen(const QUrl &url);

// Starts a program on its own (not a child that ends with us) in a working folder.
// Tests see it through the same handler and log as shellOpen (the program's path);
// nothing is started then. False when it could not be started.
bool startProgram(const QString &program, const QString &workFolder);

} // namespace platform
