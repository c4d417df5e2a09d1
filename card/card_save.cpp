// Apply: rights, conflict, owner, field rules, pending edits, the controls into
// the work record, then new copies or the write-back over the master record.
#include "card/card_form.h"
#include "card/card_logic.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/db/connection.h"
#include "core/db/refresh.h"
#include "core/mail/email_notices.h"
#include "core/mail/email_send.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/ref_codes.h"
#include "core/settings.h"
#include "core/db/instruments_db.h"
#include "platform/calc_edit.h"
#include "platform/dialog_windows.h"
#include "platform/date_edit.h"
#include "platform/tag.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QThread>
#include <QVariant>
#include <cmath>

namespace {
// Turns the contents of an open card into a saved instrument. PrimenitClick clears two flags and
// runs SohrZaps, which goes through the checks in a set order; a check that returns false ends the
// save and leaves the card open. After the checks the control values go into RabZapSI, the shared
// work record, and from there into new list entries or over the record the card was opened on.
// KartSohr and zakryt carry the outcome back to PrimenitClick. Controls and fields meet through
// the tag, which is the zero-based field index plus one: tag 12 belongs to field 11.
const QString kDvaPerevoda = QStringLiteral("\r\r");

// Rule of field i as the checks read it: 3 refuses an unfilled field, 2 asks the user, other
// values let it pass. A field without a descriptor gets 1, so a gap in the dictionary does not
// block a save.
int UprDan(int i)
{
    const AListDan *d = PoleDan(i);
    return d ? d->Upr_Dan : 1;
}

// Cuts after the last slash of either kind: "a/b\c.pdf" gives "c.pdf". With no slash both searches
// return -1 and mid(0) keeps the whole trimmed text.
QString ImyaFaila(const QString &put)
{
    const QString t = put.trimmed();
    const int i = int(std::max(t.lastIndexOf(QLatin1Char('/')), t.lastIndexOf(QLatin1Char('\\'))));
    return t.mid(i + 1);
}

// The value of a data control as the field rules see it; null when the control has none.
QString ZnachenieUpr(QWidget *w)
{
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    // A date control without a date gives an empty but non-null string. proverkaPolei skips null
    // as "not a data control", so null here would let a required date pass unfilled.
    if (auto *d = qobject_cast<platform::DateEdit *>(w))
        return d->hasDate() ? d->text() : QStringLiteral("");
    if (auto *c = qobject_cast<platform::CalcEdit *>(w))
        return FloatVStrT(c->value());
    return QString();
}

bool VvodnoiElement(QWidget *w)
{
    return qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
           qobject_cast<QLineEdit *>(w) || qobject_cast<platform::DateEdit *>(w) ||
           qobject_cast<platform::CalcEdit *>(w);
}

// The code/name pairs whose code is typed in the card: kind, code combo, name combo, id field.
struct ParaKoda {
    int kind;
    const char *kod;
    const char *nazv;
    // A pointer to a record member lets the single loop in kodyVSpravochniki store each pair's id
    // in its own field.
    int AListSI::*id;
};
// The names must equal the object names set when the window is built; a combo that is not found
// makes both loops skip its pair.
const ParaKoda kParyKodov[] = {
    {4, "Combo_KatgC", "Combo_Katg", &AListSI::ID_KTS},
    {5, "Combo_Vid_IzmC", "Combo_Vid_Izm", &AListSI::ID_VI},
    {6, "Combo_SferPrimC", "Combo_SferPrim", &AListSI::ID_SP},
    {15, "Combo_Kod_Pov", "Combo_M_Pov", &AListSI::ID_M_POV},
};

} // namespace

