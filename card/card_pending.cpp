// The save takes over a chosen picture or document without the success message.
#include "card/card_form.h"

void TAForm2::SpeedButton_AddFotoSIClik() { SpeedButton_AddFotoSIClik(false); }
void TAForm2::SpeedButton_AddDokSIClik() { SpeedButton_AddDokSIClik(false); }
