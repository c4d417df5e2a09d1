/*
 * Resets the program state by calling one reset function per block, unconditionally and in a fixed
 * sequence. It takes no lock, and a block whose reset is not called here keeps its old values
 * through SbrosVsego.
 */
#include "core/state_reset.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/combo_threads.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/refresh.h"
#include "core/db/si_loading.h"
#include "core/language.h"
#include "core/mail/email_notices.h"
#include "core/mail/email_send.h"
#include "core/search.h"
#include "core/settings_file.h"

void SbrosVsego()
{
    SbrosSostoyaniya();     // app_state, with the data file's block and the file locks
    SbrosNastroek();
    SbrosYazyka();
    SbrosAdminParametrov();
    SbrosGauge();
    SbrosSvyaziKarty();
    SbrosShtampovPolz();
    SbrosPoiska();
    SbrosZagrCombo();
    SbrosPerezagruzki();
    SbrosPochty();
    SbrosPauzyEmail();
}
