#include "platform/single_instance.h"

#include <QDir>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

QString instanceLockFolder()
{
    const QByteArray rt = qgetenv("XDG_RUNTIME_DIR");
    if (!rt.isEmpty() && QDir(QString::fromLocal8Bit(rt)).exists())
        return QString::fromLocal8Bit(rt);
    const QString dir = QDir::tempPath() + QStringLiteral("/vestln-%1").arg(getuid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

bool anotherInstanceRuns(const QString &name)
{
    const QByteArray path = QFile::encodeName(instanceLockFolder() + '/' + name);
    // Deliberately never closed: the lock lives as long as the process.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;   // cannot tell: let this one run
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace platform
