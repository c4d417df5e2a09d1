/*
 * Builds, sorts, filters and colours the two lists shown over the master list SpisSI. SpisSI1 and
 * SpisSI2 hold deep copies, and each copy's PozLis records the index of its master; MasterSI goes
 * back that way and checks the id. A change in the order or length of SpisSI therefore calls for
 * rebuilding the views. PostroitSpisok1 refills the first list, PrimFiltrSpisok fills the second
 * by the filter panel, and ObnovitSpisok2 refreshes the second without choosing anew. Long copies
 * and key building are split over threads that write to separate elements.
 */
#include "core/view_lists.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "core/sort_keys.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <thread>

const QString *PolePoVidu(int tip, const AListSI &r)
{
    // The pointer leads into r itself, so it lasts no longer than the record. Type 14 has no field
    // and gives null like an unknown type, which is why callers test the result.
    switch (tip) {
    case 0: return &r.Naim_SI;
    case 1: return &r.Tip_SI;
    case 2: return &r.Kod_SI;
    case 3: return &r.GosR;
    case 4: return &r.Kat_SI;
    case 5: return &r.Vid_SI;
    case 6: return &r.Sfer_Prim;
    case 7: return &r.Mest_ust;
    case 8: return &r.Otvets;
    case 9: return &r.Sost_SI;
    case 10: return &r.Mest_Izg;
    case 11: return &r.Nam_Parm;
    case 12: return &r.Ed_Izm;
    case 13: return &r.Klass;
    case 15: return &r.Mest_Pov;
    case 16: return &r.VidPov;
    case 17: return &r.MetodPov;
    case 18: return &r.FIO_Pov;
    case 19: return &r.Zakl_Pov;
    case 20: return &r.VidKleym;
    case 21: return &r.Prich_Rem;
    case 22: return &r.Mest_Rem;
    case 23: return &r.Reserv1;
    case 24: return &r.Reserv2;
    case 25: return &r.Reserv3;
    default: return nullptr;
    }
}

bool EstCvetaSpr()
{
    return std::any_of(SpisSpr.begin(), SpisSpr.end(), [](const auto &e) { return e->Cvet > 0; });
}

uint32_t CvetStroki(int item, int kolvo, uint32_t def, const AListSI &r, double now)
{
    // The first rule that applies decides: the verification date, the maintenance date, the
    // record's own colour, then the first matching coloured entry of SpisSpr.
    if (item < 0 || item >= kolvo || !IspColorListV)
        return def;
    const double today = std::floor(now);
    auto srok = [&](double d, int skoro, int prosr, uint32_t &out) {
        // With now 100.5 and KolDnPredPov 10, a date of 105 is "soon", 99 is overdue and 110 is
        // neither. A date of 100 is neither as well, since the day has begun but is not over, and
        // the next rule gets its turn.
        if (d >= now && d < today + KolDnPredPov) {
            out = uint32_t(skoro);
            return true;
        }
        if (d < today) {
            out = uint32_t(prosr);
            return true;
        }
        return false;
    };
    uint32_t c = def;
    if (r.PERIOD > 0 && srok(r.DatSl_Pov, PeredPovC, ProsrPovC, c))
        return c;
    if (r.DAT_BlizTO > 9999 && srok(r.DAT_BlizTO, PeredTOC, ProsrTOC, c))
        return c;
    if (r.Cvet >= 1)
        return r.Cvet;
    if (!EstCvetaSpr())
        return def;
    for (const auto &e : SpisSpr) {
        if (e->Cvet == 0 || e->tip > 25)
            continue;
        const QString *pole = PolePoVidu(e->tip, r);
        if (pole && *pole == e->NAME)
            return e->Cvet;
    }
    return def;
}

uint32_t CvetStroki(int item, int kolvo, uint32_t def, const AListSI &r)
{
    return CvetStroki(item, kolvo, def, r, TekVremya());
}

bool ProvPokaz(const AListSI &r)
{
    if (PokazVse)
        return true;
    // One hidden entry whose name equals the record's field of that type is enough to hide the
    // record. Names are compared exactly, case included.
    for (const auto &e : SpisSpr) {
        if (e->Pokaz || e->tip > 25 || e->tip == 14)
            continue;
        const QString *pole = PolePoVidu(e->tip, r);
        if (pole && *pole == e->NAME)
            return false;
    }
    return true;
}

