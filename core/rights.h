#pragma once
// The current user's rights bits and what they allow.
#include <cstdint>

enum PravoBit : int {
    kPravoDobav = 1,        // add, copy, open a data file, import
    kPravoRedakt = 2,       // edit, group change, hand-over
    kPravoPovereno = 4,     // mark as verified
    kPravoUdal = 8,         // delete
    kPravoOtdel = 16,       // load all instruments of the department
    kPravoEmail = 32,       // e-mail to owners
    kPravoSvoi = 64,        // edit only own instruments
};

bool EstPravo(int bit);

// What PrimenPrava applies, computed from the state alone.
struct SostPrav {
    bool admin, perezagr, dobav, redakt, povereno, fif, udal, peredacha, vladelec, emailVladelcu;
};
SostPrav RaschitatPrava();

#include <QString>
#include <functional>

// The lock's prompt: up to three attempts (n = 3, 2, 1); a cancelled prompt counts
// as a failed attempt. True when one attempt equals the password exactly.
bool ProverkaParolya(const QString &parol, const std::function<bool(int n, QString *vvod)> &sprosit);
