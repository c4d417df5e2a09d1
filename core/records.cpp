/*
 * Builds, copies, compares and formats instrument records. NovSI gives a blank record and
 * KopirZapSI fills it from another; SravnSI holds a record against an older one and marks the
 * changed slots in IzmToch through PometIzmPole. ZapolnNazvSI turns reference ids into texts with
 * NaitiNazvSpr and ends with RaschDatTO, so the derived names and dates that TekstPolyaSI shows
 * are only as fresh as the last such pass. A lookup also hands back the entry's code through the
 * shared PoslNOM, which the next lookup overwrites.
 */
#include "core/records.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/settings.h"

#include <climits>
#include <cmath>
#include <unordered_map>

void OchistTO(AListSI &r)
{
    r.PROV_TO = false;
    for (int j = 0; j < kSlotovTO; ++j) {
        r.ISP_TO[j] = false;
        r.DAT_TO[j] = 0;
        r.PER_TO[j] = 0;
        r.DatSl_TO[j] = 0;
        r.OBEM_TO[j] = 0.0;
        r.STOIM_TO[j] = 0.0;
        r.Izm_TO[j] = false;
    }
    r.DAT_PoslTO = 0;
    r.Nom_PoslTO = 0;
    r.DAT_BlizTO = 0;
    r.Nom_BlizTO = 0;
}

void NovSI(AListSI &r, bool izm)
{
    r = AListSI{};
    r.Pokaz = true;
    r.ZagrPol = false;
    r.Udal = false;
    r.OTPEMAIL = 0;
    r.Izm = izm;
    r.IzmToch.fill(false);
    OchistTO(r);
}

// Without children, dest keeps its own Izmer, Metl and SpisFl while the other fields come from
// src, including derived ones such as Kol_Izmr, which may then disagree with the kept lists until
// ZapolnNazvSI runs.
void KopirZapSI(AListSI &dest, const AListSI &src, bool withChildren)
{
    // Needed for the branch without children: there the lists are moved out of dest before src is
    // read, so a self-copy would work on a half-emptied record.
    if (&dest == &src)
        return;
    if (withChildren) {
        dest = src;   // the child lists are values: a deep copy
        return;
    }
    auto izmer = std::move(dest.Izmer);
    auto metl = std::move(dest.Metl);
    auto spisFl = std::move(dest.SpisFl);
    // The merge is built aside and moved into dest in one step; the child lists copied from src
    // here are replaced by the saved ones below.
    AListSI kop = src;
    kop.Izmer = std::move(izmer);
    kop.Metl = std::move(metl);
    kop.SpisFl = std::move(spisFl);
    dest = std::move(kop);
}

std::unique_ptr<AListSI> NovayaKopiyaSI(const AListSI &src)
{
    auto r = std::make_unique<AListSI>();
    NovSI(*r, false);
    KopirZapSI(*r, src, true);
    return r;
}

void OchistSpisSI(SpisokSI &list) { list.clear(); }

QString KratkOpisSI(const AListSI &r)
{
    QString t = r.Naim_SI;
    // A value of one or two characters is left out, so a dash or a similar filler does not reach
    // the description.
    for (const QString *s : {&r.Tip_SI, &r.ZAV_NOM, &r.INV_NOM})
        if (s->size() > 2)
            t += QLatin1String(", ") + *s;
    return t;
}

void UstIzmToch(AListSI &r, bool value) { r.IzmToch.fill(value); }

// Slot 47 is set together with Izm as a general mark. A slot outside 0..64 is not an error: the
// record is still marked as changed, only without a slot of its own.
void PometIzmPole(AListSI &r, int slot)
{
    r.Izm = true;
    r.IzmToch[47] = true;
    if (slot >= 0 && slot < kIzmToch)
        r.IzmToch[slot] = true;
}

