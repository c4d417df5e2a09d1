/*
 * Builds two yearly schedules as report rows, one from DAT_POV and PERIOD, the other from the TO
 * slots, and serves their values to templates. StroitGrafikPov and StroitGrafikTO copy each
 * suitable record into an AListGP through SIvGP, add its further ranges with SostavDopIzm, then
 * use the due dates to fill month cells and counters. PeremGrafikaPov and PeremGrafikaTO total the
 * finished rows, and ZnachGP turns one field of a row into a printable value. Kol_Mes holds a
 * count per month in the first schedule but a slot number in the second, so ZnachGP must be given
 * the matching vidGraf.
 */
#include "mainwin/schedules.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/settings.h"
#include "mainwin/report_datasets.h"

#include <QDate>
#include <cmath>

// Pads to two characters after trimming: "3" becomes "03", "12" and "123" stay as they are, and
// blank text stays empty instead of turning into "00".
QString Dopoln2(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    while (t.size() < 2)
        t.prepend(QLatin1Char('0'));
    return t;
}

// Used both between the further ranges and between merged serial numbers, so one setting switches
// both from a line break to "; ".
QString RazdelitelGP() { return PokVseIzmr1 == 1 ? QStringLiteral("\r") : QStringLiteral("; "); }

namespace {

// Returns the number of the first entry with this kind and exact name; 0 means not found, which
// kodTekst later prints as nothing.
int nomerSpr(int kind, const QString &name)
{
    for (const auto &e : SpisSpr)
        if (e && e->tip == kind && e->NAME == name)
            return e->NOM;
    return 0;
}

// Year and month of a "dd.MM.yyyy" text; 0 when the text has none.
void godMes(const QString &t, int &god, uint8_t &mes)
{
    bool ok = false;
    // In "15.03.2024" the year is the four characters from index 6 and the month the two from
    // index 3.
    god = t.mid(6, 4).toInt(&ok);
    if (!ok)
        god = 0;
    const int m = t.mid(3, 2).toInt(&ok);
    // The range check only protects the narrowing to uint8_t; it does not limit the value to
    // 1..12.
    mes = ok && m >= 0 && m <= 255 ? uint8_t(m) : 0;
}

// Takes the day first and the period second, the reverse of SledDataPovDen, so the two arguments
// are easy to swap by mistake.
int sled(int den, int period) { return SledDataPovDen(period, den); }
QDate data(int den) { return DenVDatu(den); }

// Compares formatted text, not numbers, so a limit counts as absent when it prints the same as the
// "no limit" marker; kNetPredelChislo supplies the marker while NetPredel is empty.
bool predelZadan(double v)
{
    const QString net = NetPredel.isEmpty() ? FloatVStrT(kNetPredelChislo) : NetPredel;
    return FloatVStrT(v) != net;
}

// Walks the due dates from `last` on through the year god; calls mark(d) for each date
// inside it. A due date that does not move forward (a day correction eating the
// period) ends the walk instead of looping for ever.
template <class F> void obhodDat(int last, int period, int god, F &&mark)
{
    // The walk starts one period after `last`, so `last` itself is not marked. With a period of 6,
    // no day correction and `last` on 10.11.2023, the year 2024 gets 10.05.2024 and 10.11.2024,
    // and 10.05.2025 ends the loop.
    int d = sled(last, period);
    while (data(d).year() <= god) {
        if (data(d).year() == god)
            mark(d);
        const int n = sled(d, period);
        if (n <= d)
            break;
        d = n;
    }
}

} // namespace

