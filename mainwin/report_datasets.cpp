/*
 * Feeds the report layer: turns records into field values by name, lists the field names, and
 * selects the rows to print. PodgotSpisok or SpisokMes first rebuilds the shared lists SpisOtchet,
 * SpisPov and SpisRem from a view; SledStrokaPov and SledStrokaRem then walk the collected rows of
 * one instrument, and the Znach functions read single fields from a row. Field names are compared
 * without regard to case, so the mixed-case names of the Polya lists find their upper-case
 * counterparts. Dates in the rows are day numbers and mostly leave here as text.
 */
#include "mainwin/report_datasets.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/language.h"
#include "mainwin/report_variables.h"

#include <QHash>
#include <cmath>

// The value is compared with the "no limit" mark as formatted text, not as a number, so whatever
// prints like the mark becomes "-". Other values are printed in the short form, not in the form
// used for the comparison.
QString TekstPredela(double v)
{
    const QString t = FloatVStrT(v);
    // An empty NetPredel falls back to the constant, formatted by the same function as v so that
    // the two texts can match.
    const QString net = NetPredel.isEmpty() ? FloatVStrT(kNetPredelChislo) : NetPredel;
    return t == net ? QStringLiteral("-") : ChisloKratko(v);
}

QString TekstEdIzm(const QString &s)
{
    QString t = s;
    // Each digit 0 is replaced by the degree sign, so "0C" prints as "°C". The record keeps its
    // own text, since only the copy changes.
    t.replace(QLatin1Char('0'), QChar(0x00B0));
    return t;
}