namespace {

// A change of letter case alone does not count as a difference.
bool RaznTekst(const QString &a, const QString &b) { return a.toUpper() != b.toUpper(); }

// The text fields of slots 0..44 (null where the slot is not a text).
const QString *TekstSlota(const AListSI &r, int slot)
{
    // The case numbers are indexes into IzmToch and, for these fields, also the field numbers of
    // TekstPolyaSI, so a renumbering has to reach all three.
    switch (slot) {
    case 0: return &r.Naim_SI;
    case 1: return &r.Tip_SI;
    case 2: return &r.Reserv1;
    case 3: return &r.Kod_SI;
    case 4: return &r.GosR;
    case 5: return &r.Kat_SI;
    case 6: return &r.Vid_SI;
    case 7: return &r.Sfer_Prim;
    case 8: return &r.Mest_ust;
    case 9: return &r.Otvets;
    case 10: return &r.Sost_SI;
    case 11: return &r.PRIM;
    case 12: return &r.ZAV_NOM;
    case 13: return &r.PASPORT;
    case 14: return &r.INV_NOM;
    case 15: return &r.NOMEN_NOM;
    case 16: return &r.Mest_Izg;
    case 17: return &r.Strih;
    case 18: return &r.Reserv3;
    case 27: return &r.VidPov;
    case 28: return &r.MetodPov;
    case 29: return &r.FIO_Pov;
    case 30: return &r.Zakl_Pov;
    case 31: return &r.N_PROTOKL;
    case 32: return &r.VidKleym;
    case 33: return &r.N_KLEYMA;
    case 34: return &r.Reserv2;
    case 35: return &r.Prich_Rem;
    case 37: return &r.Mest_Rem;
    case 39: return &r.OPIS_REM;
    case 44: return &r.NmHoz;
    default: return nullptr;
    }
}

const double *DoubleSlota(const AListSI &r, int slot)
{
    switch (slot) {
    case 19: return &r.NACH_STOIM;
    case 25: return &r.STOIM_POV;
    case 38: return &r.STOIM_REM;
    default: return nullptr;
    }
}

const int *CeloeSlota(const AListSI &r, int slot)
{
    switch (slot) {
    case 20: return &r.DAT_EXPL;
    case 21: return &r.DAT_IZG;
    case 22: return &r.DAT_ZAMEN;
    case 23: return &r.DAT_POV;
    case 24: return &r.PERIOD;
    case 36: return &r.DAT_REM;
    default: return nullptr;
    }
}

// The accessor that answers for r decides the type of the slot. It answers for old as well, since
// the choice depends on the slot number alone, so the second pointer needs no null check.
bool RaznPole(const AListSI &r, const AListSI &old, int slot)
{
    if (const QString *t = TekstSlota(r, slot))
        return RaznTekst(*t, *TekstSlota(old, slot));
    if (const double *d = DoubleSlota(r, slot))
        return *d != *DoubleSlota(old, slot);
    if (const int *i = CeloeSlota(r, slot))
        return *i != *CeloeSlota(old, slot);
    switch (slot) {
    // Three fields share this slot: a new name, size or second name of the file each marks it.
    case 40:
        return RaznTekst(r.NAME_fl, old.NAME_fl) || r.SIZE_fl != old.SIZE_fl
               || RaznTekst(r.NameVR_fl, old.NameVR_fl);
    case 41: return r.Cvet != old.Cvet;
    case 42: return r.Pokaz != old.Pokaz;
    default: return false;
    }
}

// A range already flagged Izm on either side counts as different even when its values agree.
// Otherwise ids and limits decide; the name texts are not compared.
bool RaznIzmer(const AListIzmer &a, const AListIzmer &b)
{
    return a.Izm || b.Izm || a.ID_NP != b.ID_NP || a.N_PREDEL != b.N_PREDEL
           || a.V_PREDEL != b.V_PREDEL || a.ID_EI != b.ID_EI || a.ID_KT != b.ID_KT;
}

bool RaznMetl(const AListMetl &a, const AListMetl &b)
{
    return a.Izm || b.Izm || a.ID_MI != b.ID_MI || a.GRAM != b.GRAM;
}

bool RaznFl(const AListSpisFl &a, const AListSpisFl &b)
{
    return a.Izm || b.Izm || a.NAME != b.NAME || a.SIZE != b.SIZE || a.OPIS != b.OPIS
           || a.NameVR != b.NameVR;
}

} // namespace

