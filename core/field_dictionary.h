#pragma once
// TEMPORARY: replaced by the field dictionary.
void ZapolnPolya();
void NazvKolonok();
