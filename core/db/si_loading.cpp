/*
 * Fills the shared register and history lists from the database and puts the previous register
 * back when a reload fails. Rows are read by column name into records, either one instrument at a
 * time or as a set, where the main rows come first and the child rows are then matched to them in
 * memory. A reload sets the current lists and parameters aside, loads the references, walks the
 * user structure or takes the single user, sorts, and then records the kept copies. The history
 * load filters by the register, so it has to run after it. Query failures travel as exceptions up
 * to the reload and history functions, which turn them into a false result and a text.
 */
#include "core/db/si_loading.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/loading.h"
#include "core/db/save.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/ui_hooks.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

// A row read by column name: a record, or the current row of a query whose column
// positions are looked up once for the query (a name lookup per column and row is what
// made reading a large set slow).
class Stroka {
public:
    // One cache belongs to one query: the record layout is taken once, so reusing it for a query
    // with other columns would return wrong positions. The map is keyed by the pointer, not the
    // text. The same name at two addresses merely gets two entries, but the names must outlive the
    // cache, as string literals do.
    struct Kesh {
        QSqlRecord forma;
        std::unordered_map<const char *, int> pozicii;
    };
    // Holds a pointer, not a copy, so the record must outlive the row; a temporary row inside one
    // call expression meets that.
    Stroka(const QSqlRecord &r) : r_(&r) {}   // NOLINT: a record reads as a row
    Stroka(const QSqlQuery &q, Kesh &k) : q_(&q), k_(&k)
    {
        // The layout is copied on the first row; later rows of the same query find it filled and
        // skip the cost of q.record().
        if (k_->forma.isEmpty())
            k_->forma = q.record();
    }
    QVariant value(const char *n) const
    {
        // A missing column gives an invalid QVariant, which the helpers below turn into 0, 0.0 or
        // an empty string. A select that leaves out a column therefore resets the field silently,
        // unless the reader tests est() first.
        const int i = indeks(n);
        if (i < 0)
            return {};
        return q_ ? q_->value(i) : r_->value(i);
    }
    bool est(const char *n) const { return indeks(n) >= 0; }

private:
    int indeks(const char *n) const
    {
        if (!k_)
            return r_->indexOf(QLatin1String(n));
        const auto it = k_->pozicii.find(n);
        if (it != k_->pozicii.end())
            return it->second;
        const int i = k_->forma.indexOf(QLatin1String(n));
        // A missing column is cached too, as -1, so the search for it is not repeated for each
        // row.
        k_->pozicii.emplace(n, i);
        return i;
    }
    const QSqlRecord *r_ = nullptr;
    const QSqlQuery *q_ = nullptr;
    Kesh *k_ = nullptr;
};

