/*
 * Searches the register SpisSI and fills the result list SpisSI2 with deep copies of the records
 * found. Text search, recent changes and the consistency checks all add rows through
 * dobavitKopiyu, which stores the master's position in PozLis. The totals and the bar code lookup
 * read the register without touching the result list.
 */
#include "core/search.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/language.h"
#include "core/settings.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

// An empty search text is contained in every field, so without celoe it matches everything; with
// celoe it matches only empty fields.
bool SovpTekst(const QString &pole, const QString &tekst, const ParamPoiska &p)
{
    if (p.registr)
        return p.celoe ? pole == tekst : pole.contains(tekst);
    const QString a = pole.toUpper();
    const QString b = tekst.toUpper();
    return p.celoe ? a == b : a.contains(b);
}

bool SovpZapis(const AListSI &r, const QString &tekst, const ParamPoiska &p)
{
    if (!r.Pokaz && !PokazVse)
        return false;
    const QString *polya[] = {
        &r.Naim_SI, &r.NmHoz, &r.EmHoz, &r.FIOUserK, &r.Tip_SI, &r.Kod_SI, &r.GosR, &r.Kat_SI,
        &r.Vid_SI, &r.Sfer_Prim, &r.Mest_Izg, &r.Nam_Parm, &r.Ed_Izm, &r.VidPov, &r.MetodPov,
        &r.Zakl_Pov, &r.VidKleym, &r.Sost_SI, &r.Prich_Rem, &r.Mest_Rem, &r.PRIM, &r.ZAV_NOM,
        &r.PASPORT, &r.INV_NOM, &r.NOMEN_NOM, &r.Strih, &r.Klass, &r.Mest_ust, &r.Otvets,
        &r.Mest_Pov, &r.FIO_Pov, &r.N_PROTOKL, &r.N_KLEYMA, &r.OPIS_REM, &r.Reserv1, &r.Reserv2,
        &r.Reserv3};
    // Upper-case the text once, not for every field.
    const QString t = p.registr ? tekst : tekst.toUpper();
    // Field and text are both upper-cased by now, so the copy asks for an exact comparison to save
    // SovpTekst from converting them again.
    ParamPoiska q = p;
    q.registr = true;
    for (const QString *f : polya)
        if (SovpTekst(p.registr ? *f : f->toUpper(), t, q))
            return true;
    return false;
}

// Looks for the next match after poiskTek, wrapping at the ends, and moves poiskTek only on
// success. With 5 rows, both positions at 2 and the search going down, the order is 3, 4, 0, 1, 2.
int IskatSledV(const SpisokSI &list, int &poiskTek, int poiskStart, const QString &tekst,
               const ParamPoiska &p)
{
    const int n = int(list.size());
    if (n == 0)
        return -1;
    const int shag = p.vniz ? 1 : -1;
    int i = poiskTek + shag;
    if (i >= n || i < 0)
        i = p.vniz ? 0 : n - 1;
    // The start row is examined last, so a match there is found too; a start
    // outside the list (no row selected) lets every row be examined once.
    for (int k = 0; k < n; ++k) {
        const AListSI *r = list[size_t(i)].get();
        if (r && SovpZapis(*r, tekst, p)) {
            poiskTek = i;
            return i;
        }
        if (i == poiskStart)
            break;
        i += shag;
        if (i >= n)
            i = 0;
        else if (i < 0)
            i = n - 1;
    }
    return -1;
}

namespace {

void dobavitKopiyu(SpisokSI &kuda, size_t master)
{
    kuda.push_back(NovayaKopiyaSI(*SpisSI[master]));
    // The index is the only link from the copy back to its master, so it holds only while SpisSI
    // keeps its order.
    kuda.back()->PozLis = int(master);
}

} // namespace

// Returns the number of rows added, not the size of the list. With dobavit the earlier results
// stay and their ids are skipped.
int SgruppirovatPoisk(const QString &tekst, const ParamPoiska &p, bool dobavit)
{
    if (!dobavit)
        OchistSpisSI(SpisSI2);
    QSet<int> uzhe;
    for (const auto &r : SpisSI2)
        uzhe.insert(r->ID_SI);
    int dobavleno = 0;
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        const AListSI &m = *SpisSI[i];
        // Deleted instruments stay in the register until saved; they are not shown.
        if (m.Udal || uzhe.contains(m.ID_SI) || !SovpZapis(m, tekst, p))
            continue;
        // Recorded at once, so a second master with the same id is not added in this pass either.
        uzhe.insert(m.ID_SI);
        dobavitKopiyu(SpisSI2, i);
        ++dobavleno;
    }
    return dobavleno;
}

