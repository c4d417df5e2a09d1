/*
 * Draws bar diagrams of the instruments in two kinds of modal window. A menu click runs a Diag_
 * handler, which has the current tab's list counted into shared counters and then opens a window.
 * The window reads those counters once, in its constructor, so counting has to come first. TAForm4
 * takes its kind from the shared VidDiag and shows two charts, TAForm8 shows paired bars per
 * place, and both leave the axes to osi.
 */
#include "mainwin/chart_window.h"

#include "core/app_state.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/charts/chart_data.h"
#include "core/charts/charts.h"
#include "mainwin/main_window.h"
#include "platform/colorref.h"
#include "platform/tag.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLinearGradient>
#include <QMenu>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <functional>

namespace {

constexpr uint32_t kKonecGradienta = 0x637B1D;

// The bars' colours, one per bar in turn.
const uint32_t kPalitra[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                             0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000,
                             0x4080FF, 0x80FF40, 0xFF8040, 0xC0C0C0};

QString tekst(int n, const char *zapas)
{
    // When TekstYaz gives an empty string the built-in UTF-8 text is shown, so no caption or menu
    // item is left blank.
    const QString t = TekstYaz(n);
    return t.isEmpty() ? QString::fromUtf8(zapas) : t;
}

void oformitOkno(QDialog *d, int h, QAction *&action1)
{
    d->setWindowTitle(tekst(36, "Диаграммы"));
    // CustomizeWindowHint drops the default title-bar buttons and WindowTitleHint brings back only
    // the title, so there is no close button and the Esc shortcut below is needed.
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                      | Qt::WindowTitleHint);
    d->resize(994, h);
    action1 = new QAction(d);
    action1->setObjectName(QStringLiteral("Action1"));
    action1->setShortcut(QKeySequence(Qt::Key_Escape));
    d->addAction(action1);
    QObject::connect(d, &QDialog::finished, d, [] { Zvuk(); });
}

