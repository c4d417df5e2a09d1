#pragma once
// Special folders and shortcuts. Linked by the program and by the installer, so
// nothing here depends on core.
#include <QString>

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

// Writes a .desktop launcher: Name = description, Exec = target, Path = workFolder.
// Creates the link's folder when missing (one level only, not a chain).
// Returns false when the file could not be written.
bool CreateLink(const QString &workFolder, const QString &target, const QString &description,
                const QString &linkFile);

// Quotes one argument of an Exec line as the desktop entry format wants it.
QString KavychkiExec(const QString &arg);
