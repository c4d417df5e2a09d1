#include "core/data_file.h"
#include "core/ref_codes.h"
#include "core/ui_hooks.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/loading.h"
#include "core/db/merge_lock.h"
#include "core/db/save.h"
#include "core/field_dictionary.h"
#include "core/history_file.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/local_file_guard.h"
#include "core/lzss_worker.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/si_fields.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>

using localfile::Reader;
using localfile::Writer;

DanHooks &danHooks()
{
    static DanHooks h;
    return h;
}

namespace {

// ------------------------------------------------------------------ field layout

void ZapisatSpr(Writer &w, AListSpr &e)
{
    w.i32(e.ID);
    w.u8(e.tip);
    w.i32(e.NOM);
    w.text(e.NAME, 299);
    w.f64(e.PREDEL);
    w.i32(int32_t(e.Cvet));
    w.u8(e.Pokaz);
}

void ChitatSpr(Reader &r, AListSpr &e)
{
    e.ID = r.i32();
    e.tip = r.u8();
    e.NOM = r.i32();
    e.NAME = r.text();
    e.PREDEL = r.f64();
    e.Cvet = uint32_t(r.i32());
    e.Pokaz = r.u8() != 0;
}

struct TekstHozn {
    QString AListHozn::*pole;
    int limit;
};
// The owner's texts after ID_M, in file order.
const TekstHozn kTekstyHozn[] = {
    {&AListHozn::DolzRuk, 149}, {&AListHozn::FIORuk, 149},  {&AListHozn::FIORukKr, 99},
    {&AListHozn::DolzKL, 99},   {&AListHozn::FIOKL, 149},   {&AListHozn::FIOKLKr, 99},
    {&AListHozn::Adres, 299},   {&AListHozn::Tel, 59},      {&AListHozn::Fax, 59},
    {&AListHozn::Email, 99},    {&AListHozn::Bank, 199},    {&AListHozn::AdrBank, 299},
    {&AListHozn::Scet, 49},     {&AListHozn::KScet, 49},    {&AListHozn::MFO, 49},
    {&AListHozn::INN, 49},      {&AListHozn::KPP, 49},      {&AListHozn::BIK, 49},
    {&AListHozn::OKVED, 49},    {&AListHozn::SvidReg, 99},  {&AListHozn::Prim, 299},
};

void ZapisatHozn(Writer &w, AListHozn &h)
{
    w.i32(h.ID_H);
    w.u8(h.Lico);
    w.text(h.KratNn, 99);
    w.text(h.PolnNn, 199);
    w.i32(h.ID_M);
    for (const TekstHozn &t : kTekstyHozn)
        w.text(h.*t.pole, t.limit);
}

void ChitatHozn(Reader &r, AListHozn &h)
{
    h.ID_H = r.i32();
    h.Lico = r.u8();
    h.KratNn = r.text();
    h.PolnNn = r.text();
    h.ID_M = r.i32();
    for (const TekstHozn &t : kTekstyHozn)
        h.*t.pole = r.text();
    h.Izm = false;
}

void ZapisatDok(Writer &w, AListSpisFl &d)
{
    w.i32(d.ID_FL);
    w.f64(d.DATAFL);
    w.text(d.NAME, 254);
    w.i32(d.SIZE);
    w.text(d.OPIS, 299);
    w.text(d.NameVR, 254);
}

void ChitatDok(Reader &r, AListSpisFl &d)
{
    d.ID_FL = r.i32();
    d.DATAFL = r.f64();
    d.NAME = r.text();
    d.SIZE = r.i32();
    d.OPIS = r.text();
    d.NameVR = r.text();
}

void ZapisatSI(Writer &w, AListSI &r)
{
    w.i32(r.ID_SI);
    w.f64(r.DAT_SOZD);
    w.text(r.COMP, 9);
    w.f64(r.DAT_IZM);
    w.i32(r.ID_U);
    w.i32(r.ID_H);
    w.text(r.NmHoz, 199);
    w.text(r.EmHoz, 99);
    sifields::ZapisatSpravki(w, r);
    w.i32(int32_t(r.Izmer.size()));
    for (const AListIzmer &d : r.Izmer) {
        w.i32(d.ID_IS);
        w.i32(d.ID_SI);
        w.i32(d.POZ);
        w.i32(d.ID_NP);
        w.f64(d.N_PREDEL);
        w.f64(d.V_PREDEL);
        w.i32(d.ID_EI);
        w.i32(d.ID_KT);
    }
    w.i32(int32_t(r.Metl.size()));
    for (const AListMetl &m : r.Metl) {
        w.i32(m.ID_MT);
        w.i32(m.ID_SI);
        w.i32(m.ID_MI);
        w.f64(m.GRAM);
    }
    sifields::ZapisatNomera(w, r);
    sifields::ZapisatPoverkuRemont(w, r);
    sifields::ZapisatFoto(w, r, 254);
    w.i32(int32_t(r.SpisFl.size()));
    for (AListSpisFl &d : r.SpisFl)
        ZapisatDok(w, d);
    w.i32(int32_t(r.Cvet));
    w.u8(r.Pokaz);
    w.text(r.Strih, 29);
    w.i32(r.OTPEMAIL);
}

// Bytes the smallest record of each kind takes: a count above what the rest of the blob
// can hold marks the blob damaged before anything is allocated for it.
template <class F> qsizetype MinRazmer(F zapisat)
{
    Writer w;
    zapisat(w);
    return w.blob().size();
}

qsizetype MinSpr()
{
    static const qsizetype n = MinRazmer([](Writer &w) { AListSpr e; ZapisatSpr(w, e); });
    return n;
}
qsizetype MinHozn()
{
    static const qsizetype n = MinRazmer([](Writer &w) { AListHozn h; ZapisatHozn(w, h); });
    return n;
}
qsizetype MinSI()
{
    static const qsizetype n = MinRazmer([](Writer &w) {
        AListSI r;
        NovSI(r, false);
        ZapisatSI(w, r);
    });
    return n;
}
qsizetype MinDok()
{
    static const qsizetype n = MinRazmer([](Writer &w) { AListSpisFl d; ZapisatDok(w, d); });
    return n;
}
constexpr qsizetype kRazmerIzmer = 40;
constexpr qsizetype kRazmerMetl = 20;

// A count read and checked: false (the reader failed) when negative or when that many
// records of at least `min` bytes cannot fit in what remains.
bool Kolichestvo(Reader &r, qsizetype min, int &n)
{
    n = r.i32();
    if (!r.ok() || n < 0 || qint64(n) * min > qint64(r.ostatok())) {
        r.fail();
        n = 0;
        return false;
    }
    return true;
}

bool ChitatSI(Reader &r, AListSI &s, uint8_t &kolInv)
{
    NovSI(s, false);
    s.ZagrPol = true;
    s.ID_SI = r.i32();
    s.DAT_SOZD = r.f64();
    s.COMP = r.text();
    s.DAT_IZM = r.f64();
    s.ID_U = r.i32();
    s.ID_H = r.i32();
    s.NmHoz = r.text();
    s.EmHoz = r.text();
    sifields::ChitatSpravki(r, s);
    int n = 0;
    if (!Kolichestvo(r, kRazmerIzmer, n))
        return false;
    s.Izmer.resize(size_t(n));
    for (AListIzmer &d : s.Izmer) {
        d.ID_IS = r.i32();
        d.ID_SI = r.i32();
        d.POZ = r.i32();
        d.ID_NP = r.i32();
        d.N_PREDEL = r.f64();
        d.V_PREDEL = r.f64();
        d.ID_EI = r.i32();
        d.ID_KT = r.i32();
    }
    s.Kol_Izmr = uint16_t(std::min(n, 65535));
    if (!Kolichestvo(r, kRazmerMetl, n))
        return false;
    s.Metl.resize(size_t(n));
    for (AListMetl &m : s.Metl) {
        m.ID_MT = r.i32();
        m.ID_SI = r.i32();
        m.ID_MI = r.i32();
        m.GRAM = r.f64();
    }
    sifields::ChitatNomera(r, s);
    sifields::ChitatPoverkuRemont(r, s);
    sifields::ChitatFoto(r, s);
    if (!Kolichestvo(r, MinDok(), n))
        return false;
    s.SpisFl.resize(size_t(n));
    for (AListSpisFl &d : s.SpisFl)
        ChitatDok(r, d);
    s.Cvet = uint32_t(r.i32());
    s.Pokaz = r.u8() != 0;
    s.Strih = r.text();
    s.OTPEMAIL = r.i32();
    if (!r.ok())
        return false;
    QString inv;
    DopolnNulyami(s.INV_NOM, kolInv, inv);
    s.INV_NOM = inv;
    return true;
}

// ------------------------------------------------------------------ the blob

enum class Shagi { Net, Kazhdyi, Spiski };

// The filler: with few entries and instruments the blob would be too short for the
// compressor, so 31 version tags go before the last byte.
constexpr int kZapolnTegov = 31;

// Size of the last blob read or built: the next one is about as large, and a buffer
// reserved close to it spares the copies of growing (the blob of a large register runs
// to a hundred megabytes).
qsizetype g_razmerBlob = 0;

// The blob handed on in pieces while it is built (the save feeds its compressor with
// them). The instrument count goes before the instruments, so it is counted first; when
// events in the middle change the list, what was handed on is not the blob (sbito).
struct Otdacha {
    std::function<void(const char *data, qsizetype size)> otdat;
    bool sbito = false;
};
constexpr qsizetype kKusokOtdachi = qsizetype(1) << 20;

// The fields that open the blob, after its version tag; one layout for both builders.
struct NachaloBloba {
    int idPolz = 0;
    uint8_t rol = 0;
    int prava = 0;
    double zapas1 = 0;
    int poslIDSpr = 0;

