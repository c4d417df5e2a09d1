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

namespace {

// Blocks declared in headers that nearly every file includes: their values are set
// here so that adding a reset does not rebuild the whole program. Keep them in step
// with the headers named.
void SbrosObshchihBlokov()
{
    // core/admin_params.h
    AutoZagrA = 0;
    IspSpisA = IspKartA = IspGrafA = IspGrafTOA = 0;
    RazExprtSpisA = RazExprtKartA = RazExprtGrafA = RazExprtGrafTOA = 1;
    KolDnNeVostA = 180;
    MaxFileDokA = 3;
    IspParolA = 0;
    IspKolDnNeVostA = 0;
    IzmenNTK_SIA = 0;
    ZaprDopSprA = 0;
    KromeNA = 0;
    RazDanHoznA = 0;
    // core/common.h: the gauge
    GaugeStep = 0;
    GaugeValue = 0;
    // core/card_link.h
    KartSohr = false;
    // core/db/connection.h: the current user's refresh stamps
    DatIzmPolz = 42640.0;
    DatObnovSI = 43005.0;
}

} // namespace

void SbrosVsego()
{
    SbrosSostoyaniya();     // app_state, with the data file's block and the file locks
    SbrosNastroek();
    SbrosYazyka();
    SbrosObshchihBlokov();
    SbrosPoiska();
    SbrosZagrCombo();
    SbrosPerezagruzki();
    SbrosPochty();
    SbrosPauzyEmail();
}