// NULL and a missing column both read as 0, so a caller cannot tell them apart from a stored zero.
int ch(const Stroka &r, const char *n) { return r.value(n).toInt(); }
double dv(const Stroka &r, const char *n) { return r.value(n).toDouble(); }
QString tx(const Stroka &r, const char *n)
{
    const QVariant v = r.value(n);
    // Text blobs come back as bytes.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}
// Tells a column the select did not ask for from one that is NULL; chitatStolbcy uses it to leave
// fields alone when their join is not in the query.
bool est(const Stroka &r, const char *n) { return r.est(n); }

// The stored name of a file: NAME_VR when it has 5 or more characters, else NAME.
QString imyaVR(const QString &nameVr, const QString &name)
{
    // For example "a.txt" has 5 characters and is used, while "a.tx" has 4 and gives way to NAME,
    // as does a NULL.
    return nameVr.size() >= 5 ? nameVr : name;
}

void zapolnSpisok1(bool nazv)
{
    if (uiHooks().zapolnSpisok1)
        uiHooks().zapolnSpisok1(nazv);
}

QSqlQuery zapros(QSqlDatabase db, const QString &sql, const QVariantList &p = {})
{
    return VypolnitZapros(db, sql, p);
}

// The reference ids and texts a row carries, shared by both readers.
void ssylki(AListSI &r, const Stroka &s)
{
    r.ID_TS = ch(s, "ID_TS");
    r.ID_R1 = ch(s, "ID_R1");
    r.ID_KS = ch(s, "ID_KS");
    r.ID_GR = ch(s, "ID_GR");
    r.ID_KTS = ch(s, "ID_KTS");
    r.ID_VI = ch(s, "ID_VI");
    r.ID_SP = ch(s, "ID_SP");
    r.ID_MU = ch(s, "ID_MU");
    r.ID_FR_OTV = ch(s, "ID_FR_OTV");
    r.ID_SS = ch(s, "ID_SS");
    r.PRIM = tx(s, "PRIM");
    r.ZAV_NOM = tx(s, "ZAV_NOM");
    r.PASPORT = tx(s, "PASPORT");
    r.INV_NOM = tx(s, "INV_NOM");
    r.NOMEN_NOM = tx(s, "NOMEN_NOM");
    r.ID_M_IZG = ch(s, "ID_M_IZG");
    r.Strih = tx(s, "SHTRIH");
    r.ID_R3 = ch(s, "ID_R3");
    r.NACH_STOIM = dv(s, "NACH_STOIM");
    r.DAT_EXPL = ch(s, "DAT_EXPL");
    r.DAT_IZG = ch(s, "DAT_IZG");
    r.STOIM_POV = dv(s, "STOIM_POV");
    r.ID_M_POV = ch(s, "ID_M_POV");
    r.ID_VP = ch(s, "ID_VP");
    r.ID_MP = ch(s, "ID_MP");
    r.ID_FR_POV = ch(s, "ID_FR_POV");
    r.ID_Z = ch(s, "ID_Z");
    r.N_PROTOKL = tx(s, "N_PROTOKL");
    r.ID_VK = ch(s, "ID_VK");
    r.N_KLEYMA = tx(s, "N_KLEYMA");
    r.ID_R2 = ch(s, "ID_R2");
    r.ID_PR = ch(s, "ID_PR");
    r.DAT_REM = ch(s, "DAT_REM");
    r.ID_M_REM = ch(s, "ID_M_REM");
    r.STOIM_REM = dv(s, "STOIM_REM");
    r.OPIS_REM = tx(s, "OPIS_REM");
}

// One row of each child table, shared by the reader of one instrument and the reader of
// a set.
AListIzmer izmerIzStroki(const Stroka &s)
{
    AListIzmer m;
    m.ID_IS = ch(s, "ID_IS");
    m.ID_SI = ch(s, "ID_SI");
    m.POZ = ch(s, "POZ");
    m.ID_NP = ch(s, "ID_NP");
    m.N_PREDEL = dv(s, "N_PREDEL");
    m.V_PREDEL = dv(s, "V_PREDEL");
    m.ID_EI = ch(s, "ID_EI");
    m.ID_KT = ch(s, "ID_KT");
    return m;
}

AListMetl metallIzStroki(const Stroka &s)
{
    AListMetl m;
    m.ID_MT = ch(s, "ID_MT");
    m.ID_SI = ch(s, "ID_SI");
    m.ID_MI = ch(s, "ID_MI");
    m.GRAM = dv(s, "GRAM");
    return m;
}

AListSpisFl failIzStroki(const Stroka &s)
{
    AListSpisFl f;
    f.ID_FL = ch(s, "ID_FL");
    f.DATAFL = dv(s, "DATAFL");
    f.NAME = tx(s, "NAME");
    f.SIZE = ch(s, "SIZE");
    f.OPIS = tx(s, "OPIS");
    f.NameVR = imyaVR(tx(s, "NAME_VR"), f.NAME);
    return f;
}

void slotTOIzStroki(AListSI &rec, const Stroka &s)
{
    // The range test guards the fixed arrays: a row numbered below 0 or from kSlotovTO up is
    // dropped. A NULL number reads as 0 and so lands in the first slot, and a later row with the
    // same number overwrites an earlier one.
    const int n = ch(s, "N_TO");
    if (n < 0 || n >= kSlotovTO)
        return;
    rec.ISP_TO[size_t(n)] = ch(s, "ISP_TO") != 0;
    rec.DAT_TO[size_t(n)] = ch(s, "DAT_TO");
    rec.PER_TO[size_t(n)] = ch(s, "PER_TO");
    rec.OBEM_TO[size_t(n)] = dv(s, "OBEM_TO");
    rec.STOIM_TO[size_t(n)] = dv(s, "STOIM_TO");
}

// OchistTO clears the flag as well; the row's flag stands.
void ochistitTO(AListSI &rec)
{
    // Callers read the flag from the row before they clear the slots, and ChitatTO tests it right
    // afterwards; without this copy no maintenance row would ever be loaded.
    const bool prov = rec.PROV_TO;
    OchistTO(rec);
    rec.PROV_TO = prov;
}

// The columns come from FILE, the optional side of the join, so a link in FILES without its FILE
// row reads as id 0 with empty texts. The set reader has to add the instrument id itself.
const char kStolbcyFailov[] = "FILE.ID_FL, FILE.DATAFL, FILE.NAME, FILE.SIZE, FILE.OPIS, FILE.NAME_VR";

void chitatIzmer(AListSI &rec, QSqlDatabase db)
{
    rec.Izmer.clear();
    QSqlQuery q = zapros(db, QStringLiteral("select * from IZMEREN where ID_SI=:f0 order by POZ"), {rec.ID_SI});
    Stroka::Kesh kesh;
    while (q.next())
        rec.Izmer.push_back(izmerIzStroki(Stroka(q, kesh)));
    // The counter is 16 bits wide, so it is capped instead of wrapping: 70000 ranges would give
    // 65535 here, where a plain cast would give 4464. The vector itself keeps every row.
    rec.Kol_Izmr = uint16_t(std::min<size_t>(rec.Izmer.size(), 65535));
}

}  // namespace

int KolSIPolz(int user)
{
    return ZnachenieZaprosa(Soedinenie1(),
                            QStringLiteral("select count(ID_SI) as KOLSI from SI where (UDAL_DT is null) and ID_U=:f0"),
                            {user})
        .toInt();
}

namespace {

void chitatStolbcy(AListSI &r, const Stroka &s, bool sDatami)
{
    r.ID_SI = ch(s, "ID_SI");
    // Without sDatami the record keeps the stamps it already had, so the caller can still compare
    // them with the server's.
    if (sDatami) {
        r.DAT_SOZD = dv(s, "DAT_SOZD");
        r.DAT_IZM = dv(s, "DAT_IZM");
    }
    r.ID_U = ch(s, "ID_U");
    r.ID_H = ch(s, "ID_H");
    // Owner name and mail are read as a pair on the strength of KRATNN alone; a select that joins
    // the owner has to supply EMAIL as well, or the mail is emptied.
    if (est(s, "KRATNN")) {
        r.NmHoz = tx(s, "KRATNN");
        r.EmHoz = tx(s, "EMAIL");
    }
    r.ID_M = ch(s, "ID_M");
    r.ID_NS = ch(s, "ID_NS");
    ssylki(r, s);
    r.DAT_ZAMEN = ch(s, "DAT_ZAMEN");
    r.DAT_POV = ch(s, "DAT_POV");
    r.PERIOD = ch(s, "PERIOD");
    r.OTPEMAIL = ch(s, "OTPEMAIL");
    r.ID_FOT = ch(s, "ID_FOT");
    r.PROV_TO = ch(s, "PROV_TO") != 0;
    // Only the lowest bit counts here: 3 reads as shown, 2 as hidden.
    r.Pokaz = (ch(s, "POKAZ") & 1) != 0;
    r.Cvet = uint32_t(ch(s, "CVET"));
    // NAME stands for the whole photograph join. A select without it leaves the three photograph
    // fields as they were, although ID_FOT has just been replaced.
    if (est(s, "NAME")) {
        r.NAME_fl = tx(s, "NAME");
        r.SIZE_fl = ch(s, "SIZE");
        r.NameVR_fl = imyaVR(tx(s, "NAME_VR"), r.NAME_fl);
    }
}

}  // namespace