// The result is owned by SpisSI and is good only until that record is removed. An empty slot or a
// row or position out of range gives null.
AListSI *MasterSI(const SpisokSI &vid, int row)
{
    if (row < 0 || size_t(row) >= vid.size() || !vid[size_t(row)])
        return nullptr;
    const AListSI &kop = *vid[size_t(row)];
    if (kop.PozLis < 0 || size_t(kop.PozLis) >= SpisSI.size())
        return nullptr;
    AListSI *m = SpisSI[size_t(kop.PozLis)].get();
    // A stale position (the master list was reordered or shrunk since the copy)
    // must not open or edit another instrument.
    if (!m || m->ID_SI != kop.ID_SI)
        return nullptr;
    return m;
}

AListSI *TekSIVkladki(int tab, int row)
{
    AListSI *r = nullptr;
    if (tab == 0)
        r = MasterSI(SpisSI1, row);
    else if (tab == 1)
        r = MasterSI(SpisSI2, row);
    // The current record is set on every call, so an unknown tab or a stale row clears it instead
    // of leaving the previous one selected.
    TekZapSI = r;
    return r;
}

bool EstVVybrannyh(const AListSI &r)
{
    // Compares ids, not positions, so it holds even when PozLis is out of date.
    return std::any_of(SpisSI2.begin(), SpisSI2.end(), [&](const auto &k) { return k->ID_SI == r.ID_SI; });
}

namespace {

// Deep copies of the chosen masters, made in a few threads: each copy only reads
// its master and owns what it allocates, so the work splits without locks. The
// records already in the list are copied over instead of freed and made anew:
// the content is the same, and a long list is not given back to the system
// only to be asked for again.
void kopirovat(const std::vector<size_t> &nomera, SpisokSI &kuda)
{
    const size_t n = nomera.size();
    // Shrinking comes first so that bylo counts just the records that can be reused. The list then
    // gets its full length before any thread starts, because growing it later would move elements
    // other threads are writing.
    if (kuda.size() > n)
        kuda.resize(n);
    const size_t bylo = kuda.size();
    kuda.resize(n);
    auto chast = [&](size_t ot, size_t po) {
        for (size_t j = ot; j < po; ++j) {
            const AListSI &m = *SpisSI[nomera[j]];
            if (j < bylo && kuda[j])
                *kuda[j] = m;                              // KopirZapSI with the children
            else
                kuda[j] = std::make_unique<AListSI>(m);    // NovSI + KopirZapSI
            kuda[j]->PozLis = int(nomera[j]);
        }
    };
    // hardware_concurrency may return 0, hence the lower bound of one.
    const size_t potokov = n < 20000 ? 1 : std::min<size_t>(8, std::max(1u, std::thread::hardware_concurrency()));
    if (potokov <= 1) {
        chast(0, n);
        return;
    }
    std::vector<std::thread> t;
    // Rounded up so that no tail is left: 20001 records in 8 threads make parts of 2501, and the
    // last one runs from 17507 to 20001. The min calls keep the ends within n.
    const size_t shag = (n + potokov - 1) / potokov;
    for (size_t k = 1; k < potokov; ++k)
        t.emplace_back(chast, std::min(n, k * shag), std::min(n, (k + 1) * shag));
    // The calling thread does the first part itself. The joins must come before the return, as the
    // threads use this function's locals by reference.
    chast(0, std::min(n, shag));
    for (auto &x : t)
        x.join();
}

} // namespace

void PostroitSpisok1(bool nazv)
{
    std::vector<size_t> nomera;
    nomera.reserve(SpisSI.size());
    // Worked out once, so that with no hidden entry the loop skips a ProvPokaz scan for each
    // instrument.
    const bool estSkrytye = !PokazVse && std::any_of(SpisSpr.begin(), SpisSpr.end(),
                                                     [](const auto &e) { return !e->Pokaz; });
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        AListSI &m = *SpisSI[i];
        if (!PokazVse && !m.Pokaz)
            continue;
        if (m.Udal || (estSkrytye && !ProvPokaz(m)))
            continue;
        // The names are refreshed in the master, and before kopirovat runs, so the copies carry
        // them.
        if (nazv)
            ZapolnNazvSI(m);
        nomera.push_back(i);
    }
    kopirovat(nomera, SpisSI1);
}

