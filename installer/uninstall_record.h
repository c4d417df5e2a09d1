#pragma once
// The uninstall record in the per-user key store: where the program was installed and
// the name of its Start-menu group.
#include <QString>

namespace setup {

// Writes the three values (UninstallString, DisplayName, Nazva_Papki) in one go,
// creating the key when missing. False when the store could not be written.
bool UninstalPap(const QString &ss, const QString &Papka_Pusk);

// A text value of a key of the user's key store; "" when the key or value is missing.
QString WinInfo(const QString &key, const QString &name);

// The values as they stand; "" when missing.
QString ChitatUninstallString();
QString ChitatGruppu();

// Deletes the record. True when it is gone afterwards.
bool UdalitZapis();

} // namespace setup
