/*
 * Works out the values and decisions behind the instrument card from the global lists SpisSI,
 * SpisSpr and SpisHozn and the user's role. The new-card defaults share one counting template fed
 * by small field readers, and the code and name lookups walk SpisSpr in list order. The rights
 * functions depend on the card mode: 0 and 2 need the right to add, 1 the right to edit. For the
 * write-back, NaitiCelZapisi finds the master and view records again by identity, while
 * KopirRabZap appends a copy whose PozLis ties it to the end of SpisSI.
 */
#include "card/card_logic.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/rights.h"
#include "core/settings.h"

#include <cmath>

// --- most frequent values ---

namespace {

constexpr int kSlotov = 13;
constexpr int kPustoiPeriod = 99898;   // a period slot still free (0 is a value)

// Finds the member through a table of pointers to members. The match is case-sensitive, and a name
// outside the table gives null, which ChastZnach treats as a record without a value. The result
// points into the record, so it lives no longer than the record does.
const QString *TekstPolya(const AListSI &r, const QString &f)
{
    struct P { const char *imya; QString AListSI::*pole; };
    static const P kPolya[] = {
        {"Naim_SI", &AListSI::Naim_SI},   {"Tip_SI", &AListSI::Tip_SI},
        {"Kod_SI", &AListSI::Kod_SI},     {"GosR", &AListSI::GosR},
        {"Kat_SI", &AListSI::Kat_SI},     {"Vid_SI", &AListSI::Vid_SI},
        {"Sfer_Prim", &AListSI::Sfer_Prim}, {"Mest_ust", &AListSI::Mest_ust},
        {"Otvets", &AListSI::Otvets},     {"Sost_SI", &AListSI::Sost_SI},
        {"Mest_Izg", &AListSI::Mest_Izg}, {"Mest_pov", &AListSI::Mest_Pov},
        {"KODPOV", &AListSI::KodPov},     {"VidPov", &AListSI::VidPov},
        {"MetodPov", &AListSI::MetodPov}, {"FIO_pov", &AListSI::FIO_Pov},
        {"Zakl_pov", &AListSI::Zakl_Pov}, {"VidKleym", &AListSI::VidKleym},
        {"Reserv1", &AListSI::Reserv1},   {"Reserv2", &AListSI::Reserv2},
        {"Reserv3", &AListSI::Reserv3},
    };
    for (const P &p : kPolya)
        if (f == QLatin1String(p.imya))
            return &(r.*(p.pole));
    return nullptr;
}

// 0 stands for an unknown field name as well as for a stored 0; ChastDat skips both.
int DenPolya(const AListSI &r, const QString &f)
{
    if (f == QLatin1String("DAT_IZG")) return r.DAT_IZG;
    if (f == QLatin1String("DAT_EXPL")) return r.DAT_EXPL;
    if (f == QLatin1String("DAT_ZAMEN")) return r.DAT_ZAMEN;
    if (f == QLatin1String("DAT_POV")) return r.DAT_POV;
    return 0;
}

// One pass of the 13-slot count; `pusto` marks a free slot and a skipped value.
template <class T, class Get> bool Chastoe(Get get, const T &pusto, T &rez)
{
    // The first sighting of a value only takes a slot with its count at 0, and later ones raise
    // it, so the count holds repeats, not occurrences. For A, B, B, A both values end at 1.
    T znach[kSlotov];
    int schet[kSlotov];
    for (int i = 0; i < kSlotov; ++i) {
        znach[i] = pusto;
        schet[i] = 0;
    }
    for (const auto &r : SpisSI) {
        if (!r)
            continue;
        T v;
        if (!get(*r, v))
            continue;
        bool naiden = false;
        for (int i = 0; i < kSlotov; ++i) {
            if (znach[i] != pusto && znach[i] == v) {
                ++schet[i];
                naiden = true;
                break;
            }
        }
        if (naiden)
            continue;
        // Once 13 different values are held, a new one finds no free slot and is dropped, however
        // often it comes later.
        for (int i = 0; i < kSlotov; ++i) {
            if (znach[i] == pusto) {
                znach[i] = v;
                break;
            }
        }
    }
    // The strict comparison gives a tie to the lower slot, that is, to the value met first: A, B,
    // B, A yields A.
    int luchshii = 0;
    for (int i = 1; i < kSlotov; ++i)
        if (schet[i] > schet[luchshii])
            luchshii = i;
    // A value seen just once still has count 0, so a list without repeats gives no result and rez
    // keeps its old content.
    if (schet[luchshii] < 1)
        return false;
    rez = znach[luchshii];
    return true;
}

} // namespace

