/*
 * Fills SpisSprAdm with separate copies of one kind of SpisSpr entry, so sorting the editor's list
 * leaves the order of SpisSpr alone. Loading and column clicks both set the shared sort state,
 * SortKolSprAdm and SortObrSprAdm, before SortSprAdm reads it. Counting and replacing uses go
 * through one walker, obhodPolei, so both agree on where an instrument keeps the id of a kind.
 */
#include "admin/references_logic.h"

#include "admin/admin_state.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/data_file.h"

#include <algorithm>

int SravnChisel(int a, int b) { return a > b ? 3 : a < b ? -5 : 0; }

void ZagrSprAdmLokal(int kind, bool numbered)
{
    OchistSpisok(SpisSprAdm);
    for (const auto &e : SpisSpr) {
        if (!e || e->tip != kind)
            continue;
        auto c = std::make_unique<AListSpr>();
        c->ID = e->ID;
        c->tip = e->tip;
        c->NAME = e->NAME;
        c->Cvet = e->Cvet;
        c->Pokaz = e->Pokaz;
        if (numbered)
            c->NOM = e->NOM;
        SpisSprAdm.push_back(std::move(c));
    }
    // The sort state is reset before the call because SortSprAdm takes its column and direction
    // from these globals.
    SortKolSprAdm = 0;
    SortObrSprAdm = false;
    SortSprAdm();
}

int SravnSprAdm(const AListSpr &a, const AListSpr &b, int column)
{
    if (column == 0)
        return SravnChisel(a.ID, b.ID);
    if (column == 1)
        return a.NAME.toUpper().compare(b.NAME.toUpper(), Qt::CaseInsensitive);
    // Other columns compare as equal, and the stable sort then leaves the rows in the order they
    // had.
    return 0;
}

void SortSprAdm()
{
    const int k = SortKolSprAdm;
    const bool obr = SortObrSprAdm;
    std::stable_sort(SpisSprAdm.begin(), SpisSprAdm.end(), [k, obr](const auto &a, const auto &b) {
        const int r = SravnSprAdm(*a, *b, k);
        // Descending tests the opposite sign instead of reversing the result, so equal rows keep
        // their relative order both ways and an equal pair yields false, as std::stable_sort
        // requires.
        return obr ? r > 0 : r < 0;
    });
}

void KlikKolonkiSprAdm(int column)
{
    if (SpisSprAdm.empty())
        return;
    // Compared before SortKolSprAdm is overwritten below; otherwise every click would look like a
    // repeat and flip the order.
    if (column == SortKolSprAdm)
        SortObrSprAdm = !SortObrSprAdm;
    else
        SortObrSprAdm = false;
    SortKolSprAdm = column;
    SortSprAdm();
}

QString TekstSprAdm(const AListSpr &e, int column, bool numbered)
{
    switch (column) {
    case 0: return QString::number(e.ID);
    case 1: return numbered && e.NOM > 0 ? QString::number(e.NOM) + QStringLiteral(" - ") + e.NAME : e.NAME;
    case 2: return e.COMP;
    default: return {};
    }
}

int DobavVSprLokal(const QString &name, int kind, bool numbered, int nom, bool *noviy)
{
    // Set first so that the early return below also leaves the caller a defined value.
    if (noviy)
        *noviy = false;
    if (kind < 0 || UdalKavychki(name).isEmpty())
        return 0;
    const int bylo = PoslIDSpr;
    const int id = NaitiVSpr(uint8_t(kind), numbered ? QString::number(nom) : QString(), name);
    // An entry counts as new when the last id moved and is the one returned: with 40 before, a
    // result of 41 and PoslIDSpr at 41 give true, while a found id 12 with PoslIDSpr still 40
    // gives false.
    if (noviy)
        *noviy = id != 0 && PoslIDSpr != bylo && id == PoslIDSpr;
    return id;
}

namespace {

// The id field of an instrument for kinds 0-10 and 15-25; nullptr for the others.
int *poleSI(AListSI &r, int kind)
{
    switch (kind) {
    case 0: return &r.ID_NS;
    case 1: return &r.ID_TS;
    case 2: return &r.ID_KS;
    case 3: return &r.ID_GR;
    case 4: return &r.ID_KTS;
    case 5: return &r.ID_VI;
    case 6: return &r.ID_SP;
    case 7: return &r.ID_MU;
    case 8: return &r.ID_FR_OTV;
    case 9: return &r.ID_SS;
    case 10: return &r.ID_M_IZG;
    case 15: return &r.ID_M_POV;
    case 16: return &r.ID_VP;
    case 17: return &r.ID_MP;
    case 18: return &r.ID_FR_POV;
    case 19: return &r.ID_Z;
    case 20: return &r.ID_VK;
    case 21: return &r.ID_PR;
    case 22: return &r.ID_M_REM;
    case 23: return &r.ID_R1;
    case 24: return &r.ID_R2;
    case 25: return &r.ID_R3;
    default: return nullptr;
    }
}

// Walks the ids of one kind held by a record: fn(id field, name text or nullptr).
template <class F> void obhodPolei(AListSI &r, int kind, F fn)
{
    // Kinds with a single field end here; kinds 11 to 14 get nullptr and go on to the rows below.
    if (int *p = poleSI(r, kind)) {
        fn(*p, nullptr);
        return;
    }
    for (AListIzmer &z : r.Izmer) {
        if (kind == 11)
            fn(z.ID_NP, &z.NAME_NP);
        else if (kind == 12)
            fn(z.ID_EI, &z.NAME_EI);
        else if (kind == 13)
            fn(z.ID_KT, &z.NAME_KT);
    }
    if (kind == 14)
        for (AListMetl &m : r.Metl)
            fn(m.ID_MI, &m.NAME);
}

} // namespace

int KolIspolzLokal(int kind, int id)
{
    // Counts matching fields, so for kinds 11 to 14 an instrument with two matching rows adds 2.
    int n = 0;
    for (const auto &r : SpisSI)
        if (r)
            obhodPolei(*r, kind, [&](int &pole, QString *) {
                if (pole == id)
                    ++n;
            });
    return n;
}

void ZamenIDvSI(SpisokSI &list, int kind, int newId, int oldId)
{
    const QString novoe = NaitiNazvSpr(kind, newId);
    for (auto &r : list) {
        if (!r)
            continue;
        obhodPolei(*r, kind, [&](int &pole, QString *imya) {
            if (pole != oldId)
                return;
            pole = newId;
            if (imya)
                *imya = novoe;
        });
        // Runs for every non-null record, including those where no id matched.
        ZapolnNazvSI(*r);
    }
}

bool UdalitIzSpisSpr(int kind, int id)
{
    const auto it = std::find_if(SpisSpr.begin(), SpisSpr.end(),
                                 [&](const auto &e) { return e && e->tip == kind && e->ID == id; });
    if (it == SpisSpr.end())
        return false;
    SpisSpr.erase(it);
    return true;
}