namespace {

// Both sides of a comparison depend on this: names written in the code must be upper case, or no
// field would ever match them.
QString kl(const QString &field) { return field.trimmed().toUpper(); }

QVariant data(int d) { return DataVStrPust(d); }

QVariant dniDo(int day)
{
    // The fraction is cut towards zero: day 100 seen from 98.25 gives 1, and seen from 100.5 gives
    // 0. Going through qint64 also avoids a "-0".
    return QString::number(qint64(std::trunc(double(day) - TekVremya())));
}

using PoleSI = QVariant (*)(const AListSI &);

// Built once, on the first call, and then only read. The lambdas capture nothing, which is what
// lets them be stored as plain function pointers.
const QHash<QString, PoleSI> &tablicaSI()
{
    static const QHash<QString, PoleSI> t = [] {
        QHash<QString, PoleSI> h;
        h.insert(QStringLiteral("ID_NOMER"), [](const AListSI &r) { return QVariant(r.ID_SI); });
        // Handed over as a date-time value, unlike the DAT fields below, which become text.
        h.insert(QStringLiteral("DAT_IZM"), [](const AListSI &r) { return QVariant(IzDnei(r.DAT_IZM)); });
        h.insert(QStringLiteral("FIOUSERK"), [](const AListSI &r) { return QVariant(r.FIOUserK); });
// The report name and the member are given separately because they can differ: GOSREESTR reads
// GosR, and STRIHKOD reads Strih.
#define TXT(NAME, MEMBER) h.insert(QStringLiteral(NAME), [](const AListSI &r) { return QVariant(r.MEMBER); })
        TXT("NAIM_SI", Naim_SI);
        TXT("TIP_SI", Tip_SI);
        TXT("KOD_SI", Kod_SI);
        TXT("KAT_SI", Kat_SI);
        TXT("VID_SI", Vid_SI);
        TXT("SFER_PRIM", Sfer_Prim);
        TXT("MEST_IZG", Mest_Izg);
        TXT("KLASS", Klass);
        TXT("MEST_UST", Mest_ust);
        TXT("OTVETS", Otvets);
        TXT("MEST_POV", Mest_Pov);
        TXT("KODPOV", KodPov);
        TXT("VIDPOV", VidPov);
        TXT("METODPOV", MetodPov);
        TXT("FIO_POV", FIO_Pov);
        TXT("ZAKL_POV", Zakl_Pov);
        TXT("VIDKLEYM", VidKleym);
        TXT("SOST_SI", Sost_SI);
        TXT("MEST_REM", Mest_Rem);
        TXT("PRICH_REM", Prich_Rem);
        TXT("NAM_PARM", Nam_Parm);
        TXT("PRIM", PRIM);
        TXT("ZAV_NOM", ZAV_NOM);
        TXT("PASPORT", PASPORT);
        TXT("INV_NOM", INV_NOM);
        TXT("NOMEN_NOM", NOMEN_NOM);
        TXT("N_PROTOKL", N_PROTOKL);
        TXT("N_KLEYMA", N_KLEYMA);
        TXT("OPIS_REM", OPIS_REM);
        TXT("RESERV1", Reserv1);
        TXT("RESERV2", Reserv2);
        TXT("RESERV3", Reserv3);
        TXT("GOSREESTR", GosR);
        TXT("STRIHKOD", Strih);
#undef TXT
        h.insert(QStringLiteral("ED_IZM"), [](const AListSI &r) { return QVariant(TekstEdIzm(r.Ed_Izm)); });
        // An instrument without ranges has no limits to print (not "0"), as in the lists.
        h.insert(QStringLiteral("N_PREDEL"), [](const AListSI &r) {
            // Both conditions are needed: a record with Kol_Izmr 2 whose Izmer is empty still
            // prints its limits.
            return QVariant(r.Izmer.empty() && r.Kol_Izmr == 0 ? QString() : TekstPredela(r.N_predel));
        });
        h.insert(QStringLiteral("V_PREDEL"), [](const AListSI &r) {
            return QVariant(r.Izmer.empty() && r.Kol_Izmr == 0 ? QString() : TekstPredela(r.V_predel));
        });
#define DAT(NAME, MEMBER) h.insert(QStringLiteral(NAME), [](const AListSI &r) { return data(r.MEMBER); })
        DAT("DAT_EXPL", DAT_EXPL);
        DAT("DAT_IZG", DAT_IZG);
        DAT("DAT_ZAMEN", DAT_ZAMEN);
        DAT("DAT_POV", DAT_POV);
        DAT("DAT_REM", DAT_REM);
        DAT("DATSL_POV", DatSl_Pov);
        // The six slots are written out by hand, while PolyaSI lists kSlotovTO of them, so a
        // change of that constant must be followed here.
        DAT("DAT_TO0", DAT_TO[0]);
        DAT("DAT_TO1", DAT_TO[1]);
        DAT("DAT_TO2", DAT_TO[2]);
        DAT("DAT_TO3", DAT_TO[3]);
        DAT("DAT_TO4", DAT_TO[4]);
        DAT("DAT_TO5", DAT_TO[5]);
        DAT("DAT_POSLTO", DAT_PoslTO);
        DAT("DAT_BLIZTO", DAT_BlizTO);
#undef DAT
        h.insert(QStringLiteral("PERIOD"), [](const AListSI &r) { return QVariant(QString::number(r.PERIOD)); });
        h.insert(QStringLiteral("KOL_IZMR"), [](const AListSI &r) { return QVariant(QString::number(r.Kol_Izmr)); });
        h.insert(QStringLiteral("NACH_STOIM"), [](const AListSI &r) { return QVariant(Okrugl2(r.NACH_STOIM)); });
        h.insert(QStringLiteral("STOIM_POV"), [](const AListSI &r) { return QVariant(Okrugl2(r.STOIM_POV)); });
        h.insert(QStringLiteral("STOIM_REM"), [](const AListSI &r) { return QVariant(Okrugl2(r.STOIM_REM)); });
        h.insert(QStringLiteral("KOLDN_BLIZTO"), [](const AListSI &r) { return dniDo(r.DAT_BlizTO); });
        return h;
    }();
    return t;
}

} // namespace

// An unknown name gives an invalid QVariant, which differs from the empty text of a known but
// blank field.
QVariant ZnachSI(const AListSI &r, const QString &field)
{
    const auto it = tablicaSI().constFind(kl(field));
    return it == tablicaSI().constEnd() ? QVariant() : (*it)(r);
}

// Limits and units pass through the same helpers as in the instrument table, so both show "-" and
// the degree sign alike.
QVariant ZnachIzmer(const AListIzmer &r, const QString &field)
{
    const QString f = kl(field);
    if (f == QLatin1String("NAME_NP"))
        return r.NAME_NP;
    if (f == QLatin1String("NAME_KT"))
        return r.NAME_KT;
    if (f == QLatin1String("NAME_EI"))
        return TekstEdIzm(r.NAME_EI);
    if (f == QLatin1String("N_PREDEL"))
        return TekstPredela(r.N_PREDEL);
    if (f == QLatin1String("V_PREDEL"))
        return TekstPredela(r.V_PREDEL);
    return {};
}

