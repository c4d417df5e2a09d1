#pragma once
// What the installer and the uninstaller agree on: the product's name, the uninstall
// record and the names of the shortcuts.
#include <QString>

namespace setup {

// The product name with version: captions, the product folder, the default group.
inline const QString kProdukt = QStringLiteral("Весталон 2.3");

// The uninstall record in the per-user key store, with its value names.
inline const QString kKlyuchUdaleniya =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vestln 2.3");
inline const QString kZnachUninstallString = QStringLiteral("UninstallString");
inline const QString kZnachDisplayName = QStringLiteral("DisplayName");
inline const QString kZnachNazvaPapki = QStringLiteral("Nazva_Papki");

// Installed file names the installer itself refers to.
inline const QString kFailProgrammy = QStringLiteral("Vestln");
inline const QString kFailUdaleniya = QStringLiteral("Uninstall_Vestln");
inline const QString kFailSpravki = QStringLiteral("Vest_help23.html");
inline const QString kFailYazyka = QStringLiteral("yazik.txt");

// Shortcut file names: in the group folder the program (group name + suffix), the
// uninstaller and the help; on the desktop the program (group name + suffix).
inline const QString kRasshYarlyka = QStringLiteral(".desktop");
inline const QString kYarlykUdaleniya = QStringLiteral("Uninstall Весталон 2.3.desktop");
inline const QString kYarlykSpravki = QStringLiteral("Help Весталон 2.3.desktop");

// The product's page, opened when the installation ends.
inline const QString kStranicaProdukta = QStringLiteral("http://zorvalin.ru/vestalon23.html");

} // namespace setup
