/*
 * Keeps the uninstall record as text values under one key, with the writer and the readers sharing
 * the same name constants.
 */
#include "installer/uninstall_record.h"

#include "installer/product.h"
#include "platform/key_store.h"

namespace setup {

bool UninstalPap(const QString &ss, const QString &Papka_Pusk)
{
    // The folder is joined with "/", so ss comes without a trailing one: /opt/v gives /opt/v/
    // followed by kFailUdaleniya. Papka_Pusk is stored unchecked; Udalenie tests it after reading
    // it back.
    return platform::writeKeyValues(kKlyuchUdaleniya,
                                    {{kZnachUninstallString, ss + QLatin1Char('/') + kFailUdaleniya},
                                     {kZnachDisplayName, kProdukt},
                                     {kZnachNazvaPapki, Papka_Pusk}});
}

QString WinInfo(const QString &key, const QString &name) { return platform::readKeyValue(key, name); }

QString ChitatUninstallString() { return WinInfo(kKlyuchUdaleniya, kZnachUninstallString); }

QString ChitatGruppu() { return WinInfo(kKlyuchUdaleniya, kZnachNazvaPapki); }

bool UdalitZapis() { return platform::deleteKey(kKlyuchUdaleniya); }

} // namespace setup
