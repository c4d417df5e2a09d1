#include "core/db/refresh.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/db/connection.h"
#include "core/db/loading.h"
#include "core/db/save.h"
#include "core/db/si_loading.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "core/ui_hooks.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

// Changed instruments above which a pass reads by its condition however many of them
// it wants.
constexpr size_t kPorogUsloviya = 1000;

QString spisokId(const std::vector<int> &ids)
{
    QStringList t;
    for (int id : ids)
        t << QString::number(id);
    return t.join(QLatin1Char(','));
}

void obnovitVid()
{
    if (uiHooks().obnovitAktivnyiSpisok)
        uiHooks().obnovitAktivnyiSpisok();
}

// Whether a row read by a pass replaces the record: its stamp differs from the
// record's (a late committer may even bring an older one), or the record was
// read only partly. A record with unsaved edits gives way only to a newer row.
bool nuzhnoSlit(double datIzmStroki, double datIzm, bool zagrPol, bool izm)
{
    if (izm)
        return datIzmStroki > datIzm;
    return datIzmStroki != datIzm || !zagrPol;
}

}  // namespace

int SravImen(const AListHozn &a, const AListHozn &b)
{
    return a.KratNn.toUpper().compare(b.KratNn.toUpper(), Qt::CaseSensitive);
}

ParamObnov ParamTekushie(double since)
{
    ParamObnov p;
    p.since = since;
    p.datObnovSI = DatObnovSI;
    p.idPolz = IDPolz;
    p.tolkoSvoi = TolkoSvoiSpr != 0;
    p.prekHozn = PrekSIHozn != 0;
    p.pokolenie = PokolenieRegistra;
    for (const auto &u : SpisPolzSI)
        p.polz.push_back(u->ID_U);
    p.reg.reserve(SpisSI.size());
    for (const auto &s : SpisSI)
        p.reg[s->ID_SI] = {s->DAT_IZM, s->ZagrPol, s->Izm};
    return p;
}

namespace {

bool chitatPolnostyu(AListSI &rec, bool full, QSqlDatabase db)
{
    QSqlQuery q = VypolnitZapros(db, QLatin1String(kZaprosSIPolny)
                                         + QStringLiteral("SI.ID_SI=:f0 and (SI.UDAL_DT is null)"),
                                 {rec.ID_SI});
    if (!q.next())
        return false;
    // Every column, DAT_ZAMEN, OTPEMAIL and CVET among them: the row is the truth.
    ChitatStolbcySI(rec, q.record(), full);
    q = QSqlQuery();
    ChitatDetiSI(rec, db);
    rec.ZagrPol = full;
    return true;
}

}  // namespace

bool ZagrSIIzm(AListSI &rec, bool full, QSqlDatabase db)
{
    if (RezhimBD != 2 || rec.ZagrPol)
        return true;
    return chitatPolnostyu(rec, full, db);
}