// Compares the typed code with the code of the entry that has the typed name. An unknown name or
// any verdict other than Konflikt passes; the first conflict shows both numbers, as in 12 ≠ 7,
// puts the focus on the code and stops the save.
bool TAForm2::proverkaKodov()
{
    for (const ParaKoda &p : kParyKodov) {
        QComboBox *k = kombo(QString::fromLatin1(p.kod));
        QComboBox *n = kombo(QString::fromLatin1(p.nazv));
        if (!k || !n)
            continue;
        const int kod = KodSprIzTeksta(k->currentText());
        const AListSpr *e = NaitiSprPoImeni(p.kind, n->currentText());
        if (!e || PraviloKodaSpr(e->NOM, kod) != KodSpr::Konflikt)
            continue;
        // The entry keeps its code: the typed one would otherwise be lost without a word.
        pokazatStranicu(TabSheet_Osn);
        const AListDan *d = PoleDan(platform::tagOf(n) - 1);
        Okno_mbOk((d ? d->Name : QString()) + QStringLiteral(" \"") + e->NAME + QStringLiteral("\": ") +
                      QString::number(kod) + QStringLiteral(" ≠ ") + QString::number(e->NOM) + QLatin1Char('.') +
                      kDvaPerevoda + kPole15 + TekstYaz(434) + kPole15,
                  true);
        k->setFocus();
        return false;
    }
    return true;
}

// Resolves each pair with a positive code and a non-empty name to a reference id. It must run
// after vZapis, which zeroes the id of a changed name and would wipe the id found here.
void TAForm2::kodyVSpravochniki()
{
    AListSI &r = *RabZapSI;
    for (const ParaKoda &p : kParyKodov) {
        QComboBox *k = kombo(QString::fromLatin1(p.kod));
        QComboBox *n = kombo(QString::fromLatin1(p.nazv));
        if (!k || !n || KodSprIzTeksta(k->currentText()) <= 0 || UdalKavychki(n->currentText()).isEmpty())
            continue;
        // Reset before each lookup, so that a set flag afterwards belongs to this pair and not to
        // an earlier one.
        IzmSprFlag = false;
        const int id = NaitiVSpr(uint8_t(p.kind), k->currentText(), n->currentText());
        if (id > 0)
            r.*p.id = id;
        if (IzmSprFlag && RezhimBD == 2)
            IzmSpr();
    }
}

// Closing waits until SohrZaps has returned, because FormClose frees the RabZapSI that it works
// on. With both flags still false the card stays open for correction.
void TAForm2::PrimenitClick()
{
    KartSohr = false;
    zakryt = false;
    SohrZaps();
    if (KartSohr || zakryt)
        close();
}

// Returns true when the save must stop. Rule 2 puts a question and Yes stops; any other rule, or a
// missing descriptor, shows a message and always stops. The caller sets proverkaFokus first, since
// SetFokusCom reads it.
bool TAForm2::ProvPole(int i)
{
    const AListDan *d = PoleDan(i);
    const QString imya = d ? d->Name : QString();
    bool stop = true;
    if (!d || d->Upr_Dan != 2) {
        Okno_mbOk(TekstYaz(432) + QLatin1Char(' ') + imya + QLatin1Char('.') + kDvaPerevoda + kPole15 +
                      TekstYaz(434) + kPole15,
                  true);
    } else {
        stop = Okno_mbYes_No(TekstYaz(432) + QLatin1Char(' ') + imya + QLatin1Char('.') + kDvaPerevoda +
                                 kPole15 + TekstYaz(433) + QStringLiteral(" ?") + kPole15,
                             true);
    }
    SetFokusCom(i);
    return stop;
}

// Moves the focus only if the remembered control still carries the tag of field i and accepts
// input, so a control left from another check is ignored.
void TAForm2::SetFokusCom(int i)
{
    if (proverkaFokus && platform::tagOf(proverkaFokus) == i + 1 && VvodnoiElement(proverkaFokus))
        proverkaFokus->setFocus();
}

// Three-way answer: 1 for Yes, 0 for No, -1 for anything else, so a box closed without a choice
// counts as Cancel.
int TAForm2::vopros3(const QString &tekst)
{
    platform::BoxRequest r;
    r.caption = QCoreApplication::applicationName();
    r.text = kPole15 + tekst + kPole15;
    r.buttons = platform::Buttons::YesNoCancel;
    r.beep = platform::Sound::Warning;
    r.warningIcon = true;
    const platform::Answer a = platform::showBox(r);
    return a == platform::Answer::Yes ? 1 : a == platform::Answer::No ? 0 : -1;
}

