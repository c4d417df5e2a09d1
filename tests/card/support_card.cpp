/*
 * Gives card tests a known global state and removes its hooks afterwards. The KartaStend
 * constructor resets the globals, then sets texts, fields, user, clock and input answers, so it
 * must exist before a test adds records or changes settings. Masters go into SpisSI first;
 * PostroitSpisok1() then copies them into the list on view. Otkryt() opens the card last, with the
 * test's callback acting on it.
 */
#include "support_card.h"

#include "card/card_form.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/clock.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/state_reset.h"

#include <QComboBox>

KartaStend::KartaStend()
{
    SbrosVsego();
    UstTablicu(VstroennayaTablica(0));
    ZapolnPolya();
    UstNazvPolei();
    ZagolovokProg = TekstYaz(390);
    Isp_zvuk = 0;
    PrekSIHozn = 0;
    SprKolZapDK = 0;
    EmailSost = 0;
    Intelekt = 1;
    Zapoln_Var = 0;
    KartSohr = false;
    IDPolz = 5;
    svyazKarty() = SvyazKarty{};
    svyazKarty().stranica = [] { return 0; };
    svyazKarty().tekStroka = [](int) { return 0; };
    UstIstochnikVremeni([] { return 45366.5; });   // 15.03.2024 12:00
    platform::setInputHandler([this](const platform::InputRequest &, QString *o) {
        // With no answer queued the handler returns false and leaves the output untouched.
        if (vvod.isEmpty())
            return false;
        *o = vvod.takeFirst();
        return true;
    });
}

KartaStend::~KartaStend()
{
    platform::setInputHandler({});
    UstKartaPokazana({});
    UstIstochnikVremeni({});
    svyazKarty() = SvyazKarty{};
}

void KartaStend::VsePolyaNeobyazatelny()
{
    for (auto &d : SpisDan)
        if (d->Upr_Dan != 0)
            d->Upr_Dan = 1;
}

AListSI *KartaStend::DobavitSI(const QString &naim, int idSI, int idU)
{
    auto r = std::make_unique<AListSI>();
    NovSI(*r, false);
    r->Naim_SI = naim;
    r->ID_SI = idSI;
    r->ID_U = idU;
    r->PozLis = int(SpisSI.size());
    SpisSI.push_back(std::move(r));
    return SpisSI.back().get();
}

void KartaStend::PostroitSpisok1()
{
    SpisSI1.clear();
    for (int i = 0; i < int(SpisSI.size()); ++i) {
        SpisSI1.push_back(NovayaKopiyaSI(*SpisSI[i]));
        // Links the copy to its master by index; a later change of order in SpisSI makes it stale.
        SpisSI1.back()->PozLis = i;
    }
}

void UstTekstKombo(TAForm2 *f, const char *name, const QString &t)
{
    f->kombo(QString::fromLatin1(name))->setEditText(t);
}

void DobavitSpr(int tip, int id, int nom, const QString &name)
{
    auto e = std::make_unique<AListSpr>();
    e->tip = uint8_t(tip);
    e->ID = id;
    e->NOM = nom;
    e->NAME = name;
    SpisSpr.push_back(std::move(e));
}

void Otkryt(int rezhim, const std::function<void(TAForm2 *)> &f)
{
    RezhimKart = rezhim;
    UstKartaPokazana(f);
    OtkrDannii();
    // The callback may refer to the caller's locals, so it must not outlive this call.
    UstKartaPokazana({});
}