// Fills a row from a record and resets the calculated fields. SostavDopIzm and the builders append
// to or add onto those fields, so this has to run before them.
void SIvGP(AListGP &row, const AListSI &rec)
{
    row.ID_SI = rec.ID_SI;
    row.PRIM = rec.PRIM;
    row.Izmer.clear();
    for (const AListIzmer &i : rec.Izmer) {
        AListIzmer k = i;
        // The row has its own copy of the ranges, so clearing these two fields leaves the record
        // untouched.
        k.ID_NP = 0;
        k.NAME_NP.clear();
        row.Izmer.push_back(k);
    }
    row.ZAV_NOM = rec.ZAV_NOM;
    row.PASPORT = rec.PASPORT;
    row.INV_NOM = rec.INV_NOM;
    row.NOMEN_NOM = rec.NOMEN_NOM;
    row.DAT_IZG = rec.DAT_IZG;
    row.DAT_EXPL = rec.DAT_EXPL;
    row.DAT_ZAMEN = rec.DAT_ZAMEN;
    row.NACH_STOIM = rec.NACH_STOIM;
    row.DAT_POV = rec.DAT_POV;
    row.PERIOD = rec.PERIOD;
    row.STOIM_POV = rec.STOIM_POV;
    row.N_PROTOKL = rec.N_PROTOKL;
    row.N_KLEYMA = rec.N_KLEYMA;
    row.DAT_REM = rec.DAT_REM;
    row.STOIM_REM = rec.STOIM_REM;
    row.OPIS_REM = rec.OPIS_REM;
    row.Reserv1 = rec.Reserv1;
    row.Reserv2 = rec.Reserv2;
    row.Reserv3 = rec.Reserv3;
    row.Naim_SI = rec.Naim_SI;
    // The record stores only ids for these two, so the names are looked up; the three codes
    // further down go the other way, from name to number.
    row.Kod_SI = NaitiNazvSpr(2, rec.ID_KS);
    row.GosR = NaitiNazvSpr(3, rec.ID_GR);
    row.Tip_SI = rec.Tip_SI;
    row.Kat_SI = rec.Kat_SI;
    row.Vid_SI = rec.Vid_SI;
    row.Sfer_Prim = rec.Sfer_Prim;
    row.Kod_KatSI = nomerSpr(4, rec.Kat_SI);
    row.Kod_VidSI = nomerSpr(5, rec.Vid_SI);
    row.Kod_SfPrm = nomerSpr(6, rec.Sfer_Prim);
    row.Mest_Izg = rec.Mest_Izg;
    row.Ed_Izm = rec.Ed_Izm;
    row.Klass = rec.Klass;
    row.N_predel = rec.N_predel;
    row.V_predel = rec.V_predel;
    row.Kol_Izmr = int16_t(rec.Kol_Izmr);
    godMes(DataVStr(rec.DAT_POV), row.GodPov, row.MesPov);
    // The next due date comes back as text in sl, which godMes then splits into year and month.
    QString sl;
    SledDataPov(rec.PERIOD, sl, rec.DAT_POV);
    godMes(sl, row.GodSlPov, row.MesSlPov);
    row.Mest_ust = rec.Mest_ust;
    row.Otvets = rec.Otvets;
    row.Mest_Pov = rec.Mest_Pov;
    row.KodPov = rec.KodPov;
    row.DatSl_Pov = rec.DatSl_Pov;
    row.FIO_Pov = rec.FIO_Pov;
    row.Zakl_Pov = rec.Zakl_Pov;
    row.Sost_SI = rec.Sost_SI;
    row.Kol_Vse = 0;
    row.Kol_Pov = 0;
    row.ZAV_NOM_V.clear();
    // Zero suits the counting schedule; StroitGrafikTO overwrites it with -1 because there 0 is a
    // valid slot.
    row.Kol_Mes.fill(0);
    row.TO_Mes.fill(QString());
    row.DopIzm.clear();
    row.DopDiap.clear();
    row.DopDiapEdIzm.clear();
    row.DopDiapEdIzmKlas.clear();
    row.DopKlas.clear();
    row.PROV_TO = rec.PROV_TO;
    row.ISP_TO = rec.ISP_TO;
    row.DAT_TO = rec.DAT_TO;
    row.PER_TO = rec.PER_TO;
    row.DatSl_TO = rec.DatSl_TO;
    row.OBEM_TO = rec.OBEM_TO;
    row.STOIM_TO = rec.STOIM_TO;
    row.DAT_PoslTO = rec.DAT_PoslTO;
    row.Nom_PoslTO = rec.Nom_PoslTO;
    row.DAT_BlizTO = rec.DAT_BlizTO;
    row.Nom_BlizTO = rec.Nom_BlizTO;
    row.SumOBEM_TO = 0;
    row.SumSTOIM_TO = 0;
}