// Returns whether r differs from old and writes the marks into r on the way; marks set earlier are
// not cleared. With UskorUpdateSI on, the walk continues past a difference to mark further slots;
// with it off, the first difference ends the walk, so the marks then name one changed slot and not
// the full set.
bool SravnSI(AListSI &r, const AListSI &old)
{
    bool est = false;
    // Marks the slot; true when the comparison must stop here.
    auto pomet = [&](int slot) {
        PometIzmPole(r, slot);
        est = true;
        return !UskorUpdateSI;
    };

    for (int slot = 0; slot <= 44; ++slot) {
        if (slot == 43)
            continue;
        // Two fields share slot 26, and neither is known to RaznPole, so they are compared here.
        if (slot == 26) {   // place of verification, then its unit code
            if (RaznTekst(r.Mest_Pov, old.Mest_Pov) && pomet(26))
                return true;
            if (RaznTekst(r.KodPov, old.KodPov) && pomet(26))
                return true;
            continue;
        }
        if (RaznPole(r, old, slot) && pomet(slot))
            return true;
    }

    // A different count marks slot 50 by itself; the loop below then compares only the common
    // part, which keeps the index inside both lists.
    if (r.Izmer.size() != old.Izmer.size() && pomet(50))
        return true;
    for (size_t i = 0; i < std::min(r.Izmer.size(), old.Izmer.size()); ++i)
        if (RaznIzmer(r.Izmer[i], old.Izmer[i]) && pomet(50))
            return true;

    if (r.Metl.size() != old.Metl.size() && pomet(56))
        return true;
    for (size_t i = 0; i < std::min(r.Metl.size(), old.Metl.size()); ++i)
        if (RaznMetl(r.Metl[i], old.Metl[i]) && pomet(56))
            return true;

    // Switching PROV_TO ends the comparison whatever UskorUpdateSI says: slot 46 stands for the
    // whole block, and the six slots and the documents are not looked at.
    if (r.PROV_TO != old.PROV_TO) {
        PometIzmPole(r, 46);
        return true;
    }
    if (r.PROV_TO || old.PROV_TO) {
        for (int j = 0; j < kSlotovTO; ++j) {
            if (r.ISP_TO[j] != old.ISP_TO[j] || r.DAT_TO[j] != old.DAT_TO[j]
                || r.PER_TO[j] != old.PER_TO[j] || r.OBEM_TO[j] != old.OBEM_TO[j]
                || r.STOIM_TO[j] != old.STOIM_TO[j]) {
                // The next date depends on the period and date just found changed, so it is
                // renewed before the slot is marked. Slot j = 2 gets mark 60, the number under
                // which TekstPolyaSI shows its date.
                r.DatSl_TO[j] = SledDataPovDen(r.PER_TO[j], r.DAT_TO[j]);
                r.Izm_TO[j] = true;
                if (pomet(58 + j))
                    return true;
            }
        }
    }

    // A different number of documents always ends the work here, so the loop below may index both
    // lists by the size of one.
    if (r.SpisFl.size() != old.SpisFl.size()) {
        PometIzmPole(r, 64);
        return true;
    }
    for (size_t i = 0; i < r.SpisFl.size(); ++i)
        if (RaznFl(r.SpisFl[i], old.SpisFl[i]) && pomet(64))
            return true;
    return est;
}

// ---------------------------------------------------------------- next ids

namespace {

// v := 0; every id above v moves v to id + shag. Never below the largest id.
template <class Get> int MaxIdSpiska(const auto &list, Get get, int shag)
{
    // The result depends on list order and can equal the largest id: with shag 1, ids 3, 4 give 4,
    // while 4, 3 give 5. Treat it as a base to count from, not as a free id.
    qint64 v = 0;
    for (const auto &p : list) {
        if (!p)
            continue;
        const qint64 id = get(*p);
        if (id > v)
            v = id + shag;
    }
    // The sum is kept in 64 bits, so an id near INT_MAX plus shag cannot wrap to a negative
    // number; the result is capped instead.
    return int(std::min<qint64>(v, INT_MAX));
}

} // namespace

int MaxID_SI() { return MaxIdSpiska(SpisSI, [](const AListSI &r) { return r.ID_SI; }, 1); }

int MaxID_Istor() { return MaxIdSpiska(SpisIstor, [](const AListSI &r) { return r.ID_SIA; }, 2); }

