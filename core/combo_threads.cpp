/*
 * Builds the item lists of combo boxes on worker threads. SnimokDlyaCombo first copies what a
 * request needs out of the global lists; a thread class then takes that copy, and its run passes
 * it to one of the VypolnitZaprosCombo routines. These send finished lists through a callback,
 * which PotokCombo turns into queued calls on the context object. The routines return true when
 * they were stopped and false when they ran to their end, even if there was nothing to fill. Each
 * thread class has one stop flag shared by its threads, lowered by the constructor just before the
 * start.
 */
#include "core/combo_threads.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/settings.h"

#include <QMetaObject>
#include <algorithm>
#include <unordered_set>

namespace {

// A card combo request: what one Tag fills.
enum class Vid { Spr, Para, Chisl };
// The tag does two jobs: it is the request number, and tag - 1 is the index of the field in the
// copied SpisDan. Tag 52, for example, depends on field 51.
struct KartZapros {
    int tag;
    Vid vid;
    int spr;     // reference kind
};
// Tags and pairs of vid and spr each occur once, so both lookups below may stop at their first
// match. A new row has to keep that.
constexpr KartZapros kKarta[] = {
    {1, Vid::Spr, 0},     {2, Vid::Spr, 1},     {3, Vid::Spr, 23},    {4, Vid::Spr, 2},
    {5, Vid::Spr, 3},     {6, Vid::Para, 4},    {7, Vid::Para, 5},    {8, Vid::Para, 6},
    {9, Vid::Spr, 7},     {10, Vid::Spr, 8},    {11, Vid::Spr, 9},    {17, Vid::Spr, 10},
    {19, Vid::Spr, 25},   {27, Vid::Para, 15},  {28, Vid::Spr, 16},   {29, Vid::Spr, 17},
    {30, Vid::Spr, 18},   {31, Vid::Spr, 19},   {33, Vid::Spr, 20},   {35, Vid::Spr, 24},
    {36, Vid::Spr, 21},   {38, Vid::Spr, 22},   {51, Vid::Spr, 11},   {52, Vid::Chisl, 50},
    {53, Vid::Chisl, 51}, {54, Vid::Spr, 12},   {55, Vid::Spr, 13},   {57, Vid::Spr, 14},
    {58, Vid::Chisl, 56},
};

const KartZapros *zaprosPoTegu(int tag)
{
    for (const KartZapros &z : kKarta)
        if (z.tag == tag)
            return &z;
    return nullptr;
}

const KartZapros *zaprosPoVidu(Vid v, int spr)
{
    for (const KartZapros &z : kKarta)
        if (z.vid == v && z.spr == spr)
            return &z;
    return nullptr;
}

// Kinds whose combos stay empty while the card offers its name templates.
bool vidShablona(int spr)
{
    switch (spr) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 10: case 11: case 12: case 13:
    case 14: case 23: case 24: case 25: case 50: case 51: case 56:
        return true;
    default:
        return false;
    }
}

// Kinds 50, 51 and 56 go to slots 30, 31 and 32; the last branch stands for 56, the only other
// Chisl kind in kKarta.
int slotChisl(int spr) { return spr == 50 ? 30 : spr == 51 ? 31 : 32; }

// Code slot and name slot of a code/name pair.
std::pair<int, int> slotyPary(int spr)
{
    // The default branch serves kind 15, the one Para kind of kKarta without a case of its own:
    // codes to slot 29, names to slot 15.
    switch (spr) {
    case 4: return {4, 26};
    case 5: return {5, 27};
    case 6: return {6, 28};
    default: return {29, 15};
    }
}

// The number of a reference entry for the numeric sort; a "no limit" mark and text give 0.
double chisloSpr(const QString &s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    if (ok)
        return d;
    const double v = StrVFloat(s);
    return v == kNetPredelChislo ? 0.0 : v;
}

// Works one request of the card and the dialogs; every fill checks the stop request.
class Rabota {
public:
    // Only references are kept, so the copy and both callbacks must outlive this object; the
    // request routines create it on their own stack and finish with it before they return.
    Rabota(const KopiyaDlyaCombo &k, const ZaprosStop &stop, const OtdatSpisok &otdat)
        : k(k), stop(stop), otdat(otdat)
    {
    }

    // An empty stop callback means the request cannot be interrupted.
    bool ostanov() const { return stop && stop(); }

