/*
 * Gives the installer tests an isolated home, made-up installers to run in it, and ways to look at
 * the result. Constructing a Dom points the process environment into its temporary folder and
 * destroying it puts the old values back, so installer code must run while a Dom is alive.
 * Soderzhimoe builds slot contents that Upakovat writes out and packs, while Snimok and
 * ChitatZapis read results back through Prochitat.
 */
#include "installer/support_installer.h"

#include "installer/payload.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

namespace insttest {

namespace {
const char *const kPeremennye[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VESTLN_SHELL_LOG",
                                   "VESTLN_DIALOG_ANSWERS", "VESTLN_DIALOG_LOG"};
}

Dom::Dom()
{
    // The flag is kept beside the value because qgetenv returns an empty array both for an unset
    // variable and for an empty one.
    for (const char *v : kPeremennye) {
        had_[v] = qEnvironmentVariableIsSet(v);
        old_[v] = qgetenv(v);
    }
    // The desktop folder is deliberately not among these, since tests check whether an
    // installation creates it.
    QDir().mkpath(home());
    QDir().mkpath(config());
    QDir().mkpath(data());
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(koren() + QStringLiteral("/cache")));
    qunsetenv("VESTLN_SHELL_LOG");
    qunsetenv("VESTLN_DIALOG_ANSWERS");
    qunsetenv("VESTLN_DIALOG_LOG");
}

// This body runs before dir_ is destroyed, so the variables stop pointing into the folder before
// it is deleted.
Dom::~Dom()
{
    for (const char *v : kPeremennye) {
        if (had_[v])
            qputenv(v, old_[v]);
        else
            qunsetenv(v);
    }
}

QMap<QString, QByteArray> Soderzhimoe(int variant)
{
    QMap<QString, QByteArray> m;
    int n = 0;
    for (const setup::OpisanieSlota &s : setup::kSloty) {
        const QString imya = QLatin1String(s.imya);
        QByteArray b = "#!/bin/sh\n# " + imya.toUtf8() + " v" + QByteArray::number(variant) + "\n";
        // Sizes around the block size: a short file, one whole block, a block and a bit.
        const int dop = n == 0 ? 40000 : n == 2 ? int(setup::kRazmerBloka) - int(b.size()) : n * 37;
        // The filler depends on slot and variant but its length does not, so variants 1 and 2 give
        // files of equal size and different bytes.
        for (int i = 0; i < dop; ++i)
            b += char('a' + (i * 7 + n + variant) % 26);
        m.insert(imya, b);
        ++n;
    }
    return m;
}

bool Upakovat(const QString &path, const QMap<QString, QByteArray> &soderzhimoe, int razmerObraza)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return false;
    QByteArray obraz(razmerObraza, '\x7f');
    if (!Zapisat(tmp.filePath(QStringLiteral("image")), obraz))
        return false;
    for (auto it = soderzhimoe.begin(); it != soderzhimoe.end(); ++it)
        if (!Zapisat(tmp.filePath(QStringLiteral("p/") + it.key()), it.value()))
            return false;
    QString error;
    return setup::UpakovatUstanovshik(tmp.filePath(QStringLiteral("image")), tmp.filePath(QStringLiteral("p")), path,
                                      &error);
}

QByteArray Prochitat(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Zapisat(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QMap<QString, QByteArray> Snimok(const QString &papka)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(papka, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Keys keep the leading slash: "/tmp/x/home" under "/tmp/x" becomes "/home".
        const QString rel = p.mid(papka.size());
        if (QFileInfo(p).isDir())
            m.insert(rel + QLatin1Char('/'), QByteArray());
        else
            m.insert(rel, Prochitat(p) + "|" + QByteArray::number(int(QFileInfo(p).permissions()), 16));
    }
    return m;
}

QMap<QString, QString> ChitatZapis(const QString &path)
{
    QMap<QString, QString> m;
    for (const QString &l : QString::fromUtf8(Prochitat(path)).split(QLatin1Char('\n'))) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        // Splits at the first "=", so "A=b=c" gives "b=c" for "A". Section headers and lines
        // starting with "=" are dropped.
        if (eq > 0)
            m.insert(l.left(eq), l.mid(eq + 1));
    }
    return m;
}

} // namespace insttest
