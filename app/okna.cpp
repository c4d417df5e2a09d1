#include "app/okna.h"

#include "admin/group_change.h"
#include "admin/login_dialog.h"
#include "admin/settings_dialog.h"
#include "card/card_form.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/report_variables.h"
#include "mainwin/reports.h"

#include <QTableView>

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
    o.nastroiki = [] { OtkrNastroii(svyazNastroek()); };
    return o;
}
