#include "installer/folder_proposal.h"

#include "installer/product.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace setup {

QString BezPapkiProdukta(const QString &path)
{
    QString p = QDir::cleanPath(path);
    if (QFileInfo(p).fileName() == kProdukt) {
        p.chop(kProdukt.size());
        if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
            p.chop(1);
    }
    return p;
}

QString PredlozhitPapku(const QString &uninstallString, const QString &home)
{
    QString ss;
    // The folder of the previous installation, from the uninstaller's path in the record.
    if (QDir::isAbsolutePath(uninstallString))
        ss = QFileInfo(QDir::cleanPath(uninstallString)).path();
    if (!ss.isEmpty())
        ss = BezPapkiProdukta(ss);
    // Nothing usable, or only the root: the user's own home folder.
    if (ss.size() < 2)
        ss = home;
    return Kosaya(QDir::cleanPath(ss));
}

QString BlizhaishayaSushchestvuyushchaya(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return QString();
    QString p = QDir::cleanPath(path);
    while (!QFileInfo(p).isDir()) {
        const QString up = QFileInfo(p).path();
        if (up == p)
            return QString();
        p = up;
    }
    return p;
}

QString BazaIzPuti(const QString &typed, const QString &home)
{
    QString t = typed.trimmed();
    if (t == QLatin1String("~"))
        t = home;
    else if (t.startsWith(QLatin1String("~/")))
        t = home + t.mid(1);
    if (!QDir::isAbsolutePath(t))
        return QString();
    return BezPapkiProdukta(t);
}

QString ProveritPapku(const QString &ss)
{
    if (!QDir::isAbsolutePath(ss))
        return QStringLiteral("Укажите полный путь к каталогу установки.");
    // The first part of the path that exists must be a folder one may write into.
    QString p = QDir::cleanPath(ss);
    while (!QFileInfo::exists(p) && QFileInfo(p).path() != p)
        p = QFileInfo(p).path();
    if (!QFileInfo(p).isDir())
        return QStringLiteral("На месте каталога %1 находится файл.").arg(p);
    if (::access(QFile::encodeName(p).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("Нет права записи в каталог %1.").arg(p);
    return QString();
}

} // namespace setup
