#include "admin/mode_switch.h"

#include "admin/mode_switch_logic.h"
#include "admin/settings_logic.h"
#include "core/action_log.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/db/connection.h"
#include "core/db/loading.h"
#include "core/db/mode_switch.h"
#include "core/db/save.h"
#include "core/db/si_loading.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/password_hash.h"
#include "platform/skins.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// The first connection, opened with the settings when it is not open (in local
// mode it does not open by itself). False with the reason.
bool soedinenie(QString *prichina)
{
    if (Soedinenie1().isOpen())
        return true;
    try {
        UstParamBD(FileBD, IPServer);
        return true;
    } catch (const OshibkaBD &e) {
        if (prichina)
            *prichina = e.prichina();
        return false;
    }
}

void pokazatOshibku(const QString &prichina) { Okno_mbOk(TekstOshibkiSoedineniya(prichina), true); }

// ------------------------------------------------------------------ to local storage

void vLokalnyi()
{
    // The history first: a failed load keeps network storage, and nothing is logged.
    if (HranIstr && Okno_mbYes_No(TekstYaz(462), false)) {
        QString prichina;
        const bool est = soedinenie(&prichina);
        QString oshibka;
        if (!est || !ZagrIstorBD(RezhimBDStart, &oshibka)) {
            RezhimBD = 2;
            if (!est)
                pokazatOshibku(prichina);
            else if (!Soedinenie1().isOpen())
                pokazatOshibku(OshibkaSoedineniya());
            else
                OknoOshibki(oshibka);
            return;
        }
        PoslIDIstor = MaxID_Istor();
    }
    ZapisLog(6);
    if (RezhimBDStart == 2) {
        QString prichina;
        try {
            if (!soedinenie(&prichina))
                throw OshibkaBD(QString(), prichina, true);
            const int n = KolFailov();
            if (n > 0 && Okno_mbYes_No(TekstYaz(468), false)) {
                GaugeStart(n);
                VigruzFaili(true);
            }
        } catch (const OshibkaBD &e) {
            GaugeStop();
            pokazatOshibku(e.prichina());
        }
    }
    // Local ids go on from the largest the register holds now (the server's).
    PoslIDSI = MaxID_SI();
    MaxID_Spr();
}

// ------------------------------------------------------------------ to network storage

// Every local reference entry of kinds 0..25 found or added on the server by
// kind, name and code; its old id maps to the server's. The local entries leave
// SpisSpr, the server's take their place (the lookup appends them).
KartaSpr vygruzitSpr()
{
    KartaSpr karta;
    Spisok<AListSpr> lokalnye;
    for (auto &e : SpisSpr)
        if (e && e->tip <= 25)
            lokalnye.push_back(std::move(e));
    std::erase_if(SpisSpr, [](const auto &e) { return !e; });
    if (!lokalnye.empty())
        GaugeStart(int(lokalnye.size()));
    for (const auto &e : lokalnye) {
        const int novyi = NaitiVSpr(e->tip, KodSprDlyaVygruzki(*e), e->NAME);
        karta[e->tip][e->ID] = novyi;
        GaugeShag();
    }
    if (!lokalnye.empty())
        GaugeStop();
    return karta;
}

RekvizityMesta rekvizityPredpriyatiya()
{
    return {M_Nazva, M_DolzRuk, M_FIORuk, M_FIORukKr, M_Adres, M_Tel,   M_Fax,   M_Email, M_Bank,   M_AdrBank,
            M_Scet,  M_KScet,   M_MFO,    M_INN,      M_KPP,   M_BIK,   M_OKVED, M_SvidReg, M_Prim};
}

// The user's row with the place and the structure rows (the user has none yet).
void dobavitPolzovatelya(double now)
{
    if (M_Nazva.isEmpty())
        M_Nazva = TekstYaz(573);
    const int mesto = DobavMesto(1, rekvizityPredpriyatiya());
    if (FIOUserKr.isEmpty())
        FIOUserKr = TekstYaz(255);
    NovyiPolzovatel p;
    p.idMesta = mesto;
    p.fioKr = UdalKavychki(FIOUserKr);
    p.fio = UdalKavychki(FIOUser);
    p.dolzn = UdalKavychki(DOLZNUser);
    p.polnDolzn = UdalKavychki(POLN_DOLZUser);
    p.tel = UdalKavychki(TELUser);
    // The password as typed, in its stored form.
    p.parolHash = XeshParolya(PAROLUser);
    p.skin = platform::currentSkin();
    p.prava = 15;
    p.stamp = now;
    int id = 0;
    QString prichina;
    if (!DobavitPolzovatelyaBD(Soedinenie1(), p, id, &prichina))
        throw OshibkaBD(QString(), prichina);
    IDPolz = id;
    IDMestaPolz = mesto;
    PravaPolz = 15;
}

