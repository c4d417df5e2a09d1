/*
 * Makes, takes back and deletes the desktop entries of an installation, working directly on files
 * in the applications and desktop folders. SozdatYarlyki logs each finished entry, with the former
 * contents of its file, in the SdelannyeYarlyki the caller passes in. It undoes nothing itself:
 * after a false the caller hands the same log to OtkatitYarlyki. UdalitYarlyki has no log and
 * rebuilds the paths from the group name, so both sides must put the names together in the same
 * way.
 */
#include "installer/shortcuts.h"

#include "installer/product.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace setup {

// Trimming serves only the emptiness test: a name of two spaces is refused, while " A " passes and
// is used with its spaces. The name is joined to a folder path, where a separator or ".." would
// lead out of that folder.
bool GruppaDopustima(const QString &gruppa)
{
    return !gruppa.trimmed().isEmpty() && !gruppa.contains(QLatin1Char('/')) && !gruppa.contains(QLatin1Char('\\')) &&
           gruppa != QLatin1String(".") && gruppa != QLatin1String("..");
}

QString PapkaProgramm() { return Kosaya(GetSpecialFolderLocation(platform::kCsidlPrograms)); }

QString PapkaStola() { return Kosaya(GetSpecialFolderLocation(platform::kCsidlDesktop)); }

namespace {

// Makes the folder and the missing ones above it, remembering each it made.
bool SozdatPapku(const QString &papka, SdelannyeYarlyki *sdelano)
{
    // Ends the recursion. For /a/b/c with only /a present, the calls climb to /a, then b and c are
    // made on the way back, so the log gets b before c.
    if (QFileInfo(papka).isDir())
        return true;
    const QString vyshe = QFileInfo(papka).path();
    // A path that is its own parent, such as "/", stops here; otherwise the recursion would have
    // no end.
    if (vyshe == papka || !SozdatPapku(vyshe, sdelano) || !QDir().mkdir(papka))
        return false;
    sdelano->papki.push_back(papka);
    return true;
}

bool Yarlyk(const QString &ss, const QString &cel, const QString &lnk, SdelannyeYarlyki *sdelano, QString *error)
{
    SdelannyeYarlyki::Fail f{lnk, false, {}, {}};
    QFile staryi(lnk);
    // Read before CreateLink runs, as the rollback has no other copy of the old entry.
    if (staryi.exists()) {
        f.byl = true;
        f.prava = staryi.permissions();
        if (staryi.open(QIODevice::ReadOnly))
            f.prezhnee = staryi.readAll();
    }
    // CreateLink makes a missing folder of the link (one level): remember it too.
    const QString papka = QFileInfo(lnk).absolutePath();
    const bool bylaPapka = QFileInfo::exists(papka);
    const bool ok = CreateLink(ss, cel, kProdukt, lnk);
    // Logged even when the link failed, so that the rollback can still remove the new folder.
    if (!bylaPapka && QFileInfo(papka).isDir())
        sdelano->papki.push_back(papka);
    if (!ok) {
        *error = QStringLiteral("Не удалось создать ярлык ") + lnk;
        return false;
    }
    sdelano->faily.push_back(std::move(f));
    return true;
}

} // namespace

bool SozdatYarlyki(const QString &ss, const QString &gruppa, bool pusk, bool stol, SdelannyeYarlyki *sdelano,
                   QString *error)
{
    const QString MP = ss + QLatin1Char('/') + kFailProgrammy;
    if (pusk) {
        if (!GruppaDopustima(gruppa)) {
            *error = QStringLiteral("Недопустимое название папки в меню: ") + gruppa;
            return false;
        }
        // The applications folder is the desktop's own; a fresh account may lack it.
        const QString papka = PapkaProgramm() + gruppa;
        if (!QFileInfo::exists(papka) && !SozdatPapku(papka, sdelano)) {
            *error = QStringLiteral("Не удалось создать папку ") + papka;
            return false;
        }
        const QString g = Kosaya(papka);
        // The chain stops at the first failure, so the error text names that entry and the later
        // ones are not tried.
        if (!Yarlyk(ss, ss + QLatin1Char('/') + kFailUdaleniya, g + kYarlykUdaleniya, sdelano, error) ||
            !Yarlyk(ss, MP, g + gruppa + kRasshYarlyka, sdelano, error) ||
            !Yarlyk(ss, ss + QLatin1Char('/') + kFailSpravki, g + kYarlykSpravki, sdelano, error))
            return false;
    }
    if (stol) {
        // Tested again because pusk may be false, which skips the check above.
        if (!GruppaDopustima(gruppa)) {
            *error = QStringLiteral("Недопустимое название ярлыка: ") + gruppa;
            return false;
        }
        if (!Yarlyk(ss, MP, PapkaStola() + gruppa + kRasshYarlyka, sdelano, error))
            return false;
    }
    return true;
}

void OtkatitYarlyki(const SdelannyeYarlyki &sdelano)
{
    for (const auto &f : sdelano.faily) {
        if (!f.byl) {
            QFile::remove(f.put);
            continue;
        }
        // QSaveFile replaces the entry only at commit, so a failed write leaves the present file
        // whole. The rights follow once the old contents are in place.
        QSaveFile s(f.put);
        if (s.open(QIODevice::WriteOnly)) {
            s.write(f.prezhnee);
            if (s.commit())
                QFile::setPermissions(f.put, f.prava);
        }
    }
    // Innermost first, after the files: rmdir takes only empty folders, so a parent can go only
    // after its child.
    for (auto it = sdelano.papki.rbegin(); it != sdelano.papki.rend(); ++it)
        QDir().rmdir(*it);
}

QStringList UdalitYarlyki(const QString &gruppa)
{
    QStringList ostalis;
    // A refused name gives the same empty list as full success; a caller that must tell them apart
    // checks the name first.
    if (!GruppaDopustima(gruppa))
        return ostalis;
    auto udalit = [&](const QString &put) {
        // Only the entry itself: a link named like it is removed, never followed.
        const QFileInfo fi(put);
        // exists() follows a link and is false for a dangling one; isSymLink() catches that case.
        if ((fi.exists() || fi.isSymLink()) && !QFile::remove(put))
            ostalis << put;
    };
    const QString papka = PapkaProgramm() + gruppa;
    const QString g = Kosaya(papka);
    udalit(g + gruppa + kRasshYarlyka);
    udalit(g + kYarlykUdaleniya);
    udalit(g + kYarlykSpravki);
    // Only when empty: whatever else the user keeps there stays.
    QDir().rmdir(papka);
    udalit(PapkaStola() + gruppa + kRasshYarlyka);
    return ostalis;
}

} // namespace setup
