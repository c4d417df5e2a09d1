#pragma once
// TEMPORARY: replaced by the field dictionary.
#include "core/records.h"
void ZapolnPolya();
void NazvKolonok();
int SravSortSI(const AListSI &a, const AListSI &b);
