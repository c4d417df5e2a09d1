// Stand-ins for common routines built on another branch, so that the mainwin
// tests link on their own. To be deleted when the real routines are merged.
#include "core/app_state.h"
#include "core/ui_hooks.h"

void Izmeneno()
{
    FlagIzmen = true;
    if (ZapuskGotov && uiHooks().izmeneno)
        uiHooks().izmeneno();
}