    static NachaloBloba tekushchee() { return {IDPolz, RolPolz, PravaPolz, ZapasDat1, PoslIDSpr}; }
    void zapisat(Writer &w) const
    {
        w.versiya();
        w.i32(idPolz);
        w.u8(rol);
        w.i32(prava);
        w.f64(zapas1);
        w.i32(poslIDSpr);
    }
};

// The blob's end: the filler when the register is nearly empty, then the end mark.
void zakonchitBlob(Writer &w, int zapisanoSpr, int zapisanoSI)
{
    if (zapisanoSpr < 3 && zapisanoSI < 2)
        for (int i = 0; i < kZapolnTegov; ++i)
            w.versiya();
    w.konec();
}

QByteArray PostroitBlob(Shagi shagi, const std::function<void(AListSI &)> &pered,
                        const std::function<void(AListSI &)> &posle, Otdacha *otdacha = nullptr)
{
    Writer w;
    const qsizetype ocenka = qsizetype(4096) + qsizetype(SpisSI.size()) * 1100 + qsizetype(SpisSpr.size()) * 64;
    w.reserve(g_razmerBlob > 0 ? g_razmerBlob + g_razmerBlob / 32 + 4096 : ocenka);
    NachaloBloba::tekushchee().zapisat(w);
    // Progress lets events run, and they may change a list: every count is the number
    // actually written, put in its place afterwards.
    qsizetype mesto = w.pos();
    w.i32(0);
    int zapisanoSpr = 0;
    for (size_t i = 0; i < SpisSpr.size(); ++i) {
        if (!SpisSpr[i])
            continue;
        ZapisatSpr(w, *SpisSpr[i]);
        ++zapisanoSpr;
        if (shagi == Shagi::Kazhdyi)
            GaugeShag();
    }
    w.zamenitI32(mesto, zapisanoSpr);
    if (shagi == Shagi::Spiski)
        GaugeShag();
    w.f64(ZapasDat2);
    mesto = w.pos();
    w.i32(0);
    int zapisano = 0;
    for (size_t i = 0; i < SpisHozn.size(); ++i) {
        if (!SpisHozn[i])
            continue;
        ZapisatHozn(w, *SpisHozn[i]);
        ++zapisano;
        if (shagi == Shagi::Kazhdyi)
            GaugeShag();
    }
    w.zamenitI32(mesto, zapisano);
    if (shagi == Shagi::Spiski)
        GaugeShag();
    w.f64(DatObnovSI);
    mesto = w.pos();
    int ozhidaetsya = 0;
    if (otdacha)
        for (const auto &r : SpisSI)
            ozhidaetsya += r ? 1 : 0;
    w.i32(ozhidaetsya);
    qsizetype otdano = 0;
    auto otdat = [&] {
        if (otdacha && !otdacha->sbito && w.pos() > otdano) {
            const qsizetype konecOtdachi = w.pos();
            otdacha->otdat(w.blob().constData() + otdano, konecOtdachi - otdano);   // may run events
            otdano = konecOtdachi;
        }
    };
    int zapisanoSI = 0;
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        if (!SpisSI[i])
            continue;
        AListSI &r = *SpisSI[i];
        if (pered)
            pered(r);
        ZapisatSI(w, r);
        ++zapisanoSI;
        if (posle)
            posle(r);   // may run events: r is not used after it
        if (otdacha && zapisanoSI > ozhidaetsya)
            otdacha->sbito = true;
        if (w.pos() - otdano >= kKusokOtdachi)
            otdat();
    }
    w.zamenitI32(mesto, zapisanoSI);
    if (otdacha && zapisanoSI != ozhidaetsya)
        otdacha->sbito = true;
    zakonchitBlob(w, zapisanoSpr, zapisanoSI);
    otdat();
    g_razmerBlob = w.pos();
    return w.zabrat();
}

