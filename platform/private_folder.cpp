/*
 * Finds or makes folders closed to other users and creates files under names it has cleared first.
 * The runtime folder is tried first, then the cache folder, and both must pass the same ownership
 * check. The process's temporary folder is made inside the result and kept for later calls.
 */
#include "platform/private_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A real folder (not a link) owned by this user and closed to everyone else.
bool lichnaya(const QString &dir)
{
    // lstat judges a link as a link, so one pointing at a good folder is refused too.
    struct stat st;
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    // 077 covers the group and other bits: 0700 passes, 0750 leaves 050 and fails.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString folderInCache()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return QString();
    QDir().mkpath(base);
    const QString dir = base + QStringLiteral("/vestln");
    const QByteArray d = QFile::encodeName(dir);
    // An existing folder is no failure here; the final check decides whether it can be used.
    if (::mkdir(d.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st;
    // Ours but opened up (an old version, a careless copy): closed again.
    if (::lstat(d.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077))
        ::chmod(d.constData(), 0700);
    return lichnaya(dir) ? dir : QString();
}

} // namespace

QString privateUserFolder()
{
    const QString rt = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(rt) && lichnaya(rt))
        return QDir::cleanPath(rt);
    return folderInCache();
}

QString processTempFolder()
{
    static std::unique_ptr<QTemporaryDir> papka;
    // Checked again on each call: if the folder was deleted meanwhile, a new one is made and the
    // path changes.
    if (papka && papka->isValid() && lichnaya(papka->path()))
        return papka->path();
    const QString base = privateUserFolder();
    if (base.isEmpty())
        return QString();
    papka = std::make_unique<QTemporaryDir>(base + QStringLiteral("/dok-XXXXXX"));
    if (!papka->isValid() || !lichnaya(papka->path())) {
        papka.reset();
        return QString();
    }
    return papka->path();
}

namespace {

// A new file at the path: whatever had the name is unlinked first (a link itself, never its
// target), and the create refuses to follow one planted in between.
int createNew(const QByteArray &p)
{
    if (::unlink(p.constData()) != 0 && errno != ENOENT)
        return -1;
    return ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// write() may take only part of the bytes, so the rest is offered again; an interrupted call is
// repeated.
bool writeAll(int fd, const char *b, qsizetype left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, b, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        b += n;
        left -= n;
    }
    return true;
}

} // namespace

bool writeFileNoFollow(const QString &path, const QByteArray &data)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = createNew(p);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, data.constData(), data.size());
    // close() stands first so that it runs even after a failed write; its own error counts as
    // well.
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        ::unlink(p.constData());
    return ok;
}

bool copyFileNoFollow(const QString &from, const QString &to)
{
    // Opened before the target is touched: an unreadable source leaves the old target in place.
    QFile f(from);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray p = QFile::encodeName(to);
    const int fd = createNew(p);
    if (fd < 0)
        return false;
    bool ok = true;
    while (ok && !f.atEnd()) {
        const QByteArray chunk = f.read(1 << 20);
        // No bytes before the end means a read error; an empty source skips the loop and gives an
        // empty file.
        ok = !chunk.isEmpty() && writeAll(fd, chunk.constData(), chunk.size());
    }
    ok = (::close(fd) == 0) && ok && f.error() == QFileDevice::NoError;
    if (!ok)
        ::unlink(p.constData());
    return ok;
}

} // namespace platform
