#include "mainwin/pending.h"
#include "core/app_state.h"
void ChitNastr() { VhodRazreshen = true; }
void SohrVse(bool) {}
void UstShrift() {}
void Podskazki() {}
void OchistDiag() {}
void ZapuskZagrComboC(TAForm1 *) {}
void UstKolonki(TAForm1 *) {}
void UstPanelv2() {}
void ZapolnSpisok1(bool) {}
void PosleSohr() {}
void VibrStroku(int, int, bool) {}
void RazmerFiltrov() {}
