#pragma once
// The field dictionary SpisDan (one descriptor per instrument field, index = the
// field's number everywhere) and the column layout SpisKolonok of the main lists.
#include "core/records.h"

inline constexpr int kPolei = 65;          // dictionary entries 0..64
inline constexpr int kKolonokPoUmolch = 57;

// Builds SpisDan and the default SpisKolonok afresh.
void ZapolnPolya();
// Column captions from the language table, by tag; other tags keep their Name.
void NazvKolonok();
// Field captions from the language table (entries with a text number and the
// six maintenance slots); the rest keep theirs.
void UstNazvPolei();

// The language line that gives entry i its caption; -1 when it keeps the built-in one
// (the maintenance slots 58..63 take NazvTO instead and also give -1).
int NomerTekstaPolya(int i);
// The language line of a column tag; -1 when the tag has none (58..63 use NazvTO).
int NomerTekstaKolonki(int tag);

AListDan *PoleDan(int i);                          // nullptr outside the list
AListDan *NaitiPoleBD(const QString &nameBD);      // first exact match
int IndeksPolya(const QString &name);              // -1 when none
AListDan *PolePoTipu(int tipSpr);                  // kind taken as a byte

// List-sort comparison of two instruments by the current sort column.
int SravSortSI(const AListSI &a, const AListSI &b);
// Sorts KolonkiTeg[lo..hi] ascending, moving KolonkiPokaz along.
void SortMassKolonok(int lo, int hi);
