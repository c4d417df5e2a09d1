#pragma once
// Where core must touch a window, it calls through these; the main window
// installs them at start-up, tests may install their own. Unset hooks do nothing.
#include <functional>

struct UiHooks {
    std::function<void()> izmeneno;        // show the save button pressed and enabled
    std::function<void()> obnovStatus;     // repaint the status bar clock panel
    std::function<void(int)> gaugeStart;   // progress gauge
    std::function<void()> gaugeShag;
    std::function<void()> gaugeStop;
    std::function<void()> zapuskEmail;     // start the once-per-run e-mail notice pass
};

UiHooks &uiHooks();
