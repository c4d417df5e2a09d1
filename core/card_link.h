#pragma once
// What the instrument card and the main window's list commands share. The card
// library does not link the main window, so the window installs these calls when
// it is built and the program installs the card's opener; tests install their own.
#include "core/records.h"

#include <QString>
#include <functional>

inline bool KartSohr = false;   // the card ended with Apply
inline void SbrosSvyaziKarty() { KartSohr = false; }

struct SvyazKarty {
    std::function<void()> otkrDannii;                      // open the card (RezhimKart set)
    std::function<int()> stranica;                          // the main window's page (0 or 1)
    std::function<int(int view)> tekStroka;                 // selected row of list view 1 or 2, -1 none
    std::function<void(bool)> vklTaimery;                   // autosave and change watcher
    std::function<void()> ostanovitProvIzm;                 // the change-watcher timer off
    std::function<void()> pokazatSpisok2;                   // ListView2 shows the count of SpisSI2
};

inline SvyazKarty &svyazKarty()
{
    static SvyazKarty s;
    return s;
}

// The page the main window shows; 0 without a window.
inline int StranicaGlavnogo() { return svyazKarty().stranica ? svyazKarty().stranica() : 0; }
// The selected row of list view 1 or 2; -1 without a window.
inline int TekStrokaSpiska(int view)
{
    return svyazKarty().tekStroka ? svyazKarty().tekStroka(view) : -1;
}
