#include "app/okna.h"

#include "admin/admin_link.h"
#include "admin/admin_window.h"
#include "admin/group_change.h"
#include "admin/login_dialog.h"
#include "card/card_form.h"
#include "mainwin/main_window.h"
#include "mainwin/report_variables.h"
#include "mainwin/reports.h"
#include "mainwin/saving.h"
#include "report/report.h"

#include <QTabWidget>
#include <QTableView>
#include <QTimer>

OknaProgrammy OknaVestln()
{
    OknaProgrammy o;
    o.vvodParolya = OtkrVvodParol;
    o.kartochka = OtkrDannii;
    o.grupIzm = OtkrGrupIzm;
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