void ChastZnach(const QString &field, QString &text)
{
    QString rez;
    const bool est = Chastoe<QString>(
        [&field](const AListSI &r, QString &v) {
            const QString *t = TekstPolya(r, field);
            if (!t || t->isEmpty())
                return false;
            v = *t;
            return true;
        },
        QString(), rez);
    text = est ? rez : QString();
}

void ChastDat(const QString &field, QString &dateText)
{
    int rez = 0;
    const bool est = Chastoe<int>(
        [&field](const AListSI &r, int &v) {
            v = DenPolya(r, field);
            return v != 0;
        },
        0, rez);
    // Without a repeated date the current day is used; floor cuts off the time of day.
    dateText = DataVStr(est ? rez : std::floor(TekVremya()));
}

// 0 is returned for another field name and also when no non-zero period repeats.
int ChastPeriod(const QString &field)
{
    if (field != QLatin1String("PERIOD"))
        return 0;
    int rez = 0;
    const bool est = Chastoe<int>(
        [](const AListSI &r, int &v) {
            v = r.PERIOD;
            return v != 0;
        },
        kPustoiPeriod, rez);
    return est ? rez : 0;
}

QString UkazKodSpr(int kind, const QString &name)
{
    for (const auto &e : SpisSpr)
        if (e && e->tip == kind && e->NOM > 0 && e->NAME == name)
            return QString::number(e->NOM);
    return QString();
}

// --- due dates ---

SrokRezultat RaschetSroka(const QString &period, const QString &posl, int cvetSkoro, int cvetProsr)
{
    // ok stays false on every early return, so the caller must test it before using the other
    // fields; sled may already hold text by then.
    SrokRezultat r;
    if (period.isEmpty())
        return r;
    const double den = StrVDatu(posl);
    bool ok = false;
    const int per = period.trimmed().toInt(&ok);
    if (den <= 0 || !ok)
        return r;
    SledDataPov(per, r.sled, den);
    const double sled = StrVDatu(r.sled);
    if (sled <= 0)
        return r;
    // The time of day counts: half a day before the next date, 0.5 is cut to 0, which already
    // takes the overdue colour below.
    r.ostDnei = int(std::trunc(sled - TekVremya()));
    if (r.ostDnei < int(KolDnPredPov) || r.ostDnei < 1) {
        r.svoiCvet = true;
        // The overdue test must come second because it overrides the first. With KolDnPredPov at
        // 10, 4 days left give cvetSkoro, while 0 days meet both tests and end as cvetProsr.
        if (r.ostDnei < int(KolDnPredPov))
            r.cvet = cvetSkoro;
        if (r.ostDnei < 1)
            r.cvet = cvetProsr;
    }
    r.ok = true;
    return r;
}

// --- code and name pairs ---

int KodPoNazv(int kind, const QString &name, const QStringList &kody)
{
    const QString n = UdalKavychki(name);
    for (const auto &e : SpisSpr) {
        if (!e || e->tip != kind || e->NAME != n)
            continue;
        // An entry whose code is not among the items does not end the search: if NOM 4 and 9 share
        // the name and only 9 is listed, the second entry supplies the index.
        const int i = kody.indexOf(FloatVStrT(e->NOM));
        if (i >= 0)
            return i;
    }
    return -1;
}

int NazvPoKodu(int kind, const QString &kod, const QStringList &nazv)
{
    bool ok = false;
    const int k = kod.trimmed().toInt(&ok);
    if (!ok)
        return -1;
    for (const auto &e : SpisSpr) {
        if (!e || e->tip != kind || e->NOM != k)
            continue;
        const int i = nazv.indexOf(e->NAME);
        if (i >= 0)
            return i;
    }
    return -1;
}

int KodMestaPov(const QString &name, const QStringList &kody)
{
    const QString n = UdalKavychki(name);
    for (const auto &e : SpisSpr) {
        if (!e || e->tip != 15 || e->NAME != n)
            continue;
        const int i = kody.indexOf(QString::number(e->NOM));
        if (i >= 0)
            return i;
    }
    return -1;
}

int NazvMestaPov(const QString &kod, const QStringList &nazv)
{
    const QString k = UdalKavychki(kod);
    if (k.size() < 2)
        return -1;
    for (const auto &e : SpisSpr) {
        // Codes are compared as text here, so "012" does not match NOM 12, whereas NazvPoKodu
        // compares numbers and would match it.
        if (!e || e->tip != 15 || QString::number(e->NOM) != k)
            continue;
        const int i = nazv.indexOf(e->NAME);
        if (i >= 0)
            return i;
    }
    return -1;
}

