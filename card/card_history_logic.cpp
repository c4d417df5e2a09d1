/*
 * Turns the archived states of one instrument into lines of changed fields, sorts and highlights
 * them, and rolls the instrument back to a state or shows that state whole. PostroitIstorLokal and
 * PostroitIstorSet walk the states and compare neighbours with SravnZaps, whose lines DobavIstr
 * collects in the shared SpisIstrKart. Each line carries the ID_SIA by which rollback and full
 * view find the state again. RezhimBD chooses between the database and the local list SpisIstor. A
 * rollback changes the master record in SpisSI first and then refreshes the copy in the visible
 * list.
 */
#include "card/card_history_logic.h"

#include "core/app_state.h"
#include "core/card_link.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/history_db.h"
#include "core/db/si_loading.h"
#include "core/history_file.h"
#include "core/lzss_worker.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"

#include <QSqlRecord>
#include <algorithm>

// Lines are appended in call order, which is the order shown until a sort. An idSIA of 0 means
// that no archived state stands behind the line.
void DobavIstr(int idSIA, const QString &kto, const QString &nazv, double dtIzm,
               const QString &izmS, const QString &izmNa)
{
    auto s = std::make_unique<AListIstr>();
    s->ID_SIA = idSIA;
    s->DT_Izm = dtIzm;
    s->DAT_IZM = dtIzm;
    s->NameComp = kto;
    s->Name_Izm = nazv;
    s->IzmS = izmS;
    s->IzmNa = izmNa;
    SpisIstrKart.push_back(std::move(s));
}

