#include "mainwin/pending.h"
#include "core/app_state.h"
#include "core/settings_file.h"
// Until the data file lands, a save writes the settings.
void SohrVse(bool) { if (ZapuskGotov) ZapisNastr(true); }
// --- used by the list commands ---
#include "core/app_state.h"
void SohrVseP() {}
void OtkrytOProgi() {}
void OtkrytGrupIzm() {}
void OtkrytAdministratora() {}