QChartView *novayaDiagramma(QWidget *parent, const char *name)
{
    auto *c = new QChart;
    c->setObjectName(QString::fromLatin1(name));
    c->legend()->hide();
    QLinearGradient fon(0, 0, 0, 1);
    fon.setCoordinateMode(QGradient::ObjectBoundingMode);
    fon.setColorAt(0, QColor(0xDD, 0xE6, 0xF0));
    fon.setColorAt(1, Qt::white);
    c->setBackgroundBrush(fon);
    c->setPlotAreaBackgroundVisible(false);
    QMargins m = c->margins();
    m.setLeft(2);
    m.setRight(2);
    c->setMargins(m);
    auto *v = new QChartView(c, parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

// Replaces the axes with a category axis and a count axis from 0 to a round number not below maks.
// The series must already be in the chart, because attachAxis needs series and axis in the same
// one.
void osi(QChart *c, QAbstractSeries *s, const QStringList &metki, int maks)
{
    for (QAbstractAxis *a : c->axes())
        c->removeAxis(a);
    auto *x = new QBarCategoryAxis(c);
    x->append(metki);
    x->setTruncateLabels(false);   // Qt would elide the two-digit week numbers that do fit
    auto *y = new QValueAxis(c);
    // Whole-number ticks only: counts have no fractions.
    int shag = 1;   // 1, 2, 5, 10, 20, 50 ...
    // Raises the step until maks / shag is at most 10. With maks 37, steps 1 and 2 give 37 and 18,
    // which is too many; step 5 gives 7 and is kept. The turns with k % 3 == 1 go from 2 to 5 or
    // 20 to 50, halving first to stay in whole numbers.
    for (int k = 0; maks / shag > 10; ++k)
        shag = k % 3 == 1 ? shag / 2 * 5 : shag * 2;
    // Rounds maks up to a multiple of the step: 37 with step 5 gives 41 / 5 * 5 = 40. If all
    // counts are 0, the minimum of 1 keeps the axis range from being empty.
    const int verh = std::max(1, (maks + shag - 1) / shag * shag);
    y->setRange(0, verh);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(shag);
    y->setLabelFormat(QStringLiteral("%d"));
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    s->attachAxis(x);
    s->attachAxis(y);
}

// One set per bar, so that each bar takes the next colour of the palette.
void zapolnit(QChart *c, const QString &zagolovok, const std::array<uint16_t, kStolbcovDiag + 1> &d,
              int n, const std::function<QString(int)> &metka)
{
    // This also deletes the old series, so FormCreate can run again on the same chart.
    c->removeAllSeries();
    c->setTitle(zagolovok);
    // Each set is zero outside its own category, so stacking leaves one full-width bar there. Sets
    // side by side would squeeze every bar into a fraction of its slot.
    auto *s = new QStackedBarSeries;
    s->setObjectName(c->objectName() == QLatin1String("Chart1") ? QStringLiteral("Series1")
                                                                 : QStringLiteral("BarSeries1"));
    s->setBarWidth(0.8);
    s->setLabelsVisible(false);
    QStringList metki;
    int maks = 0;
    // The counters are 1-based: d[0] is not read and n must not exceed kStolbcovDiag. With n = 12,
    // set 3 holds d[3] in third place and eleven zeros.
    for (int i = 1; i <= n; ++i) {
        metki << metka(i);
        auto *set = new QBarSet(metki.last());
        for (int j = 1; j <= n; ++j)
            set->append(j == i ? d[size_t(i)] : 0);
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        // The sixteen colours go round: bar 17 gives (17 - 1) % 16 = 0 and takes the first one
        // again.
        g.setColorAt(0, platform::colorFromRef(kPalitra[(i - 1) % std::size(kPalitra)]));
        g.setColorAt(1, platform::colorFromRef(kKonecGradienta));
        set->setBrush(g);
        set->setPen(QPen(Qt::black, 0.5));
        s->append(set);
        maks = std::max<int>(maks, d[size_t(i)]);
    }
    c->addSeries(s);
    osi(c, s, metki, maks);
}

// The width rule: a wide main window makes the chart window as wide.
void shirina(QDialog *d)
{
    // Up to 1020 the 994 pixels from oformitOkno stay. Above that, 1021 gives 1001 and 1200 gives
    // 1180, so this step does not make the window narrower.
    if (TAForm1 *w = AForm1(); w && w->width() > 1020)
        d->resize(w->width() - 20, d->height());
}

// The second tab (index 1) charts its filtered list SpisSI2. Another tab, or no main window, gives
// the whole list SpisSI.
const SpisokSI &spisokVkladki()
{
    TAForm1 *w = AForm1();
    if (w && w->PageControl && w->PageControl->currentIndex() == 1)
        return SpisSI2;
    return SpisSI;
}

void nazhatGrafiki()
{
    if (TAForm1 *w = AForm1())
        if (QToolButton *b = w->knopka(QStringLiteral("Grafiki")))
            b->setDown(true);
}

QWidget *roditel() { return AForm1(); }

} // namespace

// Adds up the sets category by category. In a TAForm4 chart at most one set per category is
// non-zero, so the sum is the bar itself; in TAForm8 without nabor it is both bars of a place
// together. A null chart or an unknown set name gives an empty list.
QList<double> ZnacheniyaStolbcov(const QChart *c, const QString &nabor)
{
    QList<double> r;
    if (!c)
        return r;
    for (QAbstractSeries *as : c->series()) {
        auto *s = qobject_cast<QAbstractBarSeries *>(as);
        if (!s)
            continue;
        for (QBarSet *set : s->barSets()) {
            if (!nabor.isEmpty() && set->label() != nabor)
                continue;
            if (r.size() < set->count())
                r.resize(set->count());
            for (int i = 0; i < set->count(); ++i)
                r[i] += set->at(i);
        }
    }
    return r;
}

QStringList PodpisiStolbcov(const QChart *c)
{
    if (!c)
        return {};
    for (QAbstractAxis *a : c->axes(Qt::Horizontal))
        if (auto *x = qobject_cast<QBarCategoryAxis *>(a))
            return x->categories();
    return {};
}

TAForm4::TAForm4(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AForm4"));
    oformitOkno(this, 675, Action1);
    connect(Action1, &QAction::triggered, this, [this] { Action1Execute(); });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Chart1 = novayaDiagramma(this, "Chart1");
    Chart1->setFixedHeight(337);
    Chart2 = novayaDiagramma(this, "Chart2");
    l->addWidget(Chart1);
    l->addWidget(Chart2, 1);
    // Comes last because it fills the charts created above.
    FormCreate();
}

void TAForm4::FormCreate()
{
    setWindowTitle(tekst(36, "Диаграммы"));
    auto mes = [](int i) { return MesIm[size_t(i)]; };
    auto chislo = [](int i) { return QString::number(i); };
    struct Vid {
        int t1, t2;
        const char *z1, *z2;
        int n;
        bool mesyacy;
    };
    Vid v{};
    switch (VidDiag) {
    case 54:
        v = {140, 141, "Диаграмма поверок по неделям за текущий года",
             "Диаграмма поверок по неделям на следующий год", 54, false};
        break;
    case 6:
        v = {142, 143, "Диаграмма поверок по неделям за текущий месяц",
             "Диаграмма поверок по неделям на следующий месяц", 6, false};
        break;
    // 13 is only a key: this kind has 12 monthly bars, as the default one does, and differs from
    // it in the titles.
    case 13:
        v = {144, 145, "Диаграмма поверенных по месяцам на текущий год",
             "Диаграмма не поверяемых по месяцам на текущий год", 12, true};
        break;
    default:
        // 12, and any value no counting set: the month chart.
        v = {138, 139, "Диаграмма поверок по месяцам за текущий года",
             "Диаграмма поверок по месяцам на следующий год", 12, true};
        break;
    }
    // The two lambdas have different types, so both are wrapped in std::function to give the
    // conditional a common type.
    const std::function<QString(int)> metka = v.mesyacy ? std::function<QString(int)>(mes)
                                                        : std::function<QString(int)>(chislo);
    zapolnit(Chart1->chart(), tekst(v.t1, v.z1), DannieDiag1, v.n, metka);
    zapolnit(Chart2->chart(), tekst(v.t2, v.z2), DannieDiag2, v.n, metka);
    shirina(this);
    Zvuk();
}

TAForm8::TAForm8(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AForm8"));
    oformitOkno(this, 465, Action1);
    connect(Action1, &QAction::triggered, this, [this] { Action1Execute(); });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Chart1 = novayaDiagramma(this, "Chart1");
    l->addWidget(Chart1);
    FormCreate();
}

void TAForm8::FormCreate()
{
    setWindowTitle(tekst(36, "Диаграммы"));
    QChart *c = Chart1->chart();
    c->removeAllSeries();
    c->setTitle(tekst(531, "Диаграмма поверенных по местам нахождения"));
    auto *s = new QBarSeries;
    s->setBarWidth(0.8);
    s->setLabelsVisible(false);
    // ZnacheniyaStolbcov compares nabor with these set labels.
    auto *s1 = new QBarSet(QStringLiteral("Series1"));
    auto *s2 = new QBarSet(QStringLiteral("Series2"));
    s1->setColor(platform::colorFromRef(0xFF0000));
    s2->setColor(platform::colorFromRef(0x0000FF));
    QStringList metki;
    int maks = 0;
    // The first empty label ends the data, so places must be filled from 1 without gaps: labels in
    // 1, 2 and 4 would draw only two places. With no labels the count axis runs from 0 to 1.
    for (int i = 1; i <= kStolbcovDiag && !PodpisDiag[size_t(i)].isEmpty(); ++i) {
        metki << PodpisDiag[size_t(i)];
        s1->append(DannieDiag1[size_t(i)]);
        s2->append(DannieDiag2[size_t(i)]);
        maks = std::max<int>({maks, DannieDiag1[size_t(i)], DannieDiag2[size_t(i)]});
    }
    s->append(s1);
    s->append(s2);
    c->addSeries(s);
    osi(c, s, metki, maks);
    shirina(this);
    Zvuk();
}

void OtkrGraffkki()
{
    TAForm4 f(roditel());
    f.exec();
}

void OtkrGraffkkiPov()
{
    TAForm8 f(roditel());
    f.exec();
}

void Diag_MesClick()
{
    DiagMes(spisokVkladki());
    nazhatGrafiki();
    OtkrGraffkki();
}

void Diag_NedelClick()
{
    DiagNedel(spisokVkladki());
    nazhatGrafiki();
    OtkrGraffkki();
}

void Diag_Nedel_MesClick()
{
    DiagNedelMes(spisokVkladki());
    nazhatGrafiki();
    OtkrGraffkki();
}

void Diag_Mes_TGClick()
{
    DiagMesTG(spisokVkladki());
    nazhatGrafiki();
    OtkrGraffkki();
}

// Counts per place go to TAForm8, which takes its labels from PodpisDiag; TAForm4 would label the
// bars by month or number.
void Diag_Pov_MestClick()
{
    DiagPovMest(spisokVkladki());
    nazhatGrafiki();
    OtkrGraffkkiPov();
}

// Call it once per main window: a second call would connect the menu actions again, and one click
// would open two windows in turn.
void PodklyuchitDiagrammy(TAForm1 *w)
{
    struct Punkt {
        const char *menu, *popup;
        int tekst;
        const char *zapas;
        void (*deistvie)();
    };
    const Punkt punkty[] = {
        {"M_Diag_Mes", "Diag_Mes", 37, "Диаграммы поверок по месяцам на год", Diag_MesClick},
        {"M_Diag_Ned", "Diag_Nedel", 38, "Диаграммы поверок по неделям на год", Diag_NedelClick},
        {"M_Diag_Ned_Mes", "Diag_Nedel_Mes", 39, "Диаграммы поверок по неделям за месяц",
         Diag_Nedel_MesClick},
        {"M_Diag_Mes_TG", "Diag_Mes_TG", 40, "Диаграммы поверяемых по месяцам на текущий год",
         Diag_Mes_TGClick},
        {"M_Diag_Pov_Mest", "Diag_Pov_Mest", 531, "Диаграмма поверенных по местам нахождения",
         Diag_Pov_MestClick},
    };
    auto *menu = new QMenu(w);
    menu->setObjectName(QStringLiteral("PopupMenuG"));
    for (const Punkt &p : punkty) {
        const QString podpis = tekst(p.tekst, p.zapas);
        // The pointer is copied because the lambdas outlive the local table punkty.
        auto deistvie = p.deistvie;
        if (QAction *m = w->punkt(QString::fromLatin1(p.menu))) {
            m->setText(podpis);
            QObject::connect(m, &QAction::triggered, w, [deistvie] { deistvie(); });
        }
        auto *a = menu->addAction(podpis);
        a->setObjectName(QString::fromLatin1(p.popup));
        platform::setTag(a, 155);
        QObject::connect(a, &QAction::triggered, w, [deistvie] { deistvie(); });
    }
    if (QToolButton *b = w->knopka(QStringLiteral("Grafiki"))) {
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
        // The button stays down once its menu closes.
        QObject::connect(menu, &QMenu::aboutToHide, b, [b] { b->setDown(true); });
    }
}
