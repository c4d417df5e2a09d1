// Stand-ins until the photograph, document, range and metal tabs land; they do nothing.
#include "card/card_form.h"
#include "card/card_pending.h"

void TAForm2::SpeedButton_IzmerAddClik() {}
void TAForm2::SpeedButton_MetlAddClik() {}
void TAForm2::SpeedButton_AddFotoSIClik() {}
void TAForm2::SpeedButton_AddDokSIClik() {}
