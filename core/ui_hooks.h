#pragma once
// Where core must touch a window, it calls through these; the main window
// installs them at start-up, tests may install their own. Unset hooks do nothing.
#include <QString>
#include <functional>

struct UiHooks {
    std::function<void()> izmeneno;        // show the save button pressed and enabled
    std::function<void()> obnovStatus;     // repaint the status bar clock panel
    std::function<void(int)> gaugeStart;   // progress gauge
    std::function<void()> gaugeShag;
    std::function<void()> gaugeStop;
    // Language: one caption of the main window (control name, PodpisChto, text),
    // and the skin text set / report-engine file chosen by a table load.
    std::function<void(const QString &, int, const QString &)> ustPodpis;
    std::function<void()> primenitYazyk;
};

UiHooks &uiHooks();
