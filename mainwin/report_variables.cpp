/*
 * Turns program state into what a report needs before output: named text variables, a template,
 * and the printed history rows of an instrument card. The variable list is composed first, with a
 * common part, then the owner, then the cost sums, and is afterwards pushed into a report as
 * quoted constants. Template loading works in two stages that share the report's storeInForm flag:
 * a file is tried first, and in network mode a stored template may then replace it. The history
 * part reads SpisIstor, loaded on first need, and appends to the global SpisPov and SpisRem. It
 * doesn't empty those lists, so the caller clears them before collecting for another card.
 */
#include "mainwin/report_variables.h"
#include "core/history_file.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/templates_db.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "report/report.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

// The separator is swapped only where the locale's decimal point isn't a dot: with a comma locale
// "12.5" becomes "12,5", while a whole number such as "40" passes unchanged.
QString ChisloKratko(double v)
{
    QString s = FloatVStrT(v);
    const QString dp = QLocale().decimalPoint();
    if (dp != QLatin1String("."))
        s.replace(QLatin1Char('.'), dp);
    return s;
}

namespace {

// Appends without looking for an existing entry, so a name added twice stays in the list twice.
// Names are Latin-1 literals, while values may hold any text.
void dobav(PeremennyeOtcheta &v, const char *name, const QString &value)
{
    v.emplace_back(QString::fromLatin1(name), value);
}

// The part every report gets: user, own enterprise, schedule year, today.
PeremennyeOtcheta obshie()
{
    PeremennyeOtcheta v;
    dobav(v, "FIOUser", FIOUser);
    dobav(v, "FIOUserKr", FIOUserKr);
    dobav(v, "TELUser", TELUser);
    dobav(v, "DOLZNUser", DOLZNUser);
    dobav(v, "POLN_DOLZUser", POLN_DOLZUser);
    // The table holds pointers to the settings rather than copies, and each value is read only in
    // the loop below, so a changed enterprise card shows in the next report.
    const std::pair<const char *, const QString *> mesto[] = {
        {"NAZVAMest", &M_Nazva},       {"DOL_RUKVDMest", &M_DolzRuk}, {"FIO_RUKVDMest", &M_FIORuk},
        {"FIO_RUKVDKRMest", &M_FIORukKr}, {"ADRESSMest", &M_Adres},   {"TELMest", &M_Tel},
        {"FAXMest", &M_Fax},           {"EMAILMest", &M_Email},       {"BANKMest", &M_Bank},
        {"ADRBANKMest", &M_AdrBank},   {"SCHETMest", &M_Scet},        {"KSCHETMest", &M_KScet},
        {"INNMest", &M_INN},           {"KPPMest", &M_KPP},           {"BIKMest", &M_BIK},
        {"MFOMest", &M_MFO},           {"OKVEDMest", &M_OKVED},       {"SVID_REGMest", &M_SvidReg},
        {"PRIMMest", &M_Prim}};
    for (const auto &[n, p] : mesto)
        dobav(v, n, *p);
    // Both names carry the one global GodGraf, so the schedule year has to be set before the
    // variables are composed.
    dobav(v, "GodPoverki", QString::number(GodGraf));
    dobav(v, "GodTO", QString::number(GodGraf));
    // The parts of the date are cut out by position. For "05.03.2024", characters 6 to 9 give year
    // 2024, the first two give day "05", and characters 3 and 4 give month 3; BudGod then becomes
    // 2025.
    const QString t = DataVStr(TekVremya());   // "dd.MM.yyyy"
    const int god = t.mid(6, 4).toInt();
    dobav(v, "TekGod", QString::number(god));
    dobav(v, "BudGod", QString::number(god + 1));
    dobav(v, "TekDen", t.left(2));
    const int mes = t.mid(3, 2).toInt();
    // MesRod is indexed by the month number itself, from 1 to 12. Text that doesn't convert gives
    // 0, and the range check turns that into an empty name instead of a wrong element.
    dobav(v, "TekMes", mes >= 1 && mes <= 12 ? MesRod[size_t(mes)] : QString());
    return v;
}

// The order here must match the src array in vladelec position by position, because names and
// values are joined by index alone. A new field has to be added in the same place in both, and the
// size 23 raised in the arrays and loops.
const char *const kKlient[] = {"Kl_KratNn", "Kl_PolnNn",  "Kl_DolzRuk", "Kl_FIORuk", "Kl_FIORukKr", "Kl_DolzKL",
                               "Kl_FIOKL",  "Kl_FIOKLKr", "Kl_Adres",   "Kl_Tel",    "Kl_Fax",      "Kl_Email",
                               "Kl_Bank",   "Kl_AdrBank", "Kl_Scet",    "Kl_KScet",  "Kl_MFO",      "Kl_INN",
                               "Kl_KPP",    "Kl_BIK",     "Kl_OKVED",   "Kl_SvidReg", "Kl_Prim"};

// Sets all the owner variables even for a null h, in which case they are empty texts. A template
// naming them thus always finds a value, and a report object used before doesn't keep the previous
// owner.
void vladelec(PeremennyeOtcheta &v, const AListHozn *h)
{
    QString z[23];
    if (h) {
        const QString src[23] = {h->KratNn, h->PolnNn, h->DolzRuk, h->FIORuk, h->FIORukKr, h->DolzKL,
                                 h->FIOKL,  h->FIOKLKr, h->Adres,   h->Tel,    h->Fax,      h->Email,
                                 h->Bank,   h->AdrBank, h->Scet,    h->KScet,  h->MFO,      h->INN,
                                 h->KPP,    h->BIK,     h->OKVED,   h->SvidReg, h->Prim};
        for (int i = 0; i < 23; ++i)
            z[i] = src[i];
    }
    for (int i = 0; i < 23; ++i)
        dobav(v, kKlient[i], z[i]);
}

// The sums go out as formatted text, so a template receives them with the regional separator
// already in place.
void summy(PeremennyeOtcheta &v, double rem, double pov, double nach)
{
    dobav(v, "SUM_STOIM_REM", ChisloKratko(rem));
    dobav(v, "SUM_STOIM_POV", ChisloKratko(pov));
    dobav(v, "SUM_NACH_STOIM", ChisloKratko(nach));
}

} // namespace

