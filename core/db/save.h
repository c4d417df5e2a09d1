#pragma once
// Network mode: writing the editor's new and changed instruments to the server,
// the server form of the reference-name lookup, and the server stamp the card
// compares before it saves.
#include "core/records.h"

#include <QString>
#include <unordered_set>

// For every instrument of SpisSI that is new (ID_SI 0) or changed (Izm), in one
// transaction each: the previous state archived (COPYZAPSARH), the SI row
// inserted or updated, its ranges, metals, maintenance rows, photograph and
// documents replaced, DAT_IZM from the server clock. New ids come back from the
// inserts and are written into the records only after the commit; Izm and the
// field flags are cleared then. Only for the editor (role 4), network mode,
// after the start-up. Failed instruments keep their flags and ids; the first
// error is shown. Returns the number of instruments that failed.
// The data-file save calls it after its reference pass and before it writes
// the blob; it makes no history states.
// Instruments marked deleted get UDAL_DT from the server clock and leave the
// register (and both views). Instruments whose data equal their kept copy in
// SpisSIIsh are not written: no archive row, no new stamp. A failure to reach
// the server ends the pass; what was not written keeps its marks. The first
// failure's reason goes to *oshibka.
int SohrVseBD(QString *oshibka = nullptr);
// The data the save writes are the same in both (stamps and flags aside).
bool DannyeSIRavny(const AListSI &a, const AListSI &b);
// The deletion mark of one instrument.
void UdalitSIvBD(int idSI, double stamp);
// The kept copies (SpisSIIsh: the instruments as last loaded or saved): all of
// them after a load from the server, one after a save or a merge, and the
// forgetting of instruments that left the register.
void ZapomnitKopiiSI();
void ZapomnitKopiyuSI(const AListSI &r);
// The same for several instruments, through one index of the kept copies.
void ZapomnitKopiiSI(const std::vector<const AListSI *> &zapisi);
void ZabytKopiiSI(const std::unordered_set<int> &ids);
// One instrument (the work of SohrVseBD); throws OshibkaBD, leaving the record
// unchanged, when the transaction failed.
void SohrSIvBD(AListSI &rec);

// NaitiVSpr in network mode: the id of the SPR row of that kind and name
// (cleaned as the local form does), inserted when missing; the entry is added
// to SpisSpr and its kind marked for the filter combos. Sets IzmSprFlag when
// it inserted. 0 when there is nothing to give.
int NaitiVSprBD(uint8_t kind, const QString &codeText, const QString &name);

// The server's DAT_IZM of an instrument; false when the row is missing.
bool DatIzmSIvBD(int idSI, double &stamp);
// The card's conflict test: the server row is newer than the work record by
// more than 0.00001 days.
bool KonfliktSIvBD(const AListSI &rec);