// Describes the ranges from the second on in five parallel texts. A range 0 to 10 with unit V and
// class 0.5 adds "0.5V" to DopIzm, "0 - 10" to DopDiap, "0 - 10 V" to DopDiapEdIzm, "0 - 10 V 0.5"
// to DopDiapEdIzmKlas and " 0.5" to DopKlas, each after a separator.
void SostavDopIzm(AListGP &row)
{
    if (!PokVseIzmrB || row.Izmer.size() < 2)
        return;
    const QString sep = RazdelitelGP();
    for (size_t i = 1; i < row.Izmer.size(); ++i) {
        const AListIzmer &z = row.Izmer[i];
        // The separator is added even if the range then contributes nothing to a text, so entry n
        // of all five texts belongs to the same range.
        for (QString *t : {&row.DopIzm, &row.DopDiap, &row.DopDiapEdIzm, &row.DopDiapEdIzmKlas, &row.DopKlas})
            *t += sep;
        // A range with only one limit set is treated as having none, and its limits are not
        // printed.
        const bool oba = predelZadan(z.N_PREDEL) && predelZadan(z.V_PREDEL);
        const QString diap = oba ? ChisloKratko(z.N_PREDEL) + QStringLiteral(" - ") + ChisloKratko(z.V_PREDEL) : QString();
        if (!z.NAME_KT.isEmpty())
            row.DopIzm += z.NAME_KT;
        else if (oba)
            row.DopIzm += diap;
        row.DopIzm += z.NAME_EI;
        if (oba) {
            row.DopDiap += diap;
            row.DopDiapEdIzm += diap;
            row.DopDiapEdIzmKlas += diap;
        }
        if (!z.NAME_EI.isEmpty()) {
            row.DopDiapEdIzm += QLatin1Char(' ') + z.NAME_EI;
            row.DopDiapEdIzmKlas += QLatin1Char(' ') + z.NAME_EI;
        }
        if (!z.NAME_KT.isEmpty()) {
            row.DopDiapEdIzmKlas += QLatin1Char(' ') + z.NAME_KT;
            row.DopKlas += QLatin1Char(' ') + z.NAME_KT;
        }
    }
}

namespace {

// Only the first range takes part in the comparison of rows; differences in further ranges do not
// keep rows apart.
QString klyuchDiap(const AListGP &r)
{
    if (r.Izmer.empty())
        return {};
    return ChisloKratko(r.Izmer[0].N_PREDEL) + ChisloKratko(r.Izmer[0].V_PREDEL);
}

// Compares the year of the next due date, not the date itself, so rows due in March and in October
// of one year can still merge. The caller passes the key of `a` because it stays the same for a
// whole inner loop.
bool pohozhi(const AListGP &a, const AListGP &b, const QString &klyuchA)
{
    return a.Naim_SI == b.Naim_SI && a.Kod_SI == b.Kod_SI && a.Tip_SI == b.Tip_SI && a.Kat_SI == b.Kat_SI
        && a.Vid_SI == b.Vid_SI && a.Sfer_Prim == b.Sfer_Prim && klyuchDiap(b) == klyuchA
        && GodSledPov(a.DAT_POV, a.PERIOD) == GodSledPov(b.DAT_POV, b.PERIOD);
}

} // namespace