// Right after a load (during its repairs) the kept copies hold exactly what the records
// store: the start-up backup's worker then builds the blob from them on its own thread.
bool g_kopiiKakZapisi = false;

// What that worker builds from: the header and the small lists copied, the instruments
// read through their kept copies (which nothing changes until rezerv::OtpustitIstochniki).
struct SnimokRezerva {
    NachaloBloba nachalo;
    double zapas2 = 0;
    double datObnov = 0;
    std::vector<AListSpr> spr;
    std::vector<AListHozn> hozn;
    std::vector<const AListSI *> si;
};

// Whether the kept copies may stand in for the records in the backup: one to one, and a
// build from the records would change none of them (no new ids, no history states). The
// texts are cut here as that build would cut them, so the records end up the same.
bool KopiiZamenyayutZapisi()
{
    if (!g_kopiiKakZapisi)
        return false;
    size_t k = 0;
    for (const auto &p : SpisSI) {
        if (!p)
            continue;
        if (k >= SpisSIIsh.size() || !SpisSIIsh[k] || SpisSIIsh[k]->ID_SI != p->ID_SI || p->ID_SI == 0 || p->Izm)
            return false;
        ++k;
    }
    if (k != SpisSIIsh.size())
        return false;
    Writer obrezka(Writer::Rezhim::Obrezka);
    for (const auto &e : SpisSpr)
        if (e)
            ZapisatSpr(obrezka, *e);
    for (const auto &h : SpisHozn)
        if (h)
            ZapisatHozn(obrezka, *h);
    for (const auto &p : SpisSI)
        if (p)
            ZapisatSI(obrezka, *p);
    return true;
}

std::shared_ptr<SnimokRezerva> SnimokDlyaRezerva()
{
    auto s = std::make_shared<SnimokRezerva>();
    s->nachalo = NachaloBloba::tekushchee();
    s->zapas2 = ZapasDat2;
    s->datObnov = DatObnovSI;
    for (const auto &e : SpisSpr)
        if (e)
            s->spr.push_back(*e);
    for (const auto &h : SpisHozn)
        if (h)
            s->hozn.push_back(*h);
    s->si.reserve(SpisSIIsh.size());
    for (const auto &k : SpisSIIsh)
        s->si.push_back(k.get());
    return s;
}

// The blob PostroitBlob gives for the same register, built on the worker's thread and
// handed on a piece at a time.
void PostroitBlobSnimka(SnimokRezerva &s, const rezerv::Otdat &otdat)
{
    const qsizetype zapas = kKusokOtdachi + kKusokOtdachi / 4;
    Writer w(Writer::Rezhim::Kopiya);
    w.reserve(zapas);
    s.nachalo.zapisat(w);
    w.i32(int32_t(s.spr.size()));
    for (AListSpr &e : s.spr)
        ZapisatSpr(w, e);
    w.f64(s.zapas2);
    w.i32(int32_t(s.hozn.size()));
    for (AListHozn &h : s.hozn)
        ZapisatHozn(w, h);
    w.f64(s.datObnov);
    w.i32(int32_t(s.si.size()));
    for (const AListSI *r : s.si) {
        ZapisatSI(w, const_cast<AListSI &>(*r));   // a Kopiya writer changes nothing of r
        if (w.pos() >= kKusokOtdachi) {
            otdat(w.zabrat());
            w.reserve(zapas);
        }
    }
    zakonchitBlob(w, int(s.spr.size()), int(s.si.size()));
    otdat(w.zabrat());
}

// ------------------------------------------------------------------ reading helpers

// The program's own data file: the one a failed read bars from writing, and the only
// source of the backup.
QString SvoiFailDan()
{
    return PutProg.isEmpty() ? QString() : PutProg + QStringLiteral("danie.vn2");
}

bool EtoSvoiFailDan(const QString &path)
{
    const QString svoi = SvoiFailDan();
    return !svoi.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(svoi).absoluteFilePath();
}

