#pragma once
// The per-user key store that stands in for the registry's current-user branch: one
// INI file under $XDG_CONFIG_HOME, each key path (backslashes kept) a group, each
// value a "name=text" line. Readers get "" for whatever is missing.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace platform {

// $XDG_CONFIG_HOME/vestln/registry.ini (~/.config when unset).
QString keyStorePath();

// The text of a value; "" when the key, the value or the file is missing or unreadable.
QString readKeyValue(const QString &key, const QString &name);

// True when the key exists (it may hold no values).
bool keyExists(const QString &key);

// The names of the values of a key, in file order.
QStringList keyValueNames(const QString &key);

// Writes one value, creating the key when missing. False when the key path or the
// name is not storable (empty, a line break, "]" in a path, "=" in a name) or the
// file could not be written; the previous file then stays as it was.
bool writeKeyValue(const QString &key, const QString &name, const QString &value);

// Several values of one key in one write: all are stored or none.
bool writeKeyValues(const QString &key, const QList<QPair<QString, QString>> &values);

// Deletes the key with its values and its subkeys. True when it is gone afterwards.
bool deleteKey(const QString &key);

} // namespace platform
