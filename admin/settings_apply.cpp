// Apply of the settings dialog, in its order: the checks, the server and the
// storage mode, the language, every setting, the templates, the column layout,
// the edited templates into the database, the storage-mode switch.
#include "admin/settings_dialog.h"

#include "admin/mode_switch.h"
#include "admin/settings_logic.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "report/report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

void TAForm3::PrimenClick()
{
    // 1. The checks, only while the register holds instruments.
    VvodProverki v;
    v.kolSI = SpisSI.size();
    v.fio = Edit_FIOUser->text();
    v.fioKr = Edit_FIOUserKr->text();
    v.nazvaPredpr = Edit_M_Nazva->text();
    v.parol = PaswEdit_PAROLUser->text();
    v.ispParol = Check_IspParol->isChecked();
    v.rezhimBD = RezhimBD;
    const OshibkaProverki o = ProveritPrimen(v);
    if (o.tekst) {
        Okno_mbOk(TekstYaz(o.tekst), true);
        if (QWidget *s = element(o.stranica))
            PageControl->setCurrentWidget(s);
        if (QWidget *s = element(o.vnutrStranica))
            PageControl_SP->setCurrentWidget(s);
        if (QWidget *e = element(o.element))
            e->setFocus();
        return;
    }

    // 2, 3. The server and the storage mode.
    primenitRezhim();

    // 4. The language.
    const int yaz = OfficeComboBox_lang->currentData().toInt();
    if (Edit_lang->text() != FailYaz || yaz != NomYaz) {
        NomYaz = yaz;
        FailYaz = Edit_lang->text();
        YazIzm = true;
        KolonkaVirov = true;
    }

    // 5. Every setting of the table.
    primenitZnacheniya();

    // 6. Local mode: the four templates again from their files.
    if (RezhimBD != 2 && svyaz_.zagrShabl && svyaz_.otchet)
        for (const ShablonNastroek &s : ShablonyNastroek())
            if (report::ReportObject *r = svyaz_.otchet(QLatin1String(s.kolonka)))
                svyaz_.zagrShabl(QLatin1String(s.kolonka), *s.fail, *r, *s.obshii != 0);

    // 7. The column layout.
    if (KolonkaVirov)
        KopirSpisKol(SpisKolonokN, SpisKolonok);

    // 8. Templates edited in the designer go to the user's row.
    for (int i = 0; i < 4; ++i) {
        if (!*FlagShablIzm(i))
            continue;
        const char *kol = ShablonyNastroek()[size_t(i)].kolonka;
        report::ReportObject *r = svyaz_.otchet ? svyaz_.otchet(QLatin1String(kol)) : nullptr;
        if (r && svyaz_.sohrShablvBD && RezhimBD == 2) {
            try {
                if (QString prichina; !svyaz_.sohrShablvBD(QLatin1String(kol), *r, IDPolz, &prichina))
                    Okno_mbOk(TekstYaz(391) + QLatin1Char('\r') + kPole15 + prichina, true);
            } catch (const std::exception &e) {
                Okno_mbOk(TekstYaz(391) + QLatin1Char('\r') + kPole15 + QString::fromUtf8(e.what()), true);
            }
        }
        *FlagShablIzm(i) = false;
    }

    // 9. The storage-mode switch.
    if (RezhimBDStart != RezhimBD && RolPolz == 4 && ZapuskGotov)
        SmenaRezhima();
    // Off the server for good: the connections close and take the new parameters.
    if (RezhimBD != 2 && RezhimBDStart == 2)
        ZakrSoedinenie();
    if (posleSmeny_) {
        if (RezhimBD != 2)
            posleSmeny_();
        posleSmeny_ = {};
    }

    // 10.
    KartSohr = true;
    Izmeneno();
    primenen_ = true;
    close();
}
