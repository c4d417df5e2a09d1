/*
 * Puts the program-wide state back to start values and empties the record lists, so that one
 * process can begin again without leftovers. SbrosSostoyaniya assigns the globals one by one, and
 * a global added to the state keeps its old value until it gets a line here too.
 */
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/lzss_worker.h"

void SbrosSostoyaniya()
{
    RezhimBD = 0;
    RezhimBDStart = 0;
    KolonkaVirov = false;
    ZapuskGotov = false;
    FlagIzmen = false;
    VhodRazreshen = false;
    RezhimKart = 0;
    ZagolovokProg.clear();
    NomYaz = 0;
    FailYaz.clear();
    TekPapka.clear();
    PutProg.clear();
    PutFiles.clear();
    PutDan.clear();
    PutFoto.clear();
    PutDok.clear();
    ImyaComp.clear();
    NetPredel.clear();
    BufTekstEmail.clear();
    KolonkiPokaz.fill(true);
    KolonkiTeg.fill(0);
    for (auto &l : FiltrSpis)
        l.clear();
    PoslNOM = 0;
    PoslIDSpr = 0;
    IDPolz = 0;
    // Not zero: this value and the next repeat the initialisers in core/app_state.h, so a changed
    // start value has to be changed in both places.
    RolPolz = 4;
    PravaPolz = 2147483647;
    IDMestaPolz = 0;
    FIOUser.clear();
    FIOUserKr.clear();
    DOLZNUser.clear();
    POLN_DOLZUser.clear();
    TELUser.clear();
    PAROLUser.clear();
    SostEmail = 0;
    IzmSIvBDGotov = true;
    // Dropped before the lists are cleared, because it points at a record of SpisSI and would
    // dangle afterwards.
    TekZapSI = nullptr;
    IstorPolnaya = false;
    IDPolzArh = 0;
    IzmSprFlag = false;
    IspParolVhod = false;
    VremNom = 0;
    Nom2 = 0;
    TekstSoob.clear();
    IndPoluch = -1;
    SpisSI.clear();
    SpisSI1.clear();
    SpisSI2.clear();
    rezerv::OtpustitIstochniki();   // a backup may still be building from the kept copies
    SpisSIIsh.clear();
    SpisGP.clear();
    SpisOtchet.clear();
    SpisSpr.clear();
    SpisStrPr.clear();
    SpisIstrKart.clear();
    SpisIstor.clear();
    SpisLog.clear();
    SpisPolzSI.clear();
    SpisOEm.clear();
    SpisDan.clear();
    SpisKolonok.clear();
    SpisKolonokN.clear();
    SpisParol.clear();
    SpisNTK.clear();
    SpisRem.clear();
    SpisPov.clear();
    SpisDOA.clear();
    SpisHozn.clear();
    SbrosSostoyaniyaDan();
}
