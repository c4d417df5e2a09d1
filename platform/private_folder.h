#pragma once
// Folders and files the program makes for itself outside its program folder (locks,
// copies of documents handed to a viewer): private to the user, unique, never a fixed
// name in a shared folder such as /tmp, and created without following symbolic links.
#include <QByteArray>
#include <QString>

namespace platform {

// A folder only this user can enter: $XDG_RUNTIME_DIR when it is the user's own and closed
// to others, else the program's folder in the user's cache ($XDG_CACHE_HOME/vestln, made
// with mode 0700). "" when neither can be had (a folder of another owner, or open to others).
QString privateUserFolder();

// A fresh folder of this process inside privateUserFolder() (unique name, mode 0700),
// removed when the program ends. "" when none can be made.
QString processTempFolder();

// Creates `path` with the bytes (mode 0600). Whatever has that name already (a planted
// link included) is removed first, never written through.
bool writeFileNoFollow(const QString &path, const QByteArray &data);

// The same with a file's content.
bool copyFileNoFollow(const QString &from, const QString &to);

} // namespace platform
