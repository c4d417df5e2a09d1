#pragma once
// Per-user protection of stored secrets (the passwords of the settings file):
// libsodium secretbox with a random key kept in a 0600 file of the user's config folder.
#include <QString>

namespace platform {

// Marks a protected value; what lacks it is an old plain value.
inline const QString kSecretMarker = QString(QChar(1)) + QStringLiteral("VSB1:");

// The marker + base64(nonce | box). False when no key could be had or made.
bool protectSecret(const QString &plain, QString *stored);

// A value without the marker is returned as it is. False (and "") when a marked value
// does not open with this user's key.
bool unprotectSecret(const QString &stored, QString *plain);

// $XDG_CONFIG_HOME/vestln/secret.key (~/.config when unset).
QString secretKeyPath();

} // namespace platform
