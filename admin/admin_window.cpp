// The administrator window's life cycle: creation, captions, showing, closing, and
// the routines its tabs share.
#include "admin/admin_window.h"

#include "admin/admin_link.h"
#include "admin/admin_state.h"
#include "admin/color_box.h"
#include "admin/list_model.h"
#include "core/app_state.h"
#include "core/combo_threads.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "platform/date_edit.h"
#include "platform/spin_edit.h"
#include "platform/tag.h"
#include "report/dataset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// All tabs are built before FormCreate, which fills and captions their controls. The tab signal is
// connected in between, so page changes during building never reach PageControlChange, while the
// page choice FormCreate makes in local mode does if it changes the page.
TAForm5::TAForm5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AForm5"));
    setModal(true);
    resize(1100, 700);
    auto *v = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    v->addWidget(PageControl);
    postroitStrukturu();
    postroitSpravochniki();
    postroitPrioritety();
    postroitGlobalnye();
    postroitLog();
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    FormCreate();
}

// Covers a window that was never run: when OtkrRezAdmin finds a read error it skips exec, so
// done() is not called and the clean-up falls to this destructor. The zakryt flag, shared with
// done(), keeps FormClose to one run.
TAForm5::~TAForm5()
{
    if (!zakryt) {
        zakryt = true;
        FormClose();
    }
}

// The earlier autosave state is recorded before the first early return, so wherever creation
// stops, FormClose can still put autosave back.
void TAForm5::FormCreate()
{
    // 1. No autosave while the window is open; its state comes back at closing.
    if (uiHooks().taimerAvtoSohr)
        avtoSohrBylo = uiHooks().taimerAvtoSohr(false);
    // 2.
    if (RezhimBD == 2 && IDPolz != 3)
        return;
    // 3.
    OchistSpisok(SpisSprAdm);
    SortObrSprAdm = false;
    // 4.
    if (RezhimBD == 2) {
        if (svyazAdmin().pervayaStranica)
            svyazAdmin().pervayaStranica();
        // A read that fails ends the creation: the opening reports it once.
        if (!postroitDerevo())
            return;
    } else {
        PageControl->setCurrentIndex(1);
    }
    // 5.
    ZagrParametry();
    // A reason set by now ends creation before the combo thread starts and before any captions;
    // OtkrRezAdmin then drops the window unshown.
    if (!OshibkaOtkrytiya.isEmpty())
        return;
    // 6.
    zapustitPotokTipov();
    // 7.
    if (!podpisi())
        return;
    // 8, 9.
    podskazki();
    ListView_PPObnov();
}

void TAForm5::zapustitPotokTipov()
{
    // FormClose leaves this flag raised and it lives outside the window, so a second opening must
    // lower it before starting a new thread.
    StopZagrCombo = false;
    // The list may arrive after the window is gone; the guarded pointer then reads null and the
    // callback returns without touching the combo.
    QPointer<TAForm5> self(this);
    auto priem = [self](const SpisokCombo &s) {
        if (!self || s.cel != kCelTipSpr)
            return;
        self->ComboBox_TipSpr->clear();
        self->ComboBox_TipSpr->addItems(s.items);
        // Adding items to an empty combo makes Qt select the first one; -1 takes that back, so no
        // kind counts as chosen until the user picks one.
        self->ComboBox_TipSpr->setCurrentIndex(-1);
    };
    PotokZagrCombo = new TThread_ZagrCombo(kZaprosTipSpr, QString(), SnimokDlyaCombo(kZaprosTipSpr, QString()),
                                           this, priem);
}