// The number at the end of the field name selects a slot, counted from 1. Slots are tried in
// order, and the whole name must match, so DAT_POV1 is never taken for DAT_POV12.
QVariant ZnachPov(const TPov &row, const QString &field)
{
    const QString f = kl(field);
    for (int n = 1; n <= kSlotovPov; ++n) {
        // A day below 999 marks an unused slot and ends the search, so slots must be filled
        // without gaps. With slots 1 and 2 filled, ZAKL_POV2 is found on the second pass, and
        // ZAKL_POV3 yields empty text on the third.
        const auto i = size_t(n);
        if (row.Dat[i] < 999)
            return QString();
        const QString c = QString::number(n);
        if (f == QLatin1String("DAT_POV") + c)
            return DataVStrPust(row.Dat[i]);
        if (f == QLatin1String("DATSL_POV") + c)
            return DataVStrPust(row.DatSl_Pov[i]);
        if (f == QLatin1String("ZAKL_POV") + c)
            return row.Zakl[i];
        if (f == QLatin1String("STOIM_POV") + c)
            return Okrugl2(row.Stoim[i]);
        if (f == QLatin1String("MESTO_POV") + c)
            return row.Mesto[i];
        if (f == QLatin1String("VID_POV") + c)
            return row.Vid[i];
        if (f == QLatin1String("METOD_POV") + c)
            return row.Metod[i];
        if (f == QLatin1String("FIO_POV") + c)
            return row.Fio[i];
        if (f == QLatin1String("NPROTOKOL_POV") + c)
            return row.Nprotokl[i];
        if (f == QLatin1String("VIDKLEYM_POV") + c)
            return row.VidKleym[i];
        if (f == QLatin1String("REZERV1_POV") + c)
            return row.Rezerv1[i];
        if (f == QLatin1String("REZERV2_POV") + c)
            return row.Rezerv2[i];
        if (f == QLatin1String("REZERV3_POV") + c)
            return row.Rezerv3[i];
    }
    // Reached only when all slots are filled and none has the field.
    return {};
}

// One row holds one repair, so the names carry no slot number.
QVariant ZnachRem(const TRem &row, const QString &field)
{
    const QString f = kl(field);
    if (f == QLatin1String("DAT_REM"))
        return DataVStrPust(row.Dat_Rem);
    if (f == QLatin1String("MEST_REM"))
        return row.Mest_Rem;
    if (f == QLatin1String("PRICH_REM"))
        return row.Prich_Rem;
    if (f == QLatin1String("OPIS_REM"))
        return row.Opis_Rem;
    if (f == QLatin1String("STOIM_REM"))
        return Okrugl2(row.Stoim_Rem);
    return {};
}

QVariant ZnachLog(const AListLog &row, const QString &field)
{
    const QString f = kl(field);
    if (f == QLatin1String("VREM")) {
        const QDateTime dt = IzDnei(row.Vremya);
        QString t = DataVStr(row.Vremya);
        // A time of exactly midnight is taken as a date alone; otherwise the time follows after a
        // space, as in " 08:05:09".
        if (dt.time() != QTime(0, 0))
            t += QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
        return t;
    }
    if (f == QLatin1String("NAMECOMP"))
        return row.Comp;
    if (f == QLatin1String("FIOKR"))
        return row.Polz;
    if (f == QLatin1String("DEYSTV"))
        return row.Deistvie;
    return {};
}

