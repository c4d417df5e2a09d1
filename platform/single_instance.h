#pragma once
#include <QString>

namespace platform {

// The fixed 26-character name of the one-instance-per-user lock.
inline constexpr char kInstanceLockName[] = "vestln23edinstvennyizapusk";

// Takes the per-user lock file `name` in the runtime folder and holds it for the
// life of the process (the kernel releases it on a crash).
// Returns true when another process of this user already holds it.
bool anotherInstanceRuns(const QString &name = QString::fromLatin1(kInstanceLockName));

// The folder the lock file lives in: the user's private folder ($XDG_RUNTIME_DIR when it
// is the user's own, else $XDG_CACHE_HOME/vestln), never a shared temporary folder.
QString instanceLockFolder();

} // namespace platform
