#pragma once
// Where core must touch a window, it calls through these; the main window
// installs them all at start-up (UstanovitHukiGlavnogoOkna), tests may install
// their own. Unset hooks do nothing. Core never reaches core through a hook.
#include <QString>
#include <functional>

struct UiHooks {
    std::function<void()> izmeneno;        // show the save button pressed and enabled
    std::function<void(int)> gaugeStart;   // the status bar's progress gauge (GaugeValue)
    std::function<void()> gaugeShag;
    std::function<void()> gaugeStop;
    std::function<void()> ostanovitChasy;  // the main window's clock timer off
    std::function<void(const QString &)> statusChasy;   // the clock text of the status bar
    // Language: one caption of the main window (control name, PodpisChto, text),
    // and the skin text set / report-engine file chosen by a table load.
    std::function<void(const QString &, int, const QString &)> ustPodpis;
    std::function<void()> primenitYazyk;
    // The lists: rebuild the first list (ZapolnSpisok1 with the names flag),
    // rebuild the active tab's view with names recomputed (tab 0 ZapolnSpisok1,
    // tab 1 ObnovSpisok2), and rebuild both views after instruments left the
    // register (no copy may keep a stale position).
    std::function<void(bool)> zapolnSpisok1;
    std::function<void()> obnovitAktivnyiSpisok;
    std::function<void()> obnovitSpiski;
    // The autosave timer: switch it, return whether it ran.
    std::function<bool(bool)> taimerAvtoSohr;
};

UiHooks &uiHooks();

// The names of the hooks left unset, of this struct and of the other hook sets
// of core (settings file, data file, card link). Empty when all are installed.
QStringList NeustanovlennyeHukiYadra();
