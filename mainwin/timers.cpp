// The main window's timers: autosave, change watcher, keep-alive, lock, clock.
#include "mainwin/main_window.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/settings.h"

#include <QTimer>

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