PeremennyeOtcheta SostavPeremOtcheta(const SpisokSI *list)
{
    PeremennyeOtcheta v = obshie();
    const AListHozn *h = nullptr;
    // The owner is looked up only when the first record names one. An empty list or a blank owner
    // leaves h null, and vladelec then writes empty texts.
    if (list && !list->empty() && (*list)[0] && !(*list)[0]->NmHoz.isEmpty()) {
        const QString &nm = (*list)[0]->NmHoz;
        // The link to the owner is its short name, compared exactly and with regard to case. The
        // first match wins, and a name that isn't found is treated like no owner.
        for (const auto &o : SpisHozn)
            if (o && o->KratNn == nm) {
                h = o.get();
                break;
            }
    }
    vladelec(v, h);
    // A null list and an empty one differ here: null leaves the three sums out altogether, while
    // an empty list sets them from zero.
    if (list) {
        double rem = 0, pov = 0, nach = 0;
        for (const auto &r : *list) {
            rem += r->STOIM_REM;
            pov += r->STOIM_POV;
            nach += r->NACH_STOIM;
        }
        summy(v, rem, pov, nach);
    }
    return v;
}

PeremennyeOtcheta SostavPeremOtcheta(const Spisok<AListGP> &rows)
{
    PeremennyeOtcheta v = obshie();
    // Schedule rows may come from several owners, so the owner variables are blanked rather than
    // skipped.
    vladelec(v, nullptr);
    double rem = 0, pov = 0, nach = 0;
    for (const auto &r : rows) {
        rem += r->STOIM_REM;
        pov += r->STOIM_POV;
        nach += r->NACH_STOIM;
    }
    summy(v, rem, pov, nach);
    return v;
}

void UstPeremennye(report::ReportObject &report, const PeremennyeOtcheta &vars)
{
    // The engine takes quoted constants; apostrophes inside survive the quoting.
    for (const auto &[n, t] : vars)
        report.setVariableExpr(n, report::ReportObject::quoted(t));
}

void UstPeremOtcheta(report::ReportObject &report, const SpisokSI *list)
{
    UstPeremennye(report, SostavPeremOtcheta(list));
}

void UstPeremOtcheta(report::ReportObject &report, const Spisok<AListGP> &rows)
{
    UstPeremennye(report, SostavPeremOtcheta(rows));
}

// ---------------------------------------------------------------- templates

