// TEMPORARY stand-ins until their routines land.
#include "core/field_dictionary.h"
void ZapolnPolya() {}
void NazvKolonok() {}
int SravSortSI(const AListSI &a, const AListSI &b) { return a.ID_SI < b.ID_SI ? -5 : a.ID_SI > b.ID_SI ? 3 : 0; }