int MaxID_Spr()
{
    PoslIDSpr = MaxIdSpiska(SpisSpr, [](const AListSpr &e) { return e.ID; }, 1);
    return PoslIDSpr;
}

// ---------------------------------------------------------------- names and dates

namespace {
// Key of an entry in the name index: kind in the high word, id in the low.
quint64 KlyuchSpr(int kind, int id) { return (quint64(uint32_t(kind)) << 32) | uint32_t(id); }
// Null means no index, and lookups scan SpisSpr. The map holds plain pointers to entries owned by
// SpisSpr, so an entry deleted while the index lives would leave a dangling pointer.
const std::unordered_map<quint64, const AListSpr *> *g_indeksSpr = nullptr;
} // namespace

// There is one index for the whole program. A second object replaces the map of the first, and
// whichever is destroyed first drops it; lookups then go back to scanning.
IndeksNazvSpr::IndeksNazvSpr()
{
    auto *m = new std::unordered_map<quint64, const AListSpr *>;
    m->reserve(SpisSpr.size());
    // Ids below 1 are left out because NaitiNazvSpr refuses them before it looks at the index.
    for (const auto &e : SpisSpr)
        if (e && e->ID >= 1)
            m->emplace(KlyuchSpr(e->tip, e->ID), e.get());   // the first one stays
    delete g_indeksSpr;
    g_indeksSpr = m;
}

IndeksNazvSpr::~IndeksNazvSpr()
{
    delete g_indeksSpr;
    g_indeksSpr = nullptr;
}

// Besides the name it leaves the entry's code in PoslNOM, or 0 when nothing is found. Read PoslNOM
// right after the call. An empty result can mean a missing entry or an entry with an empty name.
QString NaitiNazvSpr(int kind, int id)
{
    PoslNOM = 0;
    if (id < 1)
        return {};
    if (g_indeksSpr) {
        const auto it = g_indeksSpr->find(KlyuchSpr(kind, id));
        if (it == g_indeksSpr->end())
            return {};
        PoslNOM = it->second->NOM;
        return it->second->NAME;
    }
    for (const auto &e : SpisSpr) {
        if (e && e->tip == kind && e->ID == id) {
            PoslNOM = e->NOM;
            return e->NAME;
        }
    }
    return {};
}

// Only ids above 0 are resolved; with id 0 the text already in the record stays. An id that has no
// entry blanks its text.
void ZapolnNazvSI(AListSI &r)
{
    // Each row ties a reference kind to the member holding the id and the member receiving the
    // name, so a new reference field needs only a new row here.
    struct Para { int kind; int AListSI::*id; QString AListSI::*tekst; };
    static const Para kPary[] = {
        {0, &AListSI::ID_NS, &AListSI::Naim_SI},     {1, &AListSI::ID_TS, &AListSI::Tip_SI},
        {2, &AListSI::ID_KS, &AListSI::Kod_SI},      {3, &AListSI::ID_GR, &AListSI::GosR},
        {4, &AListSI::ID_KTS, &AListSI::Kat_SI},     {5, &AListSI::ID_VI, &AListSI::Vid_SI},
        {6, &AListSI::ID_SP, &AListSI::Sfer_Prim},   {7, &AListSI::ID_MU, &AListSI::Mest_ust},
        {8, &AListSI::ID_FR_OTV, &AListSI::Otvets},  {9, &AListSI::ID_SS, &AListSI::Sost_SI},
        {10, &AListSI::ID_M_IZG, &AListSI::Mest_Izg}, {15, &AListSI::ID_M_POV, &AListSI::Mest_Pov},
        {16, &AListSI::ID_VP, &AListSI::VidPov},     {17, &AListSI::ID_MP, &AListSI::MetodPov},
        {18, &AListSI::ID_FR_POV, &AListSI::FIO_Pov}, {19, &AListSI::ID_Z, &AListSI::Zakl_Pov},
        {20, &AListSI::ID_VK, &AListSI::VidKleym},   {21, &AListSI::ID_PR, &AListSI::Prich_Rem},
        {22, &AListSI::ID_M_REM, &AListSI::Mest_Rem}, {23, &AListSI::ID_R1, &AListSI::Reserv1},
        {24, &AListSI::ID_R2, &AListSI::Reserv2},    {25, &AListSI::ID_R3, &AListSI::Reserv3},
    };
    for (const Para &p : kPary) {
        if (r.*p.id > 0) {
            r.*p.tekst = NaitiNazvSpr(p.kind, r.*p.id);
            // The verification place carries its unit's code.
            if (p.kind == 15 && PoslNOM > 0)
                r.KodPov = QString::number(PoslNOM);
        }
    }

    if (r.Izmer.empty()) {
        r.Nam_Parm.clear();
        r.Ed_Izm.clear();
        r.Klass.clear();
        r.N_predel = 0;
        r.V_predel = 0;
    } else {
        // Only the first range feeds the single-value fields, so the order of Izmer matters. Each
        // part takes the reference name when it has an id and its own stored text otherwise.
        const AListIzmer &d = r.Izmer.front();
        r.Nam_Parm = d.ID_NP >= 1 ? NaitiNazvSpr(11, d.ID_NP) : d.NAME_NP;
        r.Ed_Izm = d.ID_EI >= 1 ? NaitiNazvSpr(12, d.ID_EI) : d.NAME_EI;
        r.Klass = d.ID_KT >= 1 ? NaitiNazvSpr(13, d.ID_KT) : d.NAME_KT;
        r.N_predel = d.N_PREDEL;
        r.V_predel = d.V_PREDEL;
    }
    // Capped at 65535, the most the field can hold; a plain cast would turn 65536 into 0.
    r.Kol_Izmr = uint16_t(std::min<size_t>(r.Izmer.size(), 65535));
    r.DatSl_Pov = SledDataPovDen(r.PERIOD, r.DAT_POV);
    RaschDatTO(r);
}

