/*
 * Keeps keys and their named text values in one INI-like file, which each call reads afresh;
 * nothing is cached between calls. Writers check their input, take a lock file, load the whole
 * store, change it in memory and replace the file in one step. Readers take no lock, since that
 * replacement shows them either the old file or the new one. Key paths and names match without
 * regard to case.
 */
#include "platform/key_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>
#include <vector>

namespace platform {

namespace {

// A store larger than this is not ours to parse: it reads as unreadable.
constexpr qint64 kMaxStoreBytes = 1 << 20;

struct Key {
    QString path;
    std::vector<std::pair<QString, QString>> values;
};

using Store = std::vector<Key>;

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Keeps a value on one line. The backslash is doubled because "C:\new", stored as it is, would be
// read back with a line break after "C:".
QString escapeValue(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        if (c == QLatin1Char('\\'))
            r += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            r += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            r += QLatin1String("\\r");
        else
            r += c;
    }
    return r;
}

// Undoes escapeValue(). A backslash before any character other than "n" or "r" yields that
// character, and a lone one at the end stays.
QString unescapeValue(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s.at(++i);
            r += n == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : n == QLatin1Char('r') ? QChar(QLatin1Char('\r')) : n;
        } else {
            r += c;
        }
    }
    return r;
}

// Paths are written unescaped between brackets, so a line break or "]" cannot be stored in them.
bool goodKey(const QString &key)
{
    return !key.trimmed().isEmpty() && !key.contains(QLatin1Char('\n')) && !key.contains(QLatin1Char('\r')) &&
           !key.contains(QLatin1Char(']'));
}

// Names are written unescaped too. The first "=" ends a name, and one starting with "[" could turn
// its line into a group: name "[a" with value "b]" would read back as the key "a=b".
bool goodName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('=')) && !name.contains(QLatin1Char('\n')) &&
           !name.contains(QLatin1Char('\r')) && !name.startsWith(QLatin1Char('[')) &&
           !name.startsWith(QLatin1Char(';')) && !name.startsWith(QLatin1Char('#'));
}

// False when the file exists but cannot be read whole; a missing file is an empty store.
bool load(Store &store)
{
    store.clear();
    QFile f(keyStorePath());
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxStoreBytes)
        return false;
    // Asks for one byte over the limit, so a file that grew after the size check is still noticed.
    const QByteArray data = f.read(kMaxStoreBytes + 1);
    if (data.size() > kMaxStoreBytes)
        return false;
    Key *cur = nullptr;
    for (QString line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            store.push_back(Key{line.mid(1, line.size() - 2), {}});
            // Taken anew after each push_back(), which may move the elements and leave older
            // pointers dangling.
            cur = &store.back();
            continue;
        }
        // Only the first "=" divides: "a=b=c" is the value "b=c" named "a". Lines before the first
        // group are dropped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!cur || eq <= 0)
            continue;   // comments, blank or damaged lines
        cur->values.emplace_back(line.left(eq), unescapeValue(line.mid(eq + 1)));
    }
    return true;
}

bool save(const Store &store)
{
    const QString path = keyStorePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QString text;
    for (const Key &k : store) {
        text += QLatin1Char('[') + k.path + QLatin1String("]\n");
        for (const auto &[name, value] : k.values)
            text += name + QLatin1Char('=') + escapeValue(value) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    // QSaveFile writes to a temporary file and replaces the store only on commit(), so a failure
    // midway leaves the previous file in place. Lines that load() skipped are not written back.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    return f.write(bytes) == bytes.size() && f.commit();
}

// Two programs writing at once must not lose each other's values.
class StoreLock {
public:
    StoreLock() : lock_(keyStorePath() + QStringLiteral(".lock"))
    {
        // The lock file lies beside the store, so the directory must exist before locking. The
        // wait is at most 10 seconds; callers must check locked(). The lock is released when the
        // object goes out of scope.
        QDir().mkpath(QFileInfo(keyStorePath()).absolutePath());
        locked_ = lock_.tryLock(10000);
    }
    bool locked() const { return locked_; }

private:
    QLockFile lock_;
    bool locked_ = false;
};

// Returns the first match, or null. The pointer is valid only until keys are added to or removed
// from the store.
Key *find(Store &store, const QString &key)
{
    for (Key &k : store)
        if (sameName(k.path, key))
            return &k;
    return nullptr;
}

} // namespace

QString keyStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vestln/registry.ini");
}

QString readKeyValue(const QString &key, const QString &name)
{
    Store store;
    if (!load(store))
        return QString();
    const Key *k = find(store, key);
    if (!k)
        return QString();
    for (const auto &[n, v] : k->values)
        if (sameName(n, name))
            return v;
    return QString();
}

bool keyExists(const QString &key)
{
    Store store;
    return load(store) && find(store, key);
}

QStringList keyValueNames(const QString &key)
{
    Store store;
    QStringList names;
    if (!load(store))
        return names;
    if (const Key *k = find(store, key))
        for (const auto &v : k->values)
            names << v.first;
    return names;
}

bool writeKeyValue(const QString &key, const QString &name, const QString &value)
{
    return writeKeyValues(key, {{name, value}});
}

bool writeKeyValues(const QString &key, const QList<QPair<QString, QString>> &values)
{
    if (!goodKey(key))
        return false;
    // All names are checked before anything is touched, so one bad name rejects the whole set.
    for (const auto &v : values)
        if (!goodName(v.first))
            return false;
    StoreLock lock;
    Store store;
    // A store that fails to load must stop the write; otherwise the file would be replaced by one
    // holding only the new values.
    if (!lock.locked() || !load(store))
        return false;
    Key *k = find(store, key);
    if (!k) {
        store.push_back(Key{key, {}});
        k = &store.back();
    }
    for (const auto &[name, value] : values) {
        bool set = false;
        // An existing value keeps its stored spelling of the name and its place. If the request
        // repeats a name, the last value wins.
        for (auto &[n, v] : k->values)
            if (sameName(n, name)) {
                v = value;
                set = true;
            }
        if (!set)
            k->values.emplace_back(name, value);
    }
    return save(store);
}

bool deleteKey(const QString &key)
{
    if (!goodKey(key))
        return false;
    StoreLock lock;
    Store store;
    if (!lock.locked() || !load(store))
        return false;
    // The trailing backslash limits the match to real subkeys: deleting "A\B" also removes "A\B\C"
    // but leaves "A\Bc".
    const QString prefix = key + QLatin1Char('\\');
    const auto before = store.size();
    std::erase_if(store, [&](const Key &k) {
        return sameName(k.path, key) || k.path.startsWith(prefix, Qt::CaseInsensitive);
    });
    // When nothing matched, the key is already gone, so this succeeds without rewriting the file.
    return store.size() == before || save(store);
}

} // namespace platform
