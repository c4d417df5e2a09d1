#include "mainwin/pending.h"
#include "core/app_state.h"
void Podskazki() {}
void OchistDiag() {}
// --- used by the list commands ---
#include "core/app_state.h"
bool ObnovSI(bool, int, double) { return false; }
bool PerezagrDannye(bool, bool, bool, QString *) { return true; }
void OtkrytOProgi() {}
void OtkrytGrupIzm() {}
void OtkrytAdministratora() {}
