// Stand-ins until the combo-filling threads and the photograph, document, range
// and metal tabs land; they do nothing.
#include "card/card_form.h"
#include "card/card_pending.h"

void ZapuskZagrCombo(TAForm2 *, int) {}
void ZapuskZagrComboV(TAForm2 *) {}
void OstanovitZagrCombo(TAForm2 *) {}

void TAForm2::SpeedButton_IzmerAddClik() {}
void TAForm2::SpeedButton_MetlAddClik() {}
void TAForm2::SpeedButton_AddFotoSIClik() {}
void TAForm2::SpeedButton_AddDokSIClik() {}
