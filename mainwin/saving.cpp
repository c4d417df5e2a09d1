/*
 * Runs the save commands through one guarded save and opens another data file on request. The
 * menu, button and timer handlers stop the window's timers, call SohrVseP and start the timers
 * again. SohrVseP sets SohrIdet, disables the save controls and leaves the cleanup to KonecSohr,
 * whose destructor clears the changed mark only after a full save. PodklyuchitSohranenie connects
 * the handlers and has to run once per window, since a second call would run each of them twice
 * per click.
 */
#include "mainwin/saving.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/history_file.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/ui_hooks.h"
#include "mainwin/filter.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/report_variables.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

void VklKomandySohr(TAForm1 *w, bool vkl)
{
    if (!w)
        return;
    if (QToolButton *b = w->knopka(QStringLiteral("SohranF")))
        b->setEnabled(vkl);
    if (QAction *a = w->punkt(QStringLiteral("M_Sohranit")))
        a->setEnabled(vkl);
}

// Ends the guarded save on every way out, an exception included. A save that could not
// write everything leaves the data marked changed (the button stays pressed).
struct KonecSohr {
    // Stays false if SohrVse throws, so the destructor then keeps the data marked as changed.
    bool sohraneno = false;
    ~KonecSohr()
    {
        TAForm1 *w = AForm1();
        // Before ZapuskGotov is set, the controls are left disabled.
        if (ZapuskGotov)
            VklKomandySohr(w, true);
        if (w && sohraneno)
            if (QToolButton *b = w->knopka(QStringLiteral("SohranF")))
                b->setChecked(false);
        SohrIdet = false;
        if (sohraneno)
            FlagIzmen = false;
    }
};

void Komanda(TAForm1 *w, bool posleSohr)
{
    if (w)
        w->VklTaimery(false);
    SohrVseP();
    if (w)
        w->VklTaimery(true);
    if (posleSohr)
        PosleSohr();
    Zvuk();
}

} // namespace

void SohrVseP()
{
    if (SohrIdet)
        return;
    SohrIdet = true;
    VklKomandySohr(AForm1(), false);
    // Created after the early return, so a refused request cannot clear the flag of the save still
    // running.
    KonecSohr konec;
    QString soobshenie;
    konec.sohraneno = SohrVse(true, &soobshenie);
    // konec is still alive here, so SohrIdet stays set and a save requested during this call is
    // refused.
    OknoOshibki(soobshenie);
}

void M_SohranitClick(TAForm1 *w)
{
    if (w)
        w->VklTaimery(false);
    // Unlike the button and the timer, the menu command first marks every record as changed, not
    // just the edited ones.
    for (auto &r : SpisSI) {
        if (!r)
            continue;
        r->Izm = true;
        UstIzmToch(*r, true);
    }
    ObnovVseSpr = true;
    SohrVseP();
    if (w)
        w->VklTaimery(true);
    PosleSohr();
    Zvuk();
}

void SohranFClick(TAForm1 *w) { Komanda(w, true); }

void TimerAutoSohrTimer(TAForm1 *w) { Komanda(w, false); }

void M_OtkrFDClick(TAForm1 *w)
{
    if (!w || RolPolz != 4 || !ZapuskGotov || !(PravaPolz & 1))
        return;
    platform::OpenFileRequest req;
    req.caption = TekstYaz(421);
    req.filter = TekstYaz(422) + QStringLiteral(" (*.vn2)");
    req.folder = PutDan;
    QString path;
    if (!platform::askOpenFile(req, &path) || path.isEmpty())
        return;
    const QFileInfo fi(path);
    // Kept even when the extension check below refuses the file, so the next dialog starts in this
    // folder.
    PutDan = fi.absolutePath();
    if (fi.suffix().compare(QLatin1String("vn2"), Qt::CaseInsensitive) != 0)
        return;
    // A file that cannot be read: the reader's message names it and the reason.
    if (QString t; !ZagrFailDan(path, &t)) {
        OknoOshibki(t);
        return;
    }
    // Reached only after a successful load; the old rows, selection and filter state are reset
    // before the redraw uses them.
    SpisSI2.clear();
    UstKolichestvoStrok(2, 0);
    VybrStroka[0] = 0;
    w->FiltrSost[0] = 0;
    w->PageControl->setCurrentIndex(0);
    w->ListView1->viewport()->update();
    VibrStroku(VybrStroka[0], 1, true);
    ObnovStatus();
    Izmeneno();
}

void PodklyuchitSohranenie(TAForm1 *w)
{
    if (QAction *a = w->punkt(QStringLiteral("M_Sohranit")))
        QObject::connect(a, &QAction::triggered, w, [w] { M_SohranitClick(w); });
    if (QAction *a = w->punkt(QStringLiteral("M_OtkrFD")))
        QObject::connect(a, &QAction::triggered, w, [w] { M_OtkrFDClick(w); });
    if (QToolButton *b = w->knopka(QStringLiteral("SohranF"))) {
        b->setToolTip(QStringLiteral(" Сохранить данные и настройки "));
        QObject::connect(b, &QToolButton::clicked, w, [w] { SohranFClick(w); });
    }
    QObject::connect(w->TimerAutoSohr, &QTimer::timeout, w, [w] { TimerAutoSohrTimer(w); });
}
