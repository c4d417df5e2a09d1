/*
 * Derives what the current user may do from the role, rights bits and database mode, and checks a
 * typed password.
 */
#include "core/rights.h"

#include "core/app_state.h"
#include "core/settings.h"

bool EstPravo(int bit) { return (PravaPolz & bit) != 0; }

SostPrav RaschitatPrava()
{
    const bool set = RezhimBD == 2;
    SostPrav s{};
    s.admin = IDPolz == 3 || RezhimBD == 0;
    s.perezagr = set;
    s.dobav = RolPolz == 4 && EstPravo(kPravoDobav);
    // Role 3 may edit without the bit; role 4 needs it.
    s.redakt = (RolPolz == 4 && EstPravo(kPravoRedakt)) || RolPolz == 3;
    s.povereno = RolPolz == 4 && EstPravo(kPravoPovereno);
    s.fif = NomYaz == 0;
    s.udal = RolPolz == 4 && EstPravo(kPravoUdal);
    s.peredacha = set;
    // Only in mode 2; there, roles other than 4 need no department bit.
    s.vladelec = set && (RolPolz != 4 || EstPravo(kPravoOtdel));
    s.emailVladelcu = PrekSIHozn && RolPolz > 3 && !PNLogin.isEmpty() && !PNParol.isEmpty() &&
                      !PNEmail.isEmpty() && !PNHost.isEmpty() && EstPravo(kPravoEmail);
    return s;
}

bool ProverkaParolya(const QString &parol, const std::function<bool(int, QString *)> &sprosit)
{
    for (int n = 3; n >= 1; --n) {
        // A cancelled prompt is a failed attempt, even against an empty password.
        QString vvod;
        // The prompt's result is tested first, so text left by a cancelled prompt is ignored.
        if (sprosit(n, &vvod) && vvod == parol)
            return true;
    }
    return false;
}