// Makes one row per usable record, then optionally drops rows not due and merges similar ones. The
// pointers in recs are dereferenced unchecked and must not be null.
Spisok<AListGP> StroitGrafikPov(const std::vector<const AListSI *> &recs, int god)
{
    Spisok<AListGP> gp;
    for (const AListSI *rec : recs) {
        // Without a usable date or a period of at least 1 there is no due date to calculate, so
        // the record gets no row.
        if (rec->DAT_POV <= 9999 || rec->PERIOD < 1)
            continue;
        auto row = std::make_unique<AListGP>();
        SIvGP(*row, *rec);
        SostavDopIzm(*row);
        // Periods up to 12 can fall due several times in the year and need the walk; a longer one
        // can do so once at most.
        if (rec->PERIOD <= 12) {
            obhodDat(rec->DAT_POV, rec->PERIOD, god, [&](int d) {
                // Set to 1, not incremented: two dates in the same month still mark it once, while
                // Kol_Pov counts both.
                row->Kol_Mes[size_t(data(d).month())] = 1;
                ++row->Kol_Pov;
                ++row->Kol_Vse;
            });
        } else {
            // Only the first due date after DAT_POV is considered here, and Kol_Vse becomes 1
            // whether or not it falls in god.
            const int d = sled(rec->DAT_POV, rec->PERIOD);
            if (GodSledPov(rec->DAT_POV, rec->PERIOD) == god) {
                row->Kol_Pov = 1;
                row->Kol_Mes[size_t(data(d).month())] = 1;
            }
            row->Kol_Vse = 1;
        }
        gp.push_back(std::move(row));
    }
    if (gp.empty())
        return gp;
    // Done before merging, so the serial numbers and counts of dropped rows do not reach a merged
    // row.
    if (UdalNePovGod)
        std::erase_if(gp, [god](const std::unique_ptr<AListGP> &r) {
            return r->Kol_Pov == 0 || GodSledPov(r->DAT_POV, r->PERIOD) > god;
        });
    if (ObedShozSI) {
        const QString sep = RazdelitelGP();
        // Every row starts with its own number, so one that finds no partner still prints it.
        for (auto &r : gp)
            r->ZAV_NOM_V = r->ZAV_NOM;
        for (size_t i = 0; i + 1 < gp.size(); ++i) {
            // The rows are held by unique_ptr, so this reference survives the erasing of later
            // elements.
            AListGP &a = *gp[i];
            const QString ka = klyuchDiap(a);
            size_t j = i + 1;
            while (j < gp.size()) {
                const AListGP &b = *gp[j];
                if (!pohozhi(a, b, ka)) {
                    ++j;
                    continue;
                }
                // Merged months add up: three similar instruments due in May leave 3 in
                // Kol_Mes[5], which KOLM05 prints.
                for (int m = 1; m <= 12; ++m)
                    a.Kol_Mes[size_t(m)] += b.Kol_Mes[size_t(m)];
                a.Kol_Pov += b.Kol_Pov;
                a.Kol_Vse += b.Kol_Vse;
                a.ZAV_NOM_V += sep + b.ZAV_NOM;
                // j is not advanced, because the next row has moved into its place; b is dangling
                // from here on.
                gp.erase(gp.begin() + std::ptrdiff_t(j));
            }
        }
    }
    return gp;
}

// Makes one row per record with PROV_TO and at least one usable slot. kolTO is an output, cleared
// first, that counts the marked dates of each slot over all rows.
Spisok<AListGP> StroitGrafikTO(const std::vector<const AListSI *> &recs, int god, std::array<int, kSlotovTO> &kolTO)
{
    kolTO.fill(0);
    Spisok<AListGP> gp;
    // A slot counts only if it is switched on and has both a usable date and a positive period.
    auto slotGoden = [](const AListSI &r, int k) {
        return r.ISP_TO[size_t(k)] && r.DAT_TO[size_t(k)] > 9999 && r.PER_TO[size_t(k)] > 0;
    };
    for (const AListSI *rec : recs) {
        bool est = false;
        for (int k = 0; k < kSlotovTO; ++k)
            est = est || slotGoden(*rec, k);
        if (!rec->PROV_TO || !est)
            continue;
        auto row = std::make_unique<AListGP>();
        SIvGP(*row, *rec);
        SostavDopIzm(*row);
        // Slot numbers start at 0, so an empty month needs -1; with 0 each unmarked month would
        // print the name of slot 0.
        row->Kol_Mes.fill(-1);
        for (int k = 0; k < kSlotovTO; ++k) {
            if (!slotGoden(*rec, k))
                continue;
            const auto sk = size_t(k);
            auto otmetit = [&](int d) {
                const auto m = size_t(data(d).month());
                // If several slots fall in one month, the cell keeps the last one marked, while
                // TO_Mes collects all their names, each ended by a line break.
                row->Kol_Mes[m] = k;
                row->TO_Mes[m] += NazvTO(k) + QLatin1Char('\r');
                // Rounded after each addition, so that binary fractions do not pile up in the
                // total.
                row->SumOBEM_TO = Okrugl2F(row->SumOBEM_TO + rec->OBEM_TO[sk]);
                row->SumSTOIM_TO = Okrugl2F(row->SumSTOIM_TO + rec->STOIM_TO[sk]);
                ++kolTO[sk];
            };
            const int per = rec->PER_TO[sk];
            if (per <= 12) {
                obhodDat(rec->DAT_TO[sk], per, god, [&](int d) {
                    otmetit(d);
                    ++row->Kol_Pov;
                    ++row->Kol_Vse;
                });
            } else {
                const int d = sled(rec->DAT_TO[sk], per);
                if (GodSledPov(rec->DAT_TO[sk], per) == god) {
                    row->Kol_Pov = 1;
                    otmetit(d);
                }
                row->Kol_Vse = 1;
            }
        }
        gp.push_back(std::move(row));
    }
    // A removed row has Kol_Pov 0 and so never had a date marked, which means kolTO needs no
    // correction afterwards.
    if (UdalNeTOGod)
        std::erase_if(gp, [god](const std::unique_ptr<AListGP> &r) {
            if (r->Kol_Pov != 0)
                return false;
            for (int k = 0; k < kSlotovTO; ++k)
                if (GodSledPov(r->DAT_TO[size_t(k)], r->PER_TO[size_t(k)]) == god)
                    return false;
            return true;
        });
    return gp;
}

