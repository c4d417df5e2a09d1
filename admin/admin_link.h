#pragma once
// What the administrator window needs of the main window. The admin library does
// not link the main window, so the program installs these calls; tests install
// their own. Unset calls fall back as noted.
#include <QString>
#include <functional>

namespace report {
class ReportObject;
}

struct SvyazAdmin {
    std::function<void()> pervayaStranica;      // the main window shows its first page
    std::function<void()> pererisovatSpiski;    // ListView1 and ListView2 repaint
    // The main window's report component by name (unset: any live one of that name).
    std::function<report::ReportObject *(const QString &name)> otchet;
    // The report variables of the user and the enterprise (UstPeremOtcheta, no list).
    std::function<void(report::ReportObject &)> ustPeremOtcheta;
    std::function<void()> sohrVseP;             // the guarded save (unset: the plain save)
    std::function<void()> zakrytProgrammu;      // close the main window: the normal shut-down
};

inline SvyazAdmin &svyazAdmin()
{
    static SvyazAdmin s;
    return s;
}
