#include "admin/admin_link.h"
#include "admin/admin_window.h"
#include "admin/group_change.h"
#include "admin/login_dialog.h"
#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/settings_file.h"
#include "report/report.h"
#include "card/card_form.h"
#include "core/card_link.h"
#include "mainwin/main_window.h"
#include "mainwin/pending.h"
#include "mainwin/report_variables.h"
#include "mainwin/reports.h"
#include "mainwin/saving.h"
#include "mainwin/program.h"

#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

// What the administrator window uses of the main window.
void SvyazatAdministratora()
{
    OtkrytAdministratoraHook() = OtkrRezAdmin;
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
        Otchety();
        return report::ReportObject::find(name);
    };
    s.ustPeremOtcheta = [](report::ReportObject &r) { UstPeremOtcheta(r, static_cast<const SpisokSI *>(nullptr)); };
    s.sohrVseP = [] { SohrVseP(); };
    s.zakrytProgrammu = [] {
        if (TAForm1 *w = AForm1())
            QTimer::singleShot(0, w, [w] { w->close(); });
    };
}

} // namespace

int main(int argc, char **argv)
{
    // The settings reader opens the login dialog and rebuilds the dictionary.
    nastrHooks().otkrVvodParol = [] {
        RezhimKart = 0;
        OtkrVvodParol();
        VhodRazreshen = IspParolVhod;
    };
    nastrHooks().zapolnPolya = [] { ZapolnPolya(); };
    svyazKarty().otkrDannii = OtkrDannii;
    OtkrytGrupIzmHook() = OtkrGrupIzm;
    SvyazatAdministratora();
    return ZapuskProgrammy(argc, argv);
}
