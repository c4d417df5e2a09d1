/*
 * Changes instrument records in memory for a switch of storage mode. PrimenitKartuSpr swaps
 * reference ids through the table in PoleVidaSpr; SdelatNovymSI and PometitIzmenennymSI both end
 * in izmenitVse, which marks everything for saving, the first after clearing the server ids.
 * UdalennyeSI compares the id lists of both sides.
 */
#include "admin/mode_switch_logic.h"

#include "admin/settings_logic.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/settings.h"

int AListSI::*PoleVidaSpr(int kind)
{
    // The position is the kind, so the order must not change; the five nulls at 11 to 14 have
    // their fields in the child rows.
    static int AListSI::*const polya[26] = {
        &AListSI::ID_NS,     &AListSI::ID_TS,  &AListSI::ID_KS, &AListSI::ID_GR,     &AListSI::ID_KTS,
        &AListSI::ID_VI,     &AListSI::ID_SP,  &AListSI::ID_MU, &AListSI::ID_FR_OTV, &AListSI::ID_SS,
        &AListSI::ID_M_IZG,  nullptr,          nullptr,         nullptr,             nullptr,
        &AListSI::ID_M_POV,  &AListSI::ID_VP,  &AListSI::ID_MP, &AListSI::ID_FR_POV, &AListSI::ID_Z,
        &AListSI::ID_VK,     &AListSI::ID_PR,  &AListSI::ID_M_REM, &AListSI::ID_R1,  &AListSI::ID_R2,
        &AListSI::ID_R3,
    };
    return kind >= 0 && kind < 26 ? polya[kind] : nullptr;
}

namespace {

void perevesti(int &id, const std::unordered_map<int, int> &k)
{
    // One lookup, never chained: with 5 to 9 and 9 to 12 in the map, 5 becomes 9 and not 12. A
    // second pass over the same record would break this.
    const auto it = k.find(id);
    if (it != k.end())
        id = it->second;
}

} // namespace

void PrimenitKartuSpr(AListSI &r, const KartaSpr &k)
{
    for (int kind = 0; kind < 26; ++kind)
        if (int AListSI::*p = PoleVidaSpr(kind))
            perevesti(r.*p, k[size_t(kind)]);
    for (AListIzmer &m : r.Izmer) {
        perevesti(m.ID_NP, k[11]);
        perevesti(m.ID_EI, k[12]);
        perevesti(m.ID_KT, k[13]);
    }
    for (AListMetl &m : r.Metl)
        perevesti(m.ID_MI, k[14]);
}

QString KodSprDlyaVygruzki(const AListSpr &e)
{
    const AListDan *d = PolePoTipu(e.tip);
    // NOM 17 gives "17"; a NOM of zero or below gives an empty text even for a kind with codes.
    return d && d->Nom_Tabl == 1 && e.NOM > 0 ? QString::number(e.NOM) : QString();
}

namespace {

void izmenitVse(AListSI &r)
{
    for (AListIzmer &m : r.Izmer)
        m.Izm = true;
    for (AListMetl &m : r.Metl)
        m.Izm = true;
    // Without PROV_TO, or for an inactive slot, the Izm_TO flag keeps its value.
    if (r.PROV_TO)
        for (int i = 0; i < kSlotovTO; ++i)
            if (SlotTOAktiven(r, i))
                r.Izm_TO[size_t(i)] = true;
    for (AListSpisFl &f : r.SpisFl)
        f.Izm = true;
    r.Izm = true;
    UstIzmToch(r, true);
}

} // namespace

void SdelatNovymSI(AListSI &r, int idPolz, int idMesta)
{
    QString inv;
    DopolnNulyami(r.INV_NOM, Kol_Inv, inv);
    r.INV_NOM = inv;
    r.ID_U = idPolz;
    // Without a valid place the instrument keeps the one it has.
    if (idMesta > 0)
        r.ID_M = idMesta;
    r.ID_SI = 0;
    // The picture goes up again from its copy in the working folder.
    r.ID_FOT = 0;
    for (AListIzmer &m : r.Izmer) {
        m.ID_IS = 0;
        m.ID_SI = 0;
    }
    for (AListMetl &m : r.Metl) {
        m.ID_MT = 0;
        m.ID_SI = 0;
    }
    for (AListSpisFl &f : r.SpisFl)
        f.ID_FL = 0;
    izmenitVse(r);
}

void PometitIzmenennymSI(AListSI &r) { izmenitVse(r); }

std::vector<int> UdalennyeSI(const std::vector<int> &server, const SpisokSI &spisok)
{
    std::vector<int> r;
    if (spisok.empty())
        return r;
    std::unordered_set<int> est;
    for (const auto &s : spisok)
        if (s)
            est.insert(s->ID_SI);
    // Server ids 4, 7, 9 against register ids 0, 7 give 4 and 9; the order of the server list is
    // kept.
    for (int id : server)
        if (!est.count(id))
            r.push_back(id);
    return r;
}