namespace {

// Sums the row counters; merging similar rows adds their counters together, so these totals come
// out the same with or without it.
void dobavObshie(PeremennyeOtcheta &v, const Spisok<AListGP> &rows)
{
    int pov = 0, vse = 0;
    for (const auto &r : rows) {
        pov += r->Kol_Pov;
        vse += r->Kol_Vse;
    }
    v.emplace_back(QStringLiteral("ObsKol_Pov"), QString::number(pov));
    v.emplace_back(QStringLiteral("ObsKol_Vse"), QString::number(vse));
    // Taken from the first row alone, so the order of the rows decides the value; without rows the
    // variable still exists but is empty.
    v.emplace_back(QStringLiteral("OsnKod_VidSI"), rows.empty() ? QString() : QString::number(rows[0]->Kod_VidSI));
    v.emplace_back(QStringLiteral("OsnVidSI"), rows.empty() ? QString() : rows[0]->Vid_SI);
}

} // namespace

PeremennyeOtcheta PeremGrafikaPov(const Spisok<AListGP> &rows)
{
    PeremennyeOtcheta v;
    dobavObshie(v, rows);
    return v;
}

// rows and kolTO must come from the same StroitGrafikTO call, or the slot counts will not match
// the totals.
PeremennyeOtcheta PeremGrafikaTO(const Spisok<AListGP> &rows, const std::array<int, kSlotovTO> &kolTO)
{
    PeremennyeOtcheta v;
    dobavObshie(v, rows);
    double obem = 0, stoim = 0;
    for (const auto &r : rows) {
        obem = Okrugl2F(obem + r->SumOBEM_TO);
        stoim = Okrugl2F(stoim + r->SumSTOIM_TO);
    }
    v.emplace_back(QStringLiteral("ObsOBEM_TO"), Okrugl2(obem));
    v.emplace_back(QStringLiteral("ObsSTOIM_TO"), Okrugl2(stoim));
    // The names are numbered from zero, like the slots: Kol_TO0, Kol_TO1 and so on.
    for (int k = 0; k < kSlotovTO; ++k)
        v.emplace_back(QStringLiteral("Kol_TO%1").arg(k), QString::number(kolTO[size_t(k)]));
    return v;
}

namespace {

// A code of 7 prints as "07"; 0, the "not found" result of nomerSpr, prints as empty text.
QString kodTekst(int code) { return code < 1 ? QString() : Dopoln2(FloatVStrT(code)); }

} // namespace

