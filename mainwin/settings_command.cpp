// The settings command (F9): opens the settings dialog and re-applies what it changed.
#include "mainwin/main_window.h"

#include "core/app_state.h"
#include "core/card_link.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "mainwin/filter.h"
#include "mainwin/lists.h"
#include "mainwin/pending.h"
#include "platform/skins.h"

#include <QAction>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

std::function<void()> &OtkrNastroiiHook()
{
    static std::function<void()> hook;
    return hook;
}

void OtkrNastr()
{
    TAForm1 *w = AForm1();
    if (!ZapuskGotov || !w)
        return;
    const int skin = platform::currentSkin();
    KolonkaVirov = false;
    KartSohr = false;
    // No autosave or merge while the dialog is open or the storage mode changes.
    w->VklTaimery(false);
    if (OtkrNastroiiHook())
        OtkrNastroiiHook()();
    if (!KartSohr) {
        // The dialog applies a chosen skin at once; Cancel takes it back.
        if (platform::currentSkin() != skin)
            UstSkin(skin);
        w->VklTaimery(true);
        return;
    }
    const bool yazykIzmenen = YazIzm;
    if (yazykIzmenen) {
        SohrYazik();
        if (QString t; !ZagrYazik(&t))
            OknoOshibki(t);
        NazvKolonok();
    }
    w->UstTaimery();
    NomSkin = uint8_t(platform::currentSkin());
    if (KolonkaVirov || yazykIzmenen)   // new column titles with a new language
        UstKolonki(w);
    // The default-font box takes effect now, as the font button does.
    UstShrift();
    PrimenPrava();
    w->ListView1->viewport()->update();
    w->ListView2->viewport()->update();
    Avtozapusk();
    if (w->PageControl->currentIndex() == 0)
        ZapolnSpisok1(true);
    else
        ObnovSpisok2(true);
    ObnovStatus();
    // The storage mode may have changed: the watcher and the keep-alive follow it.
    w->VklTaimery(true);
    if (RezhimBD == 2)
        w->Timer_ProvSoob->start();
    else
        w->Timer_ProvSoob->stop();
    if (ProvStrih())
        if (QWidget *e = w->findChild<QWidget *>(QStringLiteral("Edit_Strih")))
            e->setFocus();
}
