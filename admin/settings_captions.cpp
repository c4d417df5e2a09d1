// The captions of the settings dialog from the language table, each tested
// against its greatest length; a missing or too long text stops the loading and
// the rest keep their designed (Russian) texts.
#include "admin/settings_dialog.h"

#include "admin/settings_logic.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/version.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Selects two things for a row of the table: how preobrazovat decorates the text, and where
// postavit puts it.
enum class Vid {
    Podpis,       // a label, button or box
    Stranica,     // a page: centred to 16 characters
    Podskazka,    // a hint, with a blank on each side
    Gruppa,       // GroupBox_ListV: a blank on each side
    Cvet,         // a colour button: one leading blank
    Kolonka1,     // header of the column list's column 1: one leading blank
    Kolonka2,     // column 2: three leading blanks
    DatPosl,      // CheckRadio_DatPoslProfIsp: text, ". ", text 475, the release date
    HranIstr,     // Check_HranIstr: text and the history file's size
    Zagolovok,    // the title of a chooser (kept as a property of the dialog)
};

// One caption to load. A control may have several rows, for example one for its text and another
// for its hint, and the same text number may serve several controls.
struct Podpis {
    const char *imya;
    int tekst;
    // The limit is tested on the text as it comes from the language table, before preobrazovat
    // adds blanks, the date or the file size, so the shown caption can be longer than this.
    int maks;     // 0: taken unchecked
    // The default lets a row with three values stand for a plain control caption.
    Vid vid = Vid::Podpis;
};