// Tries the fields group by group, by the way each is formatted. The name is upper-cased first, so
// templates may use any case, but a name added to the tables here must be in capitals.
QVariant ZnachGP(const AListGP &r, const QString &field, int vidGraf, int godGraf)
{
    const QString f = field.trimmed().toUpper();
    if (f == QLatin1String("ID_NOMER"))
        return r.ID_SI;
    const std::pair<const char *, const QString *> teksty[] = {
        {"PRIM", &r.PRIM},           {"ZAV_NOM", &r.ZAV_NOM},     {"PASPORT", &r.PASPORT},
        {"INV_NOM", &r.INV_NOM},     {"NOMEN_NOM", &r.NOMEN_NOM}, {"N_PROTOKL", &r.N_PROTOKL},
        {"N_KLEYMA", &r.N_KLEYMA},   {"OPIS_REM", &r.OPIS_REM},   {"NAIM_SI", &r.Naim_SI},
        {"KOD_SI", &r.Kod_SI},       {"TIP_SI", &r.Tip_SI},       {"KAT_SI", &r.Kat_SI},
        {"VID_SI", &r.Vid_SI},       {"SFER_PRIM", &r.Sfer_Prim}, {"MEST_IZG", &r.Mest_Izg},
        {"KLASS", &r.Klass},         {"MEST_UST", &r.Mest_ust},   {"OTVETS", &r.Otvets},
        {"MEST_POV", &r.Mest_Pov},   {"KODPOV", &r.KodPov},       {"FIO_POV", &r.FIO_Pov},
        {"ZAKL_POV", &r.Zakl_Pov},   {"SOST_SI", &r.Sost_SI},     {"RESERV1", &r.Reserv1},
        {"RESERV2", &r.Reserv2},     {"RESERV3", &r.Reserv3},     {"GOSREESTR", &r.GosR},
        {"ZAV_NOM_VSE", &r.ZAV_NOM_V}, {"DOPIZM", &r.DopIzm},     {"DOPDIAP", &r.DopDiap},
        {"DOPDIAPEDIZM", &r.DopDiapEdIzm}, {"DOPDIAPEDIZMKLAS", &r.DopDiapEdIzmKlas}, {"DOPKLAS", &r.DopKlas}};
    for (const auto &[n, p] : teksty)
        if (f == QLatin1String(n))
            return *p;
    const std::pair<const char *, int> daty[] = {{"DAT_IZG", r.DAT_IZG},     {"DAT_EXPL", r.DAT_EXPL},
                                                 {"DAT_ZAMEN", r.DAT_ZAMEN}, {"DAT_POV", r.DAT_POV},
                                                 {"DAT_REM", r.DAT_REM},     {"DATSL_POV", r.DatSl_Pov},
                                                 {"DAT_POSLTO", r.DAT_PoslTO}, {"DAT_BLIZTO", r.DAT_BlizTO}};
    for (const auto &[n, d] : daty)
        if (f == QLatin1String(n))
            return DataVStrPust(d);
    const std::pair<const char *, double> dengi[] = {{"NACH_STOIM", r.NACH_STOIM}, {"STOIM_POV", r.STOIM_POV},
                                                     {"STOIM_REM", r.STOIM_REM},   {"SUMOBEM_TO", r.SumOBEM_TO},
                                                     {"SUMSTOIM_TO", r.SumSTOIM_TO}};
    for (const auto &[n, d] : dengi)
        if (f == QLatin1String(n))
            return Okrugl2(d);
    const std::pair<const char *, int> chisla[] = {{"PERIOD", r.PERIOD},   {"KOL_IZMR", r.Kol_Izmr},
                                                   {"KOL_VSE", r.Kol_Vse}, {"KOL_POV", r.Kol_Pov},
                                                   {"GODPOV", r.GodPov},   {"MESPOV", r.MesPov},
                                                   {"GODSLPOV", r.GodSlPov}, {"MESSLPOV", r.MesSlPov}};
    for (const auto &[n, c] : chisla)
        if (f == QLatin1String(n))
            return QString::number(c);
    if (f == QLatin1String("KOD_KATSI"))
        return kodTekst(r.Kod_KatSI);
    if (f == QLatin1String("KOD_VIDSI"))
        return kodTekst(r.Kod_VidSI);
    if (f == QLatin1String("KOD_SFPRM"))
        return kodTekst(r.Kod_SfPrm);
    if (f == QLatin1String("ED_IZM"))
        return TekstEdIzm(r.Ed_Izm);
    // An instrument without ranges has no limits to print (not "0").
    if (f == QLatin1String("N_PREDEL"))
        return r.Izmer.empty() && r.Kol_Izmr == 0 ? QString() : TekstPredela(r.N_predel);
    if (f == QLatin1String("V_PREDEL"))
        return r.Izmer.empty() && r.Kol_Izmr == 0 ? QString() : TekstPredela(r.V_predel);
    // Whole days from now, with the fraction cut towards zero: 45010 against 45007.6 gives 2, and
    // 45005 gives -2. The result depends on the moment the report runs.
    if (f == QLatin1String("KOLDN_BLIZTO"))
        return QString::number(qint64(std::trunc(double(r.DAT_BlizTO) - TekVremya())));
    for (int m = 1; m <= 12; ++m) {
        const QString mm = Dopoln2(QString::number(m));
        const int k = r.Kol_Mes[size_t(m)];
        // With vidGraf 1 the cell is a slot number and prints the slot's name, so 0 is valid;
        // otherwise it is a count and 0 prints as empty.
        if (f == QLatin1String("KOLM") + mm) {
            if (vidGraf == 1)
                return k >= 0 ? NazvTO(k) : QString();
            return k >= 1 ? QString::number(k) : QString();
        }
        if (f == QLatin1String("TO_M") + mm)
            return vidGraf == 1 ? QVariant(r.TO_Mes[size_t(m)]) : QVariant();
    }
    if (f == QLatin1String("SROKI_POV")) {
        QString s;
        for (int m = 1; m <= 12; ++m)
            if (r.Kol_Mes[size_t(m)] > 0)
                s += Dopoln2(QString::number(m)) + QLatin1Char('.') + QString::number(godGraf) + QLatin1Char('\r');
        // With no month marked, the next due date is shown instead, whatever its year; marked
        // months give lines such as "03.2025" and "09.2025" for godGraf 2025.
        if (s.isEmpty()) {
            const int d = SledDataPovDen(r.PERIOD, r.DAT_POV);
            s = DenVDatu(d).toString(QStringLiteral("MM.yyyy"));
        }
        return s;
    }
    // An unknown name yields an invalid QVariant instead of an error.
    return {};
}