void ChitatStolbcySI(AListSI &r, const QSqlRecord &s, bool sDatami)
{
    chitatStolbcy(r, Stroka(s), sDatami);
}

void ChitatTO(AListSI &rec, QSqlDatabase db, bool arhiv)
{
    // PROV_TO has to be set from the row before this call. The slots are emptied first, so an
    // instrument with the flag off ends with empty slots and costs no query.
    ochistitTO(rec);
    if (!rec.PROV_TO)
        return;
    // An archived state is found by its own ID_SIA, a live one by ID_SI, so the matching id must
    // already be in the record. Both forms take at most six rows in slot order, the limit the set
    // reader has to reproduce by counting.
    QSqlQuery q = arhiv ? zapros(db, QStringLiteral("select first 6 * from TO_SI_ARH where ID_SIA=:f0 order by N_TO"),
                                 {rec.ID_SIA})
                        : zapros(db, QStringLiteral("select first 6 * from TO_SI where ID_SI=:f0 order by N_TO"),
                                 {rec.ID_SI});
    Stroka::Kesh kesh;
    while (q.next())
        slotTOIzStroki(rec, Stroka(q, kesh));
}

void ChitatDetiSI(AListSI &rec, QSqlDatabase db)
{
    // Replaces the child lists instead of adding to them, so a repeated call does not double the
    // rows. It relies on ID_SI and PROV_TO, so the main row must be read first.
    chitatIzmer(rec, db);
    rec.Metl.clear();
    {
        QSqlQuery q = zapros(db, QStringLiteral("select * from METAL where ID_SI=:f0 order by ID_MT"), {rec.ID_SI});
        Stroka::Kesh kesh;
        while (q.next())
            rec.Metl.push_back(metallIzStroki(Stroka(q, kesh)));
    }
    rec.SpisFl.clear();
    {
        QSqlQuery q = zapros(db,
                             QStringLiteral("select ") + QLatin1String(kStolbcyFailov)
                                 + QStringLiteral(" from FILES left join FILE on FILES.ID_FL=FILE.ID_FL "
                                                  "where FILES.ID_SI=:f0 and FILES.ID_FL>0 order by FILES.ID_FL"),
                             {rec.ID_SI});
        Stroka::Kesh kesh;
        while (q.next())
            rec.SpisFl.push_back(failIzStroki(Stroka(q, kesh)));
    }
    ChitatTO(rec, db, false);
}

namespace {

// Which instruments a set read takes: a condition on SI with its bound values, or a list of
// ids. Children of a list are read by their own ID_SI with no join: the server plans a long
// "in" list joined to SI several times slower than on the child table alone.
struct Nabor {
    // The condition goes into the main select and, in the joined form, into each child select,
    // with further "and" terms added after it. It should therefore name its columns with the SI
    // prefix and keep any "or" inside parentheses.
    QString gde;
    QVariantList pr;
    QString ids;   // when set, gde is "SI.ID_SI in (ids) and ..." and pr is empty

