/*
 * Resolves the database setting to the name a connection opens, by its text alone, without looking
 * at the disk.
 */
#include "core/db/db_path.h"

#include "core/app_state.h"

#include <QDir>

QString PutBazyDlyaSoedineniya(const QString &fileBD, const QString &progFolder)
{
    const QString t = fileBD.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('\\')))
        return t;
    // "host:path" forms and aliases go to the server untouched.
    if (t.contains(QLatin1Char(':')) || !t.contains(QLatin1Char('.')) || progFolder.isEmpty())
        return t;
    // filePath adds the slash when progFolder lacks one.
    return QDir(progFolder).filePath(t);
}

QString PutBazyDlyaSoedineniya(const QString &fileBD) { return PutBazyDlyaSoedineniya(fileBD, PutProg); }