// Each name here has its entry in tablicaSI, and a new field must be added to both: a name missing
// there would give an invalid value.
QStringList PolyaSI()
{
    QStringList l = {QStringLiteral("ID_NOMER"), QStringLiteral("DAT_IZM"),   QStringLiteral("FIOUSERK"),
                     QStringLiteral("PRIM"),     QStringLiteral("ZAV_NOM"),   QStringLiteral("PASPORT"),
                     QStringLiteral("INV_NOM"),  QStringLiteral("NOMEN_NOM"), QStringLiteral("DAT_IZG"),
                     QStringLiteral("DAT_EXPL"), QStringLiteral("DAT_ZAMEN"), QStringLiteral("NACH_STOIM"),
                     QStringLiteral("DAT_POV"),  QStringLiteral("PERIOD"),    QStringLiteral("STOIM_POV"),
                     QStringLiteral("N_PROTOKL"), QStringLiteral("N_KLEYMA"), QStringLiteral("DAT_REM"),
                     QStringLiteral("STOIM_REM"), QStringLiteral("OPIS_REM"), QStringLiteral("Naim_SI"),
                     QStringLiteral("StrihKod"), QStringLiteral("Tip_SI"),    QStringLiteral("Kod_SI"),
                     QStringLiteral("GosReestr"), QStringLiteral("Kat_SI"),   QStringLiteral("Vid_SI"),
                     QStringLiteral("Sfer_Prim"), QStringLiteral("Mest_Izg"), QStringLiteral("Nam_Parm"),
                     QStringLiteral("N_predel"), QStringLiteral("V_predel"),  QStringLiteral("Ed_Izm"),
                     QStringLiteral("Klass"),    QStringLiteral("Kol_Izmr"),  QStringLiteral("Mest_Ust"),
                     QStringLiteral("Otvets"),   QStringLiteral("Mest_Pov"),  QStringLiteral("KodPov"),
                     QStringLiteral("VidPov"),   QStringLiteral("MetodPov"),  QStringLiteral("DatSl_pov"),
                     QStringLiteral("FIO_Pov"),  QStringLiteral("Zakl_Pov"),  QStringLiteral("VidKleym"),
                     QStringLiteral("Sost_SI"),  QStringLiteral("Prich_Rem"), QStringLiteral("Mest_Rem"),
                     QStringLiteral("Reserv1"),  QStringLiteral("Reserv2"),   QStringLiteral("Reserv3")};
    // These slots are numbered from 0, unlike the slots of ZnachPov.
    for (int k = 0; k < kSlotovTO; ++k)
        l << QStringLiteral("DAT_TO%1").arg(k);
    l << QStringLiteral("DAT_PoslTO") << QStringLiteral("DAT_BlizTO") << QStringLiteral("KolDn_BlizTO");
    return l;
}

QStringList PolyaIzmer()
{
    return {QStringLiteral("POZ"),      QStringLiteral("NAME_NP"), QStringLiteral("N_PREDEL"),
            QStringLiteral("V_PREDEL"), QStringLiteral("NAME_EI"), QStringLiteral("NAME_KT")};
}

// Gives 12 names per slot, or 13 with withNext, which adds the next date straight after the slot's
// own date. The flag affects only this list: ZnachPov answers for DatSl_Pov either way.
QStringList PolyaPov(bool withNext)
{
    QStringList l;
    for (int n = 1; n <= kSlotovPov; ++n) {
        const QString c = QString::number(n);
        l << QStringLiteral("Dat_Pov") + c;
        if (withNext)
            l << QStringLiteral("DatSl_Pov") + c;
        for (const char *p : {"Zakl_Pov", "Stoim_Pov", "Mesto_Pov", "Vid_Pov", "Metod_Pov", "Fio_Pov",
                              "Nprotokol_Pov", "VidKleym_Pov", "Rezerv1_Pov", "Rezerv2_Pov", "Rezerv3_Pov"})
            l << QString::fromLatin1(p) + c;
    }
    return l;
}

QStringList PolyaRem()
{
    return {QStringLiteral("Dat_Rem"), QStringLiteral("Mest_Rem"), QStringLiteral("Prich_Rem"),
            QStringLiteral("Opis_Rem"), QStringLiteral("Stoim_Rem")};
}

QStringList PolyaLog()
{
    return {QStringLiteral("VREM"), QStringLiteral("NAMECOMP"), QStringLiteral("FIOKR"), QStringLiteral("DEYSTV")};
}

// Returns the list size, not -1, when no further row is found. To visit all rows of an instrument,
// pass the last result plus 1: with its rows at 0, 2 and 5 of 6, the starts 0, 1, 3 and 6 give 0,
// 2, 5 and 6. A negative start counts as 0, and the rows need not be adjacent.
int SledStrokaPov(int id, int from)
{
    const int n = int(SpisPov.size());
    for (int i = std::max(from, 0); i < n; ++i)
        if (SpisPov[size_t(i)]->ID_SI == id)
            return i;
    return n;
}

// Same contract as SledStrokaPov, on the repair rows: a result equal to the size of SpisRem means
// the end.
int SledStrokaRem(int id, int from)
{
    const int n = int(SpisRem.size());
    for (int i = std::max(from, 0); i < n; ++i)
        if (SpisRem[size_t(i)]->ID_SI == id)
            return i;
    return n;
}