int SravDatIzm(const AListSI &a, const AListSI &b) { return SravnFloat(a.DAT_IZM, b.DAT_IZM); }

// Accepts 1 up to but not including 181, cut to whole days: 180.9 means 180. A refused answer
// leaves the result list as it was; an accepted one returns true even when no record qualifies.
bool PoslIzmeneniya(const QString &otvet)
{
    const double v = StrVFloat(otvet);
    if (!std::isfinite(v) || v < 1 || v >= 181)
        return false;
    const int dni = int(std::trunc(v));
    OchistSpisSI(SpisSI2);
    IstorPolnaya = false;
    // The limit falls on the start of a day: at 45000.6 with 3 days it is 44997, so a change at
    // 44997.2 is included.
    const double granica = std::trunc(TekVremya() - dni);
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        const AListSI &m = *SpisSI[i];
        if (m.Pokaz && !m.Udal && m.DAT_IZM > granica)
            dobavitKopiyu(SpisSI2, i);
    }
    std::stable_sort(SpisSI2.begin(), SpisSI2.end(),
                     [](const auto &a, const auto &b) { return SravDatIzm(*a, *b) < 0; });
    return true;
}

// Counts the dates coming up within KolDnPredPov days and those already passed. At 45000.4 with 30
// days, 45030 is soon, 45031 is not counted and 45000 is overdue. Hidden instruments enter only
// the grand total.
Itogi PodschetItogov(double now)
{
    Itogi it;
    const double gorizont = now + KolDnPredPov;
    auto schet = [&](int period, int posl, int &skoro, int &propusk) {
        const int sled = SledDataPovDen(period, posl);
        if (sled <= 0)
            return;
        if (now < sled && sled < gorizont)
            ++skoro;
        else if (sled < now)
            ++propusk;
    };
    for (const auto &p : SpisSI) {
        const AListSI &r = *p;
        if (r.Udal)
            continue;
        ++it.vsego;
        if (!r.Pokaz)
            continue;
        if (r.PERIOD > 0 && r.DAT_POV > 9999)
            schet(r.PERIOD, r.DAT_POV, it.c1, it.c2);
        // Each slot is counted separately, so one instrument can add up to six to these counters.
        if (r.PROV_TO)
            for (int s = 0; s < kSlotovTO; ++s)
                if (r.PER_TO[size_t(s)] > 0 && r.DAT_TO[size_t(s)] > 9999)
                    schet(r.PER_TO[size_t(s)], r.DAT_TO[size_t(s)], it.c3, it.c4);
        if (r.DAT_ZAMEN > 9999 && r.DAT_ZAMEN < now)
            ++it.c5;
    }
    return it;
}

QString TekstItogov(const Itogi &i)
{
    const QString razd = kPole15 + QStringLiteral("\r\r") + kPole15;
    const std::pair<int, int> stroki[] = {{576, i.vsego}, {577, i.c1}, {204, i.c2},
                                          {578, i.c3}, {561, i.c4}, {579, i.c5}};
    QStringList out;
    for (const auto &[t, n] : stroki)
        out << TekstYaz(t) + QStringLiteral(": ") + QString::number(n);
    return out.join(razd);
}

namespace {

bool oba(const QString &a, const QString &b) { return !a.isEmpty() && !b.isEmpty(); }
// An empty value on either side is neither a difference nor a match, so unfilled fields raise no
// conflict.
bool raznye(const QString &a, const QString &b) { return oba(a, b) && a.toUpper() != b.toUpper(); }
bool ravnye(const QString &a, const QString &b) { return oba(a, b) && a.toUpper() == b.toUpper(); }

// The separator keeps different splits apart: without it, "AB" with "C" and "A" with "BC" would
// give the same key.
QString klyuch(const AListSI &r) { return r.Naim_SI.toUpper() + QChar(1) + r.Tip_SI.toUpper(); }

} // namespace

