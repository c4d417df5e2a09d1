#pragma once
// Per-user protection of stored secrets (the passwords of the settings file):
// libsodium secretbox with a random key kept in a 0600 file of the user's config folder.
#include <QString>

namespace platform {

// Marks a protected value; what lacks it is an old plain value.
inline const QString kSecretMarker = QString(QChar(1)) + QStringLiteral("VSB1:");

// Why a protected value could not be opened.
enum class SecretError {
    None,
    KeyMissing,      // the key file is gone (a new profile, a deleted folder)
    KeyUnreadable,   // the key file is there but cannot be read, or is not a key
    WrongKey,        // the key does not open the value (another user's key, a replaced key)
    Damaged          // the stored value itself is broken
};

// The marker + base64(nonce | box). False when no key could be had or made; a key file
// that is there but unreadable is never replaced.
bool protectSecret(const QString &plain, QString *stored);

// A value without the marker is returned as it is. False (and "") when a marked value
// cannot be opened; `why` (may be null) says why. Never makes a key: a lost key means the
// protected values cannot be read.
bool unprotectSecret(const QString &stored, QString *plain, SecretError *why = nullptr);

// The reason in words, naming the key file.
QString secretErrorText(SecretError why);

// $XDG_CONFIG_HOME/vestln/secret.key (~/.config when unset).
QString secretKeyPath();

} // namespace platform
