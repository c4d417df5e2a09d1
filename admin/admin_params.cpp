// The global-parameters tab: the administrator's options for every user of a shared
// database, the designers of the shared templates, and Apply. The additional reports
// of the tab are in admin_reports.cpp, the clean-up in admin_cleanup.cpp.
#include "admin/admin_window.h"

#include "admin/admin_state.h"
#include "admin/params_logic.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/guard.h"
#include "core/db/params_reports.h"
#include "core/messages.h"
#include "platform/date_edit.h"
#include "platform/spin_edit.h"
#include "platform/tag.h"
#include "report/report.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The option boxes in BVAR bit order.
std::array<QCheckBox *, 15> boksyFlagov(const TAForm5 &f)
{
    // The position in this array is the link between a box and its flag. ZagrParametry and
    // Button_PrimGNClick both pair box i with flag i, so index 1 is Check_IspKolDnNeVostA in both
    // directions. The order differs from that on the screen, and a box moved here would load and
    // store another option's flag.
    return {f.Check_IspParolA,      f.Check_IspKolDnNeVostA, f.Check_RazExprtSpisA, f.Check_RazExprtKartA,
            f.Check_RazExprtGrafA,  f.Check_IspSpisA,        f.Check_IspKartA,      f.Check_IspGrafA,
            f.Check_IspGrafTOA,     f.Check_IzmenNTK_SIA,    f.Check_ZaprDopSprA,   f.Check_KromeNA,
            f.Check_AutoZagrA,      f.Check_RazDanHoznA,     f.Check_RazExprtGrafTOA};
}

} // namespace