// Checks 0 to 6 report values that differ within one name and type; checks 7 to 10 report numbers
// that repeat. Units are compared only when both instruments have a single range.
bool KonfliktSI(int k, const AListSI &a, const AListSI &b)
{
    switch (k) {
    case 0: return a.Kol_Izmr == 1 && b.Kol_Izmr == 1 && raznye(a.Ed_Izm, b.Ed_Izm);
    case 1: return raznye(a.Kod_SI, b.Kod_SI);
    case 2: return raznye(a.GosR, b.GosR);
    case 3: return raznye(a.KodPov, b.KodPov);
    case 4: return raznye(a.Vid_SI, b.Vid_SI);
    case 5: return a.PERIOD != 0 && b.PERIOD != 0 && a.PERIOD != b.PERIOD;
    case 6: return raznye(a.Klass, b.Klass);
    case 7: return ravnye(a.INV_NOM, b.INV_NOM);
    case 8: return ravnye(a.ZAV_NOM, b.ZAV_NOM);
    case 9: return ravnye(a.PASPORT, b.PASPORT);
    case 10: return ravnye(a.NOMEN_NOM, b.NOMEN_NOM);
    default: return false;
    }
}

QString NazvProverki(int k)
{
    static const int teksty[] = {409, 410, 574, 411, 412, 413, 414, 415, 416, 417, 568};
    // The bounds must follow the table: a new check needs an entry here, a case in KonfliktSI and
    // a wider loop in PoiskOshibok.
    return k >= 0 && k <= 10 ? TekstYaz(teksty[k]) : QString();
}

// Returns true only when sprosit accepts a finding; SpisSI2 then holds the whole group, not just
// the conflicting pair. Otherwise the list is left alone.
bool ProvOshibki(int k, const QString &caption, const VoprosPoiska &sprosit)
{
    // The shown instruments grouped by name and type, each group in list order.
    QHash<QString, int> nomerGruppy;
    std::vector<std::vector<size_t>> gruppy;
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        const AListSI &m = *SpisSI[i];
        if (!m.Pokaz || m.Udal)
            continue;
        const QString kl = klyuch(m);
        auto it = nomerGruppy.find(kl);
        if (it == nomerGruppy.end()) {
            it = nomerGruppy.insert(kl, int(gruppy.size()));
            gruppy.emplace_back();
        }
        gruppy[size_t(*it)].push_back(i);
    }
    // Each group's first instrument with a conflict after it; asked in list order.
    std::vector<std::pair<size_t, int>> nahodki;   // (master of a, group)
    for (int g = 0; g < int(gruppy.size()); ++g) {
        const auto &gr = gruppy[size_t(g)];
        bool est = false;
        for (size_t x = 0; x < gr.size() && !est; ++x)
            for (size_t y = x + 1; y < gr.size(); ++y) {
                const AListSI &b = *SpisSI[gr[y]];
                if (b.ID_SI > 0 && KonfliktSI(k, *SpisSI[gr[x]], b)) {
                    nahodki.emplace_back(gr[x], g);
                    est = true;
                    break;
                }
            }
    }
    // Groups are numbered by first appearance, so their findings can be out of order: a conflict
    // at row 5 in group 0 must be asked after one at row 1 in group 1.
    std::sort(nahodki.begin(), nahodki.end());
    for (const auto &[a, g] : nahodki) {
        const QString tekst = TekstYaz(408) + QLatin1Char(' ') + caption + QStringLiteral(": ")
                              + SpisSI[a]->Naim_SI.toLower() + QStringLiteral(". ") + TekstYaz(407);
        if (!sprosit || !sprosit(tekst))
            continue;
        OchistSpisSI(SpisSI2);
        for (size_t m : gruppy[size_t(g)])
            dobavitKopiyu(SpisSI2, m);
        return true;
    }
    return false;
}

bool PoiskOshibok(const VoprosPoiska &sprosit)
{
    for (int k = 0; k <= 10; ++k)
        if (ProvOshibki(k, NazvProverki(k), sprosit))
            return true;
    return false;
}

int NaitiPoStrihu(const QString &kod)
{
    const QString k = UdalKavychki(kod);
    // Refusing short codes also keeps an empty scan from matching an instrument that has no bar
    // code.
    if (k.size() <= 2)
        return -1;
    for (size_t i = 0; i < SpisSI.size(); ++i)
        if (!SpisSI[i]->Udal && SpisSI[i]->Strih == k)
            return int(i);
    return -1;
}

void OtmetitPoverkuStrih(AListSI &r, int segodnya)
{
    r.DAT_POV = segodnya;
    // The next date is derived from the verification date, so both must change together.
    r.DatSl_Pov = SledDataPovDen(r.PERIOD, segodnya);
    r.STOIM_POV = 0;
    PometIzmPole(r, 23);
}