    // Whether the field behind a tag is in use. A tag outside the copied field list counts as not
    // in use, so its combo is simply not filled.
    bool polyeIsp(int tag) const
    {
        const int i = tag - 1;
        return i >= 0 && i < int(k.dan.size()) && k.dan[size_t(i)].Upr_Dan != 0;
    }

    // Names of a kind in SpisSpr order; true when stopped.
    bool imena(int spr, QStringList &out) const
    {
        // The stop request is looked at once in 256 entries to keep the loop cheap. After a stop
        // `out` holds only part of the names, so callers must return without sending it.
        int n = 0;
        for (const AListSpr &e : k.spr) {
            if ((++n & 255) == 0 && ostanov())
                return true;
            if (e.tip == spr)
                out << e.NAME;
        }
        return false;
    }

    // Sends the names of one kind to the slot with the same number as the kind.
    bool ZapolnComboSpr(int tag, int spr, bool vseKarty)
    {
        if (ostanov())
            return true;
        // Kind 17 is held back only in the pass over the whole card: a request for its own tag,
        // 29, arrives with vseKarty false and is filled even while izmenNTK is set.
        if (!polyeIsp(tag) || (k.izmenNTK && (vidShablona(spr) || (vseKarty && spr == 17))))
            return false;
        SpisokCombo s;
        s.cel = spr;
        s.tolkoPustye = true;
        if (imena(spr, s.items))
            return true;
        // Nothing is sent for a kind without entries; in the whole-card pass its slot has already
        // received an empty list from vseKarty.
        if (!s.items.isEmpty())
            otdat(s);
        return false;
    }

    // Sends codes and names together, for two slots. The codes are sorted and the names stay in
    // SpisSpr order, so equal rows need not belong together: entries 10 "B" and 2 "A" give the
    // codes 2, 10 and the names B, A.
    bool ZapolnComboPara(int tag, int spr)
    {
        if (ostanov())
            return true;
        if (!polyeIsp(tag) || (k.izmenNTK && (spr == 4 || spr == 5)))
            return false;
        const auto [kod, imya] = slotyPary(spr);
        QStringList kody, imenaSpr;
        int n = 0;
        for (const AListSpr &e : k.spr) {
            if ((++n & 255) == 0 && ostanov())
                return true;
            if (e.tip == spr) {
                kody << QString::number(e.NOM);
                imenaSpr << e.NAME;
            }
        }
        // Mode 1 compares the codes as numbers; as text, 10 would come before 2.
        SortSpisokCombo(kody, 1);
        SpisokCombo s;
        s.cel = kod;
        s.items = kody;
        s.cel2 = imya;
        s.items2 = imenaSpr;
        s.tolkoPustye = true;
        if (!kody.isEmpty() || !imenaSpr.isEmpty())
            otdat(s);
        return false;
    }

    // Sends the limits of one kind as sorted numbers. Repeated values are not merged, and a kind
    // whose entries all carry the "no limit" mark sends nothing.
    bool ZapolnComboChisl(int tag, int spr)
    {
        if (ostanov())
            return true;
        if (!polyeIsp(tag) || k.izmenNTK)
            return false;
        SpisokCombo s;
        s.cel = slotChisl(spr);
        s.tolkoPustye = true;
        int n = 0;
        for (const AListSpr &e : k.spr) {
            if ((++n & 255) == 0 && ostanov())
                return true;
            if (e.tip != spr)
                continue;
            // The mark is recognised by its text, so k.netPredel has to be spelled just as
            // FloatVStrT or the program's NetPredel spells it.
            const QString t = FloatVStrT(e.PREDEL);
            if (t != k.netPredel)
                s.items << t;
        }
        SortSpisokCombo(s.items, 1);
        if (!s.items.isEmpty())
            otdat(s);
        return false;
    }

    // Finds the tag that belongs to a kind, because the fills need it to check whether the field
    // is in use. A kind missing from kKarta is passed over without counting as a stop.
    bool poVidu(Vid v, int spr, bool vseKarty)
    {
        const KartZapros *z = zaprosPoVidu(v, spr);
        if (!z)
            return false;
        switch (v) {
        case Vid::Spr: return ZapolnComboSpr(z->tag, spr, vseKarty);
        case Vid::Para: return ZapolnComboPara(z->tag, spr);
        case Vid::Chisl: return ZapolnComboChisl(z->tag, spr);
        }
        return false;
    }