bool TAForm2::proverkaPolei()
{
    const QList<QWidget *> vse = findChildren<QWidget *>();
    for (int i = 0; i <= 45; ++i) {
        // Fields 23 and 24 are the controls tagged 24 and 25, DateEdit_Prov and Combo_Per; an
        // unfilled value there does not stop the save.
        if (i == 23 || i == 24)
            continue;
        const int pravilo = UprDan(i);
        for (QWidget *w : vse) {
            // A label carries the tag of the control it describes. Several data controls may share
            // a tag too, and each is checked: for field 5 both Combo_KatgC and Combo_Katg must be
            // filled.
            if (platform::tagOf(w) != i + 1 || qobject_cast<QLabel *>(w))
                continue;
            const QString z = ZnachenieUpr(w);
            if (z.isNull())
                continue;
            const QString v = UdalKavychki(z);
            // Zero counts as unfilled like an empty text, so a required cost left at "0" is
            // reported.
            if (!(v.isEmpty() || v == QLatin1String("0")))
                continue;
            if (pravilo != 2 && pravilo != 3)
                continue;
            pokazatStranicu(TabSheet_Osn);
            proverkaFokus = w;
            if (ProvPole(i))
                return false;
        }
    }
    return true;
}

// Checks the parts that are not single controls: fields 50 to 54 are a range, 56 and 57 a metal,
// 58 onwards the TO slots. One range field with rule 3 is enough to demand at least one row in
// Izmer.
bool TAForm2::proverkaDetalei()
{
    const AListSI &r = *RabZapSI;
    bool izmNuzhny = false;
    for (int i = 50; i <= 54; ++i)
        izmNuzhny = izmNuzhny || UprDan(i) == 3;
    if (izmNuzhny && r.Izmer.empty()) {
        pokazatStranicu(TabSheet_Osn);
        Okno_mbOk(TekstYaz(435) + kPole15, true);
        return false;
    }
    if ((UprDan(56) == 3 || UprDan(57) == 3) && r.Metl.empty()) {
        Okno_mbOk(TekstYaz(436) + kDvaPerevoda + kPole15 + TekstYaz(433) + kPole15, true);
        return false;
    }
    // The question is asked only if both metal fields have rule 2; a 3 in either was refused
    // above.
    if (UprDan(56) == 2 && UprDan(57) == 2 && r.Metl.empty() &&
        Okno_mbYes_No(TekstYaz(436) + kDvaPerevoda + kPole15 + TekstYaz(433) + QStringLiteral(" ?") + kPole15,
                      true))
        return false;
    for (int n = 0; n < kSlotovTO; ++n) {
        const int pr = UprDan(58 + n);
        if (pr != 2 && pr != 3)
            continue;
        const QString c = QString::number(n);
        bool ok = false;
        const int per = kombo(QStringLiteral("Combo_PER_TO") + c)->currentText().trimmed().toInt(&ok);
        platform::DateEdit *d = data(QStringLiteral("DateEdit_DAT_TO") + c);
        // A slot is filled only if the outer group and its own group are ticked, the period is a
        // whole number of at least 1 and the day number is at least 9999. Period 12 with no date
        // is therefore still reported.
        const bool est = GroupBox_PROV_TO->isChecked() && gruppa(QStringLiteral("GroupBox_TO") + c)->isChecked() &&
                         ok && per >= 1 && StrVDatu(d->text()) >= 9999;
        if (est)
            continue;
        pokazatStranicu(TabSheet_TO);
        proverkaFokus = d;
        if (ProvPole(58 + n))
            return false;
    }
    return true;
}