void ObnovitSpisok2(bool nazv)
{
    // The first live master of each id, instead of a search per copy.
    QHash<int, int> poId;
    poId.reserve(qsizetype(SpisSI.size()));
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        const AListSI &m = *SpisSI[i];
        if (!m.Udal && !poId.contains(m.ID_SI))
            poId.insert(m.ID_SI, int(i));
    }
    size_t out = 0;
    for (size_t i = 0; i < SpisSI2.size(); ++i) {
        auto &k = SpisSI2[i];
        int poz = -1;
        // A copy without a positive id, or marked Udal, is dropped just like one whose master is
        // gone. Two copies with the same id both stay and get the same position.
        if (k->ID_SI > 0 && !k->Udal)
            poz = poId.value(k->ID_SI, -1);
        if (poz < 0)
            continue;   // dropped
        AListSI &m = *SpisSI[size_t(poz)];
        if (nazv)
            ZapolnNazvSI(m);
        KopirZapSI(*k, m, true);
        k->PozLis = poz;
        // Survivors close up towards the front in their old order: with the second of three
        // dropped, the third moves to index 1 and the list is cut to two.
        if (out != i)
            SpisSI2[out] = std::move(k);
        ++out;
    }
    SpisSI2.resize(out);
}

namespace {

const AListListV *kolonkaSortirovki()
{
    // SortKolonka counts from 1 over the ticked columns only: with ticks on, off, on, a value of 2
    // picks the third entry. When the count is never reached, the last column is used, ticked or
    // not.
    int shown = 0;
    for (const auto &k : SpisKolonok)
        if (k && k->Chek && ++shown == int(SortKolonka))
            return k.get();
    return SpisKolonok.empty() ? nullptr : SpisKolonok.back().get();
}

// One record's sort key, compact so the sort stays in the cache: the first eight
// folded characters, the text's length, the value, the id.
struct KlyuchSI {
    // nom is the record's index before sorting. It still finds the text in teksty and the pointer
    // in the list after the keys themselves have moved.
    uint64_t p1 = 0, p2 = 0;
    double v = 0;
    int dlina = 0;
    int id = 0;
    uint32_t nom = 0;
};

uint64_t prefiks(const QString &t, int ot)
{
    // The first character takes the highest 16 bits, so comparing two numbers compares the texts:
    // "ab" gives 0x0041004200000000. Missing characters count as 0 and put a shorter text first.
    // The folding has to match sravnTekst, or the prefix and the full comparison would disagree.
    uint64_t p = 0;
    for (int i = ot; i < ot + 4; ++i) {
        char16_t c = i < t.size() ? t.at(i).unicode() : 0;
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
        p = (p << 16) | c;
    }
    return p;
}

// Runs f(from, to) over 0..n in a few threads (one when n is small).
template <class F> void poChastyam(size_t n, bool mozhno, F f)
{
    // The last argument of each thread start is a copy of f, so f has to reach its results through
    // references and touch nothing shared beyond its own range.
    const size_t potokov = (!mozhno || n < 20000)
                               ? 1
                               : std::min<size_t>(8, std::max(1u, std::thread::hardware_concurrency()));
    if (potokov <= 1) {
        f(size_t(0), n);
        return;
    }
    std::vector<std::thread> t;
    const size_t shag = (n + potokov - 1) / potokov;
    for (size_t k = 1; k < potokov; ++k)
        t.emplace_back(f, std::min(n, k * shag), std::min(n, (k + 1) * shag));
    f(size_t(0), std::min(n, shag));
    for (auto &x : t)
        x.join();
}

} // namespace