// In the order of loading.
const Podpis kPodpisi[] = {
    {"TabSheet_Osn", 158, 30, Vid::Stranica}, {"Label_lang", 159, 30}, {"LabelS_lang", 160, 30},
    {"Button_lang", 125, 0}, {"Check_Isp_zvuk", 161, 40}, {"Check_Isp_zvuk", 162, 0, Vid::Podskazka},
    {"Check_PokHint", 163, 40}, {"Check_PokHint", 164, 0, Vid::Podskazka}, {"Check_Pok_Pedpr", 165, 40},
    {"Check_Intelekt", 166, 60}, {"Check_Intelekt", 167, 0, Vid::Podskazka}, {"Check_Zapoln_Var", 168, 60},
    {"Check_Zapoln_Var", 169, 0, Vid::Podskazka}, {"Check_IspStrih", 483, 70}, {"Check_IspStrihOtkrSI", 587, 70},
    {"Check_SprKolZapDK", 503, 90}, {"Check_CopyFlCopy", 170, 70}, {"Check_IspParol", 171, 70},
    {"Check_AutoBlok", 588, 60}, {"Check_AutoZagr", 172, 60}, {"Check_AutoZagr", 173, 0, Vid::Podskazka},
    {"Check_KolDnPredPovB", 174, 70}, {"Check_AutoCloseProg", 175, 90},
    {"CheckRadio_DatPoslProfIsp", 472, 60, Vid::DatPosl}, {"TabSheet_Dan", 176, 30, Vid::Stranica},
    {"TabSheet_SP_U", 177, 30, Vid::Stranica}, {"Label_FIOUser", 491, 30}, {"Label_FIOUserKr", 501, 30},
    {"Label_DOLZNUser", 178, 30}, {"Label_POLN_DOLZUser", 179, 30}, {"Label_TELUser", 180, 30},
    {"Label_M_Tel", 180, 30}, {"Label_PAROLUser", 157, 30}, {"TabSheet_SP_M", 181, 30, Vid::Stranica},
    {"Label_M_Nazva", 182, 60}, {"Label_M_DolzRuk", 488, 60}, {"Label_M_FIORuk", 183, 30},
    {"Label_M_FIORukKr", 500, 40}, {"Label_M_Adres", 184, 30}, {"Label_M_Fax", 185, 30},
    {"Label_M_Email", 186, 30}, {"Label_M_Bank", 187, 30}, {"Label_M_AdrBank", 188, 30}, {"Label_M_Scet", 189, 35},
    {"Label_M_KScet", 498, 35}, {"Label_M_MFO", 190, 30}, {"Label_M_INN", 191, 30}, {"Label_M_KPP", 499, 30},
    {"Label_M_BIK", 192, 30}, {"Label_M_OKVED", 193, 30}, {"Label_M_SvidReg", 194, 40}, {"Label_M_Prim", 81, 30},
    {"TabSheet_Vlad", 54, 40, Vid::Stranica}, {"Check_PrekSIHozn", 492, 70}, {"Check_EmailSost", 584, 70},
    {"Check_EmailPoverk", 532, 70}, {"GroupBox_PochNastr", 533, 40}, {"Label_PNLogin", 534, 25},
    {"Label_PNParol", 157, 25}, {"Label_PNEmail", 535, 25}, {"Label_PNHost", 536, 25}, {"Label_PNPort", 230, 25},
    {"Label_TextEmail", 538, 35}, {"TabSheet_Vid", 195, 40, Vid::Stranica}, {"GroupBox_ListV", 196, 50, Vid::Gruppa},
    {"ListView_ListV", 197, 40, Vid::Kolonka1}, {"ListView_ListV", 198, 30, Vid::Kolonka2},
    {"Check_PokazVse", 480, 50}, {"Check_IspFontUmolt", 199, 50}, {"ButtonShrSI", 200, 30},
    {"ButtonShrSI", 201, 0, Vid::Podskazka}, {"Check_IspColorListV", 202, 50}, {"Color_PeredPovC", 203, 20, Vid::Cvet},
    {"Color_ProsrPovC", 204, 20, Vid::Cvet}, {"Color_PeredTOC", 560, 20, Vid::Cvet},
    {"Color_ProsrTOC", 561, 20, Vid::Cvet}, {"Label_Sort_pred", 205, 40}, {"Radio_Sort_Npr", 206, 15},
    {"Radio_Sort_Npr", 207, 0, Vid::Podskazka}, {"Radio_Sort_Vpr", 208, 15}, {"Radio_Sort_Vpr", 209, 0, Vid::Podskazka},
    {"Check_Kol_InvB", 210, 50}, {"Label_DniOtkatC", 211, 60}, {"Check_Zvezda", 586, 70}, {"Check_SvorTray", 463, 60},
    {"Color_DniOtkatC", 212, 8}, {"Button_Skin", 213, 17}, {"Button_Skin", 214, 0, Vid::Podskazka},
    {"TabSheet_Pet", 215, 40, Vid::Stranica}, {"Label_KolCopChek", 216, 50}, {"Button_NamPrint", 217, 30},
    {"Button_Disin_Spis", 218, 40}, {"Button_Fail_Spis", 125, 0}, {"Button_Disin_Kart", 219, 40},
    {"Button_Fail_Kart", 125, 0}, {"Button_Disin_GrafPov", 220, 40}, {"Button_Fail_GrafPov", 125, 0},
    {"Button_Disin_GrafTO", 556, 40}, {"Button_Fail_GrafTO", 125, 0}, {"Label_KolPovStroka", 591, 65},
    {"Check_ObedShozSI", 496, 120}, {"CheckBox_UdalNePovGod", 221, 90}, {"CheckBox_UdalNeTOGod", 555, 90},
    {"CheckBox_PokVseIzmrB", 222, 65}, {"Radio_PokVseIzmr1", 223, 25}, {"Radio_PokVseIzmr2", 224, 25},
    {"Label_KorDTPov", 585, 65}, {"TabSheet_BD", 225, 40, Vid::Stranica}, {"Label_IspBD", 226, 35},
    {"RadioBox_Local", 227, 20}, {"RadioBox_Seti", 228, 20}, {"Label_IPServer", 229, 30}, {"Label_Portt", 230, 10},
    {"Label_File", 231, 25}, {"Button_FileBD", 125, 0}, {"Button_ProvSoed", 232, 30}, {"Check_AutoSohr", 235, 40},
    {"Label_AutoSohrM", 236, 10}, {"Label_PoluSoob", 237, 40}, {"RadioBox_PoluSoob1", 238, 20},
    {"RadioBox_PoluSoob2", 239, 30}, {"PrintDialogTitle", 240, 35, Vid::Zagolovok},
    {"OpenDialogTitle", 241, 35, Vid::Zagolovok}, {"SkinDialogTitle", 242, 35, Vid::Zagolovok},
    {"ListV_Left", 243, 20}, {"ListV_Center", 244, 20}, {"ListV_Right", 245, 20},
    {"Check_HranIstr", 461, 80, Vid::HranIstr}, {"Check_SvoiSpr", 508, 80}, {"Check_ZaprRabProg", 526, 80},
    {"Check_ZagrSIuskor", 524, 60}, {"Check_PokPolZagr", 581, 60}, {"Check_UskorUpdateSI", 589, 60},
    {"Check_SohrFotoDoc", 469, 60}, {"Primen", 121, 0}, {"Otmen", 122, 0},
    // The database account's password: the caption of the user's password.
    {"Label_ParolBD", 157, 0},
};