// The register in memory came whole from the program's own danie.vn2 (the backup may
// be made of it), or from another file the user chose (the next save may set the
// program's barred file aside and take its place).
bool g_rezervDopustim = false;
bool g_vybranDrugoiFail = false;

// Key of a value entry: the bits of the value, both zeros alike.
quint64 KlyuchZnach(double v)
{
    if (v == 0)
        v = 0;
    quint64 k;
    std::memcpy(&k, &v, 8);
    return k;
}

// Value entries of kinds 50, 51 and 56, one per distinct number.
class ZnachSpr {
public:
    ZnachSpr()
    {
        for (const auto &e : SpisSpr)
            if (e)
                est(e->tip, e->PREDEL);
    }
    void dobavit(uint8_t kind, double v)
    {
        if (est(kind, v))
            return;
        auto e = std::make_unique<AListSpr>();
        e->ID = 0;
        e->tip = kind;
        e->NOM = 0;
        e->PREDEL = v;
        e->Cvet = 0;
        e->Pokaz = false;
        SpisSpr.push_back(std::move(e));
    }

private:
    // True when the value is known; otherwise it becomes known.
    bool est(uint8_t kind, double v)
    {
        std::unordered_set<quint64> *s = kind == 50 ? &n_ : kind == 51 ? &v_ : kind == 56 ? &g_ : nullptr;
        if (!s || std::isnan(v))   // a NaN equals nothing, itself included
            return false;
        return !s->insert(KlyuchZnach(v)).second;
    }
    std::unordered_set<quint64> n_, v_, g_;
};

void SortSpr()
{
    std::stable_sort(SpisSpr.begin(), SpisSpr.end(),
                     [](const auto &a, const auto &b) { return SravNazv(*a, *b) < 0; });
}

void Pochinka(const QString &path, bool prochitano)
{
    {
        IndeksNazvSpr indeks;
        ZnachSpr znach;
        for (auto &p : SpisSI) {
            if (!p)
                continue;
            AListSI &r = *p;
            ZapolnNazvSI(r);
            for (AListIzmer &d : r.Izmer) {
                znach.dobavit(50, d.N_PREDEL);
                znach.dobavit(51, d.V_PREDEL);
                if (d.ID_NP > 0)
                    d.NAME_NP = NaitiNazvSpr(11, d.ID_NP);
                if (d.ID_EI > 0)
                    d.NAME_EI = NaitiNazvSpr(12, d.ID_EI);
                if (d.ID_KT > 0)
                    d.NAME_KT = NaitiNazvSpr(13, d.ID_KT);
            }
            for (AListMetl &m : r.Metl) {
                znach.dobavit(56, m.GRAM);
                if (m.ID_MI > 0)
                    m.NAME = NaitiNazvSpr(14, m.ID_MI);
            }
        }
    }
    SortSpr();
    PoslIDSI = MaxID_SI();
    MaxID_Spr();
    if (RezervRazreshen(path, prochitano)) {
        // The backup's report (now, or when its worker is done) goes to the window.
        QString soobshenie;
        if (!SohrVse(false, &soobshenie) && danHooks().oshibkaRezerva)
            danHooks().oshibkaRezerva(soobshenie);
    }
    if (uiHooks().zapolnSpisok1)
        uiHooks().zapolnSpisok1(false);
}

void PrimenitPolzovatelya()
{
    if (RezhimBD == 2) {
        SpisPolzSI.clear();
    } else {
        IDPolz = FailIDPolz;
        RolPolz = FailRolPolz;
        PravaPolz = FailPravaPolz;
    }
}

// ------------------------------------------------------------------ the name index

// During a reference pass NaitiVSpr finds names through this instead of a scan.
struct KlyuchImeni {
    uint8_t kind;
    QString name;
    bool operator==(const KlyuchImeni &) const = default;
};
struct HashImeni {
    size_t operator()(const KlyuchImeni &k) const { return qHash(k.name, k.kind); }
};
std::unordered_map<KlyuchImeni, int, HashImeni> *g_indeksImen = nullptr;

class IndeksImen {
public:
    IndeksImen()
    {
        auto *m = new std::unordered_map<KlyuchImeni, int, HashImeni>;
        m->reserve(SpisSpr.size());
        for (const auto &e : SpisSpr)
            if (e)
                m->emplace(KlyuchImeni{e->tip, e->NAME}, e->ID);   // the first one stays
        g_indeksImen = m;
    }
    ~IndeksImen()
    {
        delete g_indeksImen;
        g_indeksImen = nullptr;
    }
    IndeksImen(const IndeksImen &) = delete;
    IndeksImen &operator=(const IndeksImen &) = delete;
};

// ------------------------------------------------------------------ the save's passes

bool NovyiIliIzmenen(const AListSI &r) { return r.ID_SI == 0 || r.Izm; }

struct PoleSpr {
    uint8_t kind;
    QString AListSI::*tekst;
    int AListSI::*id;
};
const PoleSpr kPolyaDo10[] = {
    {0, &AListSI::Naim_SI, &AListSI::ID_NS},    {1, &AListSI::Tip_SI, &AListSI::ID_TS},
    {2, &AListSI::Kod_SI, &AListSI::ID_KS},     {3, &AListSI::GosR, &AListSI::ID_GR},
    {4, &AListSI::Kat_SI, &AListSI::ID_KTS},    {5, &AListSI::Vid_SI, &AListSI::ID_VI},
    {6, &AListSI::Sfer_Prim, &AListSI::ID_SP},  {7, &AListSI::Mest_ust, &AListSI::ID_MU},
    {8, &AListSI::Otvets, &AListSI::ID_FR_OTV}, {9, &AListSI::Sost_SI, &AListSI::ID_SS},
    {10, &AListSI::Mest_Izg, &AListSI::ID_M_IZG},
};
const PoleSpr kPolyaOt15[] = {
    {15, &AListSI::Mest_Pov, &AListSI::ID_M_POV}, {16, &AListSI::VidPov, &AListSI::ID_VP},
    {17, &AListSI::MetodPov, &AListSI::ID_MP},    {18, &AListSI::FIO_Pov, &AListSI::ID_FR_POV},
    {19, &AListSI::Zakl_Pov, &AListSI::ID_Z},     {20, &AListSI::VidKleym, &AListSI::ID_VK},
    {21, &AListSI::Prich_Rem, &AListSI::ID_PR},   {22, &AListSI::Mest_Rem, &AListSI::ID_M_REM},
    {23, &AListSI::Reserv1, &AListSI::ID_R1},     {24, &AListSI::Reserv2, &AListSI::ID_R2},
    {25, &AListSI::Reserv3, &AListSI::ID_R3},
};

