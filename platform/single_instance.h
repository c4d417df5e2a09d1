#pragma once
#include <QString>

namespace platform {

// The fixed 26-character name of the one-instance-per-user lock.
inline constexpr char kInstanceLockName[] = "vestln23edinstvennyizapusk";

// Takes the per-user lock file `name` in the runtime folder and holds it for the
// life of the process (the kernel releases it on a crash).
// Returns true when another process of this user already holds it.
bool anotherInstanceRuns(const QString &name = QString::fromLatin1(kInstanceLockName));

// The folder the lock file lives in: $XDG_RUNTIME_DIR, else a per-user temporary folder.
QString instanceLockFolder();

} // namespace platform