// The server's live instruments of every user the register holds: id -> user.
std::unordered_map<int, int> zhivyeNaServere(std::vector<int> &svoi)
{
    std::unordered_set<int> polz{IDPolz};
    for (const auto &s : SpisSI)
        if (s && s->ID_U > 0)
            polz.insert(s->ID_U);
    std::unordered_map<int, int> r;
    for (int u : polz) {
        if (u <= 0)
            continue;
        std::vector<int> ids;
        QString prichina;
        if (!ZhivyeSIPolz(Soedinenie1(), u, ids, &prichina))
            throw OshibkaBD(QString(), prichina);
        for (int id : ids)
            r.emplace(id, u);
        if (u == IDPolz)
            svoi = std::move(ids);
    }
    return r;
}

QString preduprezhdenie(size_t n)
{
    return QStringLiteral("На сервере у пользователя уже есть СИ: %1. При загрузке данных из файла они будут "
                          "помечены удалёнными. Загрузить данные из файла?")
        .arg(n);
}

void vSetevoi()
{
    struct Zapas {
        int idPolz = IDPolz, idMesta = IDMestaPolz, prava = PravaPolz;
        QString nazva = M_Nazva, fioKr = FIOUserKr;
        Spisok<AListSpr> spr;
    } zapas;
    for (const auto &e : SpisSpr)
        zapas.spr.push_back(std::make_unique<AListSpr>(*e));
    auto otkaz = [&](const QString &prichina) {
        OtkatitTranzakciyu();
        GaugeStop();
        SpisSpr = std::move(zapas.spr);
        IDPolz = zapas.idPolz;
        IDMestaPolz = zapas.idMesta;
        PravaPolz = zapas.prava;
        M_Nazva = zapas.nazva;
        FIOUserKr = zapas.fioKr;
        RezhimBD = 0;
        ZakrSoedinenie();
        pokazatOshibku(prichina);
    };

    QString prichina;
    if (!soedinenie(&prichina)) {
        otkaz(prichina);
        return;
    }
    IspParol = 1;
    double stamp = 0;
    if (!MaksDatIzmPolz(Soedinenie1(), IDPolz, stamp, &prichina)) {
        otkaz(prichina);
        return;
    }
    DatIzmPolz = stamp;
    const double now = TekVremya();
    Izmeneno();

    bool zagruzka = !SpisSI.empty() && Okno_mbYes_No(TekstYaz(247), false);
    KartaSpr karta;
    std::unordered_map<int, int> naServere;
    std::vector<int> svoi;
    try {
        naServere = zhivyeNaServere(svoi);
        // An upload over instruments the user already has replaces them: they are
        // marked deleted, not duplicated; No merges instead.
        if (zagruzka && !svoi.empty())
            zagruzka = Okno_mbYes_No(preduprezhdenie(svoi.size()), true);
        NachatTranzakciyu();
        if (IDPolz == 0)
            dobavitPolzovatelya(now);
        IzmSprFlag = false;
        karta = vygruzitSpr();
        const std::vector<int> udalit = zagruzka ? svoi : UdalennyeSI(svoi, SpisSI);
        if (!PometitSIUdalennymi(Soedinenie1(), udalit, now, &prichina))
            throw OshibkaBD(QString(), prichina);
        if (IzmSprFlag)
            IzmSpr();
        PodtverditTranzakciyu();
    } catch (const OshibkaBD &e) {
        otkaz(e.prichina());
        return;
    } catch (const std::exception &e) {
        otkaz(QString::fromUtf8(e.what()));
        return;
    }

    // The register takes the server's ids.
    for (auto &s : SpisSI)
        PrimenitKartuSpr(*s, karta);
    std::stable_sort(SpisSpr.begin(), SpisSpr.end(),
                     [](const auto &a, const auto &b) { return SravNazv(*a, *b) < 0; });
    std::unordered_set<int> zabyt;
    for (auto &s : SpisSI) {
        AListSI &r = *s;
        const auto it = r.ID_SI > 0 ? naServere.find(r.ID_SI) : naServere.end();
        const bool svoiRyad = it != naServere.end() && (r.ID_U <= 0 || it->second == r.ID_U);
        if (zagruzka || !svoiRyad) {
            // A record the server does not have as this row (a local id may be
            // another instrument's there) goes up as a new one.
            zabyt.insert(r.ID_SI);
            SdelatNovymSI(r, IDPolz, IDMestaPolz);
        } else if (r.DAT_IZM > DatIzmPolz) {
            PometitIzmenennymSI(r);
        }
    }
    ZabytKopiiSI(zabyt);
    SbrosNazvSI(true);
    Izmeneno();
}

} // namespace

void SmenaRezhima()
{
    if (RezhimBD == 2)
        vSetevoi();
    else
        vLokalnyi();
}
