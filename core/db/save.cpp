/*
 * Writes instruments from the in-memory register to the server and keeps SpisSIIsh, the list of
 * last known copies, in step with them. SohrVseBD walks SpisSI, marks deleted rows, skips records
 * equal to their kept copy and passes the others to SohrSIvBD. That routine lets zapisat do the
 * SQL inside one transaction and touches the record only after the commit, through an Itog. The
 * kept copies are shared with the refresh pass, which updates them as it merges, so a later save
 * compares against what was last read or written. NaitiVSprBD stands apart: it finds or creates a
 * reference entry by name.
 */
#include "core/db/save.h"
#include "core/ref_codes.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/db/connection.h"
#include "core/db/refresh.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/lzss_worker.h"
#include "core/settings.h"
#include "core/ui_hooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <unordered_map>
#include <unordered_set>

namespace {

// Texts go in as bound values; an empty one as "" (a null QString would be SQL
// null), cut to what the column holds.
QString tekst(const QString &t, int dlina)
{
    // The comparison in dannye uses the same cut, so an edit beyond the limit does not count as a
    // change: with 1000 for PRIM, a difference at character 1200 is neither stored nor noticed.
    return t.isNull() ? QStringLiteral("") : t.left(dlina);
}

// The copy of a stored file in the working folder; empty when the name is
// unusable or the file cannot be read.
bool prochitatFail(const QString &imya, QByteArray &dannye)
{
    // Just the last path component is kept, whichever slash was used: "a\b\c.pdf" becomes "c.pdf"
    // and is looked for in PutFiles. An empty PutFiles is refused below because QDir would take it
    // as the current directory.
    const QString chist = QFileInfo(QString(imya).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (chist.isEmpty() || chist == QLatin1String(".") || chist == QLatin1String("..") || PutFiles.isEmpty())
        return false;
    QFile f(QDir(PutFiles).filePath(chist));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    dannye = f.readAll();
    return true;
}

// For inserts with a "returning" clause. A missing or non-positive id throws, so inside zapisat it
// ends in the rollback of SohrSIvBD instead of child rows pointing at id 0.
int vernutId(const QString &sql, const QVariantList &p)
{
    const QVariantList r = VypolnitVernut(Soedinenie1(), sql, p);
    if (r.isEmpty() || r[0].toInt() <= 0)
        throw OshibkaBD(("no id returned: " + sql).toStdString());
    return r[0].toInt();
}

void vypolnit(const QString &sql, const QVariantList &p = {})
{
    VypolnitZapros(Soedinenie1(), sql, p);
}

// The order is a contract with znacheniyaSI: the name at position i is bound to placeholder :f<i>.
// A column added, removed or moved here needs the same change there, otherwise values land in the
// wrong columns.
const char *const kStolbcySI[] = {
    "ID_U", "ID_H", "ID_M", "ID_NS", "ID_TS", "ID_KS", "ID_GR", "ID_KTS", "ID_VI", "ID_SP", "ID_MU",
    "ID_FR_OTV", "ID_SS", "ID_M_IZG", "ID_M_POV", "ID_VP", "ID_MP", "ID_FR_POV", "ID_Z", "ID_VK", "ID_PR",
    "ID_M_REM", "ID_R1", "ID_R2", "ID_R3", "PRIM", "ZAV_NOM", "PASPORT", "INV_NOM", "NOMEN_NOM", "N_PROTOKL",
    "N_KLEYMA", "OPIS_REM", "SHTRIH", "DAT_IZG", "DAT_EXPL", "DAT_ZAMEN", "DAT_POV", "DAT_REM", "PERIOD",
    "NACH_STOIM", "STOIM_POV", "STOIM_REM", "ID_FOT", "CVET", "POKAZ", "PROV_TO", "OTPEMAIL", "DAT_IZM"};

// The user, place, photograph and stamp come as arguments because zapisat may replace the record's
// own, while dannye passes the record's own ids and a zero stamp. The colour goes in as a signed
// int, so its top bit gives a negative number; casting back to uint32_t restores it.
QVariantList znacheniyaSI(const AListSI &r, int idU, int idM, int idFot, double stamp)
{
    return {idU, r.ID_H, idM, r.ID_NS, r.ID_TS, r.ID_KS, r.ID_GR, r.ID_KTS, r.ID_VI, r.ID_SP, r.ID_MU,
            r.ID_FR_OTV, r.ID_SS, r.ID_M_IZG, r.ID_M_POV, r.ID_VP, r.ID_MP, r.ID_FR_POV, r.ID_Z, r.ID_VK,
            r.ID_PR, r.ID_M_REM, r.ID_R1, r.ID_R2, r.ID_R3, tekst(r.PRIM, 1000), tekst(r.ZAV_NOM, 100),
            tekst(r.PASPORT, 100), tekst(r.INV_NOM, 100), tekst(r.NOMEN_NOM, 100), tekst(r.N_PROTOKL, 100),
            tekst(r.N_KLEYMA, 100), tekst(r.OPIS_REM, 1000), tekst(r.Strih, 100), r.DAT_IZG, r.DAT_EXPL,
            r.DAT_ZAMEN, r.DAT_POV, r.DAT_REM, r.PERIOD, r.NACH_STOIM, r.STOIM_POV, r.STOIM_REM, idFot,
            int(r.Cvet), r.Pokaz ? 1 : 0, r.PROV_TO ? 1 : 0, r.OTPEMAIL, stamp};
}

// What the transaction gave, written into the record after the commit.
struct Itog {
    int idSI = 0, idU = 0, idM = 0, idFot = 0;
    double stamp = 0, sozd = 0;
    // Ids in the order of the record's Izmer, Metl and SpisFl, one per element; SohrSIvBD copies
    // them back by index.
    std::vector<int> izmer, metl, fl;
};

// Runs inside the caller's transaction and takes the record as const, so a rollback leaves nothing
// to undo in memory. The main row comes first because the child rows need its id.
Itog zapisat(const AListSI &r)
{
    Itog it;
    it.stamp = TekVremya();
    // A record without a user or place takes those of the current user; the values used go back to
    // the record through Itog.
    it.idU = r.ID_U > 0 ? r.ID_U : IDPolz;
    it.idM = r.ID_M > 0 ? r.ID_M : IDMestaPolz;
    bool novyi = r.ID_SI <= 0;
    if (!novyi) {
        // A record whose row is not on the server (yet) gets a server id.
        novyi = !ZnachenieZaprosa(Soedinenie1(), QStringLiteral("select ID_SI from SI where ID_SI=:f0"), {r.ID_SI})
                     .isValid();
        // Must precede the update: the archive procedure is given only the id, so it has to find
        // the row as it was before this save.
        if (!novyi)
            vypolnit(QStringLiteral("execute procedure COPYZAPSARH (:f0, :f1)"), {r.ID_SI, IDPolz});
    }

    // The photograph: a new one goes up with its picture.
    it.idFot = r.ID_FOT;
    // A positive id means the picture is already stored, and the row is reused without reading the
    // file. With no readable file the instrument is saved with photograph id 0.
    if (it.idFot <= 0) {
        it.idFot = 0;
        QByteArray foto;
        if (!r.NameVR_fl.isEmpty() && prochitatFail(r.NameVR_fl, foto))
            it.idFot = vernutId(QStringLiteral("insert into FOTO(NAME, SIZE, NAME_VR, FOTOB) values(:f0,:f1,:f2,:f3) "
                                               "returning ID_FOT"),
                                {tekst(r.NAME_fl, 255), int(foto.size()), tekst(r.NameVR_fl, 255), foto});
    }

    QVariantList zn = znacheniyaSI(r, it.idU, it.idM, it.idFot, it.stamp);
    QStringList kol, mesta, prisv;
    // One pass builds both forms, the column and placeholder lists for an insert and the
    // "column=:fN" pairs for an update, so the numbering agrees in both.
    for (int i = 0; i < int(std::size(kStolbcySI)); ++i) {
        kol << QLatin1String(kStolbcySI[i]);
        mesta << QStringLiteral(":f%1").arg(i);
        prisv << QStringLiteral("%1=:f%2").arg(QLatin1String(kStolbcySI[i])).arg(i);
    }
    if (novyi) {
        // A known creation date survives even when the row has to be inserted again; only a record
        // without one takes the save's stamp.
        it.sozd = r.DAT_SOZD > 0 ? r.DAT_SOZD : it.stamp;
        kol << QStringLiteral("DAT_SOZD");
        // The size is read before the value is appended, which makes it the index of the new
        // placeholder: 49 values occupy :f0 to :f48, so DAT_SOZD becomes :f49.
        mesta << QStringLiteral(":f%1").arg(zn.size());
        zn << it.sozd;
        it.idSI = vernutId(QStringLiteral("insert into SI(%1) values(%2) returning ID_SI")
                               .arg(kol.join(QLatin1Char(',')), mesta.join(QLatin1Char(','))),
                           zn);
    } else {
        it.idSI = r.ID_SI;
        it.sozd = r.DAT_SOZD;
        zn << r.ID_SI;
        // Here the id is already appended, hence size minus one: 50 values give :f49 for the where
        // clause.
        vypolnit(QStringLiteral("update SI set %1 where ID_SI=:f%2").arg(prisv.join(QLatin1Char(','))).arg(zn.size() - 1),
                 zn);
    }
    const QVariant id = it.idSI;

    // Child rows are replaced as a whole instead of being matched one by one, so their ids change
    // with each save and must be taken from the returned values. POZ keeps the list order.
    vypolnit(QStringLiteral("delete from IZMEREN where ID_SI=:f0"), {id});
    for (size_t i = 0; i < r.Izmer.size(); ++i) {
        const AListIzmer &m = r.Izmer[i];
        it.izmer.push_back(vernutId(QStringLiteral("insert into IZMEREN(ID_SI, POZ, ID_NP, N_PREDEL, V_PREDEL, ID_EI, "
                                                   "ID_KT) values(:f0,:f1,:f2,:f3,:f4,:f5,:f6) returning ID_IS"),
                                    {id, int(i), m.ID_NP, m.N_PREDEL, m.V_PREDEL, m.ID_EI, m.ID_KT}));
    }
    vypolnit(QStringLiteral("delete from METAL where ID_SI=:f0"), {id});
    for (const AListMetl &m : r.Metl)
        it.metl.push_back(vernutId(QStringLiteral("insert into METAL(ID_SI, ID_MI, GRAM) values(:f0,:f1,:f2) "
                                                  "returning ID_MT"),
                                   {id, m.ID_MI, m.GRAM}));
    // The old rows go even when PROV_TO is off, so switching it off clears the schedule on the
    // server. When it is on, all kSlotovTO slots are written, unused ones included.
    vypolnit(QStringLiteral("delete from TO_SI where ID_SI=:f0"), {id});
    if (r.PROV_TO)
        for (int i = 0; i < kSlotovTO; ++i)
            vypolnit(QStringLiteral("insert into TO_SI(ID_SI, N_TO, ISP_TO, DAT_TO, PER_TO, OBEM_TO, STOIM_TO) "
                                    "values(:f0,:f1,:f2,:f3,:f4,:f5,:f6)"),
                     {id, i, r.ISP_TO[size_t(i)] ? 1 : 0, r.DAT_TO[size_t(i)], r.PER_TO[size_t(i)],
                      r.OBEM_TO[size_t(i)], r.STOIM_TO[size_t(i)]});

    // Documents: new ones go up with their file, the others keep their row
    // and take the description; the links are written afresh.
    vypolnit(QStringLiteral("delete from FILES where ID_SI=:f0"), {id});
    // A document listed twice is linked once, yet it.fl still receives an id per list element: ids
    // 5, 5, 8 give fl = 5, 5, 8 and links for 5 and 8.
    std::vector<int> svyazany;
    for (const AListSpisFl &f : r.SpisFl) {
        int idFl = f.ID_FL;
        if (idFl > 0) {
            vypolnit(QStringLiteral("update FILE set OPIS=:f0 where ID_FL=:f1"), {tekst(f.OPIS, 1000), idFl});
        } else {
            QByteArray dannye;
            // An unreadable file does not stop the save: the document row is still created, with
            // size 0 and a typed null in FILE.
            const bool est = prochitatFail(f.NameVR, dannye);
            idFl = vernutId(QStringLiteral("insert into FILE(DATAFL, NAME, SIZE, OPIS, NAME_VR, FILE) "
                                           "values(:f0,:f1,:f2,:f3,:f4,:f5) returning ID_FL"),
                            {f.DATAFL > 0 ? QVariant(f.DATAFL) : QVariant(it.stamp), tekst(f.NAME, 255),
                             est ? int(dannye.size()) : 0, tekst(f.OPIS, 1000), tekst(f.NameVR, 255),
                             est ? QVariant(dannye) : QVariant(QMetaType(QMetaType::QByteArray))});
        }
        it.fl.push_back(idFl);
        if (std::find(svyazany.begin(), svyazany.end(), idFl) == svyazany.end()) {
            svyazany.push_back(idFl);
            vypolnit(QStringLiteral("insert into FILES(ID_SI, ID_FL) values(:f0,:f1)"), {id, idFl});
        }
    }
    return it;
}

// The values of one instrument as the save writes them, stamps aside.
QVariantList dannye(const AListSI &r)
{
    // The list sizes go in ahead of the list contents, so values cannot slide from one list into
    // the next and still compare equal. Service slots count only when PROV_TO is on, as in the
    // save.
    QVariantList v = znacheniyaSI(r, r.ID_U, r.ID_M, r.ID_FOT, 0);
    v << tekst(r.NAME_fl, 255) << tekst(r.NameVR_fl, 255) << int(r.Izmer.size()) << int(r.Metl.size())
      << int(r.SpisFl.size());
    for (const AListIzmer &m : r.Izmer)
        v << m.ID_NP << m.N_PREDEL << m.V_PREDEL << m.ID_EI << m.ID_KT;
    for (const AListMetl &m : r.Metl)
        v << m.ID_MI << m.GRAM;
    if (r.PROV_TO)
        for (size_t i = 0; i < size_t(kSlotovTO); ++i)
            v << r.ISP_TO[i] << r.DAT_TO[i] << r.PER_TO[i] << r.OBEM_TO[i] << r.STOIM_TO[i];
    for (const AListSpisFl &f : r.SpisFl)
        v << f.ID_FL << tekst(f.OPIS, 1000) << tekst(f.NAME, 255) << tekst(f.NameVR, 255);
    return v;
}

// The kept copy (SpisSIIsh) of an instrument by id; the index is checked on every
// use, since events that run during a save may replace the list. It is built anew only
// when the list is no longer the one it was built over (an id it lacks is simply absent).
class KopiiIsh {
public:
    // The pointer belongs to SpisSIIsh and lasts only while that list keeps the element. Null
    // means no copy is kept for the id.
    AListSI *najti(int id)
    {
        if (!svezhii())
            postroit();
        // The address and size of the list can stay the same while its contents change, so a hit
        // is also checked against the element itself; a mismatch leads to one rebuild and a second
        // lookup.
        auto it = m_.find(id);
        if (it != m_.end() && (it->second >= SpisSIIsh.size() || !SpisSIIsh[it->second]
                               || SpisSIIsh[it->second]->ID_SI != id)) {
            postroit();
            it = m_.find(id);
        }
        return it == m_.end() ? nullptr : SpisSIIsh[it->second].get();
    }
    // An existing copy is overwritten in place, otherwise one is appended.
    void zapomnit(const AListSI &r)
    {
        if (AListSI *k = najti(r.ID_SI)) {
            KopirZapSI(*k, r, true);
            return;
        }
        SpisSIIsh.push_back(NovayaKopiyaSI(r));
        m_.emplace(r.ID_SI, SpisSIIsh.size() - 1);
        // The append changes the size and perhaps the address of the list; recording them now
        // spares a full rebuild at the next lookup, since the map already has the new element.
        zapomnitVid();
    }

private:
    bool svezhii() const { return postroen_ && SpisSIIsh.data() == data_ && SpisSIIsh.size() == razmer_; }
    void zapomnitVid()
    {
        data_ = SpisSIIsh.data();
        razmer_ = SpisSIIsh.size();
        postroen_ = true;
    }
    void postroit()
    {
        m_.clear();
        // Empty slots are skipped, and if an id occurs twice the first position wins, because
        // emplace does not overwrite.
        for (size_t i = 0; i < SpisSIIsh.size(); ++i)
            if (SpisSIIsh[i])
                m_.emplace(SpisSIIsh[i]->ID_SI, i);
        zapomnitVid();
    }
    std::unordered_map<int, size_t> m_;
    const std::unique_ptr<AListSI> *data_ = nullptr;
    size_t razmer_ = 0;
    bool postroen_ = false;
};

}  // namespace

// ID_SI, DAT_SOZD and the change stamp take no part, so the caller must pair the two records by id
// first.
bool DannyeSIRavny(const AListSI &a, const AListSI &b) { return dannye(a) == dannye(b); }

// The row stays and only gets a deletion stamp, which is what the refresh pass of other users
// looks for. A row already marked keeps its first stamp, so repeating the call changes nothing.
void UdalitSIvBD(int idSI, double stamp)
{
    VypolnitZapros(Soedinenie1(), QStringLiteral("update SI set UDAL_DT=:f0 where ID_SI=:f1 and (UDAL_DT is null)"),
                   {stamp, idSI});
}

void ZapomnitKopiyuSI(const AListSI &r)
{
    ZapomnitKopiiSI(std::vector<const AListSI *>{&r});
}

// One index serves the whole batch, so many records cost one build of the map instead of one each.
void ZapomnitKopiiSI(const std::vector<const AListSI *> &zapisi)
{
    rezerv::OtpustitIstochniki();
    KopiiIsh k;
    for (const AListSI *r : zapisi)
        k.zapomnit(*r);
}

void ZabytKopiiSI(const std::unordered_set<int> &ids)
{
    rezerv::OtpustitIstochniki();
    // Null entries are dropped along with the listed ids.
    std::erase_if(SpisSIIsh, [&](const auto &s) { return !s || ids.count(s->ID_SI) != 0; });
}

// Starts over from the register: whatever SpisSI holds now becomes the state later saves compare
// with.
void ZapomnitKopiiSI()
{
    rezerv::OtpustitIstochniki();
    SpisSIIsh.clear();
    SpisSIIsh.reserve(SpisSI.size());
    for (const auto &s : SpisSI)
        if (s)
            SpisSIIsh.push_back(NovayaKopiyaSI(*s));
}

void SohrSIvBD(AListSI &rec)
{
    // The commit and rollback below must cover this instrument alone; joining an open transaction
    // would end someone else's work too.
    if (VTranzakcii())
        throw OshibkaBD("a transaction is already open");
    NachatTranzakciyu();
    Itog it;
    try {
        it = zapisat(rec);
        PodtverditTranzakciyu();
    } catch (...) {
        OtkatitTranzakciyu();
        throw;
    }
    // Reached only after a successful commit. On failure the record keeps its old ids and its Izm
    // mark, so the next save tries it again.
    rec.ID_SI = it.idSI;
    rec.ID_U = it.idU;
    rec.ID_M = it.idM;
    rec.ID_FOT = it.idFot;
    rec.DAT_IZM = it.stamp;
    rec.DAT_SOZD = it.sozd;
    for (size_t i = 0; i < rec.Izmer.size(); ++i) {
        rec.Izmer[i].ID_IS = it.izmer[i];
        rec.Izmer[i].ID_SI = it.idSI;
        rec.Izmer[i].POZ = int(i);
        rec.Izmer[i].Izm = false;
    }
    for (size_t i = 0; i < rec.Metl.size(); ++i) {
        rec.Metl[i].ID_MT = it.metl[i];
        rec.Metl[i].ID_SI = it.idSI;
        rec.Metl[i].Izm = false;
    }
    for (size_t i = 0; i < rec.SpisFl.size(); ++i) {
        rec.SpisFl[i].ID_FL = it.fl[i];
        rec.SpisFl[i].Izm = false;
    }
    rec.Izm_TO.fill(false);
    rec.Izm = false;
    UstIzmToch(rec, false);
}

// Returns the number of instruments that failed, and 0 when saving does not apply in this mode or
// role. *oshibka receives the first reason and is left alone when nothing failed.
int SohrVseBD(QString *oshibka)
{
    if (RezhimBD != 2 || RolPolz != 4 || !ZapuskGotov)
        return 0;
    int oshibok = 0;
    QString pervaya;
    // Held for the whole walk: the change watcher sees it as busy and postpones its merge by 100
    // ms at a time. Otherwise a merge could add or erase elements of SpisSI while r refers to one.
    ZamokSliyaniya zamok;
    KopiiIsh kopii;
    // Erasing is left until after the loop, so the index and the references into SpisSI stay
    // valid.
    std::unordered_set<const AListSI *> udaleny;
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        AListSI &r = *SpisSI[i];
        try {
            if (r.Udal) {
                // A deletion reaches the others through the stamp; one never saved
                // only leaves this register.
                if (r.ID_SI > 0)
                    UdalitSIvBD(r.ID_SI, TekVremya());
                // Comes after the server call on purpose: if that throws, the record is not listed
                // here and stays in the register, still marked for deletion.
                udaleny.insert(&r);
                continue;
            }
            // A record without a server id is written whatever its Izm says.
            if (r.ID_SI > 0 && !r.Izm)
                continue;
            // Unchanged data (File > Save marks every instrument): no archive row, no stamp.
            const AListSI *k = r.ID_SI > 0 ? kopii.najti(r.ID_SI) : nullptr;
            // With no kept copy there is nothing to compare with, so the record is saved.
            if (k && DannyeSIRavny(r, *k)) {
                r.Izm = false;
                UstIzmToch(r, false);
            } else {
                SohrSIvBD(r);
                kopii.zapomnit(r);
            }
        } catch (const std::exception &e) {
            // The count rises with each failure but only the first text is kept. A failure of one
            // instrument does not stop the others unless the connection is lost.
            if (!oshibok++)
                pervaya = QString::fromUtf8(e.what());
            if (const auto *o = dynamic_cast<const OshibkaBD *>(&e)) {
                pervaya = oshibok == 1 ? o->prichina() : pervaya;
                // The server is gone: the rest waits for the next save.
                if (o->svyaz())
                    break;
            }
        }
        GaugeShag();
    }
    if (!udaleny.empty()) {
        // Cleared before the erase below, which destroys the records and would leave this pointer
        // dangling.
        if (TekZapSI && udaleny.count(TekZapSI))
            TekZapSI = nullptr;
        // The ids are gathered while the records still exist; after the erase the pointers in
        // udaleny may no longer be followed. Records never saved have no id to forget.
        std::unordered_set<int> ids;
        for (const AListSI *r : udaleny)
            if (r->ID_SI > 0)
                ids.insert(r->ID_SI);
        std::erase_if(SpisSI, [&](const auto &s) { return udaleny.count(s.get()) != 0; });
        ZabytKopiiSI(ids);
        if (uiHooks().obnovitSpiski)
            uiHooks().obnovitSpiski();
    }
    if (oshibok && oshibka)
        *oshibka = pervaya;
    return oshibok;
}