// Every checked text passes through the one string s, so it must be used before the next t or tp
// call overwrites it. The first failure returns false: captions already set stay, and FormCreate
// skips the hints and the rule list.
bool TAForm5::podpisi()
{
    QString s;
    // A text that is missing or too long shows the language error and ends here.
    auto t = [&s](int n, int max) { return !ProvTekstYaz(s, n, max, 0); };
    auto tp = [&s](int n, int max) { return !ProvTekstYazP(s, n, max); };
    // Finds the page by widget, not by number, so captions do not depend on tab order and a page
    // that is absent is passed over.
    auto tab = [this](QWidget *w, const QString &text) {
        const int i = PageControl->indexOf(w);
        if (i >= 0)
            PageControl->setTabText(i, text);
    };
    // Texts taken directly from TekstYaz or TekstYazP bypass the check in t and tp, so they never
    // make this method return false.
    setWindowTitle(TekstYaz(253));
    Button_PrimSP->setText(TekstYaz(121));
    Button_PrimGN->setText(TekstYaz(121));
    if (!t(254, 35)) return false;
    tab(Tab_StruktrPredpr, Centr(s, 26));
    Panel_SP->setText(s);
    const std::pair<QLabel *, std::pair<int, int>> metki[] = {
        {MestoMetki[1], {488, 40}}, {Label_U_FIOKr, {501, 40}},  {Label_U_FIO, {491, 40}},
        {Label_U_Dolz, {178, 40}},  {Label_U_DolzPoln, {179, 40}}, {Label_U_Tel, {180, 40}},
        {Label_U_Parol, {157, 40}}};
    for (const auto &[l, tm] : metki) {
        if (!t(tm.first, tm.second)) return false;
        l->setText(s);
    }
    if (!t(255, 30)) return false;
    RadioButton_Pr1->setText(s);
    if (!t(256, 30)) return false;
    RadioButton_Pr2->setText(s);
    if (!t(233, 60)) return false;
    Label_U_PRAVA->setText(s);
    const int pravaTeksty[7] = {234, 26, 265, 264, 266, 540, 580};
    // Text i belongs to box i, which is bit i of the rights. Boxes 0 to 3 allow a length of 25,
    // the rest 50: i = 4 loads text 266 with limit 50. Text 26 serves box 1 here and SP_Korrekt
    // below with limit 35, so the tighter 25 governs it.
    for (int i = 0; i < 7; ++i) {
        if (!t(pravaTeksty[i], i >= 4 ? 50 : 25)) return false;
        PravaBoxy[size_t(i)]->setText(s);
    }
    // The place page: Nazva, FIORuk, FIORukKr, Adres, Fax ... in the order of the texts.
    const std::pair<int, std::pair<int, int>> mesto[] = {
        {0, {182, 60}},  {2, {183, 40}},  {3, {500, 40}},  {4, {184, 40}},  {6, {185, 40}},
        {7, {186, 40}},  {8, {187, 40}},  {9, {188, 40}},  {10, {189, 40}}, {11, {498, 40}},
        {12, {190, 40}}, {13, {191, 40}}, {14, {499, 40}}, {15, {192, 40}}, {16, {193, 40}},
        {17, {194, 40}}};
    // The table covers 16 of the 18 labels. Label 1 already got text 488 from metki, and label 5
    // gets text 180 after the loop, the same text as Label_U_Tel.
    for (const auto &[i, tm] : mesto) {
        if (!t(tm.first, tm.second)) return false;
        MestoMetki[size_t(i)]->setText(s);
    }
    MestoMetki[5]->setText(TekstYaz(180));
    if (!t(81, 40)) return false;
    Label_M_Prim->setText(s);
    if (!t(257, 35)) return false;
    tab(Tab_Spravochn, Centr(s, 26));
    SpeedButton_SprAdd->setToolTip(TekstYazP(25));
    SpeedButton_SprRed->setToolTip(TekstYazP(26));
    SpeedButton_SprDel->setToolTip(TekstYazP(27));
    SpeedButton_SprZamen->setToolTip(TekstYazP(258));
    if (!t(478, 20)) return false;
    Check_Pokaz->setText(s);
    if (!t(479, 30)) return false;
    Color_SI->setCaption(QLatin1Char(' ') + s);
    if (!t(259, 40)) return false;
    ModelSpr->ustZagolovok(1, s);
    ModelSpr2->ustZagolovok(1, s);
    if (!t(156, 40)) return false;
    ModelSpr->ustZagolovok(2, s);
    ModelSpr2->ustZagolovok(2, s);
    if (!t(260, 35)) return false;
    tab(Tab_PriorParamSI, Centr(s, 26));
    if (!t(261, 40)) return false;
    ListView_PP->headerItem()->setText(0, s);
    if (!t(262, 30)) return false;
    ListView_PP->headerItem()->setText(1, s);
    if (!t(263, 35)) return false;
    tab(Tab_GlobNastr, Centr(s, 26));
    if (!t(267, 50)) return false;
    Check_AutoZagrA->setText(s);
    Check_AutoZagrA->setToolTip(TekstYaz(268));
    const std::pair<QAbstractButton *, std::pair<int, int>> knopki[] = {
        {Check_IspKolDnNeVostA, {269, 70}}, {Check_IspSpisA, {272, 70}},      {Button_SpisA, {218, 30}},
        {Check_IspKartA, {273, 70}},        {Button_KartA, {219, 30}},        {Check_IspGrafA, {274, 70}},
        {Button_GrafA, {220, 40}},          {Check_IspGrafTOA, {557, 70}},    {Button_GrafTOA, {556, 40}},
        {Check_RazExprtSpisA, {275, 70}},   {Check_RazExprtKartA, {276, 70}}, {Check_RazExprtGrafA, {277, 70}},
        {Check_RazExprtGrafTOA, {592, 70}}};
    for (const auto &[b, tm] : knopki) {
        if (!t(tm.first, tm.second)) return false;
        b->setText(s);
    }
    if (!t(270, 70)) return false;
    Label_MaxFileDokA1->setText(s);
    if (!t(271, 10)) return false;
    Label_MaxFileDokA2->setText(s);
    if (!tp(278, 35)) return false;
    GroupBox_DopOt->setTitle(s);
    if (!t(279, 25)) return false;
    Button_DopOtA->setText(s);
    if (!t(280, 40)) return false;
    ListView_DopOt->headerItem()->setText(1, s);
    if (!t(281, 20)) return false;
    ListView_DopOt->headerItem()->setText(2, s);
    Button_AddDopOt->setToolTip(TekstYaz(282));
    Button_DelDopOt->setToolTip(TekstYaz(283));
    const std::pair<QAbstractButton *, std::pair<int, int>> knopki2[] = {
        {Check_IspParolA, {284, 70}}, {Check_ZaprDopSprA, {285, 70}},   {Check_KromeNA, {286, 70}},
        {Check_IzmenNTK_SIA, {287, 1101}}, {Check_RazDanHoznA, {506, 70}}};
    for (const auto &[b, tm] : knopki2) {
        if (!t(tm.first, tm.second)) return false;
        b->setText(s);
    }
    if (!t(288, 60)) return false;
    Label_ClearBD->setText(s);
    if (!t(289, 25)) return false;
    Button_ClearBD->setText(s);
    if (!t(562, 25)) return false;
    Button_VostanovBD->setText(s);
    const std::pair<QAction *, std::pair<int, int>> punkty[] = {
        {Predpr_Add, {321, 35}}, {Podrzd_Add, {322, 35}},     {Rabotn_Add, {323, 35}},     {SP_Korrekt, {26, 35}},
        {SP_Del, {27, 35}},      {PP_Obyz, {310, 25}},        {PP_NeObyz, {308, 25}},      {PP_Spash, {309, 25}},
        {PP_NeIspolz, {307, 25}}, {Menu_DopOt_Razr, {311, 25}}, {Menu_DopOt_Zapr, {312, 25}}};
    for (const auto &[a, tm] : punkty) {
        if (!t(tm.first, tm.second)) return false;
        a->setText(s);
    }
    if (!t(509, 35)) return false;
    tab(Tab_Logi, Centr(s, 26));
    if (!t(215, 15)) return false;
    Button_PechLog->setText(s);
    const int logKolonki[4] = {128, 130, 156, 511};
    // Column 0 gets no caption here, hence i + 1: text 128 goes to column 1 and text 511 to column
    // 4.
    for (int i = 0; i < 4; ++i) {
        if (!t(logKolonki[i], 40)) return false;
        ModelLog->ustZagolovok(i + 1, s);
    }
    if (!tp(575, 40)) return false;
    SpeedButton_SprAdds->setToolTip(s);
    return true;
}

