#include "mainwin/pending.h"
#include "core/app_state.h"
void ChitNastr() { VhodRazreshen = true; }
void SohrVse(bool) {}
void Podskazki() {}
void OchistDiag() {}
void ZagrShablony(TAForm1 *) {}
void UstPravaPredprosmotra(TAForm1 *) {}
#include "mainwin/main_window.h"
void TAForm1::DopOtchetClick(int) {}
void TAForm1::DopOtchetMClick(int) {}