// Returns the id of the entry, creating it on the server if needed, or 0 when the kind has no
// field or the name is empty once prepared. The entry is in SpisSpr afterwards.
int NaitiVSprBD(uint8_t kind, const QString &codeText, const QString &name)
{
    const AListDan *d = PolePoTipu(kind);
    if (!d)
        return 0;
    // The same cut name is used for the search and the insert, so a long name finds its own entry
    // the next time.
    const QString n = ImyaSprDlyaPoiska(name).left(299);
    if (n.isEmpty())
        return 0;
    const int kod = KodSprIzTeksta(codeText);
    QSqlDatabase db = Soedinenie1();
    QString sql = QStringLiteral("select ID, NOM, CVET, POKAZ from SPR where TIP=:f0 and NAME=:f1");
    QVariantList p{int(kind), n};
    // When users see only their own entries, another user's entry of the same name is not matched
    // and a separate one is created.
    if (TolkoSvoiSpr && d->SvoiSpr) {
        sql += QStringLiteral(" and ID_COMP=:f2");
        p << IDPolz;
    }
    // With several entries of the same name, the lowest id is taken.
    sql += QStringLiteral(" order by ID");
    AListSpr e;
    e.tip = kind;
    e.NAME = n;
    {
        QSqlQuery q = VypolnitZapros(db, sql, p);
        if (q.next()) {
            e.ID = q.value(0).toInt();
            e.NOM = q.value(1).toInt();
            e.Cvet = uint32_t(q.value(2).toInt());
            e.Pokaz = q.value(3).toInt() != 0;
        }
    }
    if (e.ID > 0) {
        // An entry found by name without a code takes the typed one.
        const bool prisvoit = PraviloKodaSpr(e.NOM, kod) == KodSpr::Prisvoit;
        if (prisvoit) {
            VypolnitZapros(db, QStringLiteral("update SPR set NOM=:f0, DAT_IZM=:f1 where ID=:f2"),
                           {kod, TekVremya(), e.ID});
            e.NOM = kod;
            IzmSprFlag = true;
        }
        // An entry already in memory needs at most its number updated; one known only to the
        // server falls through and is added below like a new one.
        for (const auto &s : SpisSpr)
            if (s->ID == e.ID) {
                if (prisvoit)
                    s->NOM = kod;
                return e.ID;
            }
    } else {
        e.NOM = kod;
        e.Cvet = 0;
        e.Pokaz = true;
        e.ID = vernutId(QStringLiteral("insert into SPR(TIP, NAME, NOM, CVET, POKAZ, ID_COMP, DAT_IZM) "
                                       "values(:f0,:f1,:f2,:f3,:f4,:f5,:f6) returning ID"),
                        {int(kind), n, kod, 0, 1, IDPolz, TekVremya()});
        IzmSprFlag = true;
    }
    SpisSpr.push_back(std::make_unique<AListSpr>(e));
    PometSprCombo(kind);
    return e.ID;
}

// Returns false and leaves stamp unchanged when the row does not exist.
bool DatIzmSIvBD(int idSI, double &stamp)
{
    const QVariant v =
        ZnachenieZaprosa(Soedinenie1(), QStringLiteral("select DAT_IZM from SI where ID_SI=:f0"), {idSI});
    if (!v.isValid())
        return false;
    stamp = v.toDouble();
    return true;
}

bool KonfliktSIvBD(const AListSI &rec)
{
    if (RezhimBD != 2 || rec.ID_SI <= 0)
        return false;
    double st = 0;
    // Stamps are in days, so the margin of 0.00001 is about 0.86 s and absorbs rounding. Against a
    // record stamp of 45000.5, a server stamp of 45000.500005 is no conflict, while 45000.5001,
    // some 8.6 s later, is. A missing row is not a conflict either.
    return DatIzmSIvBD(rec.ID_SI, st) && st > rec.DAT_IZM + 0.00001;
}