// Must follow podpisi, which sets tooltips regardless of PokHint; run earlier, it would clear them
// only for podpisi to set them again.
void TAForm5::podskazki()
{
    const bool lokal = RezhimBD != 2;
    for (QWidget *w : findChildren<QWidget *>()) {
        // Only these control types are considered, so a tag of 99 on a group box, tree or table
        // does not hide it in local mode.
        const bool vid = qobject_cast<QLabel *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractButton *>(w)
            || qobject_cast<platform::DateEdit *>(w) || qobject_cast<platform::SpinEdit *>(w);
        if (!vid)
            continue;
        if (!PokHint)
            w->setToolTip(QString());
        if (lokal && platform::tagOf(w) == 99)
            w->hide();
    }
}

void TAForm5::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Qt also sends show events when a minimised window is restored; without the flag the user
    // would be thrown back to the first tab each time.
    if (!pokazan) {
        pokazan = true;
        FormShow();
    }
}

void TAForm5::FormShow()
{
    if (RezhimBD == 2) {
        if (QTreeWidgetItem *n = TreeView_STRPR->topLevelItemCount() ? TreeView_STRPR->topLevelItem(0) : nullptr) {
            TreeView_STRPR->setCurrentItem(n);
            TreeView_STRPR->scrollToItem(n);
        }
        TreeView_STRPR->setFocus();
    } else if (Tab_StruktrPredpr) {
        const int i = PageControl->indexOf(Tab_StruktrPredpr);
        // removeTab only detaches the page and leaves the widget alive, so it is deleted
        // separately. Later pages move down by one: if the structure tab stood at 0, the former
        // page 1 is what index 0 selects below.
        if (i >= 0)
            PageControl->removeTab(i);
        Tab_StruktrPredpr->deleteLater();
        Tab_StruktrPredpr = nullptr;
    }
    PageControl->setCurrentIndex(0);
}

