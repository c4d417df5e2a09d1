// Rights and display options applied to the main window's commands.
#include "mainwin/main_window.h"
#include "mainwin/pending.h"
#include "mainwin/lists.h"
#include "mainwin/hints.h"

#include "core/rights.h"
#include "core/settings.h"

#include "platform/dialog_windows.h"

#include <QAction>
#include <algorithm>
#include <cmath>
#include <QToolButton>

// Takes one snapshot of the computed rights and pushes it into the window's controls, so a later
// change of a right or display option shows only after another call; without a window it does
// nothing.
void PrimenPrava()
{
    TAForm1 *w = AForm1();
    if (!w)
        return;
    const SostPrav s = RaschitatPrava();
    // Hides a command completely, and skips a name the window does not know.
    auto vis = [w](const char *n, bool v) {
        if (QAction *a = w->punkt(QString::fromLatin1(n)))
            a->setVisible(v);
    };
    // Greys commands out but leaves them in place, unlike vis; unknown names are skipped here too.
    auto en = [w](std::initializer_list<const char *> names, bool v) {
        for (const char *n : names)
            if (QAction *a = w->punkt(QString::fromLatin1(n)))
                a->setEnabled(v);
    };
    vis("M_Rez_Admin", s.admin);
    vis("M_PereZagrDan", s.perezagr);
    w->punkt(QStringLiteral("M_PokazVse"))->setChecked(PokazVse);
    // Both buttons mirror the single flag NaEkran and get opposite states.
    w->knopka(QStringLiteral("Na_Akran"))->setChecked(NaEkran);
    w->knopka(QStringLiteral("Na_Print"))->setChecked(!NaEkran);
    // Looked up by object name among the window's children; a missing one is skipped.
    for (const char *n : {"Label_Hozn", "Combo_Hozn", "Button_Hozn"})
        if (QWidget *c = w->findChild<QWidget *>(QString::fromLatin1(n)))
            c->setVisible(PrekSIHozn);
    en({"M_Dobav", "M_OtkrFD", "M_ImportExcel", "M_Kopir", "PM_Dobav1", "PM_Dobav2", "PM_Kopir1",
        "PM_Kopir2"},
       s.dobav);
    en({"M_Redakt", "PM_Redakt1", "PM_Redakt2", "PM_GrupIzm2", "PM_PeredSI1", "PM_PeredSI2"}, s.redakt);
    en({"M_Povereno", "PM_Povereno1", "PM_Povereno2"}, s.povereno);
    vis("M_FailFIF", s.fif);
    en({"M_Udal", "PM_Udal1", "PM_Udal2"}, s.udal);
    // PM_PeredSI1 and PM_PeredSI2 answer to two rights: redakt above enables them, while peredacha
    // decides here whether they are seen.
    for (const char *n : {"PM_PeredSI1", "PM_PeredSI2", "M_PeredSoob"})
        vis(n, s.peredacha);
    vis("PM_Vladelc1", s.vladelec);
    vis("PM_Vladelc2", s.vladelec);
    vis("PM_EmailVladelc1", s.emailVladelcu);
    vis("PM_EmailVladelc2", s.emailVladelcu);
    UstShrift();
    Podskazki();
    // The text input dialog: half the main window wide, at least 400.
    platform::setTextDialogClientWidth(std::max(400, int(std::lrint(w->width() / 2.0))));
    w->ustTray();
    // The frame keeps its own link to the tray icon only while minimising goes
    // to the taskbar.
    w->SvyazTray = SvorTray ? nullptr : w->TrayIcon;
}
