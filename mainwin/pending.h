#pragma once
#include "core/data_file.h"      // SohrVse
#include "mainwin/saving.h"     // SohrVseP
// Routines the start-up calls whose own code lands with later work; until then
// they do nothing. Each keeps its final name and arguments.
class TAForm1;
void PrimenPrava();
void Podskazki();
void OchistDiag();

// --- used by the list commands ---
#include <QString>
struct AListSI;
// One multi-user merge pass; true when the watched instrument changed or
// instruments were added or removed.
bool ObnovSI(bool polnyi, int nablyud, double s);
// The full reload from the server; false (with the reason) when it failed part way.
bool PerezagrDannye(bool zastavka, bool izmeneno, bool bystro, QString *oshibka);
void OtkrytOProgi();        // the about box
void OtkrytGrupIzm();       // the group change dialog
void OtkrytAdministratora(); // the administrator window