bool TAForm2::ozhidayushieDetali()
{
    AListSI &r = *RabZapSI;
    auto t = [this](const char *n) { return kombo(QString::fromLatin1(n))->currentText(); };
    // What is typed but not added: Yes adds it, No leaves it, Cancel stops the save (false).
    auto dobavitPoVoprosu = [this](int tekst, void (TAForm2::*dobavit)()) {
        const int o = vopros3(TekstYaz(tekst));
        if (o > 0)
            (this->*dobavit)();
        return o >= 0;
    };
    const bool estIzm = !t("Combo_NamPar").isEmpty() || !t("Combo_NP").isEmpty() ||
                        !t("Combo_VP").isEmpty() || !t("Combo_EI").isEmpty() || !t("Combo_KT").isEmpty();
    if (estIzm) {
        const QString np = UdalKavychki(t("Combo_NamPar"));
        const double n = StrVFloat(t("Combo_NP"));
        const double v = StrVFloat(t("Combo_VP"));
        const QString ei = UdalKavychki(t("Combo_EI"));
        const QString kt = UdalKavychki(t("Combo_KT"));
        bool est = false;
        // A limit equal to kNetPredelChislo matches any stored limit. Name, unit and KT must be
        // equal, otherwise the typed range counts as not added.
        for (const AListIzmer &i : r.Izmer)
            if (i.NAME_NP == np && (n == kNetPredelChislo || i.N_PREDEL == n) &&
                (v == kNetPredelChislo || i.V_PREDEL == v) && i.NAME_EI == ei && i.NAME_KT == kt) {
                est = true;
                break;
            }
        if (!est) {
            pokazatStranicu(TabSheet_Osn);
            if (!dobavitPoVoprosu(466, &TAForm2::SpeedButton_IzmerAddClik))
                return false;
        }
    }
    const QString m = UdalKavychki(t("Combo_M"));
    if (!m.isEmpty()) {
        const double ves = StrVFloat(t("Combo_Ves"));
        bool est = false;
        for (const AListMetl &x : r.Metl)
            if (x.NAME == m && x.GRAM == ves)
                est = true;
        if (!est && !dobavitPoVoprosu(467, &TAForm2::SpeedButton_MetlAddClik))
            return false;
    }
    // Only file names are compared, so a full path in the edit equals the stored bare name once
    // the photograph has been added.
    if (UdalKavychki(ImyaFaila(edit(QStringLiteral("Edit_FotoSI"))->text())) != r.NAME_fl) {
        pokazatStranicu(TabSheet_File);
        if (!dobavitPoVoprosu(464, &TAForm2::SpeedButton_AddFotoSIClik))
            return false;
    }
    const QString dok = UdalKavychki(edit(QStringLiteral("Edit_DokSI"))->text());
    if (!dok.isEmpty()) {
        const QString imya = ImyaFaila(dok);
        bool est = false;
        for (const AListSpisFl &f : r.SpisFl)
            if (f.NAME == imya)
                est = true;
        if (!est) {
            pokazatStranicu(TabSheet_File);
            if (!dobavitPoVoprosu(465, &TAForm2::SpeedButton_AddDokSIClik))
                return false;
        }
    }
    return true;
}

