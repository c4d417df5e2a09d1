// TEMPORARY stand-ins until their routines land.
#include "core/field_dictionary.h"
void ZapolnPolya() {}
void NazvKolonok() {}
