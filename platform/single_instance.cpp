#include "platform/single_instance.h"

#include "platform/private_folder.h"

#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

QString instanceLockFolder()
{
    // Never a shared folder: there another user could make the lock first and hold it.
    return privateUserFolder();
}

bool anotherInstanceRuns(const QString &name)
{
    const QString folder = instanceLockFolder();
    if (folder.isEmpty())
        return false;   // no private folder: cannot tell, let this one run
    const QByteArray path = QFile::encodeName(folder + '/' + name);
    // Deliberately never closed: the lock lives as long as the process.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;   // cannot tell: let this one run
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace platform