// Accepting, rejecting and closing a visible dialog all end here. The flag is set before
// FormClose, so neither a nested call nor the destructor repeats the clean-up.
void TAForm5::done(int r)
{
    if (!zakryt) {
        zakryt = true;
        FormClose();
    }
    QDialog::done(r);
}

// The thread is stopped and deleted before the lists are emptied, and the models are refreshed
// only afterwards, so they update against empty lists.
void TAForm5::FormClose()
{
    StopZagrCombo = true;
    // The QPointer reads null if the thread object has already been deleted, which prevents a
    // second delete.
    if (QThread *t = PotokZagrCombo.data())
        delete t;   // its destructor stops and awaits it
    OchistSpisok(SpisSprAdm);
    OchistSpisok(SpisLog);
    if (ModelSpr) {
        ModelSpr->obnovit();
        ModelSpr2->obnovit();
        ModelLog->obnovit();
    }
    // The mode is tested first because FormShow drops the structure tab in local mode and nulls
    // only Tab_StruktrPredpr, not the tree pointer.
    if (RezhimBD == 2 && TreeView_STRPR) {
        TreeView_STRPR->clear();
        TekUzelSP = nullptr;
        VybrUzel = nullptr;
        // clear() deletes the tree items, so the two node pointers are reset; the records are
        // freed last and thus outlive the nodes.
        OchistSpisok(UzlyDannye);
    }
    // Autosave restarts only if it was running when the window opened.
    if (avtoSohrBylo && uiHooks().taimerAvtoSohr)
        uiHooks().taimerAvtoSohr(true);
    avtoSohrBylo = false;
}

void TAForm5::ListClickAdm(int index, QTableView *list)
{
    if (!list || !list->model())
        return;
    const int n = list->model()->rowCount();
    // Lets a caller pass the old row after a deletion: with 4 rows left, index 4 becomes 3. An
    // empty list gives -1 and returns without taking the focus.
    const int i = std::min(index, n - 1);
    if (i < 0)
        return;
    list->setCurrentIndex(list->model()->index(i, 0));
    list->scrollTo(list->model()->index(i, 0));
    list->setFocus();
    // Selecting a row from code emits no click, so the edits are filled here. Row i is taken as
    // element i of SpisSprAdm, so the list must keep the order shown.
    if (list == ListView_Spr && size_t(i) < SpisSprAdm.size()) {
        const AListSpr &e = *SpisSprAdm[size_t(i)];
        SpinEdit_Nom->setValue(e.NOM);
        Edit_SprName->setText(e.NAME);
        Check_Pokaz->setChecked(e.Pokaz);
        Color_SI->setCvet(e.Cvet);
    }
}

void TAForm5::ListClickAdm(int index, QTreeWidget *list)
{
    if (!list)
        return;
    // Counts top-level items only; nested ones cannot be reached through this index.
    const int i = std::min(index, list->topLevelItemCount() - 1);
    if (i < 0)
        return;
    QTreeWidgetItem *it = list->topLevelItem(i);
    list->setCurrentItem(it);
    list->scrollToItem(it);
    list->setFocus();
}

// The search spans all tabs, so edits on different pages that share a tag are emptied together.
void TAForm5::OhistEdit(int tag)
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (platform::tagOf(e) == tag)
            e->clear();
}

void OtkrRezAdmin()
{
    bool zavershit = false;
    QString oshibka;
    {
        // The inner block destroys the window before the error box or the shut-down, so its
        // clean-up has run by then. The reason and the exit flag are therefore copied out first.
        TAForm5 f(QApplication::activeWindow());
        // Nothing read, nothing to show: an empty window would look as if all were well.
        oshibka = f.OshibkaOtkrytiya;
        if (oshibka.isEmpty()) {
            f.exec();
            zavershit = f.ZavershitProgrammu;
        }
    }
    if (!oshibka.isEmpty()) {
        OknoOshibkiBD(oshibka);
        return;
    }
    if (!zavershit)
        return;
    // The main window's close runs the normal shut-down.
    if (svyazAdmin().zakrytProgrammu)
        svyazAdmin().zakrytProgrammu();
    else
        QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
}
