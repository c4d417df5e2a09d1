/*
 * Keeps two window openers in function-local statics, reached by reference so that others can set
 * them; calling an opener with an empty hook does nothing.
 */
#include "mainwin/pending.h"
#include "core/app_state.h"
// --- used by the list commands ---
#include "core/app_state.h"
std::function<void()> &OtkrytGrupIzmHook()
{
    static std::function<void()> hook;
    return hook;
}

void OtkrytGrupIzm()
{
    if (auto &h = OtkrytGrupIzmHook())
        h();
}
std::function<void()> &OtkrytAdministratoraHook()
{
    static std::function<void()> hook;
    return hook;
}

void OtkrytAdministratora()
{
    if (auto &h = OtkrytAdministratoraHook())
        h();
}
