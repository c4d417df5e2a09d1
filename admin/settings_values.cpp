// Between the settings and the dialog's controls: each control gets its setting
// when the dialog opens, each setting its control's value on Apply.
#include "admin/settings_dialog.h"

#include "admin/settings_logic.h"
#include "admin/settings_pickers.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/settings.h"
#include "platform/colorref.h"
#include "platform/spin_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <variant>

namespace {

// Pairs a control with the address of the setting it edits. Tables of such pairs drive both
// directions: zagruzitZnacheniya copies settings to controls, primenitZnacheniya copies them back,
// so a new row covers loading and saving together. The rows own nothing and are built anew on each
// call, after the pages have created the controls. Settings with rules of their own are handled
// outside the tables, in the same two methods.
struct Flazhok {
    QCheckBox *c;
    uint8_t *v;
};
// The number settings are stored in two widths. The variant remembers which one a row points to,
// so that a write touches just the bytes of that setting.
struct Schetchik {
    platform::SpinEdit *s;
    std::variant<uint8_t *, int *> v;
};
// How an edited text is treated on Apply: taken as typed, trimmed at both ends, or passed through
// UdalKavychki. Loading ignores it and shows the stored text as it is.
enum class Obrabotka { KakEst, Obrezat, Kavychki };
struct Tekst {
    QLineEdit *e;
    QString *v;
    Obrabotka o;
};
// The setting is an int in the platform's colour format, while the button keeps a QColor; the
// conversion is done in the two methods that use the table.
struct Cvet {
    QPushButton *b;
    int *v;
};

// Lists the plain yes/no settings. The order of the rows has no effect, since each is copied on
// its own. The form is const here, but the controls behind its pointers can still be changed.
std::vector<Flazhok> flazhki(const TAForm3 &d)
{
    return {
        {d.Check_Isp_zvuk, &Isp_zvuk}, {d.Check_PokHint, &PokHint}, {d.Check_Pok_Pedpr, &Pok_Pedpr},
        {d.Check_Intelekt, &Intelekt}, {d.Check_Zapoln_Var, &Zapoln_Var}, {d.Check_IspStrih, &IspStrih},
        {d.Check_IspStrihOtkrSI, &IspStrihOtkrSI}, {d.Check_SprKolZapDK, &SprKolZapDK},
        {d.Check_CopyFlCopy, &CopyFlCopy}, {d.Check_AutoZagr, &AutoZagr},
        {d.CheckRadio_DatPoslProfIsp, &DatPoslProfIsp}, {d.Check_IspParol, &IspParol}, {d.Check_AutoBlok, &AutoBlok},
        {d.Check_KolDnPredPovB, &KolDnPredPovB}, {d.Check_AutoCloseProg, &AutoCloseProg},
        {d.Check_PrekSIHozn, &PrekSIHozn}, {d.Check_EmailPoverk, &EmailPoverk}, {d.Check_EmailSost, &EmailSost},
        {d.Check_IspColorListV, &IspColorListV}, {d.Check_Kol_InvB, &Kol_InvB}, {d.Check_Zvezda, &Zvezda},
        {d.Check_SvorTray, &SvorTray}, {d.Check_PokazVse, &PokazVse}, {d.Check_IspFontUmolt, &IspFontUmolt},
        {d.CheckBox_PokVseIzmrB, &PokVseIzmrB}, {d.CheckBox_UdalNePovGod, &UdalNePovGod},
        {d.CheckBox_UdalNeTOGod, &UdalNeTOGod}, {d.Check_ObedShozSI, &ObedShozSI}, {d.Check_AutoSohr, &AutoSohr},
        {d.Check_HranIstr, &HranIstr}, {d.Check_SohrFotoDoc, &SohrFotoDoc}, {d.Check_SvoiSpr, &TolkoSvoiSpr},
        {d.Check_ZagrSIuskor, &ZagrSIuskor}, {d.Check_ZaprRabProg, &ZaprRabProg},
        {d.Check_PokPolZagr, &PokPolZagr}, {d.Check_UskorUpdateSI, &UskorUpdateSI},
    };
}

// Kol_Inv and KorDTPov have rules of their own; the port goes with the server.
std::vector<Schetchik> schetchiki(const TAForm3 &d)
{
    // The type of each address selects the variant's alternative, so a setting of another integer
    // type would not compile here without extending Schetchik.
    return {
        {d.Spin_AutoBlokT, &AutoBlokT}, {d.SpinEdit_KolDnPredPov, &KolDnPredPov}, {d.SpinEdit_PNPort, &PNPort},
        {d.SpinEdit_KolCopChek, &KolCopChek}, {d.Spin_KolPovStroka, &KolPovStroka},
        {d.SpinEdit_AutoSohrM, &AutoSohrM},
    };
}

// Passwords are kept exactly as typed; names and requisites lose their quotes.
std::vector<Tekst> teksty(const TAForm3 &d)
{
    // The template paths are also taken as typed, while the mail login, address and host are
    // trimmed. With the input " abc " a trimmed row stores "abc" and an as-typed row keeps both
    // spaces.
    return {
        {d.Edit_FIOUser, &FIOUser, Obrabotka::Kavychki}, {d.Edit_FIOUserKr, &FIOUserKr, Obrabotka::Kavychki},
        {d.Edit_DOLZNUser, &DOLZNUser, Obrabotka::Kavychki},
        {d.Edit_POLN_DOLZUser, &POLN_DOLZUser, Obrabotka::Kavychki}, {d.Edit_TELUser, &TELUser, Obrabotka::Kavychki},
        {d.PaswEdit_PAROLUser, &PAROLUser, Obrabotka::KakEst}, {d.Edit_M_Nazva, &M_Nazva, Obrabotka::Kavychki},
        {d.Edit_M_DolzRuk, &M_DolzRuk, Obrabotka::Kavychki}, {d.Edit_M_FIORuk, &M_FIORuk, Obrabotka::Kavychki},
        {d.Edit_M_FIORukKr, &M_FIORukKr, Obrabotka::Kavychki}, {d.Edit_M_Adres, &M_Adres, Obrabotka::Kavychki},
        {d.Edit_M_Tel, &M_Tel, Obrabotka::Kavychki}, {d.Edit_M_Fax, &M_Fax, Obrabotka::Kavychki},
        {d.Edit_M_Email, &M_Email, Obrabotka::Kavychki}, {d.Edit_M_Bank, &M_Bank, Obrabotka::Kavychki},
        {d.Edit_M_AdrBank, &M_AdrBank, Obrabotka::Kavychki}, {d.Edit_M_Scet, &M_Scet, Obrabotka::Kavychki},
        {d.Edit_M_KScet, &M_KScet, Obrabotka::Kavychki}, {d.Edit_M_MFO, &M_MFO, Obrabotka::Kavychki},
        {d.Edit_M_INN, &M_INN, Obrabotka::Kavychki}, {d.Edit_M_KPP, &M_KPP, Obrabotka::Kavychki},
        {d.Edit_M_BIK, &M_BIK, Obrabotka::Kavychki}, {d.Edit_M_OKVED, &M_OKVED, Obrabotka::Kavychki},
        {d.Edit_M_SvidReg, &M_SvidReg, Obrabotka::Kavychki}, {d.Edit_PNLogin, &PNLogin, Obrabotka::Obrezat},
        {d.PasswordEdit_PNParol, &PNParol, Obrabotka::KakEst}, {d.Edit_PNEmail, &PNEmail, Obrabotka::Obrezat},
        {d.Edit_PNHost, &PNHost, Obrabotka::Obrezat}, {d.EditF_Spis, &FailSpis, Obrabotka::KakEst},
        {d.EditF_Kart, &FailKart, Obrabotka::KakEst}, {d.EditF_GrafPov, &FailGrafPov, Obrabotka::KakEst},
        {d.EditF_GrafTo, &FailGrafTO, Obrabotka::KakEst},
    };
}

// Color_DniOtkat is the setting and Color_DniOtkatC its button; the names differ by one letter
// only.
std::vector<Cvet> cveta(const TAForm3 &d)
{
    return {
        {d.Color_PeredPovC, &PeredPovC}, {d.Color_ProsrPovC, &ProsrPovC}, {d.Color_PeredTOC, &PeredTOC},
        {d.Color_ProsrTOC, &ProsrTOC}, {d.Color_DniOtkatC, &Color_DniOtkat},
    };
}

} // namespace