// One id field from its name text. A lookup that gives nothing in network mode (no server
// lookup installed, or the server failed) never clears an id the instrument has.
void Razreshit(uint8_t kind, const QString &kod, const QString &tekst, int &id)
{
    if (tekst.isEmpty() || !(ObnovVseSpr || id < 1))
        return;
    const int n = NaitiVSpr(kind, kod, tekst);
    if (n > 0 || RezhimBD != 2)
        id = n;
}

void ProhodSpr()
{
    const bool lokal = RezhimBD != 2;
    std::unique_ptr<IndeksImen> indeks;
    if (lokal)
        indeks = std::make_unique<IndeksImen>();
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        if (!SpisSI[i] || !NovyiIliIzmenen(*SpisSI[i]) || SpisSI[i]->Udal)
            continue;
        AListSI &r = *SpisSI[i];
        r.PRIM = localfile::ObrezTekst(r.PRIM, 249);
        for (QString *t : {&r.ZAV_NOM, &r.PASPORT, &r.INV_NOM, &r.NOMEN_NOM, &r.N_PROTOKL, &r.Strih})
            *t = localfile::ObrezTekst(*t, 29);
        r.N_KLEYMA = localfile::ObrezTekst(r.N_KLEYMA, 49);
        r.OPIS_REM = localfile::ObrezTekst(r.OPIS_REM, 299);
        for (const PoleSpr &p : kPolyaDo10)
            Razreshit(p.kind, QString(), r.*p.tekst, r.*p.id);
        for (AListIzmer &d : r.Izmer) {
            Razreshit(11, QString(), d.NAME_NP, d.ID_NP);
            Razreshit(12, QString(), d.NAME_EI, d.ID_EI);
            Razreshit(13, QString(), d.NAME_KT, d.ID_KT);
        }
        for (AListMetl &m : r.Metl)
            Razreshit(14, QString(), m.NAME, m.ID_MI);
        for (const PoleSpr &p : kPolyaOt15)
            Razreshit(p.kind, p.kind == 15 ? r.KodPov : QString(), r.*p.tekst, r.*p.id);
        GaugeShag();   // may run events: r is not used after it
    }
}

// Positions of the kept copies by instrument id, checked on every use: events that run
// during the save may replace the list. Built anew only when the list is no longer the one
// it was built over, or an entry no longer matches.
class IndeksIsh {
public:
    std::vector<size_t> najti(int id)
    {
        if (!svezhii())
            postroit();
        auto it = m_.find(id);
        if (it != m_.end()) {
            bool verno = true;
            for (size_t p : it->second)
                verno = verno && p < SpisSIIsh.size() && SpisSIIsh[p] && SpisSIIsh[p]->ID_SI == id;
            if (!verno) {
                postroit();
                it = m_.find(id);
            }
        }
        return it == m_.end() ? std::vector<size_t>{} : it->second;
    }

private:
    bool svezhii() const { return postroen_ && SpisSIIsh.data() == data_ && SpisSIIsh.size() == razmer_; }
    void postroit()
    {
        m_.clear();
        for (size_t i = 0; i < SpisSIIsh.size(); ++i)
            if (SpisSIIsh[i])
                m_[SpisSIIsh[i]->ID_SI].push_back(i);
        data_ = SpisSIIsh.data();
        razmer_ = SpisSIIsh.size();
        postroen_ = true;
    }
    std::unordered_map<int, std::vector<size_t>> m_;
    const std::unique_ptr<AListSI> *data_ = nullptr;
    size_t razmer_ = 0;
    bool postroen_ = false;
};

// The states of a changed instrument: each kept copy of it becomes a history state, and
// the copy takes the instrument as now saved.
void SostoyaniyaIstorii(AListSI &r, IndeksIsh &indeks)
{
    for (size_t p : indeks.najti(r.ID_SI)) {
        AListSI &kopiya = *SpisSIIsh[p];
        auto st = std::make_unique<AListSI>();
        NovSI(*st, false);
        KopirZapSI(*st, kopiya, false);
        KopirZapSI(kopiya, r, true);
        const int id = SledLokalID(PoslIDIstor);
        st->ID_SIA = id;
        st->COMP = ImyaComp;
        SpisIstor.push_back(std::move(st));
    }
}

} // namespace

// ------------------------------------------------------------------ public routines

int SledLokalID(int &posl)
{
    if (posl > INT_MAX - 3)
        return 0;
    posl = std::max(posl, 0) + 3;
    return posl;
}

