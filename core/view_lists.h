#pragma once
// The two view lists of the main window (SpisSI1: every visible instrument,
// SpisSI2: the filter result) as plain routines over the record lists, the row
// colours, the current record and the filter over a snapshot of the filter panel.
#include "core/app_state.h"
#include "core/records.h"

#include <QSet>
#include <QStringList>
#include <array>
#include <vector>

// The text of the instrument field that reference kind `tip` (0..25) supplies;
// nullptr for kind 14 (metals) and kinds outside 0..25.
const QString *PolePoVidu(int tip, const AListSI &r);

// Row colour (COLORREF): the first rule that applies wins; `def` when none.
// `item` is the row index, `kolvo` the row count; `now` the current date-time.
uint32_t CvetStroki(int item, int kolvo, uint32_t def, const AListSI &r, double now);
uint32_t CvetStroki(int item, int kolvo, uint32_t def, const AListSI &r);   // now = TekVremya
// True when some reference entry has its own colour (rule 5 needs a scan).
bool EstCvetaSpr();

// Visibility under hidden reference entries.
bool ProvPokaz(const AListSI &r);

// The master record behind row `row` of a view list; nullptr when the row or its
// PozLis is out of range, or the master is no longer the instrument copied there.
AListSI *MasterSI(const SpisokSI &vid, int row);
// TekSI on a tab: 0 the first list, 1 the second, otherwise none. Sets TekZapSI.
AListSI *TekSIVkladki(int tab, int row);
// True when SpisSI2 holds an instrument with the same ID_SI.
bool EstVVybrannyh(const AListSI &r);

// Rebuilds SpisSI1 from SpisSI (the records' PozLis = their master's index).
void PostroitSpisok1(bool nazv);
// Refreshes the copies of SpisSI2 from their masters (found by ID_SI); drops those
// whose master is gone or deleted.
void ObnovitSpisok2(bool nazv);

// Sorts a record list in the order of SravSortSI, stable (the comparison is no
// strict weak order); each record's key is made once.
void SortirovatSI(SpisokSI &list);
// The same with SravSortSI called for every comparison.
void SortirovatSIProsto(SpisokSI &list);

// --- the filter panel ---

// One check-combo box as the filter sees it. Items missing from `checked` are unchecked.
struct FiltrKorobka {
    QStringList items;
    std::vector<bool> checked;
    bool otmechen(int i) const { return i >= 0 && size_t(i) < checked.size() && checked[size_t(i)]; }
};

// Date pairs in filter order: 0 DAT_EXPL, 1 DAT_POV, 2 DatSl_Pov, 3 DAT_REM,
// 4 DAT_PoslTO, 5 DAT_BlizTO.
inline constexpr int kDatFiltrov = 6;
struct FiltrDaty {
    std::array<bool, kDatFiltrov> otVkl{}, poVkl{};
    std::array<QString, kDatFiltrov> ot, po;     // the date edits' texts
};

// The panel: boxes by tag 1..15 (index 0 unused) and the date ranges.
struct FiltrPanel {
    std::array<FiltrKorobka, 16> box;
    FiltrDaty daty;
};

// Per-run state: FiltrSost[t] (0 not yet evaluated, 4 no restriction, -4 active),
// and the checked texts of each box (also kept in FiltrSpis[t]).
struct FiltrProgon {
    std::array<int, 16> &sost;
    std::array<QSet<QString>, 16> nabor;
    explicit FiltrProgon(std::array<int, 16> &s) : sost(s) {}
};

// True when `tekst` is rejected by box `t`.
bool ProvFiltrCombo(const FiltrKorobka &box, int t, const QString &tekst, FiltrProgon &p);
// True when instrument r passes the whole panel (k = checked maintenance kinds).
bool ProhoditFiltr(const AListSI &r, const FiltrPanel &panel, FiltrProgon &p, int k,
                   const std::array<double, kDatFiltrov> &ot, const std::array<double, kDatFiltrov> &po);
// Rebuilds SpisSI2 from the panel; filtrSost[1..15] are recomputed, [0] kept.
void PrimFiltrSpisok(const FiltrPanel &panel, std::array<int, 16> &filtrSost);