// Finds the latest date done and the nearest date still ahead among the slots in use. With now at
// 45000 and next dates 44990, 45100 and 45050 in slots 0, 1 and 2, the result is 45050 and slot 2,
// since the passed 44990 is skipped. Slot number 0 is also the value for none, so check the date
// before using the number.
void RaschDatTO(AListSI &r)
{
    r.DAT_PoslTO = 0;
    r.Nom_PoslTO = 0;
    // A start value above the dates that count, so the first future date replaces it; the check at
    // the end turns it into 0 when no slot did.
    r.DAT_BlizTO = 999999;
    r.Nom_BlizTO = 0;
    const double seichas = TekVremya();
    if (r.PROV_TO) {
        for (int j = 0; j < kSlotovTO; ++j) {
            if (!r.ISP_TO[j])
                continue;
            r.DatSl_TO[j] = (r.DAT_TO[j] > 9999 && r.PER_TO[j] > 0)
                                ? SledDataPovDen(r.PER_TO[j], r.DAT_TO[j])
                                : 0;
            // The strict comparison leaves the lowest slot as the winner when two dates are equal.
            if (r.DAT_TO[j] > 9999 && r.DAT_TO[j] > r.DAT_PoslTO) {
                r.DAT_PoslTO = r.DAT_TO[j];
                r.Nom_PoslTO = j;
            }
            if (r.DatSl_TO[j] > 9999 && r.DatSl_TO[j] < r.DAT_BlizTO && r.DatSl_TO[j] > seichas) {
                r.DAT_BlizTO = r.DatSl_TO[j];
                r.Nom_BlizTO = j;
            }
        }
    }
    if (r.DAT_BlizTO < seichas || r.DAT_BlizTO > 99999)
        r.DAT_BlizTO = 0;
}

// ---------------------------------------------------------------- display texts

