/*
 * Turns a typed password into a salted Argon2 string and checks a typed password against a stored
 * one.
 */
#include "platform/password_hash.h"

#include <sodium.h>

namespace {
bool sodiumReady()
{
    // Runs once; sodium_init() gives 1 when the library is already set up, hence >= 0.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
bool etoXesh(const QString &s) { return s.startsWith(QLatin1String("$argon2")); }
} // namespace

QString XeshParolya(const QString &parol)
{
    if (!sodiumReady())
        return QString();
    const QByteArray p = parol.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), quint64(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool ParolSovpadaet(const QString &vvedennyi, const QString &hranimyi)
{
    if (!etoXesh(hranimyi))
        return vvedennyi == hranimyi;
    if (!sodiumReady())
        return false;
    // The stored string carries its own salt and cost settings, so verifying needs nothing else.
    const QByteArray h = hranimyi.toLatin1();
    const QByteArray p = vvedennyi.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), quint64(p.size())) == 0;
}
