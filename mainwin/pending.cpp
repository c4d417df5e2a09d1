#include "mainwin/pending.h"
#include "core/app_state.h"
void ChitNastr() { VhodRazreshen = true; }
void SohrVse(bool) {}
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