// Copies the controls into the work record, cleaning texts with UdalKavychki. Ranges, metals and
// files are already in the record, and the TO slots follow in TOvZapis.
void TAForm2::vZapis()
{
    AListSI &r = *RabZapSI;
    auto tekst = [this](const char *n) -> QString {
        const QString s = QString::fromLatin1(n);
        if (auto *c = kombo(s))
            return UdalKavychki(c->currentText());
        if (auto *e = edit(s))
            return UdalKavychki(e->text());
        if (auto *m = memo(s))
            return UdalKavychki(m->toPlainText());
        return QString();
    };
    // A changed text clears its id so that the save resolves it again by name.
    auto spr = [&](const char *n, QString &pole, int &id) {
        // The comparison ignores case: "kg" to "KG" keeps the id and only updates the text, while
        // "kg" to "g" sets the id to 0.
        const QString t = tekst(n);
        if (t.toUpper() != pole.toUpper())
            id = 0;
        pole = t;
    };
    auto den = [this](const char *n) { return StrVDen(data(QString::fromLatin1(n))->text()); };
    auto chislo = [this](const char *n) { return calc(QString::fromLatin1(n))->value(); };

    if (!IzmenNTK_SIA) {
        spr("Combo_Nam", r.Naim_SI, r.ID_NS);
    } else {
        // The name is taken only from a chosen template, by index into SpisNTK. With index -1, as
        // shablonyImen leaves it, the record keeps its name and id.
        const int i = kombo(QStringLiteral("Combo_Nam"))->currentIndex();
        if (i >= 0 && i < int(SpisNTK.size()) && SpisNTK[i]) {
            // The template came from the server's instruments: its name id is the
            // entry of that name there.
            const TInDat &t = *SpisNTK[i];
            if (t.idNTK[0] > 0)
                r.ID_NS = t.idNTK[0];
            else if (t.NAME.toUpper() != r.Naim_SI.toUpper())
                r.ID_NS = 0;
            r.Naim_SI = t.NAME;
        }
    }
    r.Pokaz = Check_Pokaz->isChecked();
    r.Cvet = cvetSI();
    spr("Combo_Tip", r.Tip_SI, r.ID_TS);
    spr("Combo_Reserv1", r.Reserv1, r.ID_R1);
    spr("Combo_Kod", r.Kod_SI, r.ID_KS);
    spr("Combo_GosR", r.GosR, r.ID_GR);
    spr("Combo_Katg", r.Kat_SI, r.ID_KTS);
    spr("Combo_Vid_Izm", r.Vid_SI, r.ID_VI);
    spr("Combo_SferPrim", r.Sfer_Prim, r.ID_SP);
    spr("Combo_Mest", r.Mest_ust, r.ID_MU);
    spr("Combo_Otvets", r.Otvets, r.ID_FR_OTV);
    spr("Combo_Sost", r.Sost_SI, r.ID_SS);
    r.PRIM = tekst("Memo_Prim");
    r.ZAV_NOM = tekst("Edit_Zav");
    r.PASPORT = tekst("Edit_Pasp");
    r.INV_NOM = tekst("Edit_Inv");
    r.NOMEN_NOM = tekst("Edit_Nomen");
    spr("Combo_Izgotov", r.Mest_Izg, r.ID_M_IZG);
    r.Strih = tekst("Edit_Strih");
    spr("Combo_Reserv3", r.Reserv3, r.ID_R3);
    r.DAT_IZG = den("Date_Dat_Izg");
    r.DAT_EXPL = den("Date_Dat_Axp");
    r.DAT_ZAMEN = den("Date_ZamenNov");
    r.NACH_STOIM = chislo("Calc_NachStoim");
    // Capped before the cast: 70000 rows would otherwise wrap to 4464 in 16 bits.
    r.Kol_Izmr = uint16_t(std::min<size_t>(r.Izmer.size(), 65535));
    r.DAT_POV = den("DateEdit_Prov");
    bool ok = false;
    r.PERIOD = Combo_Per->currentText().trimmed().toInt(&ok);
    if (!ok)
        r.PERIOD = 0;
    // Derived from the two values just read, so it has to follow both PERIOD and DAT_POV.
    r.DatSl_Pov = SledDataPovDen(r.PERIOD, r.DAT_POV);
    r.STOIM_POV = chislo("Calc_StoimOchPovv");
    spr("Combo_M_Pov", r.Mest_Pov, r.ID_M_POV);
    // Shares ID_M_POV with the line above: a change in either the place or its code clears the id.
    spr("Combo_Kod_Pov", r.KodPov, r.ID_M_POV);
    spr("Combo_VidPov", r.VidPov, r.ID_VP);
    spr("Combo_MetPov", r.MetodPov, r.ID_MP);
    spr("Combo_FIOPov", r.FIO_Pov, r.ID_FR_POV);
    spr("Combo_Zakl", r.Zakl_Pov, r.ID_Z);
    r.N_PROTOKL = tekst("Edit_NProt");
    spr("Combox_VidKleima", r.VidKleym, r.ID_VK);
    r.N_KLEYMA = tekst("Edit_NomKleima");
    spr("Combo_Reserv2", r.Reserv2, r.ID_R2);
    spr("Combo_Pr_Rem", r.Prich_Rem, r.ID_PR);
    r.DAT_REM = den("DateEdit_Posl_Rem");
    spr("Combo_M_Rem", r.Mest_Rem, r.ID_M_REM);
    r.STOIM_REM = chislo("Calc_StoimRem");
    r.OPIS_REM = tekst("Memo_OpisRem");
    r.PROV_TO = GroupBox_PROV_TO->isChecked();
}

