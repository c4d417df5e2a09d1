#include "admin/group_change.h"
#include "admin/login_dialog.h"
#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/settings_file.h"
#include "card/card_form.h"
#include "core/card_link.h"
#include "mainwin/pending.h"
#include "mainwin/program.h"

int main(int argc, char **argv)
{
    // The settings reader opens the login dialog and rebuilds the dictionary.
    nastrHooks().otkrVvodParol = [] {
        RezhimKart = 0;
        OtkrVvodParol();
        VhodRazreshen = IspParolVhod;
    };
    nastrHooks().zapolnPolya = [] { ZapolnPolya(); };
    svyazKarty().otkrDannii = OtkrDannii;
    OtkrytGrupIzmHook() = OtkrGrupIzm;
    return ZapuskProgrammy(argc, argv);
}