// Fills the controls from the settings, then locks those that the present mode does not let the
// user change. The controls must exist by now, as no pointer is checked.
void TAForm3::zagruzitZnacheniya()
{
    const auto fl = flazhki(*this);
    const auto sch = schetchiki(*this);
    const auto tk = teksty(*this);
    const auto cv = cveta(*this);
    // Any value other than 0 shows as checked, and Apply writes back 1: a stored 5 becomes 1.
    for (const Flazhok &f : fl)
        f.c->setChecked(*f.v != 0);
    // The lambda is generic because the pointer may be of either type; both widen to int without
    // loss.
    for (const Schetchik &s : sch)
        std::visit([&](auto *p) { s.s->setValue(int(*p)); }, s.v);
    for (const Tekst &t : tk)
        t.e->setText(*t.v);
    // This also gives each button the property that Apply reads, so a colour the user never
    // touches is written back from it.
    for (const Cvet &c : cv)
        UstCvetKnopki(c.b, platform::colorFromRef(uint32_t(*c.v)));
    // These two numbers are outside the table because on Apply they go through PrimenitKolInv and
    // PrimenitKorDTPov instead of a plain assignment.
    SpinEdit_Kol_Inv->setValue(Kol_Inv);
    Spin_KorDTPov->setValue(KorDTPov);
    Memo_M_Prim->setPlainText(M_Prim);
    // Setting the text triggers the length handler of the memo, so a longer stored text is already
    // cut to 4096 characters here.
    Memo_TextEmail->setPlainText(TekstEmail);

    // The language: the item of the language number.
    for (int i = 0; i < OfficeComboBox_lang->count(); ++i)
        if (OfficeComboBox_lang->itemData(i).toInt() == NomYaz)
            OfficeComboBox_lang->setCurrentIndex(i);
    // The file name is shown whatever the loop found; a language number without an item leaves the
    // selection as it was.
    Edit_lang->setText(FailYaz);

    // Of each pair the first when its condition holds.
    (Sort_Npr ? Radio_Sort_Npr : Radio_Sort_Vpr)->setChecked(true);
    (PokVseIzmr1 == 1 ? Radio_PokVseIzmr1 : Radio_PokVseIzmr2)->setChecked(true);
    (PoluSoob == 1 ? RadioBox_PoluSoob1 : RadioBox_PoluSoob2)->setChecked(true);
    SvSBD(RezhimBD == 2);

    Edit_IPServer->setText(IPServer);
    SpinEdit_Portt->setValue(PortServer);
    Edit_FileBD->setText(FileBD);
    PaswEdit_ParolBD->setText(ParolBD);

    // Shared templates in force, the enterprise kept on the server, the
    // administrator's password option.
    for (int i = 0; i < 4; ++i) {
        // A shared template closes its path, file chooser and designer together. The index ties
        // four lists to one order: ShablonyNastroek(), editShablona and the two arrays below.
        const bool obshii = *ShablonyNastroek()[size_t(i)].obshii != 0;
        QPushButton *const fail[] = {Button_Fail_Spis, Button_Fail_Kart, Button_Fail_GrafPov, Button_Fail_GrafTO};
        QPushButton *const disin[] = {Button_Disin_Spis, Button_Disin_Kart, Button_Disin_GrafPov, Button_Disin_GrafTO};
        editShablona(i)->setEnabled(!obshii);
        fail[i]->setEnabled(!obshii);
        disin[i]->setEnabled(!obshii);
    }
    // In mode 2 the enterprise fields are read-only and not disabled, so their text can still be
    // selected and copied. Apply still takes them from the controls like the other rows.
    const bool predpr = RezhimBD == 2;
    for (QLineEdit *e : {Edit_M_Nazva, Edit_M_DolzRuk, Edit_M_FIORuk, Edit_M_FIORukKr, Edit_M_Adres, Edit_M_Tel,
                         Edit_M_Fax, Edit_M_Email, Edit_M_Bank, Edit_M_AdrBank, Edit_M_Scet, Edit_M_KScet, Edit_M_MFO,
                         Edit_M_INN, Edit_M_KPP, Edit_M_BIK, Edit_M_OKVED, Edit_M_SvidReg})
        e->setReadOnly(predpr);
    Memo_M_Prim->setReadOnly(predpr);
    // A disabled box keeps its check mark, so Apply writes the loaded state back.
    Check_IspParol->setEnabled(IspParolA == 0);
}

