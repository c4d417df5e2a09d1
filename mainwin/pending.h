#pragma once
#include "core/data_file.h"      // SohrVse
#include "mainwin/saving.h"     // SohrVseP
// Routines the start-up calls whose own code lands with later work; until then
// they do nothing. Each keeps its final name and arguments.
class TAForm1;
void PrimenPrava();
#include "core/charts/chart_data.h"   // OchistDiag

// --- used by the list commands ---
#include <QString>
struct AListSI;
// ObnovSI and PerezagrDannye: the network merge pass and the reload.
#include "core/db/refresh.h"
#include "core/db/si_loading.h"
#include <functional>
void OtkrytGrupIzm();       // the group change dialog, through the hook below
// Set by the program (the dialog lives in a library this one cannot use).
std::function<void()> &OtkrytGrupIzmHook();
void OtkrytAdministratora(); // the administrator window, through the hook below
std::function<void()> &OtkrytAdministratoraHook();