// Goes in two steps: the first kind 7 entry with this name gives its NOM, then the first kind 8
// entry whose ID equals that NOM gives the person. Later places of the same name are not tried.
QString OtvetstvPoMestu(const QString &mesto)
{
    const AListSpr *m = nullptr;
    for (const auto &e : SpisSpr)
        if (e && e->tip == 7 && e->NAME == mesto) {
            m = e.get();
            break;
        }
    if (!m)
        return QString();
    for (const auto &e : SpisSpr)
        if (e && e->tip == 8 && e->ID == m->NOM)
            return e->NAME;
    return QString();
}

// --- rights ---

namespace {
// Own instruments only: the administrator holds every bit, 64 included, but
// edits owners of any instrument, so the rule is not his.
bool ChuzhoiSI(const AListSI &rab)
{
    // All four conditions must hold: user 7 with the bit set is stopped on a record with ID_U 5,
    // while user ids below 3 are exempt.
    return RolPolz != 3 && EstPravo(kPravoSvoi) && IDPolz >= 3 && rab.ID_U != IDPolz;
}
} // namespace

// Roles other than 3 and 4 only ever read. Mode 0 skips the ownership rule, since a new record has
// no earlier owner to protect, and for role 3 only an archived state opened in mode 1 is locked.
bool KartaTolkoChtenie(int rezhimKart, const AListSI &rab, bool arhiv)
{
    if (RolPolz != 3 && RolPolz != 4)
        return true;
    if (rezhimKart != 0 && ChuzhoiSI(rab))
        return true;
    if (RolPolz == 4 && (rezhimKart == 0 || rezhimKart == 2) && !EstPravo(kPravoDobav))
        return true;
    if (RolPolz == 4 && rezhimKart == 1 && !EstPravo(kPravoRedakt))
        return true;
    // An archived state is shown, not edited; a copy of it is a new instrument.
    return arhiv && rezhimKart == 1;
}

// The ownership rule covers mode 1 alone here, and the add and edit bits are tested for each role
// up to 4, not just for role 4 as in KartaTolkoChtenie.
bool SohrZapreshcheno(int rezhimKart, const AListSI &rab)
{
    if (RolPolz > 4)
        return true;
    if (rezhimKart == 1 && ChuzhoiSI(rab))
        return true;
    if ((rezhimKart == 0 || rezhimKart == 2) && !EstPravo(kPravoDobav))
        return true;
    return rezhimKart == 1 && !EstPravo(kPravoRedakt);
}

// The margin is about 0.86 seconds and absorbs rounding of the stamps: half a second newer is no
// conflict, a full second is. An older stamp in the database never conflicts.
bool KonfliktIzmeneniya(double vBaze, double vKarte) { return vBaze > vKarte + 0.00001; }

// --- owner ---

bool ZapolnitVladelca(AListHozn &h, const DannieLica &d)
{
    // The page is applied to a copy, so h stays untouched when nothing differs, and fields the
    // page lacks, such as KratNn, carry over. Setting Izm is left to the callers.
    AListHozn n = h;
    n.Lico = d.fl ? 1 : 0;
    n.PolnNn = d.PolnNn;
    n.FIORukKr = d.FIORukKr;
    n.Adres = d.Adres;
    n.Tel = d.Tel;
    n.Email = d.Email;
    n.INN = d.INN;
    n.Prim = d.Prim;
    // A natural person has none of the organisation's requisites.
    const bool ul = !d.fl;
    n.DolzRuk = ul ? d.DolzRuk : QString();
    n.FIORuk = ul ? d.FIORuk : QString();
    n.DolzKL = ul ? d.DolzKL : QString();
    n.FIOKL = ul ? d.FIOKL : QString();
    n.FIOKLKr = ul ? d.FIOKLKr : QString();
    n.Fax = ul ? d.Fax : QString();
    n.Bank = ul ? d.Bank : QString();
    n.AdrBank = ul ? d.AdrBank : QString();
    n.Scet = ul ? d.Scet : QString();
    n.KScet = ul ? d.KScet : QString();
    n.MFO = ul ? d.MFO : QString();
    n.KPP = ul ? d.KPP : QString();
    n.BIK = ul ? d.BIK : QString();
    n.OKVED = ul ? d.OKVED : QString();
    n.SvidReg = ul ? d.SvidReg : QString();
    // A field added to the assignments above must be added here too, or a change in that field
    // alone would be lost.
    const bool izm = n.Lico != h.Lico || n.PolnNn != h.PolnNn || n.FIORukKr != h.FIORukKr ||
                     n.Adres != h.Adres || n.Tel != h.Tel || n.Email != h.Email || n.INN != h.INN ||
                     n.Prim != h.Prim || n.DolzRuk != h.DolzRuk || n.FIORuk != h.FIORuk ||
                     n.DolzKL != h.DolzKL || n.FIOKL != h.FIOKL || n.FIOKLKr != h.FIOKLKr ||
                     n.Fax != h.Fax || n.Bank != h.Bank || n.AdrBank != h.AdrBank ||
                     n.Scet != h.Scet || n.KScet != h.KScet || n.MFO != h.MFO || n.KPP != h.KPP ||
                     n.BIK != h.BIK || n.OKVED != h.OKVED || n.SvidReg != h.SvidReg;
    if (izm)
        h = n;
    return izm;
}