namespace {

// Each break character becomes its own blank, so a CR LF pair gives two; primSzhat then reduces
// them to one.
QString bezPerevodov(QString s)
{
    s.replace(QChar('\n'), QChar(' '));
    s.replace(QChar('\r'), QChar(' '));
    return s;
}

// The note is compared with its line breaks and runs of blanks collapsed.
QString primSzhat(const QString &t)
{
    QString s = bezPerevodov(t);
    s.replace(QStringLiteral("   "), QStringLiteral(" "));
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

// Both inventory numbers pass through the same DopolnNulyami step, so they are compared and shown
// in one form. The width is handed over as a local copy, which leaves the setting Kol_Inv
// untouched.
QString invNom(const QString &t)
{
    uint8_t w = Kol_Inv;
    QString out;
    DopolnNulyami(t, w, out);
    return out;
}

QString foto(const AListSI &r)
{
    return r.NAME_fl + QStringLiteral(" (") + QString::number(r.SIZE_fl / 1024) +
           QStringLiteral(" Kb)");
}

}  // namespace

// Adds one line for each compared field that differs, star giving the old value and nov the new
// one. The date comes from nov, while both builders pass the ID_SIA of star. A line therefore
// tells when the change was made and points to the state before it, which is what a rollback
// brings back.
void SravnZaps(const AListSI &star, const AListSI &nov, int idSIA, const QString &kto)
{
    const double dt = nov.DAT_IZM;
    auto dob = [&](int tekst, const QString &s, const QString &na) {
        DobavIstr(idSIA, kto, TekstYaz(tekst), dt, s, na);
    };
    // Letter case is ignored: a text that changed only from "abc" to "ABC" gives no line.
    auto tekst = [&](int t, const QString &a, const QString &b) {
        if (a.compare(b, Qt::CaseInsensitive) != 0)
            dob(t, a, b);
    };
    auto data = [&](int t, int a, int b) {
        if (a != b)
            dob(t, DataVStrPust(a), DataVStrPust(b));
    };
    auto dengi = [&](int t, double a, double b) {
        if (a != b)
            dob(t, Okrugl2(a), Okrugl2(b));
    };
    auto chislo = [&](int t, int a, int b) {
        if (a != b)
            dob(t, QString::number(a), QString::number(b));
    };

    // The numbers select captions through TekstYaz. All lines of one call share a date, so the
    // order of these calls is the order in which the fields of one change appear.
    tekst(72, star.Naim_SI, nov.Naim_SI);
    tekst(73, star.Tip_SI, nov.Tip_SI);
    tekst(74, star.Kod_SI, nov.Kod_SI);
    tekst(569, star.GosR, nov.GosR);
    tekst(75, star.Kat_SI, nov.Kat_SI);
    tekst(76, star.Vid_SI, nov.Vid_SI);
    tekst(77, star.Sfer_Prim, nov.Sfer_Prim);
    tekst(78, star.Mest_ust, nov.Mest_ust);
    tekst(79, star.Otvets, nov.Otvets);
    tekst(80, star.Sost_SI, nov.Sost_SI);
    tekst(81, primSzhat(star.PRIM), primSzhat(nov.PRIM));
    tekst(82, star.ZAV_NOM, nov.ZAV_NOM);
    tekst(83, star.PASPORT, nov.PASPORT);
    tekst(84, invNom(star.INV_NOM), invNom(nov.INV_NOM));
    tekst(85, star.NOMEN_NOM, nov.NOMEN_NOM);
    tekst(86, star.Mest_Izg, nov.Mest_Izg);
    tekst(477, star.Strih, nov.Strih);
    data(88, star.DAT_EXPL, nov.DAT_EXPL);
    data(89, star.DAT_IZG, nov.DAT_IZG);
    data(90, star.DAT_ZAMEN, nov.DAT_ZAMEN);
    dengi(87, star.NACH_STOIM, nov.NACH_STOIM);
    // The limits, unit and class are compared only if both states have exactly one range. A change
    // from one range to two gives no line here.
    if (star.Kol_Izmr == 1 && nov.Kol_Izmr == 1) {
        if (star.N_predel != nov.N_predel)
            dob(115, FloatVStrT(star.N_predel), FloatVStrT(nov.N_predel));
        if (star.V_predel != nov.V_predel)
            dob(116, FloatVStrT(star.V_predel), FloatVStrT(nov.V_predel));
        tekst(92, star.Ed_Izm, nov.Ed_Izm);
        tekst(93, star.Klass, nov.Klass);
    }
    data(96, star.DAT_POV, nov.DAT_POV);
    chislo(97, star.PERIOD, nov.PERIOD);
    dengi(100, star.STOIM_POV, nov.STOIM_POV);
    tekst(101, star.Mest_Pov, nov.Mest_Pov);
    tekst(114, star.KodPov, nov.KodPov);
    tekst(102, star.VidPov, nov.VidPov);
    tekst(103, star.MetodPov, nov.MetodPov);
    tekst(104, star.FIO_Pov, nov.FIO_Pov);
    tekst(105, star.Zakl_Pov, nov.Zakl_Pov);
    tekst(106, star.N_PROTOKL, nov.N_PROTOKL);
    tekst(107, star.VidKleym, nov.VidKleym);
    tekst(108, star.N_KLEYMA, nov.N_KLEYMA);
    tekst(109, star.Prich_Rem, nov.Prich_Rem);
    data(110, star.DAT_REM, nov.DAT_REM);
    dengi(112, star.STOIM_REM, nov.STOIM_REM);
    tekst(111, star.Mest_Rem, nov.Mest_Rem);
    tekst(113, bezPerevodov(star.OPIS_REM), bezPerevodov(nov.OPIS_REM));
    tekst(570, star.Reserv1, nov.Reserv1);
    tekst(571, star.Reserv2, nov.Reserv2);
    tekst(590, star.Reserv3, nov.Reserv3);
    chislo(558, star.PROV_TO, nov.PROV_TO);
    // The slots share their captions, so the text of NazvTOSkob is appended to tell them apart.
    for (int n = 0; n < kSlotovTO; ++n) {
        const QString sk = NazvTOSkob(n);
        auto dobTO = [&](int t, const QString &s, const QString &na) {
            DobavIstr(idSIA, kto, TekstYaz(t) + sk, dt, s, na);
        };
        if (star.ISP_TO[n] != nov.ISP_TO[n])
            dobTO(544, QString::number(int(star.ISP_TO[n])), QString::number(int(nov.ISP_TO[n])));
        if (star.DAT_TO[n] != nov.DAT_TO[n])
            dobTO(545, DataVStrPust(star.DAT_TO[n]), DataVStrPust(nov.DAT_TO[n]));
        if (star.PER_TO[n] != nov.PER_TO[n])
            dobTO(546, QString::number(star.PER_TO[n]), QString::number(nov.PER_TO[n]));
        if (star.OBEM_TO[n] != nov.OBEM_TO[n])
            dobTO(549, Okrugl2(star.OBEM_TO[n]), Okrugl2(nov.OBEM_TO[n]));
        if (star.STOIM_TO[n] != nov.STOIM_TO[n])
            dobTO(550, Okrugl2(star.STOIM_TO[n]), Okrugl2(nov.STOIM_TO[n]));
    }
    if (star.ID_FOT != nov.ID_FOT)
        dob(123, foto(star), foto(nov));
    // Only the fact of the change is recorded; both value columns stay empty.
    if (star.ID_U != nov.ID_U)
        dob(255, QString(), QString());
    data(542, star.OTPEMAIL, nov.OTPEMAIL);
}

namespace {

// A date of 9999 or less, zero included, counts as unknown and gives no line. The id is 0, which
// OtkatLokal refuses, because nothing precedes the creation.
void sozdanie(double dt, const QString &kto)
{
    if (dt > 9999)
        DobavIstr(0, kto, TekstYaz(594), dt, QString(), QString());
}

}  // namespace

// Relies on SpisIstor holding the states of an instrument from newest to oldest. With archived
// states A and then B, A is compared with the current record rab, and B with A. The file is read
// only when the list is empty; after a failed read the message is shown and the work goes on with
// what is there. Returns the number of lines, the creation line included.
int PostroitIstorLokal(const AListSI &rab)
{
    OchistSpisok(SpisIstrKart);
    QString prichina, kopiya;
    if (SpisIstor.empty() && !ZagrIstorTiho(&prichina, &kopiya))
        Okno_mbOk(TekstOshibkiChteniyaIstor(prichina, kopiya), true);
    AListSI tek, pred;
    NovSI(tek, false);
    NovSI(pred, false);
    int kol = 0;
    for (const auto &h : SpisIstor) {
        if (!h || h->ID_SI != rab.ID_SI)
            continue;
        // Names are filled in on a copy, so the entry in SpisIstor stays as it was loaded.
        KopirZapSI(tek, *h, true);
        ZapolnNazvSI(tek);
        SravnZaps(tek, kol == 0 ? rab : pred, h->ID_SIA, h->COMP);
        // Must follow the comparison: set earlier, pred would equal tek and no difference would be
        // found.
        KopirZapSI(pred, tek, true);
        ++kol;
    }
    sozdanie(rab.DAT_SOZD, rab.COMP);
    return int(SpisIstrKart.size());
}

namespace {

QString ktoIz(const QSqlRecord &r)
{
    QString kto = r.value(QStringLiteral("NAMECOMP")).toString();
    const QString fio = r.value(QStringLiteral("FIOKR")).toString();
    if (!fio.isEmpty())
        kto += QStringLiteral(" - ") + fio;
    return kto;
}

}  // namespace

// The database counterpart of PostroitIstorLokal, with the same comparison of neighbours and the
// same need for newest-first rows. A failure ends only the inner lambda, so the count of lines
// already built is still returned.
int PostroitIstorSet(const AListSI &rab, QSqlDatabase db)
{
    OchistSpisok(SpisIstrKart);
    // On a failure the lines built so far stay.
    [&] {
        // Declared outside the loop because the author of the last row read, the oldest state, is
        // used again for the creation line.
        QString kto;
        QSqlQuery q;
        if (!ZaprosSostoyaniiSI(db, rab.ID_SI, q))
            return;
        try {
            AListSI tek, pred;
            NovSI(pred, false);
            int kol = 0;
            while (q.next()) {
                const QSqlRecord r = q.record();
                // Started anew for each row, so values of the previous state are not carried into
                // this one.
                NovSI(tek, false);
                tek.ID_SIA = r.value(QStringLiteral("ID_SIA")).toInt();
                kto = ktoIz(r);
                ZagrSIArh(tek, r, db);
                tek.COMP = r.value(QStringLiteral("NAMECOMP")).toString();
                tek.FIOUserK = r.value(QStringLiteral("FIOKR")).toString();
                ZapolnNazvSI(tek);
                SravnZaps(tek, kol == 0 ? rab : pred, tek.ID_SIA, kto);
                KopirZapSI(pred, tek, true);
                ++kol;
            }
        } catch (const OshibkaBD &) {
            return;
        }
        double sozd = 0;
        QSqlRecord k;
        // SozdatelSI is asked only when the states gave no author; otherwise k stays empty and kto
        // is kept. Without a creation date there is no creation line.
        if (!DataSozdaniyaSI(db, rab.ID_SI, sozd) || (kto.isEmpty() && !SozdatelSI(db, rab.ID_SI, k)))
            return;
        if (!k.isEmpty())
            kto = ktoIz(k);
        sozdanie(sozd, kto);
    }();
    return int(SpisIstrKart.size());
}

// StrokaIstrVydelena parses this text with the same format, two blanks included, so change both
// together.
static QString tekstDaty(double dt)
{
    return IzDnei(dt).toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss"));
}

// The positions are the table's column numbers, and SravnIstr and SortirovatIstr depend on them: 1
// is the date, 2 NameComp, 3 Name_Izm.
QStringList TekstyStrokiIstr(const AListIstr &s, int i)
{
    return {QString::number(i + 1), tekstDaty(s.DT_Izm), s.NameComp, s.Name_Izm, s.IzmS, s.IzmNa};
}

// The last moment is included: with a change at 100 and DniOtkat of 5, a rollback passes at 105
// and is refused at 105.01.
bool OtkatRazreshen(double dtIzm, double sejchas)
{
    return !(dtIzm + DniOtkat < sejchas);
}

// Marks lines whose rollback term has run out. A colour setting below 1 turns the marking off, and
// lines with caption 96, the DAT_POV change, are left unmarked. The date goes through its shown
// text, so it is compared in whole seconds.
bool StrokaIstrVydelena(const AListIstr &s, double sejchas)
{
    if (Color_DniOtkat < 1 || s.Name_Izm == TekstYaz(96))
        return false;
    const QDateTime d =
        QDateTime::fromString(tekstDaty(s.DT_Izm), QStringLiteral("dd.MM.yyyy  hh:mm:ss"));
    if (!d.isValid())
        return false;
    return VDni(d) + DniOtkat < sejchas;
}

// Columns 2 and 3 compare texts without regard to case and settle ties by date; any other column
// compares dates alone.
int SravnIstr(const AListIstr &a, const AListIstr &b, int kol)
{
    auto poDate = [&] { return a.DT_Izm < b.DT_Izm ? -1 : (a.DT_Izm > b.DT_Izm ? 1 : 0); };
    int r = 0;
    if (kol == 2)
        r = a.NameComp.compare(b.NameComp, Qt::CaseInsensitive);
    else if (kol == 3)
        r = a.Name_Izm.compare(b.Name_Izm, Qt::CaseInsensitive);
    return r != 0 ? (r < 0 ? -1 : 1) : poDate();
}

// Other columns leave the order as it is. The stable sort keeps lines that compare equal in their
// present order, such as the fields of one change. Descending order tests r > 0 and not the
// negation of r < 0, since the comparison must be false for equal lines.
void SortirovatIstr(int kol, bool obr)
{
    if (kol < 1 || kol > 3)
        return;
    std::stable_sort(SpisIstrKart.begin(), SpisIstrKart.end(), [&](const auto &a, const auto &b) {
        const int r = SravnIstr(*a, *b, kol);
        return obr ? r > 0 : r < 0;
    });
}

// Returns false before anything is touched if the id is not positive or its state is not in
// SpisIstor.
bool OtkatLokal(int idSIA, double dtIzm, AListSI &master)
{
    if (idSIA <= 0)
        return false;
    auto it = std::find_if(SpisIstor.begin(), SpisIstor.end(),
                           [&](const auto &h) { return h && h->ID_SIA == idSIA; });
    if (it == SpisIstor.end())
        return false;
    // Read now, because the erase below destroys the entry that it points to.
    const int idSI = (*it)->ID_SI;
    // Only what a state keeps comes back: the ranges, metals, documents and the
    // creation date stay the instrument's.
    VosstanovitSostoyanie(master, **it);
    master.Izm = false;
    // The restored state goes by its id, and later ones of this instrument by date. With states
    // dated 5, 10, 20 and 30, a line pointing to the one of 10 with dtIzm 20 removes 10, 20 and 30
    // and keeps 5. Empty entries go as well.
    SpisIstor.erase(std::remove_if(SpisIstor.begin(), SpisIstor.end(),
                                   [&](const auto &h) {
                                       return !h || h->ID_SIA == idSIA ||
                                              (h->ID_SI == idSI && !(h->DAT_IZM < dtIzm));
                                   }),
                    SpisIstor.end());
    // The kept copy is what the next save archives: it is now the restored state, not
    // the undone one.
    rezerv::OtpustitIstochniki();   // a backup may still be building from the kept copies
    for (auto &k : SpisSIIsh)
        if (k && k->ID_SI == idSI)
            KopirZapSI(*k, master, true);
    // Written now: an emptied list would otherwise be read back from the old file.
    QString prichina;
    // A failed write is reported, but the rollback in memory stands and the result is still true.
    if (!ZapisatIstor(true, &prichina, true))
        Okno_mbOk(TekstOshibkiZapisiIstor(true, prichina), true);
    return true;
}

// The state is read into novyi, so master keeps its old content if the rollback fails. False with
// an empty reason is not treated as a failure: the record goes on with its ID_SI filled in.
bool OtkatSet(int idSIA, double sejchas, AListSI &master, QSqlDatabase db, QString *oshibka)
{
    const int idSI = master.ID_SI;
    AListSI novyi;
    NovSI(novyi, false);
    QString prichina;
    if (!OtkatitSI(db, idSIA, idSI, sejchas, novyi, &prichina)) {
        if (!prichina.isEmpty()) {
            if (oshibka)
                *oshibka = prichina;
            return false;
        }
        novyi.ID_SI = idSI;
    }
    // The position in SpisSI belongs to the place in the list, not to the state, and must survive
    // the replacement of the whole record.
    novyi.PozLis = master.PozLis;
    master = std::move(novyi);
    return true;
}

bool OtkatitSostoyanieSI(const AListIstr &s)
{
    // With the seconds: two changes within one minute must not look the same.
    const QString data = DataVremyaVStr(s.DT_Izm);
    if (!Okno_mbYes_No(TekstYaz(453) + QStringLiteral(" ") + data + QStringLiteral(" ?"), false))
        return false;
    // Taken after the answer, so time spent at the question counts towards the term. The database
    // rollback receives the same moment.
    const double sejchas = TekVremya();
    if (!OtkatRazreshen(s.DT_Izm, sejchas)) {
        Okno_mbOk(TekstYaz(454), true);
        return false;
    }
    // The instrument is found through the current row of the visible main list, whose PozLis leads
    // to the master in SpisSI. That row must therefore still be the one the card was opened from.
    const bool vtoroi = StranicaGlavnogo() == 1;
    SpisokSI &spisok = vtoroi ? SpisSI2 : SpisSI1;
    const int stroka = TekStrokaSpiska(vtoroi ? 2 : 1);
    if (stroka < 0 || stroka >= int(spisok.size()) || !spisok[stroka])
        return false;
    const int poz = spisok[stroka]->PozLis;
    if (poz < 0 || poz >= int(SpisSI.size()) || !SpisSI[poz])
        return false;
    AListSI &master = *SpisSI[poz];
    if (RezhimBD == 2) {
        QString prichina;
        if (!OtkatSet(s.ID_SIA, sejchas, master, Soedinenie1(), &prichina)) {
            Okno_mbOk(prichina, true);
            return false;
        }
    } else {
        OtkatLokal(s.ID_SIA, s.DT_Izm, master);
    }
    ZapolnNazvSI(master);
    KopirZapSI(*spisok[stroka], master, true);
    // Set again after the copy of the whole record, since the row has to keep pointing at its
    // master.
    spisok[stroka]->PozLis = poz;
    Izmeneno();
    return true;
}

// The record is built apart, and SpisSI2 is replaced only after a successful read, so a failure
// leaves the second list as it was. In local mode an id that is not found leaves the blank record
// from NovSI.
bool PokazatPolnoeSostoyanie(const AListIstr &s, int idSI, QString *oshibka)
{
    auto rec = std::make_unique<AListSI>();
    NovSI(*rec, false);
    if (RezhimBD == 2) {
        // A state gone shows the children alone; a failure shows nothing.
        QString prichina;
        if (!ChitatSostoyanieSI(Soedinenie1(), s.ID_SIA, idSI, *rec, &prichina) && !prichina.isEmpty()) {
            if (oshibka)
                *oshibka = prichina;
            return false;
        }
    } else {
        for (const auto &h : SpisIstor)
            if (h && h->ID_SIA == s.ID_SIA) {
                KopirZapSI(*rec, *h, true);
                break;
            }
    }
    ZapolnNazvSI(*rec);
    OchistSpisok(SpisSI2);
    SpisSI2.push_back(std::move(rec));
    if (svyazKarty().pokazatSpisok2)
        svyazKarty().pokazatSpisok2();
    // While this is set, PageControlChangeIstor builds no history page.
    IstorPolnaya = true;
    return true;
}
