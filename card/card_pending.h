#pragma once
// The card's combo-filling threads (card_combos.cpp).
class TAForm2;

// Starts a combo-filling request of the card (a combo's Tag, or 1111 for all) and
// keeps the thread in the window so that FormClose can stop it.
void ZapuskZagrCombo(TAForm2 *w, int zapros);
// Starts the owner-name fill (request 0) into TablCombo[33].
void ZapuskZagrComboV(TAForm2 *w);
// Sets the stop flags, then awaits and frees every thread the card started.
void OstanovitZagrCombo(TAForm2 *w);