void SortirovatSI(SpisokSI &list)
{
    // SravSortSI works out the column and both texts at every comparison; here each
    // record's key is made once and compared by the same rules, so the order is
    // the one SravSortSI gives (the tests compare the two).
    const AListListV *k = kolonkaSortirovki();
    if (!k || list.size() < 2)
        return;
    const int tip = k->tip;
    const int teg = k->Tag;
    // Both vectors have their full size before the threads start, and each index is written by one
    // thread only.
    std::vector<QString> teksty(list.size());
    std::vector<KlyuchSI> kl(list.size());
    // The inventory number's text may raise the shared Kol_Inv: that column stays in one thread.
    poChastyam(list.size(), teg != 14, [&](size_t ot, size_t po) {
        for (size_t i = ot; i < po; ++i) {
            const AListSI &r = *list[i];
            KlyuchSI &x = kl[i];
            x.id = r.ID_SI;
            x.nom = uint32_t(i);
            const QString t = TekstPolyaSI(teg, r).toUpper();
            x.p1 = prefiks(t, 0);
            x.p2 = prefiks(t, 4);
            x.dlina = int(t.size());
            switch (tip) {
            case 1:
            case 3: x.v = chisloIliNol(t); break;
            case 2: x.v = dataIliNol(t); break;
            case 4: {
                const double p = Sort_Npr ? r.N_predel : r.V_predel;
                // The "no limit" value sorts as 0 instead of by its own magnitude.
                x.v = p == kNetPredelChislo ? 0.0 : p;
                break;
            }
            default: break;
            }
            teksty[i] = t;
        }
    });
    const bool obr = SortIzmObr != 0;
    // Equal texts go by id; the prefix and the length settle most pairs before
    // the texts themselves are compared.
    auto ravny = [&teksty](const KlyuchSI &a, const KlyuchSI &b) {
        // Up to eight characters the two prefixes already hold the whole text, so the strings need
        // no look. The length tells a short text from one padded with zero characters.
        return a.p1 == b.p1 && a.p2 == b.p2 && a.dlina == b.dlina &&
               (a.dlina <= 8 || teksty[a.nom] == teksty[b.nom]);
    };
    // In a number column "1.5" and "1.50" are different texts of equal value: they compare as 0
    // and the stable sort keeps their order. Equal texts go by id, and the reverse setting turns
    // that id order round too.
    auto srav = [&teksty, &ravny, tip, obr](const KlyuchSI &a, const KlyuchSI &b) {
        int r;
        if (ravny(a, b))
            r = SravnFloat(a.id, b.id);
        else if (tip == 0) {
            if (a.p1 != b.p1)
                r = a.p1 < b.p1 ? -1 : 1;
            else if (a.p2 != b.p2)
                r = a.p2 < b.p2 ? -1 : 1;
            else
                r = sravnTekst(teksty[a.nom], teksty[b.nom]);
        } else if (tip >= 1 && tip <= 4)
            r = SravnFloat(a.v, b.v);
        else
            r = -1;
        return (obr ? -r : r) < 0;
    };
    std::stable_sort(kl.begin(), kl.end(), srav);
    // Only the owning pointers move, so addresses of records stay valid. Positions do not: if the
    // list is SpisSI, the PozLis of existing copies no longer fits.
    SpisokSI novyi(list.size());
    for (size_t i = 0; i < kl.size(); ++i)
        novyi[i] = std::move(list[kl[i].nom]);
    list.swap(novyi);
}

// The plain form, comparison by comparison (kept for checking the keyed sort).
void SortirovatSIProsto(SpisokSI &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return SravSortSI(*a, *b) < 0; });
}

// --- the filter ---

bool ProvFiltrCombo(const FiltrKorobka &box, int t, const QString &tekst, FiltrProgon &p)
{
    // True means the text is rejected. The state of box t is 0 until first used, then 4 when the
    // box does not limit anything or -4 when its set must contain the text; thus the ticks are
    // read once per run, not once per instrument.
    int &s = p.sost[size_t(t)];
    if (s > 0)
        return false;
    if (s == 0) {
        QStringList &spis = FiltrSpis[size_t(t)];
        spis.clear();
        int otm = 0;
        for (int i = 0; i < box.items.size(); ++i)
            if (box.otmechen(i)) {
                spis << box.items[i];
                ++otm;
            }
        p.nabor[size_t(t)] = QSet<QString>(spis.begin(), spis.end());
        // No ticks and all ticks both mean no limit. A box with a single ticked item is the
        // exception and still filters, rejecting records with another or an empty text.
        if (otm == 0 || (box.items.size() >= 2 && otm == box.items.size())) {
            s = 4;
            return false;
        }
        s = -4;
    }
    return !p.nabor[size_t(t)].contains(tekst);
}

namespace {

int datPole(int i, const AListSI &r)
{
    switch (i) {
    case 0: return r.DAT_EXPL;
    case 1: return r.DAT_POV;
    case 2: return r.DatSl_Pov;
    case 3: return r.DAT_REM;
    case 4: return r.DAT_PoslTO;
    default: return r.DAT_BlizTO;
    }
}

} // namespace

