#pragma once
// Where core must touch a window, it calls through these; the main window
// installs them at start-up, tests may install their own. Unset hooks do nothing.
#include <QString>
#include <functional>

struct UiHooks {
    std::function<void()> izmeneno;        // show the save button pressed and enabled
    std::function<void(int)> gaugeStart;   // progress gauge
    std::function<void()> gaugeShag;
    std::function<void()> gaugeStop;
    std::function<void()> ostanovitChasy;  // the main window's clock timer off
    std::function<void(const QString &)> statusChasy;   // the clock text of the status bar
    std::function<void()> zapuskEmail;     // start the e-mail notice pass; moves SostEmail from 0 at once
    // Language: one caption of the main window (control name, PodpisChto, text),
    // and the skin text set / report-engine file chosen by a table load.
    std::function<void(const QString &, int, const QString &)> ustPodpis;
    std::function<void()> primenitYazyk;
    // Network loading and refresh: rebuild the first list (ZapolnSpisok1 with the
    // names flag), rebuild the active tab's view with names recomputed (tab 0
    // ZapolnSpisok1, tab 1 ObnovSpisok2), the filter-combo marks of the data file
    // code (reset, PometSprCombo, ZapuskZagrCombo), and the autosave timer
    // (switch it, return whether it ran).
    std::function<void(bool)> zapolnSpisok1;
    std::function<void()> obnovitAktivnyiSpisok;
    std::function<void()> sbrosPometokCombo;
    std::function<void(int)> pometSprCombo;
    std::function<void()> zapuskZagrCombo;
    std::function<bool(bool)> taimerAvtoSohr;
};

UiHooks &uiHooks();
