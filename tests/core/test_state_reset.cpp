// SbrosVsego puts every block of program state back as a fresh start has it.
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/combo_threads.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/db/connection.h"
#include "core/db/refresh.h"
#include "core/db/si_loading.h"
#include "core/language.h"
#include "core/mail/email_notices.h"
#include "core/mail/email_send.h"
#include "core/search.h"
#include "core/settings.h"
#include "core/state_reset.h"

#include <QtTest>
#include <functional>

namespace {

// One block of global state: a name for the failure message, a change and a check. svezhii joins
// its conditions with &&, so it is true only when every value it names is back, while a false
// result shows just that at least one differs.
struct Blok {
    const char *imya;
    std::function<void()> izmenit;     // leaves the fresh-start value
    std::function<bool()> svezhii;     // the fresh-start value is back
};

// Builds a new table at each call, which is harmless because the lambdas capture nothing and work
// on the globals. A new entry has to write values unlike the fresh ones, and these are not always
// zero: PoslIDSI restarts at 2.
std::vector<Blok> bloki()
{
    return {
        {"app_state", [] { RezhimBD = 1; IDPolz = 7; SpisSI.emplace_back(); PutDan = "x"; },
         [] { return RezhimBD == 0 && IDPolz == 0 && SpisSI.empty() && PutDan.isEmpty(); }},
        {"data_file", [] { PoslIDSI = 90; SohrIdet = true; },
         [] { return PoslIDSI == 2 && !SohrIdet; }},
        {"settings", [] { IPServer = "10.1.1.1"; }, [] { return IPServer == "127.0.0.1"; }},
        {"language", [] { YazIzm = true; }, [] { return !YazIzm; }},
        {"admin_params", [] { MaxFileDokA = 9; RazExprtKartA = 0; },
         [] { return MaxFileDokA == 3 && RazExprtKartA == 1; }},
        {"search", [] { TekstPoiska = "abc"; RezhimPoiska = 5; PoiskOtkryt = true; },
         [] { return TekstPoiska.isEmpty() && RezhimPoiska == 0 && !PoiskOtkryt; }},
        {"combo_threads", [] { StopZagrCombo = true; RezhimSortCombo = 2; },
         [] { return !StopZagrCombo && RezhimSortCombo == 0; }},
        {"gauge", [] { GaugeStep = 3; GaugeValue = 4; },
         [] { return GaugeStep == 0 && GaugeValue == 0; }},
        {"card_link", [] { KartSohr = true; }, [] { return !KartSohr; }},
        {"user stamps", [] { DatIzmPolz = 1; DatObnovSI = 2; },
         [] { return DatIzmPolz == 42640.0 && DatObnovSI == 43005.0; }},
        {"reload", [] { PokolenieRegistra = 5; PerezagruzkaIdet = true; },
         [] { return PokolenieRegistra == 0 && !PerezagruzkaIdet; }},
        {"mail", [] { PNFailCA = "/a"; ImyaOtpravitelyaPochty = "b"; PauzaEmailMs = 1; },
         [] { return PNFailCA.isEmpty() && ImyaOtpravitelyaPochty.isEmpty() && PauzaEmailMs == 500; }},
    };
}

} // namespace

class TestStateReset : public QObject {
    Q_OBJECT
private slots:
    void kazhdyiBlokSbroshen()
    {
        SbrosVsego();
        // QVERIFY2 leaves the method at the first failure, so only the first bad block is named.
        for (const Blok &b : bloki())
            QVERIFY2(b.svezhii(), b.imya);
        // All blocks are changed before the reset, so a single SbrosVsego has to restore them
        // together.
        for (const Blok &b : bloki())
            b.izmenit();
        // Without this loop an izmenit that happened to write the fresh value would let the last
        // loop pass with nothing restored.
        for (const Blok &b : bloki())
            QVERIFY2(!b.svezhii(), b.imya);
        SbrosVsego();
        for (const Blok &b : bloki())
            QVERIFY2(b.svezhii(), b.imya);
    }
};

QTEST_MAIN(TestStateReset)
#include "test_state_reset.moc"