RazborDan RazobratBlobDan(const QByteArray &blob, RegistrDan &out)
{
    out = RegistrDan{};
    Reader r(blob);
    const QByteArray teg = r.versiya();
    if (!r.ok())
        return RazborDan::Povrezhden;
    if (teg != localfile::kVersiya)
        return RazborDan::ChuzhayaVersiya;
    out.idPolz = r.i32();
    out.rolPolz = r.u8();
    out.pravaPolz = r.i32();
    out.zapasDat1 = r.f64();
    out.poslIDSpr = r.i32();
    int n = 0;
    if (!Kolichestvo(r, MinSpr(), n))
        return RazborDan::Povrezhden;
    out.spr.reserve(size_t(n));
    for (int i = 0; i < n && r.ok(); ++i) {
        auto e = std::make_unique<AListSpr>();
        ChitatSpr(r, *e);
        if (e->ID > 0)
            out.spr.push_back(std::move(e));
    }
    std::stable_sort(out.spr.begin(), out.spr.end(),
                     [](const auto &a, const auto &b) { return SravNazv(*a, *b) < 0; });
    out.zapasDat2 = r.f64();
    if (!Kolichestvo(r, MinHozn(), n))
        return RazborDan::Povrezhden;
    out.hozn.reserve(size_t(n));
    for (int i = 0; i < n && r.ok(); ++i) {
        auto h = std::make_unique<AListHozn>();
        ChitatHozn(r, *h);
        out.hozn.push_back(std::move(h));
    }
    out.datObnovSI = r.f64();
    if (!Kolichestvo(r, MinSI(), n))
        return RazborDan::Povrezhden;
    out.si.reserve(size_t(n));
    out.kolInv = Kol_Inv;
    for (int i = 0; i < n; ++i) {
        auto s = std::make_unique<AListSI>();
        if (!ChitatSI(r, *s, out.kolInv))
            return RazborDan::Povrezhden;
        out.si.push_back(std::move(s));
    }
    return r.ok() ? RazborDan::Ok : RazborDan::Povrezhden;
}

QByteArray BlobDan(const std::function<void(AListSI &)> &pered, const std::function<void(AListSI &)> &posle)
{
    return PostroitBlob(Shagi::Net, pered, posle);
}

bool RezervRazreshen(const QString &path, bool prochitanPolnostyu)
{
    return prochitanPolnostyu && RezhimBD != 2 && EtoSvoiFailDan(path);
}

bool RezervDopuskaetsya()
{
    return g_rezervDopustim && RezhimBD != 2;
}

bool ZagrFailDan(const QString &path, QString *soobshenie)
{
    const bool svoi = EtoSvoiFailDan(path);
    // The program's own file counts as unread (barred from writing) until it is read whole.
    std::optional<localfile::PopytkaChteniya> popytka;
    if (svoi) {
        popytka.emplace(path);
        g_vybranDrugoiFail = false;
    }
    auto neProchitan = [&](const QString &prichina) {
        QString kopiya;
        if (svoi) {
            kopiya = popytka->neProchitan(prichina);
            g_rezervDopustim = false;
        }
        if (soobshenie)
            *soobshenie = localfile::TekstNeprochitannogo(
                svoi ? localfile::VidFaila::Dannye : localfile::VidFaila::DrugieDannye, path, prichina, kopiya);
    };

    QByteArray blob;
    QString prichina;
    const localfile::ReadResult chteno = localfile::ReadLocalFile(path, &blob, &prichina);
    if (chteno == localfile::ReadResult::Missing) {
        if (svoi)
            popytka->prochitan();
        Pochinka(path, false);
        return false;
    }
    if (chteno != localfile::ReadResult::Ok) {
        neProchitan(prichina);
        return false;
    }

    RegistrDan reg;
    RazborDan razbor = RazborDan::Povrezhden;
    SpisokSI ish;
    try {
        razbor = RazobratBlobDan(blob, reg);
        if (razbor == RazborDan::Ok) {
            // The blob is read: its memory goes before the copies are made (a large
            // register would otherwise hold the blob, the records and their copies at once).
            g_razmerBlob = blob.size();
            blob = QByteArray();
            // The copies first: a failure here leaves the lists as they were.
            ish.reserve(reg.si.size());
            for (const auto &s : reg.si)
                ish.push_back(NovayaKopiyaSI(*s));
        }
    } catch (const std::bad_alloc &) {
        reg = RegistrDan{};
        ish = SpisokSI{};
        blob = QByteArray();
        neProchitan(localfile::TekstPrichiny(localfile::ReadResult::NoMemory));
        return false;
    }
    if (razbor == RazborDan::Povrezhden) {
        blob = QByteArray();
        neProchitan(QStringLiteral("файл повреждён: его содержимое обрывается или испорчено"));
        return false;
    }
    if (razbor == RazborDan::ChuzhayaVersiya) {
        const QString teg = QString::fromLatin1(localfile::Reader(blob).versiya());
        blob = QByteArray();
        neProchitan(QStringLiteral("файл другой версии («%1»); программа читает версию «%2»")
                        .arg(teg, QLatin1String(localfile::kVersiya)));
        // Nothing read: the user still comes from the header last read.
        PrimenitPolzovatelya();
        Pochinka(path, false);
        return false;
    }
    blob = QByteArray();
    TekZapSI = nullptr;
    FailIDPolz = reg.idPolz;
    FailRolPolz = reg.rolPolz;
    FailPravaPolz = reg.pravaPolz;
    ZapasDat1 = reg.zapasDat1;
    PoslIDSpr = reg.poslIDSpr;
    SpisSpr = std::move(reg.spr);
    ZapasDat2 = reg.zapasDat2;
    SpisHozn = std::move(reg.hozn);
    DatObnovSI = reg.datObnovSI;
    SpisSI = std::move(reg.si);
    Kol_Inv = reg.kolInv;
    rezerv::OtpustitIstochniki();   // a backup still building from the copies goes first
    SpisSIIsh = std::move(ish);
    if (svoi)
        popytka->prochitan();
    g_rezervDopustim = RezervRazreshen(path, true);
    g_vybranDrugoiFail = !svoi;
    PrimenitPolzovatelya();
    {
        struct KopiiKakZapisi {
            KopiiKakZapisi() { g_kopiiKakZapisi = true; }
            ~KopiiKakZapisi() { g_kopiiKakZapisi = false; }
        } poka;
        Pochinka(path, true);
    }
    return true;
}

