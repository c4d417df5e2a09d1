#pragma once
// Every hook of the main window is installed here, by one function: where core,
// the card and the report layer reach the window, and the windows of other
// libraries that the main window opens (the program supplies those).
#include <QStringList>
#include <functional>

class TAForm1;

// Windows this library cannot build itself; the program gives them to the main window.
struct OknaProgrammy {
    std::function<void()> vvodParolya;   // login dialog and user picker; RezhimKart set by the caller
    std::function<void()> kartochka;     // the instrument card; RezhimKart set by the caller
    std::function<void()> grupIzm;       // the group change dialog
    std::function<void()> nastroiki;     // the settings dialog (OtkrNastroii)
    std::function<void()> administrator; // the administrator window
};

void UstanovitHukiGlavnogoOkna(TAForm1 *w, const OknaProgrammy &okna);

// Every hook back to unset (the window is going away).
void SnyatHukiGlavnogoOkna();

// The login dialog in a picker mode (15 hand-over, 25 message) or the login (0).
void OtkrytVvodParolya(int rezhimKart);

// The names of every hook left unset: core's hook sets, the card link and the
// openers of the main window. Empty once UstanovitHukiGlavnogoOkna has run with
// every window given.
QStringList NeustanovlennyeHuki();
