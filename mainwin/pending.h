#pragma once
// Routines the start-up calls whose own code lands with later work; until then
// they do nothing. Each keeps its final name and arguments.
class TAForm1;
void ChitNastr();
void SohrVse(bool polnoe);
void PrimenPrava();
void Podskazki();
void OchistDiag();
void ZagrShablony(TAForm1 *w);
void UstPravaPredprosmotra(TAForm1 *w);
