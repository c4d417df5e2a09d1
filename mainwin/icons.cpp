/*
 * Gives menu items and tool-bar buttons of the main window their picture indexes from a table
 * keyed by object name, and has the platform code show the icons. naznachit makes one pass and
 * leaves an index that is already set, which lets it be repeated at no cost to earlier
 * assignments. UstKartinki runs the pass at once and again whenever one of the connected menus is
 * about to open.
 */
#include "mainwin/icons.h"

#include "mainwin/main_window.h"
#include "platform/icons.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>

namespace {

// Ties an object name to a picture index. Names may share an index: M_Sohranit and SohranF both
// use 1.
struct Kartinka {
    const char *imya;
    int indeks;
};

// Image indexes of the main window's 16-pixel list (platform/icons.cpp names the pictures).
const Kartinka kKartinki[] = {
    {"M_Sohranit", 1},        {"SohranF", 1},          {"M_OtkrFD", 2},          {"M_ImportExcel", 3},
    {"M_Nastr", 4},           {"Nastroiki", 4},        {"M_Rez_Admin", 5},       {"M_PereZagrDan", 7},
    {"M_Vihod", 9},           {"Vihod", 9},            {"M_Naiti", 10},          {"Poisk", 10},
    {"M_Nait_Dalee", 11},     {"Poisk_dalee", 11},     {"M_Sgup_Pisk", 12},      {"M_Poisk_Oshib", 13},
    {"Poisk_Oshib", 13},      {"M_Dobav", 14},         {"PM_Dobav1", 14},        {"PM_Dobav2", 14},
    {"M_Redakt", 15},         {"PM_Redakt1", 15},      {"PM_Redakt2", 15},       {"M_Udal", 16},
    {"PM_Udal1", 16},         {"PM_Udal2", 16},        {"M_Kopir", 17},          {"PM_Kopir1", 17},
    {"PM_Kopir2", 17},        {"M_Povereno", 18},      {"PM_Povereno1", 18},     {"PM_Povereno2", 18},
    {"M_FailFIF", 19},        {"M_PoslIzm", 20},       {"M_ItogDanii", 21},      {"M_PeredSoob", 22},
    {"M_PokazVse", 23},       {"M_Spis_SI", 0},        {"M_Spis_TM", 0},         {"M_Spis_SM", 0},
    {"EM_Spisok_SI", 0},      {"EM_Sp_Mes", 0},        {"EM_Sp_Sl_Mes", 0},      {"Otchet_FastReport", 0},
    {"M_Graf_Pov_TekGod", 25}, {"M_Graf_Pov_BudGod", 25}, {"M_Graf_TO_TekGod", 25}, {"M_Graf_TO_BudGod", 25},
    {"EM_Graf_Pov_TekGod", 25}, {"EM_Graf_Pov_BudGod", 25}, {"EM_Graf_TO_TekGod", 25}, {"EM_Graf_TO_BudGod", 25},
    {"Grafiki", 30},          {"M_Diag_Mes", 30},      {"M_Diag_Ned", 30},       {"M_Diag_Ned_Mes", 30},
    {"M_Diag_Mes_TG", 30},    {"M_Diag_Pov_Mest", 30}, {"M_Viz_Help", 27},       {"Pomosh", 27},
    {"M_O_Progi", 28},        {"zorvalin", 29},        {"Na_Akran", 0},          {"Na_Print", 24},
    {"PM_GrupIzm2", 33},      {"PM_Udal2_Z", 32},      {"PM_KartSI1", 24},       {"PM_KartSI2", 24},
    {"PM_PeredSI1", 35},      {"PM_PeredSI2", 35},     {"PM_Vladelc1", 34},      {"PM_Vladelc2", 34},
    {"PM_EmailVladelc1", 22}, {"PM_EmailVladelc2", 22},
};

void naznachit(TAForm1 *w)
{
    for (const Kartinka &k : kKartinki) {
        const QString imya = QString::fromLatin1(k.imya);
        // The name is tried as an action first and as a button second; a name found as neither is
        // passed over.
        QObject *o = w->punkt(imya);
        if (!o)
            o = w->knopka(imya);
        // The test asks whether the property exists, not what it holds, so index 0 counts as
        // assigned.
        if (o && !o->property("ImageIndex").isValid())
            platform::ustKartinku(o, k.indeks);
    }
    // Items that carry an index already (the additional reports) show it too.
    for (QAction *a : w->findChildren<QAction *>())
        if (a->property("ImageIndex").isValid())
            platform::sledovatKartinke(a);
}

} // namespace

void UstKartinki(TAForm1 *w)
{
    naznachit(w);
    if (auto *tb = w->findChild<QToolBar *>(QStringLiteral("ToolBar"))) {
        tb->setIconSize(QSize(24, 24));
        // This must follow naznachit, since only buttons that already have an icon get their text
        // placed under it.
        for (QToolButton *b : tb->findChildren<QToolButton *>())
            if (!b->icon().isNull())
                b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    // Menus that exist now are connected, and opening one repeats the pass for the whole window,
    // not only for that menu.
    for (QMenu *m : w->findChildren<QMenu *>())
        QObject::connect(m, &QMenu::aboutToShow, w, [w] { naznachit(w); });
}
