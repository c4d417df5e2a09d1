#include "mainwin/pending.h"
#include "core/app_state.h"
#include "core/settings_file.h"
// Until the data file lands, a save writes the settings.
void SohrVse(bool) { if (ZapuskGotov) ZapisNastr(true); }
void UstShrift() {}
void Podskazki() {}
void OchistDiag() {}
void ZagrShablony(TAForm1 *) {}
void ZapuskZagrComboC(TAForm1 *) {}
void UstKolonki(TAForm1 *) {}
void UstPanelv2() {}
void ZapolnSpisok1(bool) {}
void PosleSohr() {}
void VibrStroku(int, int, bool) {}
void RazmerFiltrov() {}
void UstPravaPredprosmotra(TAForm1 *) {}
#include "mainwin/main_window.h"
void TAForm1::DopOtchetClick(int) {}
void TAForm1::DopOtchetMClick(int) {}