    // The select of a child table's rows of the set, up to its "order by".
    QString deti(const QString &stolbcy, const QString &tablica, const QString &dalshe = {}) const
    {
        // With ids "5,7" and METAL the result is "select METAL.* from METAL where METAL.ID_SI in
        // (5,7)"; without ids it joins SI and ends with gde. The text ends inside the where
        // clause, so callers can append both "and" terms and the order.
        const QString t = QStringLiteral("select %1 from %2 ").arg(stolbcy, tablica);
        // This form does not repeat the rest of gde, so it can return children of instruments the
        // main select left out, such as deleted ones; najti in chitatNabor discards them.
        if (!ids.isEmpty())
            return t + dalshe + QStringLiteral(" where %1.ID_SI in (%2)").arg(tablica, ids);
        return t + QStringLiteral("join SI on %1.ID_SI=SI.ID_SI ").arg(tablica) + dalshe + QStringLiteral(" where ")
               + gde;
    }
};

// The reader of a set (see ChitatNaborSI): stroki is the select of the rows before its
// condition; sDatami reads the two stamps, zagrPol marks the records read whole, vseDeti
// reads metals and documents besides ranges and maintenance slots.
std::unordered_set<int> chitatNabor(QSqlDatabase db, const QString &stroki, const Nabor &nabor,
                                    const std::unordered_map<int, AListSI *> &zapisi, bool sDatami, bool zagrPol,
                                    bool vseDeti, const std::function<bool()> &stop)
{
    const QVariantList &pr = nabor.pr;
    // Ids whose main row arrived in this call. It is also the result, from which a caller learns
    // which of its records had no row.
    std::unordered_set<int> prochitany;
    // Child rows are accepted only for records whose lists were cleared in this call; adding to
    // any other record would double its old children.
    auto najti = [&](int id) -> AListSI * {
        if (!prochitany.count(id))
            return nullptr;
        const auto it = zapisi.find(id);
        return it == zapisi.end() ? nullptr : it->second;
    };
    auto ostanov = [&] { return stop && stop(); };
    {
        QSqlQuery q = zapros(db, stroki + nabor.gde, pr);
        Stroka::Kesh kesh;
        while (q.next()) {
            const Stroka row(q, kesh);
            const auto it = zapisi.find(ch(row, "ID_SI"));
            // Rows nobody asked for are passed over, and so is a second row of the same
            // instrument, which would be possible if a join matched twice; the first one stands.
            if (it == zapisi.end() || !prochitany.insert(it->first).second)
                continue;
            AListSI &rec = *it->second;
            // Every column, DAT_ZAMEN, OTPEMAIL and CVET among them: the row is the truth.
            chitatStolbcy(rec, row, sDatami);
            // Lists are cleared only once the row has arrived, so a record missing from the result
            // keeps its former contents.
            rec.Izmer.clear();
            if (vseDeti) {
                rec.Metl.clear();
                rec.SpisFl.clear();
            }
            // This must follow chitatStolbcy, which sets the flag that is kept here and tested
            // when the slots are read.
            ochistitTO(rec);
            rec.ZagrPol = zagrPol;
        }
    }
    // The stop function is asked between statements, not between rows. After a stop the returned
    // ids include records whose children are not all read, so a caller that passes stop must check
    // it again before using them.
    if (prochitany.empty() || ostanov())
        return prochitany;
    // The children of the same set, grouped in memory; each table in its per-instrument order.
    {
        // Sorting by instrument and then by position lets a plain push_back rebuild each list in
        // the order the reader of one instrument gives.
        QSqlQuery q = zapros(db,
                             nabor.deti(QStringLiteral("IZMEREN.*"), QStringLiteral("IZMEREN"))
                                 + QStringLiteral(" order by IZMEREN.ID_SI, IZMEREN.POZ"),
                             pr);
        Stroka::Kesh kesh;
        while (q.next()) {
            const Stroka row(q, kesh);
            if (AListSI *rec = najti(ch(row, "ID_SI")))
                rec->Izmer.push_back(izmerIzStroki(row));
        }
        // Runs over the instruments and not over the child rows, so one without ranges gets 0
        // instead of its old count. The lookup with at() cannot fail, because each id here was
        // found in zapisi.
        for (int id : prochitany) {
            AListSI &rec = *zapisi.at(id);
            rec.Kol_Izmr = uint16_t(std::min<size_t>(rec.Izmer.size(), 65535));
        }
    }
    if (vseDeti) {
        QSqlQuery q = zapros(db,
                             nabor.deti(QStringLiteral("METAL.*"), QStringLiteral("METAL"))
                                 + QStringLiteral(" order by METAL.ID_SI, METAL.ID_MT"),
                             pr);
        Stroka::Kesh kesh;
        while (q.next()) {
            const Stroka row(q, kesh);
            if (AListSI *rec = najti(ch(row, "ID_SI")))
                rec->Metl.push_back(metallIzStroki(row));
        }
    }
    if (ostanov())
        return prochitany;
    if (vseDeti) {
        // The shared column list has no instrument id, so FILES.ID_SI is added under its own name,
        // and najti below must ask for that name.
        const QString stolbcy = QLatin1String(kStolbcyFailov) + QStringLiteral(", FILES.ID_SI as ID_SI_FL");
        QSqlQuery q = zapros(db,
                             nabor.deti(stolbcy, QStringLiteral("FILES"),
                                        QStringLiteral("left join FILE on FILES.ID_FL=FILE.ID_FL"))
                                 + QStringLiteral(" and FILES.ID_FL>0 order by FILES.ID_SI, FILES.ID_FL"),
                             pr);
        Stroka::Kesh kesh;
        while (q.next()) {
            const Stroka row(q, kesh);
            if (AListSI *rec = najti(ch(row, "ID_SI_FL")))
                rec->SpisFl.push_back(failIzStroki(row));
        }
    }
    {
        // The first six slots of each instrument whose row has the maintenance flag.
        QSqlQuery q = zapros(db,
                             nabor.deti(QStringLiteral("TO_SI.*"), QStringLiteral("TO_SI"))
                                 + QStringLiteral(" order by TO_SI.ID_SI, TO_SI.N_TO"),
                             pr);
        // "first 6" would limit the whole set, so the rows are counted per instrument: ids 7, 7, 9
        // give kol 1, 2, 1. This works only while the rows arrive sorted by ID_SI. Rows with an
        // unusable slot number are counted too, as they are in the single read.
        int posl = 0, kol = 0;
        Stroka::Kesh kesh;
        while (q.next()) {
            const Stroka row(q, kesh);
            const int id = ch(row, "ID_SI");
            kol = id == posl ? kol + 1 : 1;
            posl = id;
            AListSI *rec = najti(id);
            if (rec && rec->PROV_TO && kol <= 6)
                slotTOIzStroki(*rec, row);
        }
    }
    return prochitany;
}

// Ids of an instrument set read per statement of a load.
constexpr size_t kSrezZagruzki = 1000;
// Ids in one "in (...)" list (the server takes at most 1,500).
constexpr size_t kSpisokIdNabora = 1000;

// The instruments of one user in id order, as the readers of one instrument would give
// them, but by a few statements for each slice of ids (never a query per instrument);
// the gauge moves instrument by instrument.
void zagrSIPolzNaborom(int user, const QString &stroki, bool polnostyu)
{
    // The count only sizes the gauge and ends the work early for an empty register; the ids are
    // fetched separately, so the two may differ slightly if the data change in between.
    const int n = KolSIPolz(user);
    if (n <= 0)
        return;
    QSqlDatabase db = Soedinenie1();
    GaugeStart(n);
    std::vector<int> ids;
    {
        // The ascending order is needed below, where the first and last id of a slice serve as the
        // bounds of its range.
        QSqlQuery q = zapros(db,
                             QStringLiteral("select ID_SI from SI where ID_U=:f0 and (UDAL_DT is null) order by ID_SI"),
                             {user});
        while (q.next())
            ids.push_back(q.value(0).toInt());
    }
    // With 2500 ids the slices are 0 to 999, 1000 to 1999 and 2000 to 2499, each read by its own
    // small group of statements.
    for (size_t i = 0; i < ids.size(); i += kSrezZagruzki) {
        const size_t konec = std::min(ids.size(), i + kSrezZagruzki);
        std::vector<std::unique_ptr<AListSI>> srez;
        // The raw pointers stay valid while srez grows, since the records live on the heap and
        // only their owners move.
        std::unordered_map<int, AListSI *> zapisi;
        srez.reserve(konec - i);
        for (size_t j = i; j < konec; ++j) {
            auto r = std::make_unique<AListSI>();
            NovSI(*r, false);
            r->ID_SI = ids[j];
            zapisi.emplace(ids[j], r.get());
            srez.push_back(std::move(r));
        }
        // The range can also match an instrument added after the ids were listed; it has no entry
        // in zapisi and is ignored. With polnostyu false, metals and documents are not read and
        // the records stay marked as incomplete.
        const auto est = chitatNabor(
            db, stroki,
            {QStringLiteral("SI.ID_U=:f0 and SI.ID_SI>=:f1 and SI.ID_SI<=:f2 and (SI.UDAL_DT is null)"),
             {user, ids[i], ids[konec - 1]}, {}},
            zapisi, true, polnostyu, polnostyu, {});
        {
            const IndeksNazvSpr indeksNazv;   // no events run until it goes
            for (auto &r : srez)
                ZapolnNazvSI(*r);
        }
        for (auto &r : srez) {
            if (!est.count(r->ID_SI))
                continue;   // deleted meanwhile
            // The instrument is handed over complete, with its names filled in, before the gauge
            // step, because an event handler may look at the register at that point. From here on
            // r is empty and must not be used.
            SpisSI.push_back(std::move(r));
            GaugeShag();   // may run events
        }
    }
    // An exception skips this line; PerezagrDannye stops the gauge in its own handler.
    GaugeStop();
}

}  // namespace

