#include "core/history_file.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/messages.h"

#include <algorithm>

using localfile::Reader;
using localfile::Writer;

namespace {

using PoleID = int AListSI::*;
const PoleID kIds10[] = {&AListSI::ID_NS, &AListSI::ID_TS, &AListSI::ID_KS,  &AListSI::ID_GR,
                         &AListSI::ID_KTS, &AListSI::ID_VI, &AListSI::ID_SP, &AListSI::ID_MU,
                         &AListSI::ID_FR_OTV, &AListSI::ID_SS};
const PoleID kIds5[] = {&AListSI::ID_M_POV, &AListSI::ID_VP, &AListSI::ID_MP, &AListSI::ID_FR_POV,
                        &AListSI::ID_Z};
const PoleID kIdsR[] = {&AListSI::ID_R1, &AListSI::ID_R2, &AListSI::ID_R3};
const PoleID kDni3[] = {&AListSI::DAT_IZG, &AListSI::DAT_EXPL, &AListSI::DAT_ZAMEN};
QString AListSI::*const kNomera[] = {&AListSI::ZAV_NOM, &AListSI::PASPORT, &AListSI::INV_NOM,
                                     &AListSI::NOMEN_NOM};

// The field order differs from the data file: DAT_IZM comes second, Strih after ID_M_IZG.
void ZapisatSost(Writer &w, AListSI &r)
{
    w.i32(r.ID_SI);
    w.f64(r.DAT_IZM);
    w.i32(r.ID_SIA);
    w.text(r.COMP, 19);
    w.i32(r.ID_U);
    w.i32(r.ID_H);
    w.text(r.NmHoz, 199);
    w.i32(r.ID_M);
    for (PoleID p : kIds10)
        w.i32(r.*p);
    w.text(r.PRIM, 299);
    for (auto p : kNomera)
        w.text(r.*p, 29);
    w.i32(r.ID_M_IZG);
    w.text(r.Strih, 29);
    for (PoleID p : kDni3)
        w.i32(r.*p);
    w.f64(r.NACH_STOIM);
    w.i32(r.DAT_POV);
    w.i32(r.PERIOD);
    w.f64(r.STOIM_POV);
    for (PoleID p : kIds5)
        w.i32(r.*p);
    w.text(r.N_PROTOKL, 29);
    w.i32(r.ID_VK);
    w.text(r.N_KLEYMA, 49);
    w.i32(r.ID_PR);
    w.i32(r.DAT_REM);
    w.i32(r.ID_M_REM);
    w.f64(r.STOIM_REM);
    w.text(r.OPIS_REM, 299);
    for (PoleID p : kIdsR)
        w.i32(r.*p);
    w.u8(r.PROV_TO);
    if (r.PROV_TO) {
        for (int i = 0; i < kSlotovTO; ++i) {
            w.u8(r.ISP_TO[i]);
            w.i32(r.DAT_TO[i]);
            w.i32(r.PER_TO[i]);
            w.f64(r.OBEM_TO[i]);
            w.f64(r.STOIM_TO[i]);
        }
    }
    w.i32(r.ID_FOT);
    w.text(r.NAME_fl, 199);
    w.text(r.NameVR_fl, 199);
    w.i32(r.SIZE_fl);
    w.i32(r.OTPEMAIL);
}

void ChitatSost(Reader &r, AListSI &s)
{
    NovSI(s, false);
    s.ZagrPol = false;
    s.ID_SI = r.i32();
    s.DAT_IZM = r.f64();
    s.ID_SIA = r.i32();
    s.COMP = r.text();
    s.ID_U = r.i32();
    s.ID_H = r.i32();
    s.NmHoz = r.text();
    s.ID_M = r.i32();
    for (PoleID p : kIds10)
        s.*p = r.i32();
    s.PRIM = r.text();
    for (auto p : kNomera)
        s.*p = r.text();
    s.ID_M_IZG = r.i32();
    s.Strih = r.text();
    for (PoleID p : kDni3)
        s.*p = r.i32();
    s.NACH_STOIM = r.f64();
    s.DAT_POV = r.i32();
    s.PERIOD = r.i32();
    s.STOIM_POV = r.f64();
    for (PoleID p : kIds5)
        s.*p = r.i32();
    s.N_PROTOKL = r.text();
    s.ID_VK = r.i32();
    s.N_KLEYMA = r.text();
    s.ID_PR = r.i32();
    s.DAT_REM = r.i32();
    s.ID_M_REM = r.i32();
    s.STOIM_REM = r.f64();
    s.OPIS_REM = r.text();
    for (PoleID p : kIdsR)
        s.*p = r.i32();
    s.PROV_TO = r.u8() != 0;
    if (s.PROV_TO) {
        for (int i = 0; i < kSlotovTO; ++i) {
            s.ISP_TO[i] = r.u8() != 0;
            s.DAT_TO[i] = r.i32();
            s.PER_TO[i] = r.i32();
            s.OBEM_TO[i] = r.f64();
            s.STOIM_TO[i] = r.f64();
        }
    }
    s.ID_FOT = r.i32();
    s.NAME_fl = r.text();
    s.NameVR_fl = r.text();
    s.SIZE_fl = r.i32();
    s.OTPEMAIL = r.i32();
}

qsizetype MinSost()
{
    static const qsizetype n = [] {
        Writer w;
        AListSI r;
        NovSI(r, false);
        ZapisatSost(w, r);
        return w.blob().size();
    }();
    return n;
}

void SortIstor()
{
    std::stable_sort(SpisIstor.begin(), SpisIstor.end(),
                     [](const auto &a, const auto &b) { return SravDatIzmUbyv(*a, *b) < 0; });
}

QByteArray PostroitBlobIstor(bool shagi)
{
    Writer w;
    w.reserve(qsizetype(64) + qsizetype(SpisIstor.size()) * 700);
    w.versiya();
    const qsizetype mesto = w.pos();
    w.i32(0);
    int zapisano = 0;
    for (size_t i = 0; i < SpisIstor.size(); ++i) {
        if (!SpisIstor[i])
            continue;
        ZapisatSost(w, *SpisIstor[i]);
        ++zapisano;
        if (shagi)
            GaugeShag();
    }
    w.zamenitI32(mesto, zapisano);
    w.konec();
    return w.zabrat();
}

RazborIstor Razobrat(const QByteArray &blob, SpisokSI &out, bool shagi)
{
    out.clear();
    Reader r(blob);
    const QByteArray teg = r.versiya();
    if (!r.ok())
        return RazborIstor::Povrezhden;
    if (teg != "2.3n" && teg != "2.3m")
        return RazborIstor::ChuzhayaVersiya;
    const int n = r.i32();
    if (!r.ok() || n < 0 || qint64(n) * MinSost() > qint64(r.ostatok()))
        return RazborIstor::Povrezhden;
    if (shagi && n > 0)
        GaugeStart(n);
    out.reserve(size_t(n));
    for (int i = 0; i < n && r.ok(); ++i) {
        auto s = std::make_unique<AListSI>();
        ChitatSost(r, *s);
        out.push_back(std::move(s));
        if (shagi)
            GaugeShag();
    }
    if (shagi && n > 0)
        GaugeStop();
    if (!r.ok()) {
        out.clear();
        return RazborIstor::Povrezhden;
    }
    return RazborIstor::Ok;
}

} // namespace