// The list keeps ownership of the returned record; the pointer is valid while the entry stays in
// SpisHozn.
AListHozn *NaitiVladelca(const QString &kratNn)
{
    for (const auto &h : SpisHozn)
        if (h && h->KratNn == kratNn)
            return h.get();
    return nullptr;
}

bool MozhnoMenyatVladelca() { return RolPolz == 3 || RezhimBD != 2 || RazDanHoznA; }

// --- copies and the write-back ---

int KolichestvoKopii(const QString &otvet)
{
    const double v = StrVFloat(otvet);
    if (v == kNetPredelChislo || !std::isfinite(v))
        return 1;
    const double t = std::trunc(v);
    // The range is checked before the cast, so a huge number never reaches int: 2.9 gives 2, while
    // 0.5 and 1000 both give 1.
    if (t < 1 || t > 999)
        return 1;
    return int(t);
}

AListSI *KopirRabZap(SpisokSI &list, AListSI &rab, int rezhimKart)
{
    // Mode 2 makes a new instrument, so its measurement and metal rows drop the ids of the source
    // rows and are marked changed. This alters rab itself and must precede NovayaKopiyaSI, which
    // takes the copy from it.
    if (rezhimKart == 2) {
        for (AListIzmer &i : rab.Izmer) {
            i.Izm = true;
            i.ID_IS = 0;
        }
        for (AListMetl &m : rab.Metl) {
            m.Izm = true;
            m.ID_MT = 0;
        }
        if (CopyFlCopy)
            for (AListSpisFl &f : rab.SpisFl)
                f.Izm = true;
    }
    list.push_back(NovayaKopiyaSI(rab));
    AListSI *n = list.back().get();
    // When list is not SpisSI, the master must already have been appended there, otherwise this
    // index points at the wrong record.
    n->PozLis = int(SpisSI.size()) - 1;
    ZapolnNazvSI(*n);
    return n;
}

bool NaitiCelZapisi(const AListSI *istochnik, SpisokSI &vidSpisok, int stroka, CelZapisi &cel)
{
    cel = CelZapisi{};
    if (!istochnik)
        return false;
    // The master is the very record the card was opened on, wherever it is now.
    int p = -1;
    // The view row is tried first as a shortcut to the master index. The pointer comparison guards
    // against a stale PozLis, and istochnik is only compared, never dereferenced.
    if (stroka >= 0 && stroka < int(vidSpisok.size()) && vidSpisok[stroka]) {
        const int q = vidSpisok[stroka]->PozLis;
        if (q >= 0 && q < int(SpisSI.size()) && SpisSI[q].get() == istochnik)
            p = q;
    }
    if (p < 0)
        for (int i = 0; i < int(SpisSI.size()); ++i)
            if (SpisSI[i].get() == istochnik) {
                p = i;
                break;
            }
    if (p < 0)
        return false;
    cel.master = SpisSI[p].get();
    cel.pozLis = p;
    // A view record is a separate object, so it is matched by master index and ID_SI together; the
    // index alone could be left over from an earlier order of SpisSI.
    auto sovpadaet = [&](const std::unique_ptr<AListSI> &v) {
        return v && v->PozLis == p && v->ID_SI == cel.master->ID_SI;
    };
    if (stroka >= 0 && stroka < int(vidSpisok.size()) && sovpadaet(vidSpisok[stroka]))
        cel.vid = vidSpisok[stroka].get();
    else
        for (const auto &v : vidSpisok)
            if (sovpadaet(v)) {
                cel.vid = v.get();
                break;
            }
    // Finding the master is enough for true: cel.vid stays null when no view record matches, for
    // example when the list no longer shows the instrument, so callers must test it.
    return true;
}
