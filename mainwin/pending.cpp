#include "mainwin/pending.h"
#include "core/app_state.h"
// --- used by the list commands ---
#include "core/app_state.h"
void OtkrytGrupIzm() {}
void OtkrytAdministratora() {}