namespace {

QString NeZapisan(const QString &path, const QString &prichina)
{
    return QFileInfo(path).absoluteFilePath() + QStringLiteral(": ") + prichina;
}

// Events run while the save waits for its worker: the window is redrawn, the progress moves.
void DatSobytiya()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The build of the blob keeps within two pieces of the compressor, so that its progress
// steps follow the compression.
void DerzhatTemp(lzss::ZapisFaila &zapis)
{
    while (!zapis.dozhdatsyaOtstavaniya(2 * kKusokOtdachi, 50))
        DatSobytiya();
}

bool DozhdatsyaZapisi(lzss::ZapisFaila &zapis, QString *prichina)
{
    while (!zapis.dozhdatsyaOtstavaniya(-1, 50))
        DatSobytiya();
    return zapis.dozhdatsya(prichina);
}

// The one message of a save that could not write some of its files, naming each and why
// ("" when every file was written).
QString TekstNeZapisano(const QStringList &neZapisano)
{
    if (neZapisano.isEmpty())
        return QString();
    return TekstYaz(391) + QLatin1Char('\r') + kPole15 + neZapisano.join(QLatin1Char('\r') + kPole15);
}

} // namespace

bool SohrVse(bool toIni, QString *soobshenie)
{
    // A backup building from the kept copies finishes reading them before a save may
    // change them.
    rezerv::OtpustitIstochniki();
    // No program folder (windows built without a start-up): nothing to write to.
    if (PutProg.isEmpty())
        return true;
    // Every file this save could not write, with the reason: one box at the end.
    QStringList neZapisano;
    auto neZapisan = [&neZapisano](const QString &path, const QString &prichina) {
        neZapisano << NeZapisan(path, prichina);
    };
    bool gaugeStop = false;
    auto itog = [&neZapisano, &gaugeStop, soobshenie] {
        if (gaugeStop)
            GaugeStop();
        if (soobshenie)
            *soobshenie = TekstNeZapisano(neZapisano);
        return neZapisano.isEmpty();
    };

    // A settings file that could not be read stays as it is (the start said so), and no
    // backup is made of the defaults that replaced it.
    if (!localfile::ZapisZapreshena(PutProg + QStringLiteral("nastr.ini"))) {
        QString prichina;
        if (!ZapisatNastr(toIni, &prichina))
            neZapisan(PutProg + (toIni ? QStringLiteral("nastr.ini") : QStringLiteral("nastr.res")), prichina);
    }
    if (RolPolz != 4)
        return itog();
    gaugeStop = toIni;
    const bool lokal = RezhimBD != 2;
    const QString istoriya = PutProg + QStringLiteral("istoriy.ini");
    // No change merge lands while the save walks the lists.
    ZamokSliyaniya zamok;

    int novIzm = 0;
    for (const auto &r : SpisSI)
        if (r && NovyiIliIzmenen(*r))
            ++novIzm;
    // In network mode nothing but the settings is written before the start-up is complete.
    if (toIni && (lokal || ZapuskGotov)) {
        qint64 n = novIzm;
        if (lokal) {
            n += qint64(SpisSpr.size()) + qint64(SpisSI.size()) + qint64(SpisHozn.size());
            if (HranIstr) {
                // Quietly: a history that cannot be read is reported by this save's box
                // when there are states to write into it.
                if (SpisIstor.empty() && !localfile::ZapisZapreshena(istoriya))
                    ZagrIstorTiho();
                n += qint64(SpisIstor.size());
            }
        }
        if (n > 0)
            GaugeStart(int(std::min<qint64>(n, INT_MAX)));
        SbrosPometokCombo();
        // In network mode the reference pass and the server save talk to the server:
        // when it fails, everything stays in memory and goes into the local copy, the
        // instruments keep their marks for the next save, and the reason is shown.
        try {
            ProhodSpr();
            ObnovVseSpr = false;
            // The server takes the new and changed instruments before the local copy is made.
            if (!lokal && ZapuskGotov) {
                QString prichina;
                if (SohrVseBD(&prichina) > 0)
                    neZapisano << prichina;
            }
        } catch (const OshibkaBD &e) {
            neZapisano << e.prichina();
        }
        ZapuskZagrCombo();
    }

    // The history follows only a data file that was written.
    bool dannyeZapisany = false;
    if (lokal || ZapuskGotov) {
        const QString path = PutProg + (toIni ? QStringLiteral("danie.vn2") : QStringLiteral("danie.res"));
        bool pisat = true;
        QString zapret;
        if (!toIni) {
            // The backup is made only of a register read whole from a good danie.vn2.
            pisat = RezervDopuskaetsya();
        } else if (localfile::ZapisZapreshena(path, &zapret)) {
            // A danie.vn2 that could not be read is replaced only by a register the user
            // chose (File > Open), and only once it is set aside.
            pisat = lokal && g_vybranDrugoiFail && localfile::OtlozhitZapreshennyi(path);
            if (!pisat && lokal && (FlagIzmen || novIzm > 0))
                neZapisan(path, QStringLiteral("файл не был прочитан полностью (%1) и оставлен как есть").arg(zapret));
        }
        const bool zapreshen = pisat && localfile::ZapisZapreshena(path, &zapret);
        // The backup is compressed and written by a worker; its result, the history after
        // it and this save's box come when it is done.
        auto gotovoRezerva = [neZapisano, path, sostoyaniya = lokal && HranIstr, istoriya](bool ok,
                                                                                       const QString &pr) mutable {
            QString prIst;
            if (!ok)
                neZapisano << NeZapisan(path, pr);
            else if (sostoyaniya && !ZapisatIstor(true, &prIst))
                neZapisano << NeZapisan(istoriya, prIst);
            if (!neZapisano.isEmpty() && danHooks().oshibkaRezerva)
                danHooks().oshibkaRezerva(TekstNeZapisano(neZapisano));
        };
        if (pisat && !toIni && !zapreshen && KopiiZamenyayutZapisi()) {
            // Right after a load: the worker builds the blob itself, from the kept copies,
            // so that neither this thread nor memory holds it whole.
            rezerv::ZapisatPoChastyam(
                path,
                [snimok = SnimokDlyaRezerva()](const rezerv::Otdat &otdat) { PostroitBlobSnimka(*snimok, otdat); },
                std::move(gotovoRezerva));
            return true;
        }
        if (pisat) {
            // Local ids only where they are the register's ids: an instrument the server
            // save could not write stays new (id 0) for the next save.
            const bool lokalnyeID = lokal;
            const bool sostoyaniya = lokal && HranIstr;
            std::unique_ptr<IndeksIsh> indeks;
            if (sostoyaniya)
                indeks = std::make_unique<IndeksIsh>();
            // The data file is compressed by a worker while its blob is built.
            QString prichina;
            std::unique_ptr<lzss::ZapisFaila> zapis;
            Otdacha otdacha;
            if (toIni && !zapreshen) {
                zapis = std::make_unique<lzss::ZapisFaila>(path);
                otdacha.otdat = [&zapis](const char *data, qsizetype size) {
                    zapis->dobavit(QByteArray(data, size));
                    DerzhatTemp(*zapis);
                };
            }
            QByteArray blob = PostroitBlob(
                !toIni ? Shagi::Net : lokal ? Shagi::Kazhdyi : Shagi::Spiski,
                [lokalnyeID](AListSI &r) {
                    if (r.ID_SI == 0 && lokalnyeID)
                        r.ID_SI = SledLokalID(PoslIDSI);
                },
                [&](AListSI &r) {
                    // History states in local mode only: in network mode Izm stays set and
                    // every save would add the same state again.
                    if (sostoyaniya && r.ID_SI > 0 && r.Izm)
                        SostoyaniyaIstorii(r, *indeks);
                    if (lokal) {
                        r.Izm = false;
                        if (toIni)
                            GaugeShag();
                    }
                },
                zapis ? &otdacha : nullptr);
            if (!toIni && !zapreshen) {
                rezerv::Zapisat(path, std::move(blob), std::move(gotovoRezerva));
                return true;
            }
            if (zapis) {
                if (otdacha.sbito) {
                    // The list changed under the build: the whole blob once more.
                    zapis = std::make_unique<lzss::ZapisFaila>(path);
                    zapis->dobavit(std::move(blob));
                }
                blob = QByteArray();   // the worker holds what it still needs
                zapis->zakonchit();
                dannyeZapisany = DozhdatsyaZapisi(*zapis, &prichina);
            } else {
                dannyeZapisany = localfile::WriteLocalFile(path, blob, &prichina);
            }
            if (!dannyeZapisany)
                neZapisan(path, prichina);
        }
    }

    if (lokal && HranIstr && dannyeZapisany) {
        QString prichina;
        if (!ZapisatIstor(true, &prichina))
            neZapisan(istoriya, prichina);
    }
    return itog();
}