// Mails the owner when the state text differs from the stored one, ignoring case. It must run
// before sohrIzmenenie, which overwrites the record the old state is read from.
void TAForm2::pismoOSostoyanii()
{
    AListSI &r = *RabZapSI;
    if (!EmailSost || r.EmHoz.size() <= 4)
        return;
    const int str = StranicaGlavnogo();
    SpisokSI &vid = str == 1 ? SpisSI2 : SpisSI1;
    CelZapisi cel;
    QString staroe;
    if (NaitiCelZapisi(Istochnik, vid, TekStrokaSpiska(str + 1), cel))
        staroe = cel.vid ? cel.vid->Sost_SI : cel.master->Sost_SI;
    if (r.Sost_SI.toUpper() == staroe.toUpper())
        return;
    const QString tema = TekstYaz(380) + QStringLiteral(": ") + staroe + QStringLiteral(" -> ") + r.Sost_SI;
    // The body is HTML: the state names are the user's texts and are escaped there.
    const QString telo = TekstEmailSI(r) + QStringLiteral("<br>") + tema.toHtmlEscaped();
    QString prichina;
    const bool otpravleno = PoslatPismo(tema, telo, r.EmHoz, &prichina);
    if (!otpravleno) {
        // The notice is lost, not the edit: say so and go on saving.
        Okno_mbOk(TekstYaz(380) + QStringLiteral(": ") + r.EmHoz + QLatin1Char('\r') + kPole15 + prichina, true);
        return;
    }
    // Keeps the whole day of the change stamp: 45000.75 becomes 45000. SohrZaps sets DAT_IZM
    // before the call.
    r.OTPEMAIL = int(std::floor(r.DAT_IZM));
    if (RezhimBD == 2 && r.ID_SI > 0) {
        // The state before the change goes to the archive, then the row gets the
        // stamp of the change and the day of the notice. A failure undoes both;
        // the notice is out and the edit is kept.
        ArhivirovatIzmenenieSI(Soedinenie1(), r.ID_SI, IDPolzArh, r.DAT_IZM, r.OTPEMAIL);
    }
    Izmeneno();
}

// Writes the work record back only if something changed. An unchanged card also returns true, so
// it closes normally; false means the target record was not found and the card stays open.
bool TAForm2::sohrIzmenenie()
{
    AListSI &r = *RabZapSI;
    for (const AListIzmer &i : r.Izmer)
        KartIzmen = KartIzmen || i.Izm;
    for (const AListMetl &m : r.Metl)
        KartIzmen = KartIzmen || m.Izm;
    const int str = StranicaGlavnogo();
    SpisokSI &vid = str == 1 ? SpisSI2 : SpisSI1;
    CelZapisi cel;
    // Never write over another instrument: the master must be the one the card opened.
    if (!NaitiCelZapisi(Istochnik, vid, TekStrokaSpiska(str + 1), cel)) {
        Okno_mbOk(TekstYaz(527), true);
        return false;
    }
    r.PozLis = cel.pozLis;
    const AListSI &staryi = cel.vid ? *cel.vid : *cel.master;
    // Called on its own line, so the comparison runs even when KartIzmen is already set.
    const bool razn = SravnSI(r, staryi);
    r.Izm = KartIzmen || razn;
    if (r.Izm) {
        ZapolnNazvSI(r);
        PometIzmPole(r, -1);
        // The master is always updated; a list that shows a separate record of the same instrument
        // gets a second copy so the two agree.
        KopirZapSI(*cel.master, r, true);
        if (cel.vid)
            KopirZapSI(*cel.vid, r, true);
    }
    return true;
}