bool ZagrShabl(const QString &name, const QString &path, report::ReportObject &report, bool skip)
{
    (void)name;
    // Counted before any early return, so a skipped or failed template still moves the splash
    // progress on.
    ++ZagrOk;
    if (skip)
        return true;
    // With no file path in network mode the report and its storeInForm flag stay untouched;
    // ZagrShablony looks at the stored template next.
    if (path.isEmpty() && RezhimBD == 2)
        return true;
    // Backslashes become slashes so that the test for a bare file name below needs to look for one
    // separator only.
    QString put = path;
    put.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString obrez = put.trimmed();
    QString full = put;
    // A bare name is taken from the program folder: "spis.fr3" becomes PutProg followed by
    // "spis.fr3". A path holding a slash is used as it is.
    if (!obrez.isEmpty() && !obrez.contains(QLatin1Char('/')))
        full = PutProg + put;
    if (!full.trimmed().isEmpty()) {
        QFile probe(full);
        // The file is really opened, not just checked for existence, so one without read access
        // also falls back to the held template. A folder is refused explicitly.
        if (!probe.open(QIODevice::ReadOnly) || QFileInfo(full).isDir())
            put.clear();
    } else {
        put.clear();
    }
    if (put.isEmpty()) {
        // The flag records that no file was used. ZagrShablony reads it to decide whether the
        // user's own stored template may be loaded.
        report.setStoreInForm(true);
        return true;
    }
    QString oshibka;
    if (!report.loadFromFile(full, &oshibka)) {
        // A damaged or foreign file must not stop the start: keep the template held.
        report.setStoreInForm(true);
        Okno_mbOk(QStringLiteral("Шаблон отчёта не загружен, используется встроенный шаблон:") + QLatin1Char('\r')
                      + kPole15 + full + QLatin1Char('\r') + kPole15 + oshibka,
                  true);
        return false;
    }
    report.setStoreInForm(false);
    return true;
}

bool ImyaKolonkiShablona(const QString &name)
{
    return ImyaKolonkiShablonaBD(name);
}

void SohrShablvBD(const QString &name, const report::ReportObject &report, int userId)
{
    if (RezhimBD != 2)
        return;
    // The column is an identifier and cannot be bound: only the four known names pass.
    SohrShablonPolzBD(Soedinenie1(), name, report.saveToBytes(), userId);
}

// False covers local mode, an unknown column name, a failed read, an empty column and unreadable
// bytes. The caller can't tell them apart, and needn't, since the report goes on with the template
// it had.
bool ZagrShablIzBD(const QString &name, report::ReportObject &report, int userId)
{
    if (RezhimBD != 2 || !ImyaKolonkiShablona(name))
        return false;
    QByteArray b;
    if (!ChitatShablonPolzBD(Soedinenie1(), name, userId, b))
        return false;
    if (b.isEmpty())
        return false;
    if (!report.loadFromBytes(b)) {
        qWarning("template %s of user %d is not readable; the report keeps its template", qPrintable(name), userId);
        return false;
    }
    report.setStoreInForm(false);
    return true;
}

// ---------------------------------------------------------------- card history

int KolPovVStroke()
{
    // More than six would run past the row's slots.
    return std::clamp(int(KolPovStroka), 1, kSlotovPov);
}

// Assigning a fresh row resets the instrument id together with all the slots.
void OchistIstor(TPov &row) { row = TPov{}; }

void KopirIstor(TPov &dest, const TPov &src, int d, int s)
{
    // The instrument id is copied before the range check, so a call with a bad slot number still
    // links the row to its instrument. Slots count from 1, and element 0 is never copied.
    dest.ID_SI = src.ID_SI;
    if (d < 1 || d > kSlotovPov || s < 1 || s > kSlotovPov)
        return;
    const auto i = size_t(d), j = size_t(s);
    dest.Dat[i] = src.Dat[j];
    dest.DatSl_Pov[i] = src.DatSl_Pov[j];
    dest.Zakl[i] = src.Zakl[j];
    dest.Stoim[i] = src.Stoim[j];
    dest.Mesto[i] = src.Mesto[j];
    dest.Vid[i] = src.Vid[j];
    dest.Metod[i] = src.Metod[j];
    dest.Fio[i] = src.Fio[j];
    dest.Nprotokl[i] = src.Nprotokl[j];
    dest.VidKleym[i] = src.VidKleym[j];
    dest.Rezerv1[i] = src.Rezerv1[j];
    dest.Rezerv2[i] = src.Rezerv2[j];
    dest.Rezerv3[i] = src.Rezerv3[j];
}