    bool ZapolnComboOsn()
    {
        // All four kinds below are template kinds, so ZapolnComboSpr would refuse each of them
        // anyway.
        if (k.izmenNTK)
            return false;
        for (int spr : {0, 2, 1, 3})
            if (poVidu(Vid::Spr, spr, true))
                return true;
        return false;
    }

    // Refills the whole card. Slots 0 to 32 first get an empty list, so a slot whose fill is then
    // skipped, because its field is off or has no entries, is not left out. Only the order depends
    // on rezhimKart: at 0 the four main kinds come first, otherwise they follow the first group of
    // steps.
    bool vseKarty()
    {
        for (int slot = 0; slot <= 32; ++slot) {
            SpisokCombo s;
            s.cel = slot;
            otdat(s);
        }
        if (k.rezhimKart == 0 && ZapolnComboOsn())
            return true;
        struct Shag {
            Vid v;
            int spr;
        };
        const Shag shagi1[] = {{Vid::Spr, 9},    {Vid::Spr, 7},    {Vid::Spr, 8},   {Vid::Spr, 17},
                               {Vid::Spr, 19},   {Vid::Para, 15},  {Vid::Spr, 16},  {Vid::Spr, 18},
                               {Vid::Spr, 20},   {Vid::Spr, 11},   {Vid::Spr, 12},  {Vid::Spr, 13},
                               {Vid::Chisl, 50}, {Vid::Chisl, 51}, {Vid::Chisl, 56}, {Vid::Spr, 14},
                               {Vid::Spr, 23},   {Vid::Spr, 24},   {Vid::Spr, 25}};
        for (const Shag &s : shagi1)
            if (poVidu(s.v, s.spr, true))
                return true;
        if (k.rezhimKart != 0 && ZapolnComboOsn())
            return true;
        const Shag shagi2[] = {{Vid::Para, 4}, {Vid::Para, 5}, {Vid::Para, 6},
                               {Vid::Spr, 10}, {Vid::Spr, 21}, {Vid::Spr, 22}};
        for (const Shag &s : shagi2)
            if (poVidu(s.v, s.spr, true))
                return true;
        return false;
    }

    // Lists the fields that have a reference kind; a negative TIP_SPR means none. Skipped fields
    // leave no gap, so a row number in this list is not a field number.
    bool tipSpr()
    {
        SpisokCombo s;
        s.cel = kCelTipSpr;
        for (const AListDan &d : k.dan)
            if (d.TIP_SPR >= 0)
                s.items << d.Name;
        if (ostanov())
            return true;
        otdat(s);
        return false;
    }

    bool namParam()
    {
        // The order of the rows is fixed here by field index, not taken from SpisDan. Field 44
        // joins only when prekSIHozn is set, and indices beyond the copied field list are dropped,
        // so rows and field numbers do not match.
        std::vector<int> ind{42, 41};
        for (int i = 0; i <= 22; ++i)
            ind.push_back(i);
        for (int i : {50, 51, 52, 53, 54, 56, 57})
            ind.push_back(i);
        for (int i = 23; i <= 39; ++i)
            ind.push_back(i);
        ind.push_back(46);
        for (int i = 58; i <= 63; ++i)
            ind.push_back(i);
        if (k.prekSIHozn)
            ind.push_back(44);
        SpisokCombo s;
        s.cel = kCelNamParam;
        for (int i : ind)
            if (i < int(k.dan.size()))
                s.items << k.dan[size_t(i)].Name;
        if (ostanov())
            return true;
        otdat(s);
        return false;
    }

