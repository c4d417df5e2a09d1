#pragma once
// The installation step: the shipped files out of the installer's payload into the
// installation folder, the shortcuts and the uninstall record, all or nothing.
#include <QString>

#include <functional>

namespace setup {

struct ParamUstanovki {
    QString ss;                 // the installation folder (base + product folder)
    QString Papka_Pusk;         // the Start-menu group
    bool Pusk_flag = true;      // the group's entries
    bool Yarlyk_flag = true;    // the desktop entry
    QString ustanovshik;        // the installer's own file, which carries the payload
};

struct ItogUstanovki {
    bool ok = false;
    QString MP;                 // the installed program
    QString oshibka;            // why it failed (everything written is taken back then)
};

// Reads the payload, writes every file through a temporary file and puts it in place
// only when all were written and checked; keeps a register or settings file already
// there; then the shortcuts, then the record. On any failure what it wrote is removed,
// replaced files come back and no record is written. `gauge` gets the percentage.
ItogUstanovki Ustanov(const ParamUstanovki &p, const std::function<void(int)> &gauge = {});

// The finish: yazik.txt beside the program, the language as one 4-byte little-endian
// number (0 Russian, 1 Ukrainian, 2 Uzbek, 3 Belarusian). False when not written.
bool ZapisatYazik(const QString &papka, int yazyk);

} // namespace setup
