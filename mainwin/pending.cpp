#include <QTabWidget>
#include "mainwin/pending.h"
#include "core/app_state.h"
#include "core/settings_file.h"
// Until the data file lands, a save writes the settings.
void SohrVse(bool) { if (ZapuskGotov) ZapisNastr(true); }
void UstShrift() {}
void Podskazki() {}
void OchistDiag() {}
void ZagrShablony(TAForm1 *) {}
void ZapuskZagrComboC(TAForm1 *) {}
void UstKolonki(TAForm1 *) {}
void UstPanelv2() {}
void ZapolnSpisok1(bool) {}
void PosleSohr() {}
void VibrStroku(int, int, bool) {}
void RazmerFiltrov() {}
void UstPravaPredprosmotra(TAForm1 *) {}
#include "mainwin/main_window.h"
void TAForm1::DopOtchetClick(int) {}
void TAForm1::DopOtchetMClick(int) {}
// --- used by the list commands ---
#include "core/app_state.h"
AListSI *TekSI(int row, bool)
{
    TAForm1 *w = AForm1();
    const int tab = w ? w->PageControl->currentIndex() : 0;
    SpisokSI &l = tab == 1 ? SpisSI2 : SpisSI1;
    AListSI *r = nullptr;
    if (row >= 0 && row < int(l.size()) && l[row]) {
        const int p = l[row]->PozLis;
        if (p >= 0 && p < int(SpisSI.size()))
            r = SpisSI[p].get();
    }
    TekZapSI = r;
    return r;
}
void ObnovSpisok2(bool) {}
void PrimFiltr() {}
bool ObnovSI(bool, int, double) { return false; }
bool PerezagrDannye(bool, bool, bool, QString *) { return true; }
void SohrVseP() {}
void OtkrytOProgi() {}
void OtkrytGrupIzm() {}
void OtkrytAdministratora() {}