namespace {

// Day numbers up to 9999 count as no date here, the same limit RaschDatTO uses.
QString TekstDaty(int den) { return den > 9999 ? DataVStr(den) : QString(); }

QString TekstDeneg(double v) { return v >= 0.01 ? Okrugl2(v) : QString(); }

QString VStroku(QString s)
{
    // Each character is replaced singly, so a CR LF pair becomes two blanks.
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

// Days from now, halves to even.
QString DneiOstalos(int den) { return QString::number(qint64(std::nearbyint(den - TekVremya()))); }

QString TekstNetPredel() { return NetPredel.isEmpty() ? FloatVStrT(kNetPredelChislo) : NetPredel; }

QString TekstPredelov(const AListSI &r)
{
    const QString net = TekstNetPredel();
    QString a = FloatVStrT(r.N_predel);
    QString b = FloatVStrT(r.V_predel);
    // Limits are matched against the unset mark by their text form, not as numbers. Nothing is
    // shown when both are 0 or both unset; a single unset limit becomes a dash.
    if ((r.N_predel == 0.0 && r.V_predel == 0.0) || (a == net && b == net))
        return {};
    if (a == net)
        a = QStringLiteral("-");
    if (b == net)
        b = QStringLiteral("-");
    return a + QLatin1String(" - ") + b;
}

} // namespace

// Gives the text of field n, empty for an unknown number. It derives nothing itself: 50 to 54 and
// 80 to 84 show what ZapolnNazvSI stored, so after an edit that must run first.
QString TekstPolyaSI(int n, const AListSI &r)
{
    if (n >= 58 && n <= 63) {
        const int j = n - 58;
        return r.ISP_TO[j] ? TekstDaty(r.DAT_TO[j]) : QString();
    }
    switch (n) {
    case 0: return r.Naim_SI;
    case 1: return r.Tip_SI;
    case 2: return r.Reserv1;
    case 3: return r.Kod_SI;
    case 4: return r.GosR;
    case 5: return r.Kat_SI;
    case 6: return r.Vid_SI;
    case 7: return r.Sfer_Prim;
    case 8: return r.Mest_ust;
    case 9: return r.Otvets;
    case 10: return r.Sost_SI;
    case 11: return VStroku(r.PRIM);
    case 12: return r.ZAV_NOM;
    case 13: return r.PASPORT;
    case 14: {
        QString out;
        // This changes the shared Kol_Inv although the record is const, so codes formatted before
        // a longer one appeared keep their shorter width.
        DopolnNulyami(r.INV_NOM, Kol_Inv, out);   // a longer code raises Kol_Inv, up to 12
        return out;
    }
    case 15: return r.NOMEN_NOM;
    case 16: return r.Mest_Izg;
    case 17: return r.Strih;
    case 18: return r.Reserv3;
    case 19: return TekstDeneg(r.NACH_STOIM);
    case 20: return TekstDaty(r.DAT_EXPL);
    case 21: return TekstDaty(r.DAT_IZG);
    case 22: return TekstDaty(r.DAT_ZAMEN);
    case 23: return TekstDaty(r.DAT_POV);
    case 24: return r.PERIOD >= 1 ? QString::number(r.PERIOD) : QString();
    case 25: return TekstDeneg(r.STOIM_POV);
    case 26: return r.Mest_Pov;
    case 27: return r.VidPov;
    case 28: return r.MetodPov;
    case 29: return r.FIO_Pov;
    case 30: return r.Zakl_Pov;
    case 31: return r.N_PROTOKL;
    case 32: return r.VidKleym;
    case 33: return r.N_KLEYMA;
    case 34: return r.Reserv2;
    case 35: return r.Prich_Rem;
    case 36: return TekstDaty(r.DAT_REM);
    case 37: return r.Mest_Rem;
    case 38: return TekstDeneg(r.STOIM_REM);
    case 39: return VStroku(r.OPIS_REM);
    case 44: return r.NmHoz;
    case 50: return r.Nam_Parm;
    case 51: return TekstPredelov(r);
    case 52: return QString::number(r.Kol_Izmr);
    case 53: return r.Ed_Izm;
    case 54: return r.Klass;
    case 80: return r.PERIOD >= 1 ? TekstDaty(r.DatSl_Pov) : QString();
    // The stored next date is trusted only while there is a period.
    case 81: return (r.DatSl_Pov > 9999 && r.PERIOD >= 1) ? DneiOstalos(r.DatSl_Pov) : QString();
    case 82: return r.KodPov;
    case 83:
        // The date is tested first because Nom_BlizTO is 0 both for slot 0 and for no slot.
        return r.DAT_BlizTO > 9999 ? DataVStr(r.DAT_BlizTO) + NazvTOSkob(r.Nom_BlizTO) : QString();
    case 84: return r.DAT_BlizTO > 9999 ? DneiOstalos(r.DAT_BlizTO) : QString();
    default: return {};
    }
}