// Builds the tab in two parts: above, the option grid beside the additional reports; below, the
// clean-up row with the Apply button. The captions stay empty here, and the values set are
// starting values that ZagrParametry replaces.
void TAForm5::postroitGlobalnye()
{
    Tab_GlobNastr = new QWidget(PageControl);
    Tab_GlobNastr->setObjectName(QStringLiteral("Tab_GlobNastr"));
    PageControl->addTab(Tab_GlobNastr, QString());
    auto *v = new QVBoxLayout(Tab_GlobNastr);
    auto *verh = new QHBoxLayout;
    v->addLayout(verh, 1);

    auto *param = new QWidget(Tab_GlobNastr);
    auto *g = new QGridLayout(param);
    g->setContentsMargins(0, 0, 0, 0);
    verh->addWidget(param, 3);
    // r is the next free row of the grid. It is raised with the last widget of a row, so a call
    // with plain r leaves room for a neighbour on the same line.
    int r = 0;
    // The helpers boks, knopka and metka create a control, store it in the member passed by
    // reference, and return it so that it can go straight into the grid.
    auto boks = [&](QCheckBox *&c, const char *name) {
        c = new QCheckBox(param);
        c->setObjectName(QString::fromLatin1(name));
        platform::setTag(c, 99);
        return c;
    };
    auto knopka = [&](QPushButton *&b, const char *name, void (TAForm5::*fn)()) {
        b = new QPushButton(param);
        b->setObjectName(QString::fromLatin1(name));
        platform::setTag(b, 99);
        connect(b, &QPushButton::clicked, this, fn);
        return b;
    };
    auto metka = [&](QLabel *&l, const char *name) {
        l = new QLabel(param);
        l->setObjectName(QString::fromLatin1(name));
        platform::setTag(l, 99);
        return l;
    };
    g->addWidget(boks(Check_IspParolA, "Check_IspParolA"), r++, 0, 1, 3);
    g->addWidget(boks(Check_IspKolDnNeVostA, "Check_IspKolDnNeVostA"), r, 0, 1, 2);
    // The range of 1 to 180 matters beyond the screen: Apply stores the value in a single byte.
    SpinEdit_KolDnNeVostA = new platform::SpinEdit(1, 180, param);
    SpinEdit_KolDnNeVostA->setObjectName(QStringLiteral("SpinEdit_KolDnNeVostA"));
    SpinEdit_KolDnNeVostA->setValue(5);
    platform::setTag(SpinEdit_KolDnNeVostA, 99);
    g->addWidget(SpinEdit_KolDnNeVostA, r++, 2);
    g->addWidget(metka(Label_MaxFileDokA1, "Label_MaxFileDokA1"), r, 0, 1, 2);
    SpinEdit_MaxFileDokA = new platform::SpinEdit(0, 100, param);
    SpinEdit_MaxFileDokA->setObjectName(QStringLiteral("SpinEdit_MaxFileDokA"));
    SpinEdit_MaxFileDokA->setValue(3);
    platform::setTag(SpinEdit_MaxFileDokA, 99);
    auto *mb = new QHBoxLayout;
    mb->addWidget(SpinEdit_MaxFileDokA);
    mb->addWidget(metka(Label_MaxFileDokA2, "Label_MaxFileDokA2"));
    g->addLayout(mb, r++, 2);
    // The table holds addresses of the member pointers, not the pointers themselves, because the
    // controls do not exist yet. The loop creates each one through its address, so every template
    // gets its check box and its designer button in one row.
    const std::tuple<QCheckBox **, const char *, QPushButton **, const char *, void (TAForm5::*)()> shablony[] = {
        {&Check_IspSpisA, "Check_IspSpisA", &Button_SpisA, "Button_SpisA", &TAForm5::Button_SpisAClick},
        {&Check_IspKartA, "Check_IspKartA", &Button_KartA, "Button_KartA", &TAForm5::Button_KartAClick},
        {&Check_IspGrafA, "Check_IspGrafA", &Button_GrafA, "Button_GrafA", &TAForm5::Button_GrafAClick},
        {&Check_IspGrafTOA, "Check_IspGrafTOA", &Button_GrafTOA, "Button_GrafTOA", &TAForm5::Button_GrafTOAClick}};
    for (const auto &[c, cn, b, bn, fn] : shablony) {
        g->addWidget(boks(*c, cn), r, 0, 1, 2);
        g->addWidget(knopka(*b, bn, fn), r++, 2);
    }
    const std::pair<QCheckBox **, const char *> ostalnye[] = {
        {&Check_RazExprtSpisA, "Check_RazExprtSpisA"},   {&Check_RazExprtKartA, "Check_RazExprtKartA"},
        {&Check_RazExprtGrafA, "Check_RazExprtGrafA"},   {&Check_RazExprtGrafTOA, "Check_RazExprtGrafTOA"},
        {&Check_ZaprDopSprA, "Check_ZaprDopSprA"},       {&Check_KromeNA, "Check_KromeNA"},
        {&Check_IzmenNTK_SIA, "Check_IzmenNTK_SIA"},     {&Check_RazDanHoznA, "Check_RazDanHoznA"},
        {&Check_AutoZagrA, "Check_AutoZagrA"}};
    for (const auto &[c, n] : ostalnye)
        g->addWidget(boks(*c, n), r++, 0, 1, 3);
    Check_KromeNA->setContentsMargins(20, 0, 0, 0);
    g->setRowStretch(r, 1);
    // Every setting of the box's state, a load too, sets the exception's enabled state.
    connect(Check_ZaprDopSprA, &QCheckBox::toggled, this, [this] { Check_ZaprDopSprAClick(); });
    // The toggled signal comes only when the state changes, and a new box starts unticked. This
    // direct call therefore gives Check_KromeNA its first, disabled state.
    Check_ZaprDopSprAClick();

    postroitDopOtchety(verh);

    auto *niz = new QHBoxLayout;
    Label_ClearBD = new QLabel(Tab_GlobNastr);
    Label_ClearBD->setObjectName(QStringLiteral("Label_ClearBD"));
    DateEdit_ClearBD = new platform::DateEdit(Tab_GlobNastr);
    DateEdit_ClearBD->setObjectName(QStringLiteral("DateEdit_ClearBD"));
    Button_ClearBD = new QPushButton(Tab_GlobNastr);
    Button_ClearBD->setObjectName(QStringLiteral("Button_ClearBD"));
    // Both buttons stay disabled until a date is chosen; DateEdit_ClearBDChange then decides for
    // each.
    Button_ClearBD->setEnabled(false);
    Button_VostanovBD = new QPushButton(Tab_GlobNastr);
    Button_VostanovBD->setObjectName(QStringLiteral("Button_VostanovBD"));
    Button_VostanovBD->setEnabled(false);
    Button_PrimGN = new QPushButton(Tab_GlobNastr);
    Button_PrimGN->setObjectName(QStringLiteral("Button_PrimGN"));
    niz->addWidget(Label_ClearBD);
    niz->addWidget(DateEdit_ClearBD);
    niz->addWidget(Button_ClearBD);
    niz->addWidget(Button_VostanovBD);
    niz->addStretch();
    niz->addWidget(Button_PrimGN);
    v->addLayout(niz);
    connect(DateEdit_ClearBD, &platform::DateEdit::changed, this, &TAForm5::DateEdit_ClearBDChange);
    connect(Button_ClearBD, &QPushButton::clicked, this, &TAForm5::Button_ClearBDClick);
    connect(Button_VostanovBD, &QPushButton::clicked, this, &TAForm5::Button_VostanovBDClick);
    connect(Button_PrimGN, &QPushButton::clicked, this, &TAForm5::Button_PrimGNClick);
}

