#pragma once
// The shortcuts of an installation as desktop entries: the Start-menu group (a folder
// of the applications folder) with the program, the uninstaller and the help, and the
// program on the desktop.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <vector>

namespace setup {

// A group name names one folder: not empty, no "/" or "\", not "." or "..".
bool GruppaDopustima(const QString &gruppa);

// The applications folder and the desktop folder, each with a trailing "/".
QString PapkaProgramm();
QString PapkaStola();

// What SozdatYarlyki made, so that a failed installation can take it back.
struct SdelannyeYarlyki {
    struct Fail {
        QString put;
        bool byl = false;          // there was a file of that name before
        QByteArray prezhnee;       // and this was in it,
        QFileDevice::Permissions prava;   // with these rights
    };
    std::vector<Fail> faily;
    std::vector<QString> papki;    // folders it made, outermost first
};

// Makes the shortcuts of an installation in `ss` (`pusk`: the group's three entries,
// `stol`: the desktop entry). False, with the reason, at the first that fails.
bool SozdatYarlyki(const QString &ss, const QString &gruppa, bool pusk, bool stol, SdelannyeYarlyki *sdelano,
                   QString *error);

// Puts back what SozdatYarlyki changed: new entries go, overwritten ones get their
// old contents, the folders it made go when empty.
void OtkatitYarlyki(const SdelannyeYarlyki &sdelano);

// The uninstaller's part: the group's three entries, the group folder when empty and
// the desktop entry. Missing ones are no failure; the names of the entries that
// could not be removed come back.
QStringList UdalitYarlyki(const QString &gruppa);

} // namespace setup
