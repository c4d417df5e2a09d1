// The card's captions from the language table, each checked for its longest length.
#include "card/card_form.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {
// Width given to Centr for the tab titles set in podpisi.
constexpr int kShirinaVkladki = 16;

// Tries the widget kinds in turn; QAbstractButton covers push, tool, radio and check buttons. A
// null object or another class, such as a plain QFrame, is passed over silently, because
// qobject_cast then gives null.
void UstTekst(QObject *o, const QString &t)
{
    if (auto *l = qobject_cast<QLabel *>(o)) l->setText(t);
    else if (auto *b = qobject_cast<QAbstractButton *>(o)) b->setText(t);
    else if (auto *g = qobject_cast<QGroupBox *>(o)) g->setTitle(t);
    else if (auto *a = qobject_cast<QAction *>(o)) a->setText(t);
}
} // namespace

// Each helper below checks a text first and sets it only when the check passes. The first failure
// ends the method with false, and captions set before it stay in place.
bool TAForm2::podpisi()
{
    // Shared by the helpers: each check overwrites it, so code that uses s directly must come
    // right after the check that filled it.
    QString s;
    // Controls are found by object name. When a name matches nothing, t, hint and pole skip the
    // control without an error, so a renamed control quietly loses its caption.
    auto obj = [this](const char *n) { return findChild<QObject *>(QString::fromLatin1(n)); };
    // Control <- text n; false when the text fails its check.
    auto t = [&](std::initializer_list<const char *> imena, int n, int maks) {
        if (ProvTekstYaz(s, n, maks, 1))
            return false;
        for (const char *i : imena)
            if (QObject *o = obj(i))
                UstTekst(o, s);
        return true;
    };
    // The text is checked even when PokHint is off; the tooltip is then cleared, so switching
    // hints off takes effect on the next run.
    auto hint = [&](std::initializer_list<const char *> imena, int n, int maks) {
        if (ProvTekstYaz(s, n, maks, 1))
            return false;
        for (const char *i : imena)
            if (auto *w = qobject_cast<QWidget *>(obj(i)))
                w->setToolTip(PokHint ? s : QString());
        return true;
    };
    auto vkladka = [&](QWidget *w, int n, int maks) {
        if (ProvTekstYaz(s, n, maks, 1))
            return false;
        // A page that is not in the tab control has index -1 and is left alone, though its text
        // has been checked.
        if (w && PageControl->indexOf(w) >= 0)
            PageControl->setTabText(PageControl->indexOf(w), Centr(s, kShirinaVkladki));
        return true;
    };
    // Like t, but the text comes from ProvNazvDan for data number d.
    auto pole = [&](const char *imya, int d, int oshibka, int maks) {
        if (ProvNazvDan(s, d, oshibka, maks))
            return false;
        if (QObject *o = obj(imya))
            UstTekst(o, s);
        return true;
    };
    auto kolonka = [&](QTableWidget *tw, int k, int d, int oshibka) {
        if (ProvNazvDan(s, d, oshibka, 30))
            return false;
        // The table owns the header item and deletes the one it replaces, so running podpisi again
        // does not leak.
        tw->setHorizontalHeaderItem(k, new QTableWidgetItem(s));
        return true;
    };

    if (TabSheet_Vlad) {
        if (!vkladka(TabSheet_Vlad, 54, 30)) return false;
        // s still holds text 54 from the call above, so both inner tabs repeat the title of the
        // outer one. This has to stay ahead of the next check, which overwrites s.
        PageControl_Vlad->setTabText(0, Centr(s, kShirinaVkladki));
        PageControl_Vlad->setTabText(1, Centr(s, kShirinaVkladki));
        // The chain stops at the first failure. Two names in one call share a text: Label_M_Tel
        // and Label_F_Tel both show text 180.
        if (!hint({"Button_Clear"}, 289, 30) || !t({"Label_KratNn"}, 484, 60) ||
            !t({"RadioButtonUL"}, 485, 25) || !t({"RadioButtonFL"}, 486, 25) ||
            !t({"Label_M_PolnNn"}, 487, 60) || !t({"Label_M_DolzRuk"}, 488, 60) ||
            !t({"Label_M_DolzKL"}, 489, 60) || !t({"Label_M_FIOKL"}, 490, 60) ||
            !t({"Label_M_FIOKLKr"}, 502, 40) || !t({"Label_F_PolnNn"}, 491, 60) ||
            !t({"Label_M_Tel", "Label_F_Tel"}, 180, 60) || !t({"Label_M_FIORukKr"}, 500, 40) ||
            !t({"Label_F_KratNn"}, 501, 40) || !t({"Label_M_FIORuk"}, 183, 30) ||
            !t({"Label_M_Adres", "Label_F_Adres"}, 184, 30) || !t({"Label_M_Fax"}, 185, 30) ||
            !t({"Label_M_Email", "Label_F_Email"}, 186, 30) || !t({"Label_M_Bank"}, 187, 30) ||
            !t({"Label_M_AdrBank"}, 188, 30) || !t({"Label_M_Scet"}, 189, 30) ||
            !t({"Label_M_MFO"}, 190, 30) || !t({"Label_M_INN", "Label_F_INN"}, 191, 30) ||
            !t({"Label_M_BIK"}, 192, 30) || !t({"Label_M_OKVED"}, 193, 30) ||
            !t({"Label_M_SvidReg"}, 194, 40) || !t({"Label_M_Prim", "Label_F_Prim"}, 81, 40))
            return false;
    }
    // The remaining texts are not checked for this role either, so a bad one among them does not
    // make the method fail.
    if (RolPolz == 3)
        return true;   // the owner editor shows nothing else

    if (!hint({"SpeedButton_AddFotoSI"}, 12, 200) ||
        !hint({"SpeedButton_IzmerAdd", "SpeedButton_MetlAdd", "SpeedButton_AddDokSI"}, 25, 30) ||
        !hint({"SpeedButton_IzmerRed", "SpeedButton_MetlRed", "SpeedButton_RedDokSI"}, 26, 30) ||
        !hint({"SpeedButton_IzmerDel", "SpeedButton_MetlDel", "SpeedButton_DelFotoSI",
               "SpeedButton_DelDokSI"}, 27, 30))
        return false;
    if (!vkladka(TabSheet_Osn, 65, 30) || !vkladka(TabSheet_TO, 544, 30))
        return false;
    if (ProvTekstYaz(s, 66, 30, 1))
        return false;
    UstTekst(obj("GroupBox_File"), QLatin1Char(' ') + s + QLatin1Char(' '));
    // With no work record the count is 0 and the tab shows the bare text; with three documents "
    // (3)" is added before centring.
    const int dok = RabZapSI ? int(RabZapSI->SpisFl.size()) : 0;
    PageControl->setTabText(PageControl->indexOf(TabSheet_File),
                            Centr(dok > 0 ? s + QStringLiteral(" (%1)").arg(dok) : s, kShirinaVkladki));
    if (!vkladka(TabSheet_Istor, 67, 30) || !t({"Panel_Osn"}, 68, 30) || !t({"GroupBox_Pasprt"}, 69, 30) ||
        !t({"Panel_Prov"}, 70, 30) || !t({"GroupBox_Rem"}, 71, 30))
        return false;

    if (!pole("Check_Pokaz", 42, 478, 20))
        return false;
    // Checked by hand instead of through pole because the caption gets a leading space.
    if (ProvNazvDan(s, 41, 479, 30))
        return false;
    UstTekst(obj("Color_SI"), QLatin1Char(' ') + s);
    // One row of the caption tables: object name, data number, the number passed on to the check
    // as oshibka, and the longest length.
    struct P { const char *imya; int d; int oshibka; int maks; };
    // Data numbers run from 0 to 22 here and from 23 to 39 in kPolya2. The row order decides which
    // failing text is met first.
    static const P kPolya[] = {
        {"Label_Nam", 0, 72, 25},        {"Label_Tip", 1, 73, 25},       {"Label_Reserv1", 2, 570, 25},
        {"Label_Kod", 3, 74, 25},        {"Label_GosR", 4, 569, 25},     {"Label_Katg", 5, 75, 25},
        {"Label_Vid_Izm", 6, 76, 25},    {"Label_SferPrim", 7, 77, 25},  {"Label_Mest", 8, 78, 25},
        {"Label_Otvets", 9, 79, 25},     {"Label_Sost", 10, 80, 25},     {"Label_Primet", 11, 81, 25},
        {"Label_Zav", 12, 82, 25},       {"Label_Pasp", 13, 83, 30},     {"Label_Inv", 14, 84, 25},
        {"Label_Nomen", 15, 85, 30},     {"Label_Izgotov", 16, 86, 20},  {"Label_Strih", 17, 477, 30},
        {"Label_Reserv3", 18, 590, 25},  {"Label_NachStoim", 19, 87, 20}, {"Label_Dat_Axp", 20, 88, 30},
        {"Label_Dat_Izg", 21, 89, 30},   {"Label_ZamenNov", 22, 90, 30},
    };
    for (const P &p : kPolya)
        if (!pole(p.imya, p.d, p.oshibka, p.maks))
            return false;
    // Column 0 of ListView_Izmer gets no caption here, whereas ListView_Metl is captioned from
    // column 0.
    if (!kolonka(ListView_Izmer, 1, 50, 91) || !kolonka(ListView_Izmer, 2, 51, 115) ||
        !kolonka(ListView_Izmer, 3, 52, 116) || !kolonka(ListView_Izmer, 4, 53, 92) ||
        !kolonka(ListView_Izmer, 5, 54, 93) || !kolonka(ListView_Metl, 0, 56, 117) ||
        !kolonka(ListView_Metl, 1, 57, 118))
        return false;
    static const P kPolya2[] = {
        {"Label_Prov", 23, 96, 40},      {"Label_Per", 24, 97, 40},       {"StdLabel_StoimOchPov", 25, 100, 40},
        {"Label_M_Prov", 26, 101, 20},   {"Label_VidPov", 27, 102, 20},   {"Label_MetProv", 28, 103, 20},
        {"Label_FIO", 29, 104, 20},      {"Label_Zakl", 30, 105, 20},     {"Label_NProt", 31, 106, 45},
        {"Label_VidKleima", 32, 107, 20}, {"Label_NomKleima", 33, 108, 20}, {"Label_Reserv2", 34, 571, 25},
        {"Label_Pr_Rem", 35, 109, 20},   {"Label_Posl_Rem", 36, 110, 20}, {"Label_Rem_Cikl", 37, 111, 20},
        {"Label_StoimRem", 38, 112, 20}, {"Label_OpisRem", 39, 113, 40},
    };
    for (const P &p : kPolya2)
        if (!pole(p.imya, p.d, p.oshibka, p.maks))
            return false;
    if (!t({"Label_Sl_Prov1"}, 98, 40) || !t({"Label_OstDney1"}, 99, 40) || !t({"Label_Kod_Prov"}, 114, 40) ||
        !t({"Button_Zapoln_Combo"}, 119, 12) || !hint({"Button_Zapoln_Combo"}, 120, 70) ||
        !t({"Primenit"}, 121, 12) || !t({"Otmena"}, 122, 12) || !t({"GroupBox_Foto"}, 123, 30) ||
        !t({"Label_FotoSI"}, 124, 15) || !t({"Button_FotoSI", "Button_DokSI"}, 125, 10) ||
        !t({"Label_DokSI"}, 126, 15) || !t({"Label_OpisDokSI"}, 127, 15))
        return false;
    if (ProvTekstYaz(s, 128, 30, 1))
        return false;
    // Text 128 heads column 1 of both lists, each with an item of its own, because a
    // QTableWidgetItem can belong to one table only.
    ListView_SpisFl->setHorizontalHeaderItem(1, new QTableWidgetItem(s));
    ListView_Istr->setHorizontalHeaderItem(1, new QTableWidgetItem(s));
    if (ProvTekstYaz(s, 129, 30, 1))
        return false;
    ListView_SpisFl->setHorizontalHeaderItem(2, new QTableWidgetItem(s));
    if (ProvTekstYaz(s, 130, 30, 1))
        return false;
    // Text 156 is appended after the check, so the limit of 30 applies to text 130 alone.
    ListView_Istr->setHorizontalHeaderItem(2, new QTableWidgetItem(RezhimBD == 2 ? s + QStringLiteral(" - ") + TekstYaz(156) : s));
    // Columns 3, 4 and 5 take texts 131, 132 and 133.
    for (int k = 3; k <= 5; ++k) {
        if (ProvTekstYaz(s, 128 + k, 30, 1))
            return false;
        ListView_Istr->setHorizontalHeaderItem(k, new QTableWidgetItem(s));
    }
    if (!t({"PMIstr_OtkatDanSI"}, 134, 60) || !t({"PMIstr_Pokz_polnIstr"}, 135, 60))
        return false;

    // Maintenance slots.
    if (ProvTekstYaz(s, 544, 30, 1))
        return false;
    // Remembers whether any slot was starred, so that the enclosing group can be starred after the
    // loop.
    bool zvezda = false;
    for (int n = 0; n < kSlotovTO; ++n) {
        const QString c = QString::number(n);
        QString z = NazvTO(n);
        // Slot n belongs to data number 58 + n, so slot 2 looks at 60. The star needs that entry
        // to exist, its Upr_Dan to be 3 and Zvezda to be on.
        const AListDan *d = PoleDan(58 + n);
        if (d && d->Upr_Dan == 3 && Zvezda) {
            z += QStringLiteral(" *");
            zvezda = true;
        }
        // Each slot needs its own controls, named by base name plus slot number: GroupBox_TO0,
        // Label_DAT_TO0 and so on. Unlike the lookups through obj, the result is used directly.
        gruppa(QStringLiteral("GroupBox_TO") + c)->setTitle(z);
        const std::pair<const char *, int> metki[] = {{"Label_DAT_TO", 545}, {"Label_PER_TO", 546},
                                                      {"Label_Sln_TO", 547}, {"Label_Ostn_TO", 548},
                                                      {"Label_OBEM_TO", 549}, {"Label_STOIM_TO", 550}};
        for (const auto &m : metki) {
            if (ProvTekstYaz(s, m.second, 40, 1))
                return false;
            metka(QString::fromLatin1(m.first) + c)->setText(s);
        }
    }
    if (ProvTekstYaz(s, 558, 60, 1))
        return false;
    GroupBox_PROV_TO->setTitle(zvezda ? s + QStringLiteral(" *") : s);
    return true;
}