// Returns with KartSohr set after a save, with zakryt set when the card must close unsaved, and
// with neither when the user has something to correct.
void TAForm2::SohrZaps()
{
    AListSI &r = *RabZapSI;
    // 1. Rights: close without a word.
    if (SohrZapreshcheno(RezhimKart, r) || TolkoChtenie) {
        zakryt = true;
        return;
    }
    // 2. Somebody else changed the instrument on the server meanwhile.
    if (RezhimBD == 2 && RezhimKart == 1 && r.ID_SI > 0) {
        double vBaze = 0;
        try {
            vBaze = DatIzmSIBD(Soedinenie1(), r.ID_SI);
        } catch (const std::exception &e) {
            // Unchecked, the apply could overwrite another user's change: the card stays open.
            Okno_mbOk(QString::fromUtf8(e.what()), true);
            return;
        }
        // Compares the server's stamp with the one loaded at opening, so it must come before
        // DAT_IZM receives the new stamp below.
        if (KonfliktIzmeneniya(vBaze, r.DAT_IZM)) {
            Okno_mbOk(TekstYaz(527), true);
            ObnovSI(true, r.ID_SI, DatIzmPolz);
            zakryt = true;
            return;
        }
    }
    // 3.
    if (!proverkaVladelca())
        return;
    // 4.
    const double stamp = TekVremya();
    // 5. The administrator edits owners only.
    if (RolPolz == 3) {
        if (PrekSIHozn && Combo_KratNn) {
            sohrVladelcaAdmin(stamp);
            Combo_KratNn->setFocus();
            Zvuk();
        }
        return;
    }
    // 6.
    if (RolPolz != 4)
        return;
    // 7.-10., and the codes typed beside reference names.
    if (!proverkaPolei() || !proverkaDetalei() || !proverkaKodov())
        return;
    // 11.-14.
    if (!ozhidayushieDetali()) {
        KartSohr = false;
        return;
    }
    // 15.
    if (RezhimKart != 1) {
        // A new or copied instrument belongs to the current user and place; both fields are marked
        // as changed by hand because no control holds them.
        r.ID_U = IDPolz;
        PometIzmPole(r, 43);
        r.ID_M = IDMestaPolz;
        PometIzmPole(r, 45);
    }
    // 16.-19.
    vladelecVZapis();
    vZapis();
    kodyVSpravochniki();
    TOvZapis();
    r.DAT_IZM = stamp;
    if (RezhimKart != 1) {
        // 20.
        r.ID_SI = 0;
        r.DAT_SOZD = stamp;
        r.COMP = ImyaComp;
        r.ZagrPol = true;
        r.Izm_TO.fill(true);
        // Everything is marked as changed, so the last test of this function reports a new
        // instrument in every mode.
        r.Izm = true;
        UstIzmToch(r, true);
        int kopii = 1;
        if (SprKolZapDK) {
            Zvuk();
            platform::InputRequest z;
            z.caption = TekstYaz(504);
            z.label = TekstYaz(505) + QStringLiteral(": ");
            z.text = QStringLiteral("1");
            QString otvet = QStringLiteral("1");
            // Cancelling the question does not cancel the save: kopii stays 1.
            if (platform::askText(z, &otvet))
                kopii = KolichestvoKopii(otvet);
        }
        const int str = StranicaGlavnogo();
        for (int i = 0; i < kopii; ++i) {
            // Each copy goes into the master list and into the list of the main window's current
            // page, so it appears there too.
            KopirRabZap(SpisSI, r, RezhimKart);
            KopirRabZap(str == 1 ? SpisSI2 : SpisSI1, r, RezhimKart);
        }
    } else {
        // 21.
        pismoOSostoyanii();
        if (!sohrIzmenenie())
            return;
    }
    // 22.
    KartSohr = true;
    // With RezhimBD 2 an unchanged card is not reported; in other modes a save always is.
    if (r.Izm || RezhimBD != 2)
        Izmeneno();
}
