/*
 * Ties the main window to the windows it opens and to the administrator module by filling
 * structures of callbacks. OknaVestln returns its set by value, while SvyazatAdministratora writes
 * into the shared object behind svyazAdmin(). The callbacks that touch the main window ask
 * AForm1() when they run, so they can be installed before it exists.
 */
#include "app/okna.h"

#include "admin/admin_link.h"
#include "admin/admin_window.h"
#include "admin/group_change.h"
#include "admin/login_dialog.h"
#include "admin/settings_dialog.h"
#include "card/card_form.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/report_variables.h"
#include "mainwin/reports.h"
#include "mainwin/saving.h"
#include "report/report.h"

#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

// What the settings dialog reaches of the main window.
SvyazNastroek svyazNastroek()
{
    SvyazNastroek s;
    s.roditel = AForm1();
    s.otchet = [](const QString &kolonka) { return Otchety().poKolonke(kolonka); };
    s.zagrShabl = ZagrShabl;
    s.sohrShablvBD = SohrShablvBD;
    s.ustSkin = UstSkin;
    s.ustShrift = UstShrift;
    s.shriftSpiska = [] {
        TAForm1 *w = AForm1();
        return w && w->ListView1 ? w->ListView1->font() : QFont();
    };
    return s;
}

} // namespace

OknaProgrammy OknaVestln()
{
    OknaProgrammy o;
    o.vvodParolya = OtkrVvodParol;
    o.kartochka = OtkrDannii;
    o.grupIzm = OtkrGrupIzm;
    // Built at each opening, so the parent is the main window of that moment.
    o.nastroiki = [] { OtkrNastroii(svyazNastroek()); };
    o.administrator = OtkrRezAdmin;
    return o;
}

void SvyazatAdministratora()
{
    SvyazAdmin &s = svyazAdmin();
    s.pervayaStranica = [] {
        if (TAForm1 *w = AForm1())
            w->PageControl->setCurrentIndex(0);
    };
    s.pererisovatSpiski = [] {
        if (TAForm1 *w = AForm1()) {
            w->ListView1->viewport()->update();
            w->ListView2->viewport()->update();
        }
    };
    s.otchet = [](const QString &name) {
        // Called for its effect alone, ahead of the lookup by name; the result is dropped.
        Otchety();
        return report::ReportObject::find(name);
    };
    s.ustPeremOtcheta = [](report::ReportObject &r) { UstPeremOtcheta(r, static_cast<const SpisokSI *>(nullptr)); };
    s.sohrVseP = [] { SohrVseP(); };
    // The zero timer closes the window from the event loop, after the caller has returned; w as
    // context cancels the call if the window is destroyed first.
    s.zakrytProgrammu = [] {
        if (TAForm1 *w = AForm1())
            QTimer::singleShot(0, w, [w] { w->close(); });
    };
}