RazborIstor RazobratBlobIstor(const QByteArray &blob, SpisokSI &out) { return Razobrat(blob, out, false); }

QByteArray BlobIstor() { return PostroitBlobIstor(false); }

void ZagrIstor()
{
    const QString path = PutProg + QStringLiteral("istoriy.ini");
    QByteArray blob;
    const localfile::ReadResult chteno = localfile::ReadLocalFile(path, &blob);
    if (chteno == localfile::ReadResult::Missing)
        return;
    auto oshibka = [&path] {
        // The next save would write the new states over it: keep a copy first.
        SohranitNechitaemyi(path);
        const QString t = TekstYaz(394);
        Okno_mbOk(t.isEmpty() ? QStringLiteral("Не могу открыть фаил данных.") : t, true);
    };
    if (chteno != localfile::ReadResult::Ok) {
        oshibka();
        return;
    }
    SpisokSI novye;
    const RazborIstor razbor = Razobrat(blob, novye, true);
    blob = QByteArray();
    if (razbor == RazborIstor::Povrezhden) {
        oshibka();
        return;
    }
    if (razbor == RazborIstor::ChuzhayaVersiya) {
        SohranitNechitaemyi(path);
        SpisIstor.clear();
        return;
    }
    {
        IndeksNazvSpr indeks;
        for (auto &s : novye)
            ZapolnNazvSI(*s);
    }
    SpisIstor = std::move(novye);
    PoslIDIstor = MaxID_Istor();
    SortIstor();
}

bool SohrIstor(bool toIni)
{
    if (SpisIstor.empty() || PutProg.isEmpty())
        return true;
    SortIstor();
    const QByteArray blob = PostroitBlobIstor(true);
    const QString path = PutProg + (toIni ? QStringLiteral("istoriy.ini") : QStringLiteral("istoriy.res"));
    if (!localfile::WriteLocalFile(path, blob)) {
        Okno_mbOk(TekstYaz(391), true);
        return false;
    }
    return true;
}
