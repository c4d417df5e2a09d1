#include "mainwin/pending.h"
#include "core/app_state.h"
#include "core/settings_file.h"
// Until the data file lands, a save writes the settings.
void SohrVse(bool) { if (ZapuskGotov) ZapisNastr(true); }
void Podskazki() {}
void OchistDiag() {}
void ZagrShablony(TAForm1 *) {}
void UstPravaPredprosmotra(TAForm1 *) {}
#include "mainwin/main_window.h"
void TAForm1::DopOtchetClick(int) {}
void TAForm1::DopOtchetMClick(int) {}
// --- used by the list commands ---
#include "core/app_state.h"
void SohrVseP() {}
void OtkrytOProgi() {}
void OtkrytGrupIzm() {}
void OtkrytAdministratora() {}
