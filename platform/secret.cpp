/*
 * Encrypts short texts into marked base64 strings and opens them again with one key file per user.
 * Both directions get the key through loadKey, but only protecting may create it. The key bytes
 * are wiped once the box has been made or opened. Opening reports its reason through SecretError,
 * which secretErrorText turns into a message.
 */
#include "platform/secret.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// One byte more than a key is asked for, so a file that is too long shows: a key has 32 bytes, and
// 33 read means it is not one.
SecretError readKey(const QString &path, QByteArray *key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.exists() ? SecretError::KeyUnreadable : SecretError::KeyMissing;
    *key = f.read(crypto_secretbox_KEYBYTES + 1);
    return key->size() == crypto_secretbox_KEYBYTES ? SecretError::None : SecretError::KeyUnreadable;
}

// Reads the key; with `make`, a missing key is made first. A new key is written to a
// private temporary file and linked into place, so two processes starting together
// agree on one key, and an existing file is never replaced.
SecretError loadKey(QByteArray *key, bool make)
{
    if (sodium_init() < 0)
        return SecretError::KeyUnreadable;
    const QString path = secretKeyPath();
    const SecretError e = readKey(path, key);
    // Only a missing key may be made; an unreadable one is returned as an error, since a new key
    // could not open the values already stored.
    if (e != SecretError::KeyMissing || !make)
        return e;
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return SecretError::KeyMissing;
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    QByteArray fresh(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(fresh.data(), size_t(fresh.size()));
    // Made beside the key because a hard link needs the same file system; mkstemp fills in the
    // X's, so the later calls use the real name.
    QByteArray tmpl = QFile::encodeName(dir) + "/.secret.key.XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return SecretError::KeyMissing;
    ::fchmod(fd, 0600);
    // A short write counts as failure, and the sync comes before the link so the final name does
    // not appear ahead of its bytes.
    const bool written = ::write(fd, fresh.constData(), size_t(fresh.size())) == fresh.size()
                         && ::fsync(fd) == 0;
    ::close(fd);
    bool linked = false;
    // EEXIST means another process linked its key first; the read below then returns that key, not
    // the fresh one.
    if (written)
        linked = ::link(tmpl.constData(), QFile::encodeName(path).constData()) == 0 || errno == EEXIST;
    ::unlink(tmpl.constData());
    sodium_memzero(fresh.data(), size_t(fresh.size()));
    return linked ? readKey(path, key) : SecretError::KeyMissing;
}

} // namespace

QString secretKeyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/vestln/secret.key");
}

bool protectSecret(const QString &plain, QString *stored)
{
    stored->clear();
    QByteArray key;
    if (loadKey(&key, true) != SecretError::None)
        return false;
    const QByteArray msg = plain.toUtf8();
    // Nonce of 24 bytes, then 16 of authentication tag and the text: an 8-byte password makes 48
    // bytes, or 64 base64 characters after the marker.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), Qt::Uninitialized);
    auto *b = reinterpret_cast<unsigned char *>(box.data());
    // A nonce must not repeat under one key; a random one per call also makes the same password
    // give a different string each time.
    randombytes_buf(b, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(b + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(msg.constData()), size_t(msg.size()), b,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    *stored = kSecretMarker + QString::fromLatin1(box.toBase64());
    return true;
}

bool unprotectSecret(const QString &stored, QString *plain, SecretError *why)
{
    plain->clear();
    auto fail = [why](SecretError e) {
        if (why)
            *why = e;
        return false;
    };
    if (why)
        *why = SecretError::None;
    if (!stored.startsWith(kSecretMarker)) {
        *plain = stored;
        return true;
    }
    const QByteArray box = QByteArray::fromBase64(stored.mid(kSecretMarker.size()).toLatin1());
    // A box of exactly 40 bytes is a protected empty text; anything shorter cannot hold nonce and
    // tag.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return fail(SecretError::Damaged);
    QByteArray key;
    if (const SecretError e = loadKey(&key, false); e != SecretError::None)
        return fail(e);
    const auto *b = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray msg(box.size() - int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const int rc = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(msg.data()), b + crypto_secretbox_NONCEBYTES,
        size_t(box.size()) - crypto_secretbox_NONCEBYTES, b,
        reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    // The tag check fails alike for another key and for altered bytes, so both report WrongKey.
    if (rc != 0)
        return fail(SecretError::WrongKey);
    *plain = QString::fromUtf8(msg);
    sodium_memzero(msg.data(), size_t(msg.size()));
    return true;
}

QString secretErrorText(SecretError why)
{
    const QString path = secretKeyPath();
    switch (why) {
    case SecretError::None:
        return QString();
    case SecretError::KeyMissing:
        return QStringLiteral("нет файла ключа защиты паролей %1").arg(path);
    case SecretError::KeyUnreadable:
        return QStringLiteral("файл ключа защиты паролей %1 не читается или повреждён").arg(path);
    case SecretError::WrongKey:
        return QStringLiteral("ключ защиты паролей %1 не подходит к сохранённым паролям (ключ другого "
                              "пользователя или заменённый ключ)").arg(path);
    case SecretError::Damaged:
        return QStringLiteral("сохранённый пароль повреждён");
    }
    return QString();
}

} // namespace platform