// Turns the raw text into the shown one. The tekst callback supplies further texts from the same
// source as t, so the Russian pass does not mix in the chosen language, nor the other way round.
QString preobrazovat(const Podpis &p, const QString &t, const std::function<QString(int)> &tekst)
{
    switch (p.vid) {
    case Vid::Stranica: return Centr(t, 16);
    case Vid::Podskazka: return Probely(t);
    case Vid::Gruppa: return Probely(t);
    case Vid::Cvet: return QLatin1Char(' ') + t;
    case Vid::Kolonka1: return QLatin1Char(' ') + t;
    case Vid::Kolonka2: return QStringLiteral("   ") + t;
    // The one kind that needs a second text: with t "A" and text 475 "B" the result is "A. B "
    // followed by DataVersii.
    case Vid::DatPosl: return t + QStringLiteral(". ") + tekst(475) + QLatin1Char(' ') + DataVersii;
    case Vid::HranIstr: return PodpisHranIstr(t, PutProg + QStringLiteral("istoriy.ini"));
    default: return t;
    }
}

} // namespace

// Puts one caption where it belongs.
static void postavit(TAForm3 *d, const Podpis &p, const QString &t)
{
    const QString imya = QLatin1String(p.imya);
    switch (p.vid) {
    case Vid::Podskazka:
        // The hint is stored as a property and not shown yet; pokazatPodskazki later turns it into
        // a tooltip according to PokHint.
        if (QWidget *w = d->element(imya))
            w->setProperty("Hint", t);
        return;
    // The row's name serves as the property name on the dialog itself, since a chooser title has
    // no control of its own here.
    case Vid::Zagolovok: d->setProperty(p.imya, t); return;
    case Vid::Kolonka1:
    case Vid::Kolonka2:
        d->ListView_ListV->headerItem()->setText(p.vid == Vid::Kolonka1 ? 1 : 2, t);
        return;
    case Vid::Stranica:
        // A tab's text belongs to the tab widget and not to its page, so the page is looked up by
        // object name in both the outer and the inner tab widget.
        for (QTabWidget *tw : {d->PageControl, d->PageControl_SP})
            for (int i = 0; i < tw->count(); ++i)
                if (tw->widget(i)->objectName() == imya)
                    tw->setTabText(i, t);
        return;
    // Group, colour, date and history captions also leave the switch here: their decoration is
    // already in t, and they are set like plain ones according to the type of the control.
    default: break;
    }
    // Searched as QObject and not as QWidget because the alignment items of the popup menu are
    // actions. If nothing has the name, every cast below gives null and the caption is dropped
    // silently.
    QObject *o = d->findChild<QObject *>(imya);
    // A copy is needed because QString::replace changes the string in place and t is const.
    QString x = t;
    // Qt takes a single ampersand in a button or label with a buddy as a shortcut mark, so it is
    // doubled to be shown: "A & B" is set as "A && B".
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(x.replace(QLatin1Char('&'), QLatin1String("&&")));
    else if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(x.replace(QLatin1Char('&'), QLatin1String("&&")));
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(t);
    else if (auto *a = qobject_cast<QAction *>(o))
        a->setText(t);
}

// Works in two passes over kPodpisi. The first gives every row its Russian text, the second
// overwrites row by row from the current language, so an early stop still leaves a complete
// dialog. If the tenth row fails, the first nine are already replaced and the tenth and later ones
// stay Russian.
void TAForm3::zagruzitPodpisi()
{
    // The designed texts: the built-in Russian table.
    const QStringList rus = VstroennayaTablica(0);
    // A number outside the built-in table gives an empty string instead of an out-of-range read.
    auto izRus = [&rus](int n) { return n >= 0 && n < rus.size() ? rus.at(n) : QString(); };
    setWindowTitle(izRus(15));
    for (const Podpis &p : kPodpisi)
        postavit(this, p, preobrazovat(p, izRus(p.tekst), izRus));

    // The title is handled apart from the table; when it is empty the Russian one set above stays
    // and loading goes on.
    const QString zag = TekstYaz(15);
    if (!zag.isEmpty())
        setWindowTitle(zag);
    for (const Podpis &p : kPodpisi) {
        QString t;
        if (p.maks > 0) {
            // A nonzero result ends the whole pass, so the rows after this one are not reached,
            // including those without a length limit.
            if (ProvTekstYaz(t, p.tekst, p.maks, 0))
                return;
        } else {
            t = TekstYaz(p.tekst);
            // Unlike a failed checked row, an empty unchecked text skips just this row, which
            // keeps its Russian caption.
            if (t.isEmpty())
                continue;
        }
        postavit(this, p, preobrazovat(p, t, [](int n) { return TekstYaz(n); }));
    }
}

// Copies the stored hints into tooltips or clears them. The Hint property itself is left alone, so
// the call can be repeated whenever PokHint changes.
void TAForm3::pokazatPodskazki()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString h = w->property("Hint").toString();
        // Hints are loaded with a blank on each side, so an empty text is not an empty string
        // here; trimming recognises it, and such a widget keeps the tooltip it has.
        if (!h.trimmed().isEmpty())
            w->setToolTip(PokHint ? h : QString());
    }
}
