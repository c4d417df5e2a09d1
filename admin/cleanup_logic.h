#pragma once
// The clean-up and restore without widgets: when the buttons are enabled, and the
// local passes over the history, the action log and the reference entries.
#include "core/records.h"

#include <QString>

// The clean-up needs a day at least four days before today (by the given clock);
// the restore a day after 6 July 2009.
bool MozhnoOchistit(int d, double sejchas);
bool MozhnoVosstanovit(int d);

// History entries of instruments that are not in the register are removed.
void UdalitChuzhuyuIstoriyu(SpisokSI &istor, const SpisokSI &si);
// Per instrument, the history walked from its last entry to its first with the
// running date r starting at the instrument's DAT_POV: an entry changed on day d
// or before whose DAT_POV equals r is removed; another DAT_POV becomes r.
void SzhatIstoriyu(SpisokSI &istor, const SpisokSI &si, int d);

// Rewrites the action log keeping only the records stamped after day d, unchanged.
// The new log is written beside it and replaces it only when complete; a missing
// log is left missing. False with the reason when the log stays as it was.
bool PerepisatLog(const QString &path, int d, QString *oshibka);

// Reference entries that no instrument and no history state uses are removed;
// kinds 4, 5 and 6 (and the number entries of kinds above 25) are always kept.
void UdalitNenuzhnyeSpr(Spisok<AListSpr> &spr, const SpisokSI &si, const SpisokSI &istor);
