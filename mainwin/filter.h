#pragma once
// The filter panel Panelv2 of the second tab: fifteen check-combo boxes with their
// all-on/all-off buttons and six date ranges; the second list follows it.
#include "core/view_lists.h"

#include <array>

class QCheckBox;
class QLabel;
class QToolButton;
class TAForm1;
namespace platform {
class CheckCombo;
class DateEdit;
}

// Below this many instruments a box filters at every change; from it on only when
// its drop-down closes.
inline constexpr int kBolshoiRegistr = 10000;

struct PanelFiltrov {
    std::array<QToolButton *, 15> knopki{};          // Button_Namm .. Button_Rez3, tag order
    std::array<QLabel *, 15> nadpisi{};
    std::array<QCheckBox *, kDatFiltrov> checkOt{}, checkPo{};
    std::array<platform::DateEdit *, kDatFiltrov> dataOt{}, dataPo{};
};

// Builds the panel's controls inside Panelv2 and fills FiltrCombo.
void PostroitPanelFiltrov(TAForm1 *w);
// What PrimFiltr reads: every box's items and checks, every date range.
FiltrPanel SnimokPaneli(TAForm1 *w);

void PrimFiltr();
void PosleSohr();
void FiltrPoPolyu(QToolButton *button, platform::CheckCombo *box);
void Combo_NammChange();
void Combo_NammCloseUp();
// A date check box or its edit changed (i: range 0..5, po: the "to" side).
void Check_DatClick(int i, bool po);
// Double click on a date edit: copies the other side's text into it.
void Date_DatDblClick(int i, bool po);

// Starts the filter-combo thread for a reference kind, or 100 for all boxes;
// a running one is stopped and awaited first.
void ZapuskZagrComboC(TAForm1 *w, int zapros = 100);
// Stops, awaits and frees the filter-combo thread (closing the window).
void OstanovitZagrComboC(TAForm1 *w);
