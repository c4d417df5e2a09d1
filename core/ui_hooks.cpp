#include "core/ui_hooks.h"

UiHooks &uiHooks()
{
    static UiHooks hooks;
    return hooks;
}