void SobratIzmeneniya(QSqlDatabase db, const ParamObnov &p, NaborIzmenenii &n,
                      const std::function<bool()> &stop)
{
    auto ostanov = [&] { return stop && stop(); };
    n.now = TekVremya();
    n.pokolenie = p.pokolenie;
    const double s = p.since - kOknoPerekrytiya;

    // Reference entries, only when the server says they changed.
    {
        const QVariant st = ZnachenieZaprosa(db, QStringLiteral("select DT_IZM_SPR from UPR_ADM where ID=3"));
        if (st.isValid() && st.toDouble() > s) {
            QString sql = QStringLiteral("select ID, TIP, NAME, CVET, POKAZ, NOM from SPR where DAT_IZM>:f0");
            QVariantList pr{p.datObnovSI};
            if (p.tolkoSvoi) {
                sql += QStringLiteral(" and ID_COMP=:f1");
                pr << p.idPolz;
            }
            sql += QStringLiteral(" order by NAME");
            QSqlQuery q = VypolnitZapros(db, sql, pr);
            while (q.next()) {
                AListSpr e;
                e.ID = q.value(0).toInt();
                e.tip = uint8_t(q.value(1).toInt());
                e.NAME = q.value(2).toString();
                e.Cvet = uint32_t(q.value(3).toInt());
                e.Pokaz = q.value(4).toInt() != 0;
                e.NOM = q.value(5).toInt();
                e.PREDEL = 0;
                if (q.value(1).toInt() >= 0 && q.value(1).toInt() <= 255)
                    n.spr.push_back(e);
            }
        }
    }
    // Owners.
    n.hoznVkl = p.prekHozn;
    if (p.prekHozn) {
        const QVariant st = ZnachenieZaprosa(db, QStringLiteral("select DT_IZM_HOZN from UPR_ADM where ID=3"));
        if (st.isValid() && st.toDouble() > s) {
            QSqlQuery q = VypolnitZapros(db,
                                         QStringLiteral("select HOZN.*, MESTA.* from HOZN left join MESTA on "
                                                        "HOZN.ID_M=MESTA.ID_M where HOZN.DAT_IZM>:f0 order by "
                                                        "HOZN.KRATNN"),
                                         {p.datObnovSI});
            while (q.next()) {
                AListHozn h;
                KopirHozn(h, q.record());
                n.hozn.push_back(h);
            }
        }
    }
    if (p.polz.empty())
        return;
    const QString ids = spisokId(p.polz);

    // Changed and new rows of the listed users.
    struct Izm {
        int id;
        double datIzm;
    };
    std::vector<Izm> izm;
    {
        QSqlQuery q = VypolnitZapros(db,
                                     QStringLiteral("select ID_SI, DAT_IZM from SI where DAT_IZM>:f0 and ID_U in (%1) "
                                                    "and (UDAL_DT is null) order by ID_SI")
                                         .arg(ids),
                                     {s});
        while (q.next())
            izm.push_back({q.value(0).toInt(), q.value(1).toDouble()});
    }
    // The rows to read whole, then all of them and their children by a few statements
    // for the set: by the same condition as the query above when most of its rows are
    // wanted (rows read that turn out not to be wanted are dropped), else by id lists. A
    // long id list costs the server several times what a row of the condition does.
    std::vector<std::unique_ptr<AListSI>> novye;
    std::unordered_map<int, AListSI *> zapisi;
    for (const Izm &r : izm) {
        const auto it = p.reg.find(r.id);
        if (it != p.reg.end() && !nuzhnoSlit(r.datIzm, it->second.datIzm, it->second.zagrPol, it->second.izm))
            continue;
        auto zap = std::make_unique<AListSI>();
        NovSI(*zap, false);
        zap->ID_SI = r.id;
        zapisi.emplace(r.id, zap.get());
        novye.push_back(std::move(zap));
    }
    std::unordered_set<int> prochitany;
    if (novye.size() > kPorogUsloviya || (!novye.empty() && izm.size() <= 4 * novye.size()))
        prochitany = ChitatNaborSI(db,
                                   QStringLiteral("SI.DAT_IZM>:f0 and SI.ID_U in (%1) and (SI.UDAL_DT is null)").arg(ids),
                                   {s}, zapisi, true, stop);
    else if (!novye.empty()) {
        std::vector<int> nuzhny;
        for (const auto &zap : novye)
            nuzhny.push_back(zap->ID_SI);
        prochitany = ChitatNaborSIPoId(db, nuzhny, zapisi, true, stop);
    }
    if (ostanov())
        return;
    for (auto &zap : novye) {
        if (!prochitany.count(zap->ID_SI))
            continue;   // deleted meanwhile; the next pass sees the deletion
        const int id = zap->ID_SI;
        const double datIzm = zap->DAT_IZM;
        n.si.push_back({id, datIzm, std::move(zap)});
    }

    // Rows gone: handed to a user outside the list, or deleted.
    QSqlQuery q = VypolnitZapros(db,
                                 QStringLiteral("select ID_SI from SI where (DAT_IZM>=:f0 and ID_U not in (%1)) or "
                                                "(ID_U in (%1) and UDAL_DT>=:f1)")
                                     .arg(ids),
                                 {s, s});
    while (q.next())
        n.udal.push_back(q.value(0).toInt());
}

bool ObnovSpr(NaborIzmenenii &n)
{
    SbrosPometokCombo();
    bool bylo = false;
    for (const AListSpr &e : n.spr) {
        // Kinds without a field are never loaded, so they are not merged either.
        if (!PolePoTipu(e.tip))
            continue;
        AListSpr *z = nullptr;
        for (auto it = SpisSpr.rbegin(); it != SpisSpr.rend(); ++it)
            if ((*it)->ID == e.ID) {
                z = it->get();
                break;
            }
        if (!z) {
            SpisSpr.push_back(std::make_unique<AListSpr>());
            z = SpisSpr.back().get();
        }
        if (e.ID > PoslIDSpr)
            PoslIDSpr = e.ID + 1;
        const QString comp = z->COMP;
        *z = e;
        z->COMP = comp;
        PometSprCombo(e.tip);
        bylo = true;
    }
    if (bylo) {
        std::stable_sort(SpisSpr.begin(), SpisSpr.end(),
                         [](const auto &a, const auto &b) { return SravNazv(*a, *b) < 0; });
        ZapuskZagrCombo();
        Izmeneno();
        obnovitVid();
    }
    return bylo;
}

bool ObnovHozn(NaborIzmenenii &n)
{
    if (!PrekSIHozn || !n.hoznVkl) {
        if (!PrekSIHozn)
            OchistSpisok(SpisHozn);
        return false;
    }
    bool bylo = false;
    for (const AListHozn &h : n.hozn) {
        AListHozn *z = nullptr;
        for (auto it = SpisHozn.rbegin(); it != SpisHozn.rend(); ++it)
            if ((*it)->ID_H == h.ID_H) {
                z = it->get();
                break;
            }
        if (!z) {
            SpisHozn.push_back(std::make_unique<AListHozn>());
            z = SpisHozn.back().get();
        }
        *z = h;
        bylo = true;
    }
    if (bylo) {
        std::stable_sort(SpisHozn.begin(), SpisHozn.end(),
                         [](const auto &a, const auto &b) { return SravImen(*a, *b) < 0; });
        Izmeneno();
    }
    return bylo;
}