// Finds the master record behind a row of a view, or nullptr. The pointer is borrowed from SpisSI
// and is good only while that list keeps the record.
AListSI *MasterOtcheta(const SpisokSI &vid, int row)
{
    if (row < 0 || size_t(row) >= vid.size() || !vid[size_t(row)])
        return nullptr;
    const AListSI &kopiya = *vid[size_t(row)];
    // The master list itself serves as a view as well.
    if (&vid == &SpisSI)
        return vid[size_t(row)].get();
    const int poz = kopiya.PozLis;
    if (poz < 0 || size_t(poz) >= SpisSI.size() || !SpisSI[size_t(poz)])
        return nullptr;
    AListSI *m = SpisSI[size_t(poz)].get();
    // PozLis can be out of date after the master list changes, so the id has to agree: a copy with
    // id 40 and PozLis 3 is accepted only if SpisSI[3] has id 40.
    return m->ID_SI == kopiya.ID_SI ? m : nullptr;
}

// The report works on fresh copies of the masters, not on the view's rows. The view passed in must
// not be SpisOtchet, which is rewritten while the view is being read.
void PodgotSpisok(const SpisokSI &list, bool collectPov, bool collectRem)
{
    OchistSpisSI(SpisOtchet);
    // Emptied even when nothing will be collected, so that rows of an earlier report cannot appear
    // in this one.
    SpisPov.clear();
    SpisRem.clear();
    for (int i = 0; i < int(list.size()); ++i) {
        const AListSI *rec = MasterOtcheta(list, i);
        // The first row without a master ends the list; the rows after it are left out too.
        if (!rec)
            break;
        SpisOtchet.push_back(NovayaKopiyaSI(*rec));
        const AListSI &kopiya = *SpisOtchet.back();
        if (collectPov)
            SobratPov(kopiya);
        if (collectRem)
            SobratRem(kopiya);
    }
}

// Works like PodgotSpisok but keeps only instruments whose next date, computed from DAT_POV and
// PERIOD, falls in the given month. The day of mesyac does not matter.
void SpisokMes(const SpisokSI &list, QDate mesyac, bool collectPov, bool collectRem)
{
    OchistSpisSI(SpisOtchet);
    SpisPov.clear();
    SpisRem.clear();
    for (int i = 0; i < int(list.size()); ++i) {
        const AListSI *rec = MasterOtcheta(list, i);
        if (!rec)
            break;
        QString t;
        SledDataPov(rec->PERIOD, t, rec->DAT_POV);
        // The date is read by position as dd.mm.yyyy: "15.04.2025" gives year 2025 and month 4. An
        // empty text gives 0 for both, so the row is skipped. Unlike a missing master, a wrong
        // month drops just this row.
        if (t.mid(6, 4).toInt() != mesyac.year() || t.mid(3, 2).toInt() != mesyac.month())
            continue;
        SpisOtchet.push_back(NovayaKopiyaSI(*rec));
        if (collectPov)
            SobratPov(*SpisOtchet.back());
        if (collectRem)
            SobratRem(*SpisOtchet.back());
    }
}

void SpisokSlMes(const SpisokSI &list, QDate segodnya, bool collectPov, bool collectRem)
{
    // Counting from the first of the month also carries over the year: any day of December 2024
    // leads to 1 January 2025.
    SpisokMes(list, QDate(segodnya.year(), segodnya.month(), 1).addMonths(1), collectPov, collectRem);
}

// The month number is used directly as the index, so January is element 1. The date must be valid:
// an invalid QDate reports month 0.
QString ZagolovokSpiska(QDate d)
{
    return TekstYaz(424) + Probely(QString::number(d.day())) + MesRod[size_t(d.month())]
         + Probely(QString::number(d.year())) + TekstYaz(425);
}

// Only the month and year are printed, so any day of the month gives the same heading.
QString ZagolovokSpiskaMes(QDate m)
{
    return TekstYaz(426) + QLatin1Char(' ') + MesPredl[size_t(m.month())] + Probely(QString::number(m.year()))
         + TekstYaz(425);
}

// With the suffix "M", "MenDopOtchM_12" loses its prefix and gives 12; a bare "12" gives 12 as
// well. A name with another suffix keeps its prefix, fails as a number and gives 0, so 0 cannot
// serve as a real id.
int IdDopOtcheta(const QString &name, const QString &suffix)
{
    QString n = name;
    const QString obrazec = QStringLiteral("MenDopOtch") + suffix + QLatin1Char('_');
    if (n.contains(obrazec))
        n.remove(obrazec);
    bool ok = false;
    const int id = n.toInt(&ok);
    return ok ? id : 0;
}
