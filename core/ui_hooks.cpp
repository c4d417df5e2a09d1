/*
 * Keeps the one UiHooks object of the program and reports which hooks are still empty. The report
 * covers four hook structs and one separately kept hook, testing each std::function for a target
 * without calling it. Its result is a list of names in the order of the checks, so it can be shown
 * or compared as it is.
 */
#include "core/ui_hooks.h"

#include "core/card_link.h"
#include "core/data_file.h"
#include "core/db/loading.h"
#include "core/settings_file.h"

#include <QStringList>

UiHooks &uiHooks()
{
    // Built at the first call with every hook empty. Callers get a reference to this same object,
    // so installing a hook is a plain assignment, and nothing here synchronises that with a call
    // from another thread.
    static UiHooks hooks;
    return hooks;
}

QStringList NeustanovlennyeHukiYadra()
{
    // Every member is listed below; a hook added to a set without its line here
    // fails to compile.
    using F = std::function<void()>;
    // The check counts members by size: twelve std::function objects fill UiHooks exactly, and a
    // thirteenth makes the sizes differ. It works only while these structs hold nothing but
    // std::function members, whose size does not depend on their signature.
    static_assert(sizeof(UiHooks) == 12 * sizeof(F), "list the new member of UiHooks below");
    static_assert(sizeof(NastrHooks) == 6 * sizeof(F), "list the new member of NastrHooks below");
    static_assert(sizeof(DanHooks) == 2 * sizeof(F), "list the new member of DanHooks below");
    static_assert(sizeof(SvyazKarty) == 6 * sizeof(F), "list the new member of SvyazKarty below");

    QStringList net;
    // The name is plain text that the compiler does not tie to the member, so a renamed hook needs
    // both changed.
    auto est = [&net](const char *imya, bool ustanovlen) {
        if (!ustanovlen)
            net << QString::fromLatin1(imya);
    };
    const UiHooks &u = uiHooks();
    est("uiHooks.izmeneno", bool(u.izmeneno));
    est("uiHooks.gaugeStart", bool(u.gaugeStart));
    est("uiHooks.gaugeShag", bool(u.gaugeShag));
    est("uiHooks.gaugeStop", bool(u.gaugeStop));
    est("uiHooks.ostanovitChasy", bool(u.ostanovitChasy));
    est("uiHooks.statusChasy", bool(u.statusChasy));
    est("uiHooks.ustPodpis", bool(u.ustPodpis));
    est("uiHooks.primenitYazyk", bool(u.primenitYazyk));
    est("uiHooks.zapolnSpisok1", bool(u.zapolnSpisok1));
    est("uiHooks.obnovitAktivnyiSpisok", bool(u.obnovitAktivnyiSpisok));
    est("uiHooks.obnovitSpiski", bool(u.obnovitSpiski));
    est("uiHooks.taimerAvtoSohr", bool(u.taimerAvtoSohr));

    const NastrHooks &n = nastrHooks();
    est("nastrHooks.primenOkno", bool(n.primenOkno));
    est("nastrHooks.ustSkin", bool(n.ustSkin));
    est("nastrHooks.otkrVvodParol", bool(n.otkrVvodParol));
    est("nastrHooks.tekOkno", bool(n.tekOkno));
    est("nastrHooks.kolKolonokLV1", bool(n.kolKolonokLV1));
    est("nastrHooks.shirinaKolonkiLV1", bool(n.shirinaKolonkiLV1));

    est("danHooks.zapuskZagrComboC", bool(danHooks().zapuskZagrComboC));
    est("danHooks.oshibkaRezerva", bool(danHooks().oshibkaRezerva));

    const SvyazKarty &k = svyazKarty();
    est("svyazKarty.otkrDannii", bool(k.otkrDannii));
    est("svyazKarty.stranica", bool(k.stranica));
    est("svyazKarty.tekStroka", bool(k.tekStroka));
    est("svyazKarty.vklTaimery", bool(k.vklTaimery));
    est("svyazKarty.ostanovitProvIzm", bool(k.ostanovitProvIzm));
    est("svyazKarty.pokazatSpisok2", bool(k.pokazatSpisok2));

    // This hook belongs to none of the structs above, so no size check guards its line.
    est("ZagrShablAdm", EstZagrShablAdm());
    return net;
}