namespace {

// Doesn't check slot; SobratPov keeps it between 1 and kSlotovPov.
void vSlot(TPov &row, int slot, const AListSI &z)
{
    const auto i = size_t(slot);
    row.Dat[i] = z.DAT_POV;
    // The next date is computed only for a positive period and a day number above 9999. Otherwise
    // the verification date itself is repeated.
    row.DatSl_Pov[i] = (z.PERIOD > 0 && z.DAT_POV > 9999) ? SledDataPovDen(z.PERIOD, z.DAT_POV) : z.DAT_POV;
    row.Zakl[i] = z.Zakl_Pov;
    row.Stoim[i] = z.STOIM_POV;
    row.Mesto[i] = z.Mest_Pov;
    row.Vid[i] = z.VidPov;
    row.Metod[i] = z.MetodPov;
    row.Fio[i] = z.FIO_Pov;
    row.Nprotokl[i] = z.N_PROTOKL;
    row.VidKleym[i] = z.VidKleym;
    row.Rezerv1[i] = z.Reserv1;
    row.Rezerv2[i] = z.Reserv2;
    row.Rezerv3[i] = z.Reserv3;
}

void zagrIstoriyu()
{
    // Loading is tried only while the history is empty. After a failure the error is shown and
    // collecting continues with no history, so the card still prints its current record.
    if (QString t; SpisIstor.empty() && !ZagrIstor(&t))
        OknoOshibki(t);
}

} // namespace

// Works in two passes. The first packs the records into temporary rows using every slot; the
// second deals the dated ones out again at the user's number per line. With a setting of 4, nine
// dated verifications give rows of 4, 4 and 1.
void SobratPov(const AListSI &rec)
{
    if (RezhimBD == 2)
        return;
    zagrIstoriyu();
    std::vector<TPov> vrem;
    int slot = 1;
    int prev = 0;
    auto polozhit = [&](const AListSI &z) {
        if (slot == 1) {
            vrem.emplace_back();
            vrem.back().ID_SI = rec.ID_SI;
        }
        vSlot(vrem.back(), slot, z);
        slot = slot == kSlotovPov ? 1 : slot + 1;
    };
    for (auto it = SpisIstor.rbegin(); it != SpisIstor.rend(); ++it) {
        const AListSI &z = **it;
        // The current record's date is left out because that record is added last, after the loop.
        // Comparing with prev drops neighbouring repeats: 45000, 45000, 45100 give two entries.
        if (z.ID_SI != rec.ID_SI || z.DAT_POV == prev || z.DAT_POV == rec.DAT_POV)
            continue;
        polozhit(z);
        prev = z.DAT_POV;
    }
    polozhit(rec);

    const int naStroku = KolPovVStroke();
    slot = 1;
    for (const TPov &t : vrem)
        for (int s = 1; s <= kSlotovPov; ++s) {
            // Slots left unfilled in the last temporary row, and records dated 999 or lower, are
            // passed over without advancing slot, so printed lines have no gaps.
            if (t.Dat[size_t(s)] <= 999)
                continue;
            // slot starts at 1, so a row exists before back() is first used. With one verification
            // per line it stays at 1 and each entry gets its own row.
            if (slot == 1)
                SpisPov.push_back(std::make_unique<TPov>());
            KopirIstor(*SpisPov.back(), t, slot, s);
            slot = slot < naStroku ? slot + 1 : 1;
        }
}

void SobratRem(const AListSI &rec)
{
    if (RezhimBD == 2)
        return;
    zagrIstoriyu();
    auto dobavRem = [](const AListSI &z) {
        auto r = std::make_unique<TRem>();
        r->ID_SI = z.ID_SI;
        r->Dat_Rem = z.DAT_REM;
        r->Mest_Rem = z.Mest_Rem;
        r->Prich_Rem = z.Prich_Rem;
        r->Opis_Rem = z.OPIS_REM;
        r->Stoim_Rem = z.STOIM_REM;
        SpisRem.push_back(std::move(r));
    };
    int prev = rec.DAT_REM;
    // History is read front to back and a row is made when the repair date changes, so
    // neighbouring records repeating one repair give a single row. Dates of 9999 or less count as
    // no repair.
    for (const auto &z : SpisIstor)
        if (z->ID_SI == rec.ID_SI && z->DAT_REM != prev && z->DAT_REM > 9999) {
            prev = z->DAT_REM;
            dobavRem(*z);
        }
    if (rec.DAT_REM > 9999)
        dobavRem(rec);
}