std::unordered_set<int> ChitatNaborSI(QSqlDatabase db, const QString &gde, const QVariantList &pr,
                                      const std::unordered_map<int, AListSI *> &zapisi, bool full,
                                      const std::function<bool()> &stop)
{
    // One flag drives two things: with full false the record's stamps stay as they were and
    // ZagrPol becomes false, yet all child tables are still read.
    return chitatNabor(db, QLatin1String(kZaprosSIPolny), {gde, pr, {}}, zapisi, full, full, true, stop);
}

std::unordered_set<int> ChitatNaborSIPoId(QSqlDatabase db, const std::vector<int> &ids,
                                          const std::unordered_map<int, AListSI *> &zapisi, bool full,
                                          const std::function<bool()> &stop)
{
    std::unordered_set<int> prochitany;
    for (size_t i = 0; i < ids.size(); i += kSpisokIdNabora) {
        // Asked before each list as well as inside the set reader, so a stop returns the ids
        // gathered so far. An empty id list sends no query at all.
        if (stop && stop())
            break;
        QStringList chast;
        for (size_t j = i; j < std::min(ids.size(), i + kSpisokIdNabora); ++j)
            chast << QString::number(ids[j]);
        // The ids are written into the statement as plain integers, so there is nothing to bind;
        // 2300 ids make lists of 1000, 1000 and 300.
        const QString spisok = chast.join(QLatin1Char(','));
        const auto est = chitatNabor(
            db, QLatin1String(kZaprosSIPolny),
            {QStringLiteral("SI.ID_SI in (%1) and (SI.UDAL_DT is null)").arg(spisok), {}, spisok}, zapisi, full, full,
            true, stop);
        prochitany.insert(est.begin(), est.end());
    }
    return prochitany;
}

void ZagrSIpoID(AListSI &rec, uint8_t mode, const QSqlRecord &row, QSqlDatabase db)
{
    // Any other mode leaves the record untouched and reports nothing to the caller.
    if (mode != 2)
        return;
    // The columns come first because the child queries use the ID_SI and PROV_TO they set. The
    // change mark is cleared last, as the record now equals the server's.
    ChitatStolbcySI(rec, row, true);
    ChitatDetiSI(rec, db);
    rec.ZagrPol = true;
    rec.Izm = false;
}

void ZagrSIArh(AListSI &rec, const QSqlRecord &row, QSqlDatabase db)
{
    // The archive row would overwrite the creation stamp and could overwrite the owner's name and
    // mail, so these are put back afterwards. Ranges, metals and documents are not read here and
    // stay as the record had them. ID_SIA must be set by the caller, since the slots are looked up
    // by it.
    const double sozd = rec.DAT_SOZD;
    const QString nm = rec.NmHoz, em = rec.EmHoz;
    ChitatStolbcySI(rec, row, true);
    rec.DAT_SOZD = sozd;
    rec.NmHoz = nm;
    rec.EmHoz = em;
    ChitatTO(rec, db, true);
}