// The exception has a meaning only while the ban is on. Disabling the box leaves its tick in
// place, and Apply still stores that tick.
void TAForm5::Check_ZaprDopSprAClick() { Check_KromeNA->setEnabled(Check_ZaprDopSprA->isChecked()); }

// Carries the global settings into the controls; Button_PrimGNClick is the way back. A call
// discards whatever was changed on the tab and not applied.
void TAForm5::ZagrParametry()
{
    const FlagiAdm f = FlagiIzGlobalnyh();
    const auto b = boksyFlagov(*this);
    Check_IspKolDnNeVostA->setChecked(f[1]);
    SpinEdit_KolDnNeVostA->setValue(KolDnNeVostA);
    SpinEdit_MaxFileDokA->setValue(MaxFileDokA);
    // The marks of opened designers are cleared along with the rest, so Apply stores just the
    // templates whose designer button was pressed after this load.
    ShablIzmSpisA = ShablIzmKartA = ShablIzmGrafA = ShablIzmGrafTOA = false;
    for (int i = 0; i < 15; ++i)
        b[size_t(i)]->setChecked(f[size_t(i)]);
    // If the loop left the box in the state it already had, toggled did not fire, so the dependent
    // box is set here directly.
    Check_ZaprDopSprAClick();
    ZagrDopOtchety();
}

namespace {

// Opens the designer of a report and raises the flag that Apply looks at. The flag says that the
// button was pressed, not that the template was altered, and it is raised even when no report of
// that name was found.
void dizainer(TAForm5 *w, const char *component, bool &flag)
{
    if (report::ReportObject *r = w->Otchet(QString::fromLatin1(component)))
        r->design(w);
    flag = true;
}

} // namespace

void TAForm5::Button_SpisAClick() { dizainer(this, "frxReport_SpisSI", ShablIzmSpisA); }
void TAForm5::Button_KartAClick() { dizainer(this, "frxReport_KartSI", ShablIzmKartA); }
void TAForm5::Button_GrafAClick() { dizainer(this, "frxReport_GrafPov", ShablIzmGrafA); }
void TAForm5::Button_GrafTOAClick() { dizainer(this, "frxReport_GrafTO", ShablIzmGrafTOA); }

// Applies the tab. The controls go into the global variables first, in both modes. Local mode then
// marks the data as changed and closes. Network mode writes the options, the marked templates, the
// additional reports and the change date in that order; the first failure ends the method with the
// window still open, so the user can press the button again.
void TAForm5::Button_PrimGNClick()
{
    FlagiAdm f{};
    const auto b = boksyFlagov(*this);
    for (int i = 0; i < 15; ++i)
        f[size_t(i)] = b[size_t(i)]->isChecked();
    FlagiVGlobalnye(f);
    // The cast loses nothing, as the spin box allows 180 at most.
    KolDnNeVostA = uint8_t(SpinEdit_KolDnNeVostA->value());
    MaxFileDokA = SpinEdit_MaxFileDokA->value();
    if (RezhimBD != 2) {
        // The settings file takes them, and the report list, with the next save.
        Izmeneno();
        accept();
        return;
    }
    QSqlDatabase db = Soedinenie1();
    QString o;
    // The lambda refers to o, so it shows the text left by whichever call has just failed.
    auto stop = [&o] { Okno_mbOk(o, true); };
    if (!SohrUprAdm(db, KolDnNeVostA, MaxFileDokA, BVARIzFlagov(f), &o))
        return stop();
    const std::pair<bool, const char *> shablony[] = {{ShablIzmSpisA, "SPIS"},
                                                      {ShablIzmKartA, "KART"},
                                                      {ShablIzmGrafA, "GRAF"},
                                                      {ShablIzmGrafTOA, "GRAFTO"}};
    // This list runs parallel to shablony and is read with the same index: i = 1 stores
    // frxReport_KartSI under KART. A change of order in one needs the same change in the other.
    const char *const komponenty[] = {"frxReport_SpisSI", "frxReport_KartSI", "frxReport_GrafPov", "frxReport_GrafTO"};
    for (int i = 0; i < 4; ++i) {
        if (!shablony[i].first)
            continue;
        report::ReportObject *r = Otchet(QString::fromLatin1(komponenty[i]));
        // A marked template whose report is not found is passed over without stopping the rest.
        if (r && !SohrShablonPolz(db, QString::fromLatin1(shablony[i].second), r->saveToBytes(), 3, &o))
            return stop();
    }
    // This call is given no error text to fill, so the method leaves here without a message of its
    // own.
    if (!SohrDopOtchetyBD())
        return;
    // The change date is written last, once all the settings it stands for are stored. The writing
    // runs inside ZashchitaBD, which reports a failure through o.
    if (!ZashchitaBD(&o, [] { ZapisDatIzm(TekVremya()); }))
        return stop();
    accept();
}