// Lists the field names offered to templates. Mixed case is harmless because ZnachGP upper-cases
// what it receives.
QStringList PolyaGP()
{
    QStringList l;
    for (const char *n :
         {"ID_NOMER", "DAT_IZM", "POZ", "PRIM", "ZAV_NOM", "PASPORT", "INV_NOM", "NOMEN_NOM", "DAT_IZG", "DAT_EXPL",
          "DAT_ZAMEN", "NACH_STOIM", "DAT_POV", "PERIOD", "STOIM_POV", "N_PROTOKL", "N_KLEYMA", "DAT_REM",
          "STOIM_REM", "OPIS_REM", "KOL_VSE", "KOL_POV", "ZAV_NOM_VSE", "SROKI_POV", "Naim_SI", "StrihKod", "Tip_SI",
          "Kod_SI", "GosReestr", "Kat_SI", "Vid_SI", "Sfer_Prim", "Mest_Izg", "Nam_Parm", "N_predel", "V_predel",
          "Ed_Izm", "Klass", "DopIzm", "DopDiap", "DopDiapEdIzm", "DopDiapEdIzmKlas", "DopKlas", "Kol_Izmr",
          "Mest_Ust", "Otvets", "Mest_Pov", "KodPov", "VidPov", "MetodPov", "DatSl_pov", "FIO_Pov", "Zakl_Pov",
          "VidKleym", "Sost_SI", "Mest_Rem", "Prich_Rem", "Reserv1", "Reserv2", "Reserv3", "GodPov", "MesPov",
          "GodSlPov", "MesSlPov", "DAT_PoslTO", "DAT_BlizTO", "KolDn_BlizTO",
          // served although the engine's own list did not declare them
          "SumOBEM_TO", "SumSTOIM_TO", "Kod_KatSI", "Kod_VidSI", "Kod_SfPrm"})
        l << QString::fromLatin1(n);
    // The padding must match the one in ZnachGP, which recognises KOLM05 but not KOLM5.
    for (int m = 1; m <= 12; ++m)
        l << QStringLiteral("KOLM") + Dopoln2(QString::number(m));
    for (int m = 1; m <= 12; ++m)
        l << QStringLiteral("TO_M") + Dopoln2(QString::number(m));
    return l;
}