    // Offers the values for the field named `tekst`: the names of its reference kind if it has
    // one, otherwise a blank row and the distinct values copied from the instruments.
    bool izmNa(const QString &tekst)
    {
        SpisokCombo s;
        s.cel = kCelIzmNa;
        s.ochistitTekst = true;
        int polye = -1;
        // The first field of that name wins, as in SnimokDlyaCombo. Both searches must agree, or
        // znacheniya8888 would hold the values of another field.
        for (size_t i = 0; i < k.dan.size(); ++i)
            if (k.dan[i].Name == tekst) {
                polye = int(i);
                break;
            }
        if (polye < 0) {
            otdat(s);    // the combo is still cleared
            return false;
        }
        const AListDan &d = k.dan[size_t(polye)];
        QStringList sobr;
        if (d.TIP_SPR >= 0) {
            if (imena(d.TIP_SPR, sobr))
                return true;
        } else {
            sobr << QString();
            std::unordered_set<QString> bylo;
            int n = 0;
            for (const QString &t : k.znacheniya8888) {
                // Here the stop request is checked once in 1024 values. Empty values are dropped
                // because the blank row above already offers them, and `bylo` lets each text
                // through once.
                if ((++n & 1023) == 0 && ostanov())
                    return true;
                if (!t.isEmpty() && bylo.insert(t).second)
                    sobr << t;
            }
        }
        // The field's Tip picks the sort mode: numbers, dates or natural order. A value without a
        // mode leaves the order as collected.
        SortSpisokCombo(sobr, d.Tip);
        if (ostanov())
            return true;
        s.items = sobr;
        otdat(s);
        return false;
    }

    const KopiyaDlyaCombo &k;
    const ZaprosStop &stop;
    const OtdatSpisok &otdat;
};

QString tekstChisla(double v) { return FloatVStrT(v); }

// Day numbers up to 9999 count as no date and give empty text, which izmNa then leaves out.
QString tekstDaty(int d) { return d > 9999 ? DataVStr(d) : QString(); }

} // namespace

// --- natural order and the combo sort ---

