#pragma once
#include "mainwin/lists.h"
// The list commands of the main window: add, edit, copy, delete, mark verified,
// remove from the second tab, drag, reload, show all, report destination, help.
// Each command exists once and takes the list number: 1 the first tab
// (ListView1, SpisSI1, VybrStroka[0]), 2 the second (ListView2, SpisSI2, FiltrSost[0]).
#include "core/records.h"

#include <QString>
#include <functional>

class TAForm1;
class QTableView;

// The selected row of a view; -1 when none.

bool MozhnoDobavit();
void DobavSI(TAForm1 *w, int nom);
void RedaktSI(TAForm1 *w, int nom);
void KopirSI(TAForm1 *w, int nom);
void UdalSI(TAForm1 *w, int nom);
void OtmetPovereno(TAForm1 *w, int nom);
void PM_Udal2_ZClick(TAForm1 *w);
void PM_GrupIzm2Click(TAForm1 *w);
// True when the user goes back (rule 2 answered Yes) or must (rule 3).
bool SoobPoNastr(int pole, const QString &nazvanie);
// Moves row `ot` to row `k` (beyond the end: the last row) in list `nom`.
void PerenosSI(TAForm1 *w, int ot, int k, int nom);
void M_PereZagrDanClick(TAForm1 *w);
// The reload's load step (PerezagrDannye); tests put a failing one here.
inline std::function<bool(bool, bool, bool, QString *)> ZagruzkaPerezagruzki;
void M_PokazVseClick(TAForm1 *w);
void M_Rez_AdminClick(TAForm1 *w);
void M_Viz_HelpClick(TAForm1 *w);
void M_O_ProgiClick(TAForm1 *w);
void zorvalinClick(TAForm1 *w);
// The product's page on the maker's site; empty when AdresSaita is no host name.
QString AdresStranicyProdukta();

// Connects the menus, popups, tool-bar buttons and list events, and gives the card its links.
void PodklyuchitKomandy(TAForm1 *w);
