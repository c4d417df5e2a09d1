/*
 * Asks the user, removes the shortcuts and then the uninstall record, and gathers the failures
 * into one closing message. A failed shortcut does not keep the record from being deleted. The
 * exit code is 1 as soon as one failure was noted.
 */
#include "installer/uninstall.h"

#include "installer/product.h"
#include "installer/shortcuts.h"
#include "installer/uninstall_record.h"
#include "platform/dialogs.h"
#include "platform/key_store.h"

#include <QStringList>

namespace setup {

namespace {

const QString kVnimanie = QStringLiteral("Внимание ");

void Soobshit(const QString &text)
{
    platform::Okno_mbOk(kVnimanie, text, true);
}

} // namespace

int Udalenie()
{
    platform::BoxRequest vopros;
    vopros.caption = kVnimanie;
    vopros.text = QStringLiteral("Удалить ") + kProdukt + QStringLiteral("?") + QString(17, QLatin1Char(' '));
    vopros.buttons = platform::Buttons::YesNo;
    vopros.stopIcon = true;
    // An answer other than Yes counts as declined: nothing has been touched yet and the code is 0.
    if (platform::showBox(vopros) != platform::Answer::Yes)
        return 0;

    if (!platform::keyExists(kKlyuchUdaleniya)) {
        Soobshit(kProdukt + QStringLiteral(" не найден среди установленных программ: удалять нечего."));
        return 1;
    }
    QStringList oshibki;
    // Must come before UdalitZapis, since the group name is stored in the record that call
    // deletes.
    const QString gruppa = ChitatGruppu();
    // The name comes from a file the user can edit: it must name one folder of the
    // applications folder, nothing above or beside it.
    if (!GruppaDopustima(gruppa))
        oshibki << QStringLiteral("Сведения об установке называют недопустимую папку ярлыков «%1»: ярлыки не удалены.")
                       .arg(gruppa);
    else
        for (const QString &f : UdalitYarlyki(gruppa))
            oshibki << QStringLiteral("Не удалось удалить ") + f;
    if (!UdalitZapis())
        oshibki << QStringLiteral("Не удалось удалить сведения об установке из ") + platform::keyStorePath();
    if (oshibki.isEmpty())
        return 0;
    // One line per failure: a refused group name plus a record that stays gives two lines in a
    // single box.
    Soobshit(oshibki.join(QLatin1Char('\n')));
    return 1;
}

} // namespace setup