// Copies the controls to the settings through the same tables, then handles the values with
// special rules. The language, the database mode and the server fields are shown by
// zagruzitZnacheniya but not stored here.
void TAForm3::primenitZnacheniya()
{
    const auto fl = flazhki(*this);
    const auto sch = schetchiki(*this);
    const auto tk = teksty(*this);
    const auto cv = cveta(*this);
    for (const Flazhok &f : fl)
        *f.v = f.c->isChecked() ? 1 : 0;
    // The value is cast to the type the pointer refers to, uint8_t or int. The limits given when
    // the control was built have to fit that type, since a larger value would wrap in a byte.
    for (const Schetchik &s : sch)
        std::visit([&](auto *p) { *p = std::remove_reference_t<decltype(*p)>(s.s->value()); }, s.v);
    for (const Tekst &t : tk) {
        // The text is read once and then treated as the row's Obrabotka says.
        const QString x = t.e->text();
        *t.v = t.o == Obrabotka::Kavychki ? UdalKavychki(x) : t.o == Obrabotka::Obrezat ? x.trimmed() : x;
    }
    // The colour comes from the button's property, the same place where UstCvetKnopki put it on
    // loading or after a choice.
    for (const Cvet &c : cv)
        *c.v = int(platform::refFromColor(c.b->property("Cvet").value<QColor>()));
    M_Prim = UdalKavychki(Memo_M_Prim->toPlainText());
    // The limit is repeated at the point of storing, so it holds here independently of the memo's
    // own handler.
    TekstEmail = Memo_TextEmail->toPlainText().left(4096);
    Sort_Npr = Radio_Sort_Npr->isChecked() ? 1 : 0;
    // This pair is stored as 1 or 2, unlike Sort_Npr above with 1 or 0. Loading treats everything
    // but 1 as the second choice, so a stored 0 comes back as 2 after Apply.
    PokVseIzmr1 = Radio_PokVseIzmr1->isChecked() ? 1 : 2;
    PoluSoob = RadioBox_PoluSoob1->isChecked() ? 1 : 2;
    // The casts lose nothing, as the controls were built with the ranges 1 to 12 and -28 to 28.
    PrimenitKolInv(uint8_t(SpinEdit_Kol_Inv->value()));
    PrimenitKorDTPov(int8_t(Spin_KorDTPov->value()));
    // Has to come after the loop over the check boxes, which has just stored the box of this
    // setting; placed earlier, the zero would be overwritten. Outside mode 2 the setting is thus 0
    // whatever the box shows.
    if (RezhimBD != 2)
        ZaprRabProg = 0;
}
