// The main window's timers: autosave, change watcher, keep-alive, lock, clock.
#include "mainwin/main_window.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/db/save.h"
#include "core/clock.h"
#include "core/db/connection.h"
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
    // The server's clock is asked for, which keeps the connection alive and
    // reopens it when it was lost.
    ::ProvSvyaz();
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

void TAForm1::podklyuchitSetevyeTaimery()
{
    connect(TimerProvIzmSIvBD, &QTimer::timeout, this, [this] { TimerProvIzmSIvBDTimer(); });
    connect(Timer_ProvSoob, &QTimer::timeout, this, [this] { ProvSvyaz(); });
}