void ChitSIZapros(AListSI &rec, const QSqlRecord &row, QSqlDatabase db)
{
    // Every column group is read: deciding by the shown columns saves little
    // and depends on the layout's tags lining up with the default positions.
    rec.ZagrPol = false;
    // Metals and documents are not read here, which is why ZagrPol was set to false above; whoever
    // needs them must load the record in full.
    ChitatStolbcySI(rec, row, true);
    chitatIzmer(rec, db);
    ChitatTO(rec, db, false);
    ZapolnNazvSI(rec);
}

void ZagrSIPolzF(int user)
{
    if (RezhimBD != 2)
        return;
    // An exception leaves before the lines below, so the start-up mark and the refresh stamp move
    // on only after a complete load. In a structure walk this happens again for each user.
    zagrSIPolzNaborom(user, QLatin1String(kZaprosSIPolny), true);
    ZapuskGotov = true;
    zapolnSpisok1(false);
    DatObnovSI = DatIzmPolz;
}

void ZagrSIPolz(int user)
{
    if (RezhimBD != 2)
        return;
    // The row with its owner's name and mail, its ranges and maintenance slots: the
    // watcher's first pass reads the rest.
    zagrSIPolzNaborom(user,
                      QStringLiteral("select SI.*, HOZN.KRATNN, MESTA.EMAIL from SI left join HOZN on "
                                     "SI.ID_H=HOZN.ID_H left join MESTA on MESTA.ID_M=HOZN.ID_M where "),
                      false);
    zapolnSpisok1(false);
}

int ZagrStrPr(int user)
{
    OchistSpisok(SpisStrPr);
    // The two halves give users and places the same shape: DOLZU is the role for a user and the
    // place's own PRIZNAK for a place, NFIO the name of either. The sort by parent and position
    // sets the order in which the walk later loads siblings.
    QSqlQuery q = zapros(
        Soedinenie1(),
        QStringLiteral("select * from (select STRPR.*, MESTA.PRIZNAK as DOLZU, MESTA.NAZVA as NFIO from STRPR "
                       "left join MESTA on STRPR.ID_MU=MESTA.ID_M where STRPR.PRIZNAK=2 union select STRPR.*, "
                       "USERS.ROL as DOLZU, USERS.FIOKR as NFIO from STRPR left join USERS on "
                       "STRPR.ID_MU=USERS.ID_U where STRPR.PRIZNAK=1) order by R_IDSP, POZ, PRIZNAK"));
    int rod = 0;
    bool naiden = false;
    while (q.next()) {
        const QSqlRecord s = q.record();
        auto d = std::make_unique<TInDat>();
        d->ID = ch(s, "ID_SP");
        // The slots of idNTK are, in order, the parent node, the user or place id, the kind (1
        // user, 2 place) and DOLZU. The walk reads them by these numbers.
        d->idNTK[0] = ch(s, "R_IDSP");
        d->idNTK[1] = ch(s, "ID_MU");
        d->idNTK[2] = ch(s, "PRIZNAK");
        d->idNTK[3] = ch(s, "DOLZU");
        d->NAME = tx(s, "NFIO");
        // If the user stands in several places, the first row in query order decides which parent
        // is returned; 0 means the user is not in the structure.
        if (!naiden && d->idNTK[2] == 1 && d->idNTK[1] == user) {
            naiden = true;
            rod = d->idNTK[0];
        }
        SpisStrPr.push_back(std::move(d));
    }
    return rod;
}

namespace {

// The walk over the structure. Each user is loaded once and each place node
// entered once, so a user standing twice or a loop in the tree loads nothing twice.
void strukt(int parent, bool load, bool fast, std::set<int> &mesta, std::set<int> &polz)
{
    // Entering a node twice ends here, so a loop such as 1 to 3 and back to 1 stops at the second
    // visit to 1 instead of recursing without end.
    if (!mesta.insert(parent).second)
        return;
    std::vector<std::pair<int, int>> deti;   // (kind, index) in list order
    for (size_t i = 0; i < SpisStrPr.size(); ++i)
        if (SpisStrPr[i] && SpisStrPr[i]->idNTK[0] == parent)
            deti.emplace_back(SpisStrPr[i]->idNTK[2], int(i));
    for (const auto &[kind, i] : deti) {
        // A copy is taken because the load below may run events, and the fields are still needed
        // after it.
        const TInDat d = *SpisStrPr[size_t(i)];
        // Only users with role 4, the editors, have instruments to load; users with other roles
        // are passed over.
        if (kind == 1 && d.idNTK[3] == 4) {
            if (!polz.insert(d.idNTK[1]).second)
                continue;
            // With load off the walk only builds the list of users and leaves the register alone.
            if (load) {
                if (fast)
                    ZagrSIPolz(d.idNTK[1]);
                else
                    ZagrSIPolzF(d.idNTK[1]);
            }
            auto p = std::make_unique<AListParol>();
            p->ID_U = d.idNTK[1];
            p->FIO = d.NAME;
            // Rights and place are known here for the current user alone; the other entries keep
            // their default values.
            if (p->ID_U == IDPolz) {
                p->PRAVA = PravaPolz;
                p->ID_M = IDMestaPolz;
            }
            SpisPolzSI.push_back(std::move(p));
        } else if (kind == 2) {
            // The node's own ID is the parent number its children carry, so a place with ID 3
            // leads to the rows whose idNTK[0] is 3.
            strukt(d.ID, load, fast, mesta, polz);
        }
    }
}

}  // namespace