bool ProhoditFiltr(const AListSI &r, const FiltrPanel &panel, FiltrProgon &p, int k,
                   const std::array<double, kDatFiltrov> &ot, const std::array<double, kDatFiltrov> &po)
{
    if (r.ID_SI < 1 || (!PokazVse && !r.Pokaz) || r.Udal)
        return false;
    // Turns the sense round: ProvFiltrCombo is true for a rejected text, box is true for one that
    // passes.
    auto box = [&](int t, const QString &s) { return !ProvFiltrCombo(panel.box[size_t(t)], t, s, p); };
    if (!box(1, r.Naim_SI) || !box(2, r.Kat_SI) || !box(3, r.Vid_SI) || !box(4, r.Sfer_Prim) ||
        !box(5, r.Sost_SI) || !box(6, r.Mest_ust) || !box(7, r.Otvets))
        return false;
    const FiltrDaty &d = panel.daty;
    // Both limits are inclusive, since only a date strictly outside them rejects the record.
    for (int i = 0; i < 4; ++i)
        if (d.otVkl[size_t(i)] && datPole(i, r) < ot[size_t(i)])
            return false;
    for (int i = 0; i < 4; ++i)
        if (d.poVkl[size_t(i)] && datPole(i, r) > po[size_t(i)])
            return false;
    if (!box(8, r.Mest_Pov) || !box(9, r.FIO_Pov) || !box(10, r.Zakl_Pov))
        return false;
    // k is the number of ticked maintenance slots. At 0 this whole block is skipped, the two
    // maintenance date ranges with it, even if their limits are switched on.
    if (k > 0) {
        const FiltrKorobka &to = panel.box[11];
        bool est = false;
        // One ticked slot that is in use with a date and a period is enough; the loop stops at the
        // first.
        if (r.PROV_TO)
            for (int n = 0; n < kSlotovTO && !est; ++n)
                est = to.otmechen(n) && r.ISP_TO[size_t(n)] && r.DAT_TO[size_t(n)] > 9999 &&
                      r.PER_TO[size_t(n)] > 0;
        if (!est)
            return false;
        for (int i = 4; i < 6; ++i) {
            if (d.otVkl[size_t(i)] && int(ot[size_t(i)]) > datPole(i, r))
                return false;
            if (d.poVkl[size_t(i)] && int(po[size_t(i)]) < datPole(i, r))
                return false;
        }
    }
    if (PrekSIHozn && !box(12, r.NmHoz))
        return false;
    if (!box(13, r.Reserv1) || !box(14, r.Reserv2) || !box(15, r.Reserv3))
        return false;
    // A record that passes every box can still be left out by a hidden entry of SpisSpr.
    return ProvPokaz(r);
}

void PrimFiltrSpisok(const FiltrPanel &panel, std::array<int, 16> &filtrSost)
{
    OchistSpisSI(SpisSI2);
    IstorPolnaya = false;
    // Zero makes ProvFiltrCombo read the ticks afresh; a 4 left from the previous run would switch
    // that box off whatever is ticked now.
    for (int t = 1; t <= 15; ++t)
        filtrSost[size_t(t)] = 0;
    // Items the filter thread has not delivered yet count as unchecked.
    int k = 0;
    for (int n = 0; n < kSlotovTO; ++n)
        if (panel.box[11].otmechen(n) && n < panel.box[11].items.size())
            ++k;
    // Each edit's date once per run, not once per instrument.
    std::array<double, kDatFiltrov> ot{}, po{};
    for (int i = 0; i < kDatFiltrov; ++i) {
        // The two maintenance ranges are compared as whole days in ProhoditFiltr, so their texts
        // go through the other conversion.
        const bool celye = i >= 4;
        ot[size_t(i)] = celye ? StrVDen(panel.daty.ot[size_t(i)]) : StrVDatu(panel.daty.ot[size_t(i)]);
        po[size_t(i)] = celye ? StrVDen(panel.daty.po[size_t(i)]) : StrVDatu(panel.daty.po[size_t(i)]);
    }
    FiltrProgon p(filtrSost);
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        const AListSI &m = *SpisSI[i];
        if (!ProhoditFiltr(m, panel, p, k, ot, po))
            continue;
        auto kop = NovayaKopiyaSI(m);
        kop->PozLis = int(i);
        SpisSI2.push_back(std::move(kop));
    }
    // These lists serve only during the run, so their texts are released here; the states in
    // filtrSost are left for the caller.
    for (int t = 1; t <= 15; ++t)
        FiltrSpis[size_t(t)].clear();
}
