#pragma once
// Routines the start-up calls whose own code lands with later work; until then
// they do nothing. Each keeps its final name and arguments.
class TAForm1;
void ChitNastr();
void SohrVse(bool polnoe);
void PrimenPrava();
void UstShrift();
void Podskazki();
void OchistDiag();
void ZapuskZagrComboC(TAForm1 *w);
void UstKolonki(TAForm1 *w);
void UstPanelv2();
void ZapolnSpisok1(bool nazv);
void PosleSohr();
void VibrStroku(int row, int view, bool beep);
void RazmerFiltrov();