int NaitiVSpr(uint8_t kind, const QString &codeText, const QString &name)
{
    if (!PolePoTipu(kind))
        return 0;
    const QString n = ImyaSprDlyaPoiska(name);
    if (n.isEmpty())
        return 0;
    const int kod = KodSprIzTeksta(codeText);
    if (RezhimBD == 2)
        return NaitiVSprBD(kind, codeText, name);

    // An entry found by name without a code takes the typed one.
    auto najdena = [kod](int id) {
        if (kod > 0)
            for (const auto &e : SpisSpr)
                if (e && e->ID == id) {
                    if (PraviloKodaSpr(e->NOM, kod) == KodSpr::Prisvoit)
                        e->NOM = kod;
                    break;
                }
        return id;
    };
    if (g_indeksImen) {
        const auto it = g_indeksImen->find(KlyuchImeni{kind, n});
        if (it != g_indeksImen->end())
            return najdena(it->second);
    } else if (AListSpr *e = NaitiSprPoImeni(kind, n)) {
        return najdena(e->ID);
    }
    const int id = SledLokalID(PoslIDSpr);
    if (id == 0)
        return 0;
    auto e = std::make_unique<AListSpr>();
    e->ID = id;
    e->tip = kind;
    e->NOM = kod;
    e->NAME = n;
    e->PREDEL = 0.0;
    e->Cvet = 0;
    e->Pokaz = true;
    SpisSpr.push_back(std::move(e));
    if (g_indeksImen)
        g_indeksImen->emplace(KlyuchImeni{kind, n}, id);
    PometSprCombo(kind);
    return id;
}

void PometSprCombo(int kind)
{
    static const int kSFiltrom[] = {0, 4, 5, 6, 7, 8, 9, 15, 18, 19, 23, 24, 25};
    if (kind == PoslSprCombo)
        return;
    if (std::find(std::begin(kSFiltrom), std::end(kSFiltrom), kind) == std::end(kSFiltrom))
        return;
    ++KolSprCombo;
    PoslSprCombo = kind;
}

void ZapuskZagrCombo()
{
    if (KolSprCombo <= 0 || !danHooks().zapuskZagrComboC)
        return;
    danHooks().zapuskZagrComboC(KolSprCombo == 1 ? PoslSprCombo : 100);
}

void SbrosPometokCombo()
{
    KolSprCombo = 0;
    PoslSprCombo = -1;
}

void SbrosSostoyaniyaDan()
{
    rezerv::Sbros();   // a backup still being written ends first
    PoslIDSI = 2;
    PoslIDIstor = 2;
    ZapasDat1 = 42640.0;
    ZapasDat2 = 42640.0;
    FailIDPolz = 0;
    FailRolPolz = 4;
    FailPravaPolz = 2147483647;
    ObnovVseSpr = false;
    KolSprCombo = 0;
    PoslSprCombo = -1;
    SohrIdet = false;
    g_rezervDopustim = false;
    g_vybranDrugoiFail = false;
    localfile::SbrosZapretov();
}
