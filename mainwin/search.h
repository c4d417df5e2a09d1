#pragma once
// The main window's search commands: the find dialog, find next, grouped find,
// recent changes, the summary, the error search and the bar-code entry.
#include "core/search.h"

class TAForm1;
class QDialog;

// The options of the find dialog (read by every search step).
inline ParamPoiska ParamyPoiska;

QDialog *FindDialog(TAForm1 *w);
void PoiskClick(TAForm1 *w);
void M_Sgup_PiskClick(TAForm1 *w);
// The dialog's find event. `ctrl`: the Ctrl key is held (grouped find adds).
void Iskat(TAForm1 *w, bool ctrl);
void Iskat(TAForm1 *w);
bool IskatSled(TAForm1 *w);
void Poisk_daleeClick(TAForm1 *w);
void FindDialogClose();
void M_PoslIzmClick(TAForm1 *w);
void M_ItogDaniiClick(TAForm1 *w);
void M_Poisk_OshibClick(TAForm1 *w);
void ActionEnterExecute(TAForm1 *w);
// Shows the second tab with SpisSI2 and selects its first row with a beep.
void PokazatSpisok2(TAForm1 *w);

// Connects the search menu items and buttons, and makes the find dialog and the bar-code edit.
void PodklyuchitPoisk(TAForm1 *w);