void ZagrSIStrukt(int parent, bool load, bool fast)
{
    // SpisStrPr must be filled beforehand. Users already listed are entered as visited, so a
    // further call neither loads nor lists them again.
    std::set<int> mesta, polz;
    for (const auto &p : SpisPolzSI)
        polz.insert(p->ID_U);
    strukt(parent, load, fast, mesta, polz);
}

void ZagrDannyePolz(int user, bool fast)
{
    if (RezhimBD != 2 || RolPolz == 3)
        return;
    OchistSpisok(SpisPolzSI);
    // Bit 16 of the rights gives an editor the whole structure: rights 20 contain it, rights 15 do
    // not.
    if (RolPolz == 5 || (RolPolz == 4 && (PravaPolz & 16))) {
        OchistSpisSI(SpisSI);
        OchistSpisSI(SpisSI1);
        OchistSpisSI(SpisSI2);
        const int p = ZagrStrPr(user);
        // A user missing from the structure gets 0, and the register then stays empty.
        if (p > 0)
            ZagrSIStrukt(p, true, fast);
        OchistSpisok(SpisStrPr);
    } else {
        // This branch adds to SpisSI without emptying it, so the caller has to clear the register
        // first, as PerezagrDannye does.
        if (fast)
            ZagrSIPolz(user);
        else
            ZagrSIPolzF(user);
        auto p = std::make_unique<AListParol>();
        p->ID_U = user;
        p->PRAVA = PravaPolz;
        p->ID_M = IDMestaPolz;
        p->FIO = FIOUserKr;
        SpisPolzSI.push_back(std::move(p));
    }
    // The stable sort keeps instruments that compare equal in the order they were loaded.
    if (!SpisSI.empty())
        std::stable_sort(SpisSI.begin(), SpisSI.end(),
                         [](const auto &a, const auto &b) { return SravSortSI(*a, *b) < 0; });
}

namespace {

// Everything a reload replaces, kept aside so that a failed load changes nothing.
struct SostoyanieRegistra {
    // Meant for one otlozhit followed by at most one vernut: the lists are moved, not copied, so a
    // second call of either would work on emptied lists. A parameter that a load can change needs
    // a line in both methods, or a failed load would leave its new value behind.
    SpisokSI si, si1, si2;
    Spisok<AListSpr> spr;
    Spisok<AListHozn> hozn;
    Spisok<AListParol> polz;
    double datObnov = 0;
    bool zapusk = false;
    int poslIDSpr = 0;
    uint8_t dniOtkat = 0;
    uint8_t kolDn = 0, ispKolDn = 0, parol = 0, spisA = 0, kartA = 0, grafA = 0, grafTOA = 0;
    uint8_t eSpis = 0, eKart = 0, eGraf = 0, eGrafTO = 0, ntk = 0, dopSpr = 0, kromeN = 0, avto = 0,
            danHozn = 0;
    int maxFile = 0;
    std::vector<uint8_t> uprDan;

    void otlozhit()
    {
        si = std::move(SpisSI);
        si1 = std::move(SpisSI1);
        si2 = std::move(SpisSI2);
        spr = std::move(SpisSpr);
        hozn = std::move(SpisHozn);
        polz = std::move(SpisPolzSI);
        // A moved-from container is valid but its contents are unspecified, so clear() makes sure
        // the load starts from empty lists.
        SpisSI.clear();
        SpisSI1.clear();
        SpisSI2.clear();
        SpisSpr.clear();
        SpisHozn.clear();
        SpisPolzSI.clear();
        datObnov = DatObnovSI;
        zapusk = ZapuskGotov;
        poslIDSpr = PoslIDSpr;
        dniOtkat = DniOtkat;
        kolDn = KolDnNeVostA;
        ispKolDn = IspKolDnNeVostA;
        parol = IspParolA;
        spisA = IspSpisA;
        kartA = IspKartA;
        grafA = IspGrafA;
        grafTOA = IspGrafTOA;
        eSpis = RazExprtSpisA;
        eKart = RazExprtKartA;
        eGraf = RazExprtGrafA;
        eGrafTO = RazExprtGrafTOA;
        ntk = IzmenNTK_SIA;
        dopSpr = ZaprDopSprA;
        kromeN = KromeNA;
        avto = AutoZagrA;
        danHozn = RazDanHoznA;
        maxFile = MaxFileDokA;
        // Rights are kept by position in SpisDan, with 0 holding the place of an empty entry so
        // that the indexes still match on the way back.
        for (const auto &d : SpisDan)
            uprDan.push_back(d ? d->Upr_Dan : 0);
    }
    void vernut()
    {
        SpisSI = std::move(si);
        SpisSI1 = std::move(si1);
        SpisSI2 = std::move(si2);
        SpisSpr = std::move(spr);
        SpisHozn = std::move(hozn);
        SpisPolzSI = std::move(polz);
        // The structure list is only working data of a load, so one left half used by an exception
        // is dropped rather than restored.
        OchistSpisok(SpisStrPr);
        DatObnovSI = datObnov;
        ZapuskGotov = zapusk;
        PoslIDSpr = poslIDSpr;
        DniOtkat = dniOtkat;
        KolDnNeVostA = kolDn;
        IspKolDnNeVostA = ispKolDn;
        IspParolA = parol;
        IspSpisA = spisA;
        IspKartA = kartA;
        IspGrafA = grafA;
        IspGrafTOA = grafTOA;
        RazExprtSpisA = eSpis;
        RazExprtKartA = eKart;
        RazExprtGrafA = eGraf;
        RazExprtGrafTOA = eGrafTO;
        IzmenNTK_SIA = ntk;
        ZaprDopSprA = dopSpr;
        KromeNA = kromeN;
        AutoZagrA = avto;
        RazDanHoznA = danHozn;
        MaxFileDokA = maxFile;
        // Both bounds are tested in case the list changed its length during the load; entries
        // beyond the saved ones keep their present value.
        for (size_t i = 0; i < SpisDan.size() && i < uprDan.size(); ++i)
            if (SpisDan[i])
                SpisDan[i]->Upr_Dan = uprDan[i];
    }
};

}  // namespace

