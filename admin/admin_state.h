#pragma once
// The administrator window's program-wide state: what lasts beyond one opening of
// the window (sort states, the shared-template designer flags) and what one opening
// shares between its tabs.
#include "core/records.h"

// Structure tab: the record of the selected node (owned by the window's tree) and
// the pending operation of the data panel: 0 none (Apply edits the selected row),
// 1 new enterprise, 2 new department, 3 new employee.
inline TInDat *TekUzelSP = nullptr;
inline int RezhimSP = 0;

// Reference tab: the entries of the kind being edited (owned copies) and the sort
// state (column 0 ID, 1 NAME; descending flag cleared at each opening).
inline Spisok<AListSpr> SpisSprAdm;
inline int SortKolSprAdm = 0;
inline bool SortObrSprAdm = false;

// Event-log tab: the sort state for the program's run.
inline int SortKolLog = 0;
inline bool SortObrLog = false;

// Shared-template designers opened during this opening of the window.
inline bool ShablIzmSpisA = false;
inline bool ShablIzmKartA = false;
inline bool ShablIzmGrafA = false;
inline bool ShablIzmGrafTOA = false;

// Back to a fresh start (tests).
inline void SbrosSostoyaniyaAdm()
{
    TekUzelSP = nullptr;
    RezhimSP = 0;
    SpisSprAdm.clear();
    SortKolSprAdm = 0;
    SortObrSprAdm = false;
    SortKolLog = 0;
    SortObrLog = false;
    ShablIzmSpisA = ShablIzmKartA = ShablIzmGrafA = ShablIzmGrafTOA = false;
}
