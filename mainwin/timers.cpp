// The main window's timers: autosave, change watcher, keep-alive, lock, clock.
#include "mainwin/main_window.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/db/save.h"
#include "core/clock.h"
#include "core/db/refresh.h"
#include "core/ui_hooks.h"
#include "mainwin/filter.h"
#include "mainwin/lists.h"
#include "core/settings.h"
#include "core/messages.h"
#include "mainwin/pending.h"

#include <QTabWidget>
#include <algorithm>
#include <iterator>
#include <QTimer>
#include <QtGlobal>
#include <QPointer>

void TAForm1::UstTaimery()
{
    TimerAutoSohr->stop();
    TimerAutoSohr->setInterval(AutoSohrM * 60000);
    if (AutoSohr && AutoSohrM > 0)
        TimerAutoSohr->start();
    Timer_AutoBlok->stop();
    Timer_AutoBlok->setInterval(AutoBlokT * 1000);
    if ((IspParolA || IspParol) && AutoBlok)
        Timer_AutoBlok->start();
}

void TAForm1::VklTaimery(bool on)
{
    if (!on) {
        TimerProvIzmSIvBD->stop();
        TimerAutoSohr->stop();
        return;
    }
    // An interval of 0 minutes means no autosave.
    if (AutoSohr && TimerAutoSohr->interval() > 0)
        TimerAutoSohr->start();
    else
        TimerAutoSohr->stop();
    if (RezhimBD == 2 && RolPolz != 3 && ZapuskGotov)
        TimerProvIzmSIvBD->start();
    else
        TimerProvIzmSIvBD->stop();
}

void TAForm1::ProvSvyaz()
{
    if (RezhimBD == 2)
        (void)TekVremya();
}

void TAForm1::TimerProvIzmSIvBDTimer()
{
    if (IzmSIvBDGotov.load() && SostEmail.load() > 10 && ZapuskGotov && RolPolz != 3) {
        // The previous watcher has merged and reported itself idle; its thread
        // is at most returning from its body.
        if (QThread *t = PotokIzmSIvBD.data()) {
            t->wait();
            delete t;
        }
        PotokIzmSIvBD = new TThread_IzmSIvBD();
    } else {
        ProvSvyaz();
    }
}

void TAForm1::ustanovitSetevyeHuki()
{
    connect(TimerProvIzmSIvBD, &QTimer::timeout, this, [this] { TimerProvIzmSIvBDTimer(); });
    connect(Timer_ProvSoob, &QTimer::timeout, this, [this] { ProvSvyaz(); });
    uiHooks().zapolnSpisok1 = [](bool nazv) { ZapolnSpisok1(nazv); };
    uiHooks().obnovitAktivnyiSpisok = [this] {
        if (!PageControl || PageControl->currentIndex() == 0)
            ZapolnSpisok1(true);
        else
            ObnovSpisok2(true);
    };
    uiHooks().sbrosPometokCombo = [] { SbrosPometokCombo(); };
    uiHooks().pometSprCombo = [](int kind) { PometSprCombo(kind); };
    uiHooks().zapuskZagrCombo = [] { ZapuskZagrCombo(); };
    // The data file's save writes to the server in network mode.
    danHooks().sohrVseBD = [] { SohrVseBD(); };
    danHooks().naitiVSprBD = [](uint8_t kind, const QString &kod, const QString &name) {
        return NaitiVSprBD(kind, kod, name);
    };
    danHooks().blokSliyaniya = [](bool b) {
        if (b)
            ++BlokSliyaniya;
        else
            --BlokSliyaniya;
    };
    uiHooks().taimerAvtoSohr = [this](bool vkl) {
        const bool bylo = TimerAutoSohr->isActive();
        if (vkl)
            TimerAutoSohr->start();
        else
            TimerAutoSohr->stop();
        return bylo;
    };
}