bool PerezagrDannye(bool /*splash*/, bool markModified, bool fast, QString *oshibka)
{
    if (RezhimBD != 2)
        return false;
    // A change set gathered before this point belongs to the old register.
    ++PokolenieRegistra;
    // Both ways out must reset this flag. The generation is raised once more there, so that a
    // change set gathered during the load is outdated as well.
    PerezagruzkaIdet = true;
    SostoyanieRegistra prezhnee;
    // The old records live on inside prezhnee until the function returns. After a successful load
    // they are destroyed with it, so pointers to them must not be kept beyond this call.
    prezhnee.otlozhit();
    try {
        ZagrSprVse();
        OchistSpisSI(SpisSI);
        ZagrDannyePolz(IDPolz, fast);
    } catch (const std::exception &e) {
        // The old lists go back before the view is refilled below, so the view is built from the
        // restored register.
        prezhnee.vernut();
        ++PokolenieRegistra;
        PerezagruzkaIdet = false;
        // The loader may have thrown between starting and stopping the gauge.
        GaugeStop();
        zapolnSpisok1(false);
        const auto *o = dynamic_cast<const OshibkaBD *>(&e);
        const QString t = o ? o->prichina() : QString::fromUtf8(e.what());
        if (oshibka)
            *oshibka = t;
        return false;
    }
    ++PokolenieRegistra;
    PerezagruzkaIdet = false;
    // The instruments as loaded: the save writes only what differs from them.
    ZapomnitKopiiSI();
    if (markModified && IDPolz != 3)
        Izmeneno();
    return true;
}

bool ZagrIstorBD(uint8_t mode, QString *oshibka)
{
    // With history switched off this counts as success, and SpisIstor is left as it is.
    if (!HranIstr)
        return true;
    if (mode != 2)
        return false;
    // The hook's answer is remembered, and the guard below switches the timer on again only if
    // that answer was true. Being a destructor, it does so on each way out, early returns and
    // exceptions included.
    const bool bylVkl = uiHooks().taimerAvtoSohr ? uiHooks().taimerAvtoSohr(false) : false;
    struct Vernut {
        bool vkl;
        ~Vernut()
        {
            if (vkl && uiHooks().taimerAvtoSohr)
                uiHooks().taimerAvtoSohr(true);
        }
    } vernut{bylVkl};
    try {
        QSqlDatabase db = Soedinenie1();
        const int kol = ZnachenieZaprosa(db, QStringLiteral("select count(ID_SIA) as KOL from SI_ARH where ID_U=:f0"),
                                         {IDPolz})
                            .toInt();
        // Exactly 250000 states are still loaded; from 250001 on the call fails with a text and
        // the present history stays.
        if (kol > 250000) {
            if (oshibka)
                *oshibka = TekstYaz(593);
            return false;
        }
        if (kol > 0)
            GaugeStart(kol);
        // The new history is built aside and replaces SpisIstor only when complete, so a failure
        // halfway leaves the old one in place.
        SpisokSI novye;
        QSqlQuery q = zapros(
            db,
            QStringLiteral("select SI_ARH.*, FOTO.NAME, FOTO.SIZE, FOTO.NAME_VR, HOZN.KRATNN, MESTA.EMAIL, "
                           "COMPI.NAMECOMP from SI_ARH left join FOTO on SI_ARH.ID_FOT=FOTO.ID_FOT left join HOZN "
                           "on SI_ARH.ID_H=HOZN.ID_H left join COMPI on SI_ARH.COMP=COMPI.ID left join MESTA on "
                           "MESTA.ID_M=HOZN.ID_M where ID_U=:f0 order by SI_ARH.DAT_IZM desc"),
            {IDPolz});
        std::set<int> zagruzheny;
        // States of instruments that are not in the register are skipped, so an empty register
        // gives an empty history.
        for (const auto &s : SpisSI)
            zagruzheny.insert(s->ID_SI);
        while (q.next()) {
            const QSqlRecord s = q.record();
            if (zagruzheny.count(ch(s, "ID_SI"))) {
                auto r = std::make_unique<AListSI>();
                NovSI(*r, false);
                // The id is set before the load because the archive slots are looked up by it, and
                // the column reader does not touch it.
                r->ID_SIA = ch(s, "ID_SIA");
                r->COMP = tx(s, "NAMECOMP");
                // The fields come from the archive row, but ranges, metals and documents are read
                // by ID_SI from the live tables and show their present contents. With the
                // maintenance read below, one state costs three to five queries.
                ZagrSIpoID(*r, 2, s, db);
                // An archived state keeps the maintenance plan it had then.
                ChitatTO(*r, db, true);
                ZapolnNazvSI(*r);
                novye.push_back(std::move(r));
            }
            // Skipped rows move the gauge too, because the count it started from includes them.
            GaugeShag();
        }
        // Releases the result set before the lists are exchanged.
        q = QSqlQuery();
        SpisIstor = std::move(novye);
        if (kol > 0)
            GaugeStop();
        return true;
    } catch (const std::exception &e) {
        GaugeStop();
        if (oshibka) {
            const auto *o = dynamic_cast<const OshibkaBD *>(&e);
            *oshibka = o ? o->prichina() : QString::fromUtf8(e.what());
        }
        return false;
    }
}