int SravnLogich(const QString &a, const QString &b)
{
    // Walks both texts in step. Where both have a digit, the whole runs are compared by value, so
    // "a9" comes before "a10"; elsewhere single characters are compared without regard to case.
    // Texts that differ only in case give 0, and a stable sort keeps their order.
    const int na = a.size(), nb = b.size();
    int i = 0, j = 0;
    while (i < na && j < nb) {
        const QChar ca = a[i], cb = b[j];
        if (ca.isDigit() && cb.isDigit()) {
            int si = i, sj = j;
            while (si < na && a[si] == QLatin1Char('0'))
                ++si;
            while (sj < nb && b[sj] == QLatin1Char('0'))
                ++sj;
            int ei = si, ej = sj;
            while (ei < na && a[ei].isDigit())
                ++ei;
            while (ej < nb && b[ej].isDigit())
                ++ej;
            // With leading zeros skipped, the run with more digits is the larger number: 007
            // against 10 is one digit against two. Nothing is converted to an integer, so runs of
            // any length compare without overflow.
            if (ei - si != ej - sj)
                return (ei - si) < (ej - sj) ? -1 : 1;
            for (int x = 0; x < ei - si; ++x)
                if (a[si + x] != b[sj + x])
                    return a[si + x] < b[sj + x] ? -1 : 1;
            // equal values: the longer run (more leading zeros) sorts first
            if ((ei - i) != (ej - j))
                return (ei - i) > (ej - j) ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ua = ca.toUpper(), ub = cb.toUpper();
        if (ua != ub)
            return ua < ub ? -1 : 1;
        ++i;
        ++j;
    }
    // One text ran out first, so it is the beginning of the other and sorts before it: "ab" before
    // "ab1".
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return 0;
}

// Modes 1 and 3 sort by number, 2 by date, 0 and 4 in natural order; any other mode leaves the
// list alone. The sorts are stable, so items with equal keys, such as texts that all count as 0,
// keep their order.
void SortSpisokCombo(QStringList &items, int rezhim)
{
    switch (rezhim) {
    case 1:
    case 3: {
        // Each text is parsed once into a key that travels with it, instead of again at every
        // comparison.
        std::vector<std::pair<double, QString>> v;
        v.reserve(size_t(items.size()));
        for (const QString &s : items)
            v.emplace_back(chisloSpr(s), s);
        std::stable_sort(v.begin(), v.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i] = v[size_t(i)].second;
        return;
    }
    case 2: {
        std::vector<std::pair<double, QString>> v;
        v.reserve(size_t(items.size()));
        for (const QString &s : items)
            v.emplace_back(StrVDatu(s), s);
        std::stable_sort(v.begin(), v.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i] = v[size_t(i)].second;
        return;
    }
    case 0:
    case 4:
        std::stable_sort(items.begin(), items.end(),
                         [](const QString &x, const QString &y) { return SravnLogich(x, y) < 0; });
        return;
    default:
        return;
    }
}

// Takes the shared mode as it stands at the call; the fills above pass their mode explicitly and
// do not depend on it.
void SortSpisokCombo(QStringList &items) { SortSpisokCombo(items, RezhimSortCombo.load()); }

// --- the copies ---

QString TekstZnacheniya8888(int polye, const AListSI &r)
{
    // Fields 58 to 63 are the six dates of DAT_TO, so field 60 reads DAT_TO[2]. The numbers here
    // and in the switch are positions in SpisDan; a field without a case gives empty text.
    if (polye >= 58 && polye <= 63)
        return tekstDaty(r.DAT_TO[size_t(polye - 58)]);
    switch (polye) {
    case 11: return r.PRIM;
    case 12: return r.ZAV_NOM;
    case 13: return r.PASPORT;
    case 14: return r.INV_NOM;
    case 15: return r.NOMEN_NOM;
    case 17: return r.Strih;
    case 31: return r.N_PROTOKL;
    case 33: return r.N_KLEYMA;
    case 39: return r.OPIS_REM;
    case 44: return r.NmHoz;
    case 19: return tekstChisla(r.NACH_STOIM);
    case 25: return tekstChisla(r.STOIM_POV);
    case 38: return tekstChisla(r.STOIM_REM);
    // The "no limit" mark becomes empty text, so it is not offered as a number.
    case 51: return r.N_predel == kNetPredelChislo ? QString() : tekstChisla(r.N_predel);
    case 52: return r.V_predel == kNetPredelChislo ? QString() : tekstChisla(r.V_predel);
    case 20: return tekstDaty(r.DAT_EXPL);
    case 21: return tekstDaty(r.DAT_IZG);
    case 22: return tekstDaty(r.DAT_ZAMEN);
    case 23: return tekstDaty(r.DAT_POV);
    case 36: return tekstDaty(r.DAT_REM);
    case 24: return QString::number(r.PERIOD);
    case 41: return QString::number(r.Cvet);
    case 42: return QString::number(r.Pokaz ? 1 : 0);
    case 46: return QString::number(r.PROV_TO ? 1 : 0);
    default: return QString();
    }
}

// Reads the global lists without a lock, so it has to run where nothing else can change them,
// before the thread is created. Records are copied by value, so the worker is not affected by
// later edits of the lists.
KopiyaDlyaCombo SnimokDlyaCombo(int zapros, const QString &tekst, bool izmenNTK, int rezhimKart)
{
    KopiyaDlyaCombo k;
    k.spr.reserve(SpisSpr.size());
    for (const auto &e : SpisSpr)
        k.spr.push_back(*e);
    k.dan.reserve(SpisDan.size());
    for (const auto &d : SpisDan)
        k.dan.push_back(*d);
    for (const auto &h : SpisHozn)
        k.kratNn << h->KratNn;
    k.izmenNTK = izmenNTK;
    k.prekSIHozn = PrekSIHozn != 0;
    k.rezhimKart = rezhimKart;
    // Without a NetPredel text the mark is spelled as FloatVStrT spells it, so ZapolnComboChisl
    // can still recognise and drop it.
    k.netPredel = NetPredel.isEmpty() ? FloatVStrT(kNetPredelChislo) : NetPredel;
    for (int j = 0; j < 6; ++j)
        k.nazvTO[size_t(j)] = NazvTO(j);
    // Goes through the instruments only for the requests that may need the answer: one record
    // without an owner is enough to put a blank row into filter box 11.
    if (zapros >= kZaprosVseFiltry && k.prekSIHozn)
        k.estBezVladelca = std::any_of(SpisSI.begin(), SpisSI.end(),
                                       [](const auto &r) { return r->NmHoz.isEmpty(); });
    if (zapros == kZaprosIzmNa) {
        for (size_t i = 0; i < k.dan.size(); ++i)
            if (k.dan[i].Name == tekst) {
                k.polye8888 = int(i);
                break;
            }
        // The values of all instruments are copied only for a field without a reference kind; for
        // the others izmNa takes the names from k.spr.
        if (k.polye8888 >= 0 && k.dan[size_t(k.polye8888)].TIP_SPR < 0) {
            k.znacheniya8888.reserve(qsizetype(SpisSI.size()));
            for (const auto &r : SpisSI)
                k.znacheniya8888 << TekstZnacheniya8888(k.polye8888, *r);
        }
    }
    return k;
}

// --- the requests ---

bool VypolnitZaprosCombo(int zapros, const QString &tekst, const KopiyaDlyaCombo &k,
                         const ZaprosStop &stop, const OtdatSpisok &otdat)
{
    // The named requests are tried first; any other number is taken as the tag of a single card
    // combo. An unknown tag, or one whose field is not in use, ends here with nothing sent.
    Rabota r(k, stop, otdat);
    switch (zapros) {
    case kZaprosVseKarty: return r.vseKarty();
    case kZaprosTipSpr: return r.tipSpr();
    case kZaprosNamParam: return r.namParam();
    case kZaprosIzmNa: return r.izmNa(tekst);
    default: break;
    }
    const KartZapros *z = zaprosPoTegu(zapros);
    if (!z || !r.polyeIsp(zapros))
        return false;
    switch (z->vid) {
    case Vid::Spr: return r.ZapolnComboSpr(z->tag, z->spr, false);
    case Vid::Para: return r.ZapolnComboPara(z->tag, z->spr);
    case Vid::Chisl: return r.ZapolnComboChisl(z->tag, z->spr);
    }
    return false;
}

bool VypolnitZaprosComboV(int zapros, const KopiyaDlyaCombo &k, const ZaprosStop &stop,
                          const OtdatSpisok &otdat)
{
    // Only request 0 is served. The owners' list is sent even when it is empty.
    if (zapros != 0)
        return false;
    if (stop && stop())
        return true;
    SpisokCombo s;
    s.cel = kSlotVladelec;
    s.items = k.kratNn;
    otdat(s);
    return false;
}

// The result 0 is ambiguous: it is the names' box, but also the answer for a kind without a box.
// The caller has to tell the two apart.
int FiltrDlyaVida(int vid)
{
    switch (vid) {
    case 4: return 1;
    case 5: return 2;
    case 6: return 3;
    case 7: return 5;
    case 8: return 6;
    case 9: return 4;
    case 15: return 7;
    case 18: return 8;
    case 19: return 9;
    case 23: return 12;
    case 24: return 13;
    case 25: return 14;
    default: return 0;
    }
}

bool VypolnitZaprosComboC(int zapros, const KopiyaDlyaCombo &k, const ZaprosStop &stop,
                          const OtdatSpisok &otdat)
{
    Rabota r(k, stop, otdat);
    // Unlike the card fills, this sends an empty list too, so a filter box whose kind has lost its
    // last entry is told so.
    auto odin = [&](int filtr, int vid) {
        SpisokCombo s;
        s.cel = filtr;
        if (r.imena(vid, s.items))
            return true;
        otdat(s);
        return false;
    };
    if (zapros < kZaprosVseFiltry) {
        // A kind without a box of its own must not refill the names' box.
        const int f = FiltrDlyaVida(zapros);
        if (f == 0 && zapros != 0)
            return false;
        return odin(f, zapros);
    }
    // Each box gets its whole list at once (never seen half filled), in the fill order.
    const std::pair<int, int> pervye[] = {{0, 0}, {1, 4}, {2, 5}, {3, 6}, {5, 7},
                                          {6, 8}, {4, 9}, {7, 15}, {8, 18}, {9, 19}};
    // Pairs of box and kind, the same mapping as in FiltrDlyaVida; both have to change together,
    // or a single refill would go to a different box than the full one.
    for (const auto &[f, v] : pervye)
        if (odin(f, v))
            return true;
    if (r.ostanov())
        return true;
    SpisokCombo to;
    to.cel = 10;
    for (const QString &t : k.nazvTO)
        to.items << t;
    otdat(to);
    SpisokCombo hozn;
    hozn.cel = 11;
    // Without prekSIHozn box 11 still gets a list, an empty one. With it, the blank row comes
    // first and stands for instruments without an owner.
    if (k.prekSIHozn) {
        if (k.estBezVladelca)
            hozn.items << QString();
        hozn.items << k.kratNn;
    }
    otdat(hozn);
    for (const auto &[f, v] : {std::pair{12, 23}, std::pair{13, 24}, std::pair{14, 25}})
        if (odin(f, v))
            return true;
    return false;
}

// --- the threads ---

PotokCombo::PotokCombo(int zapros, QString tekst, KopiyaDlyaCombo kopiya, std::atomic<bool> &flag,
                       QObject *kontekst, OtdatSpisok priem)
    : m_zapros(zapros), m_tekst(std::move(tekst)), m_kopiya(std::move(kopiya)), m_flag(flag),
      m_kontekst(kontekst), m_priem(std::move(priem))
{
}

// A finished thread is freed without a stop request: the shared flag would also
// stop the window's other threads of the same class.
PotokCombo::~PotokCombo()
{
    if (!isFinished())
        ostanovitIZhdat();
    else
        wait();
}

void PotokCombo::ostanovit()
{
    // The thread's own mark is needed beside the shared flag: the constructor of the next thread
    // lowers that flag, and this thread must stay stopped all the same. Raising the shared flag
    // also stops the other threads of the class.
    m_stop = true;
    m_flag = true;
    requestInterruption();
}

void PotokCombo::ostanovitIZhdat()
{
    ostanovit();
    wait();
}

bool PotokCombo::nadoStop() const { return m_stop.load() || m_flag.load() || isInterruptionRequested(); }

// Called on the worker thread; the receiver runs later, in the thread of m_kontekst, in the order
// of sending. Without a context or a receiver the list is dropped.
void PotokCombo::otdat(const SpisokCombo &s)
{
    if (!m_kontekst || !m_priem)
        return;
    // The queued call owns copies of the receiver and the list, because this thread object may be
    // gone by the time it runs.
    OtdatSpisok priem = m_priem;
    QMetaObject::invokeMethod(m_kontekst, [priem, s] { priem(s); }, Qt::QueuedConnection);
}

void PotokCombo::zavershit(bool stopped)
{
    m_ostanovlen = stopped;
    m_gotovo = true;
}

TThread_ZagrCombo::TThread_ZagrCombo(int zapros, const QString &tekst, KopiyaDlyaCombo kopiya,
                                     QObject *kontekst, OtdatSpisok priem)
    : PotokCombo(zapros, tekst, std::move(kopiya), StopZagrCombo, kontekst, std::move(priem))
{
    // Lowered before the start, or a stop meant for an earlier thread would end this one at its
    // first check. The start belongs here and not in PotokCombo's constructor, where this class's
    // run could not be reached yet.
    StopZagrCombo = false;
    start();
}

// Waits here although the base destructor waits too: by then this class's part is already
// destroyed, and run could still be using it.
TThread_ZagrCombo::~TThread_ZagrCombo()
{
    if (!isFinished())
        ostanovitIZhdat();
    else
        wait();
}

void TThread_ZagrCombo::run()
{
    const bool st = VypolnitZaprosCombo(m_zapros, m_tekst, m_kopiya, [this] { return nadoStop(); },
                                        [this](const SpisokCombo &s) { otdat(s); });
    zavershit(st);
}

TThread_ZagrComboV::TThread_ZagrComboV(int zapros, KopiyaDlyaCombo kopiya, QObject *kontekst,
                                       OtdatSpisok priem)
    : PotokCombo(zapros, QString(), std::move(kopiya), StopZagrComboV, kontekst, std::move(priem))
{
    StopZagrComboV = false;
    start();
}

// Ends the thread before this class's part goes, as in TThread_ZagrCombo.
TThread_ZagrComboV::~TThread_ZagrComboV()
{
    if (!isFinished())
        ostanovitIZhdat();
    else
        wait();
}

void TThread_ZagrComboV::run()
{
    const bool st = VypolnitZaprosComboV(m_zapros, m_kopiya, [this] { return nadoStop(); },
                                         [this](const SpisokCombo &s) { otdat(s); });
    zavershit(st);
}

TThread_ZagrComboC::TThread_ZagrComboC(int zapros, KopiyaDlyaCombo kopiya, QObject *kontekst,
                                       OtdatSpisok priem)
    : PotokCombo(zapros, QString(), std::move(kopiya), StopZagrComboC, kontekst, std::move(priem))
{
    StopZagrComboC = false;
    start();
}

// Here too the wait must come before the base destructor.
TThread_ZagrComboC::~TThread_ZagrComboC()
{
    if (!isFinished())
        ostanovitIZhdat();
    else
        wait();
}

void TThread_ZagrComboC::run()
{
    const bool st = VypolnitZaprosComboC(m_zapros, m_kopiya, [this] { return nadoStop(); },
                                         [this](const SpisokCombo &s) { otdat(s); });
    zavershit(st);
    // Raised after a full run as well, so for this class a raised flag does not prove that a fill
    // was cut short; the next constructor lowers it.
    if (!st)
        StopZagrComboC = true;   // done
}