bool PrimenitIzmeneniya(NaborIzmenenii &n, int watched)
{
    if (n.pokolenie != PokolenieRegistra || PerezagruzkaIdet || RezhimBD != 2)
        return false;
    // Until the first reload nothing is listed and nothing merges.
    if (SpisPolzSI.empty())
        return false;
    ObnovSpr(n);
    ObnovHozn(n);
    bool rez = false, bylo = false;
    std::vector<const AListSI *> zapomnit;   // their kept copies, through one index
    // Names through a hash of the reference list when many instruments come (it no longer
    // changes during the loop).
    std::optional<IndeksNazvSpr> indeksNazv;
    if (n.si.size() > 64)
        indeksNazv.emplace();
    std::unordered_map<int, AListSI *> poId;
    for (const auto &s : SpisSI)
        poId.emplace(s->ID_SI, s.get());
    for (auto &st : n.si) {
        const auto it = poId.find(st.id);
        if (it != poId.end()) {
            AListSI &z = *it->second;
            if (!nuzhnoSlit(st.datIzm, z.DAT_IZM, z.ZagrPol, z.Izm))
                continue;
            if (st.id == watched)
                rez = true;
            const int poz = z.PozLis;
            KopirZapSI(z, *st.zap, true);
            z.PozLis = poz;
            ZapolnNazvSI(z);
            zapomnit.push_back(&z);
        } else {
            ZapolnNazvSI(*st.zap);
            zapomnit.push_back(st.zap.get());
            poId.emplace(st.id, st.zap.get());
            SpisSI.push_back(std::move(st.zap));
            rez = true;
        }
        bylo = true;
    }
    ZapomnitKopiiSI(zapomnit);
    bool ushli = false;
    if (!n.udal.empty()) {
        const std::unordered_set<int> udal(n.udal.begin(), n.udal.end());
        if (TekZapSI && udal.count(TekZapSI->ID_SI))
            TekZapSI = nullptr;
        const size_t bylo0 = SpisSI.size();
        std::erase_if(SpisSI, [&](const auto &s) { return udal.count(s->ID_SI) != 0; });
        ZabytKopiiSI(udal);
        if (SpisSI.size() != bylo0)
            rez = bylo = ushli = true;
    }
    DatIzmPolz = n.now;
    if (bylo) {
        Izmeneno();
        // Positions moved: no view may keep a copy that points at another instrument.
        if (ushli && uiHooks().obnovitSpiski)
            uiHooks().obnovitSpiski();
        else
            obnovitVid();
    }
    return rez;
}

bool ObnovSI(bool full, int watched, double since)
{
    if (RezhimBD != 2 || RolPolz == 3 || !ZapuskGotov || SpisPolzSI.empty())
        return false;
    NaborIzmenenii n;
    SobratIzmeneniya(Soedinenie1(), ParamTekushie(since), n);
    return PrimenitIzmeneniya(n, watched);
}

TThread_IzmSIvBD::TThread_IzmSIvBD()
    : param_(ParamTekushie(DatIzmPolz))
{
    IzmSIvBDGotov = false;
    start();
}

TThread_IzmSIvBD::~TThread_IzmSIvBD()
{
    requestInterruption();
    wait();
}

void TThread_IzmSIvBD::run()
{
    IzmSIvBDGotov = false;
    auto n = std::make_shared<NaborIzmenenii>();
    try {
        Soedinenie2 soed;
        ProvSvyaz();   // the keep-alive
        if (!param_.polz.empty())
            SobratIzmeneniya(soed.db(), param_, *n, [this] { return isInterruptionRequested(); });
        else
            n->now = DatIzmPolz;
    } catch (const std::exception &e) {
        // Idle again: the next tick tries anew from the same stamp.
        qWarning("change watcher: %s", e.what());
        IzmSIvBDGotov = true;
        return;
    }
    if (isInterruptionRequested()) {
        IzmSIvBDGotov = true;
        return;
    }
    if (param_.polz.empty()) {
        IzmSIvBDGotov = true;
        return;
    }
    QMetaObject::invokeMethod(this, [this, n] { primenit(n); }, Qt::QueuedConnection);
}

void TThread_IzmSIvBD::primenit(std::shared_ptr<NaborIzmenenii> n)
{
    // A save walking the register: apply a little later.
    if (ZamokSliyaniya::zanyat()) {
        QTimer::singleShot(100, this, [this, n] { primenit(n); });
        return;
    }
    try {
        PrimenitIzmeneniya(*n, 0);
    } catch (const std::exception &e) {
        qWarning("change watcher merge: %s", e.what());
    }
    IzmSIvBDGotov = true;
}
