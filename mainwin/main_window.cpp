/*
 * Builds the main window and publishes it through AForm1(). The constructor works in layers:
 * widgets, menus, tool bar and timers first, then the routines that connect commands, lists,
 * filters and search to them, and the hooks last. Menu items and buttons are known by object name,
 * which punkt and knopka look up, and carry a tag for their access group, so a renamed item breaks
 * its lookups without a compile error. The destructor stops the workers before it withdraws the
 * pointer and the hooks.
 */
#include "mainwin/main_window.h"
#include "mainwin/icons.h"
#include "mainwin/search.h"

#include "core/common.h"
#include "core/settings_file.h"
#include "mainwin/list_commands.h"
#include "core/ui_hooks.h"
#include "core/app_state.h"
#include "core/language.h"
#include "report/texts.h"
#include "platform/skins.h"
#include "mainwin/chart_window.h"
#include "mainwin/filter.h"
#include "mainwin/hints.h"
#include "mainwin/lists.h"
#include "mainwin/handover.h"
#include "mainwin/main_window_hooks.h"
#include "mainwin/saving.h"
#include "mainwin/xml_export.h"
#include "mainwin/excel_import.h"
#include "platform/alert_window.h"
#include "platform/tag.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The one current window, not owned here. It is null before the constructor and after the
// destructor, so callers of AForm1() have to check it.
TAForm1 *g_okno = nullptr;

// Commands that only the register's editor may use, and those the administrator
// does not get at all.
constexpr int kTegRedaktor = 177;
// Both numbers are stored as tags on menu items and tool-bar buttons; an item with tag 0 belongs
// to neither group.
constexpr int kTegNeAdmin = 155;
} // namespace

TAForm1 *AForm1() { return g_okno; }

// The order of the calls is part of the design: each routine may use what the earlier ones made.
// PostroitSpiski, for one, needs the views and PageControl from postroitOkno and the popup menus
// from postroitMenu.
TAForm1::TAForm1(const OknaProgrammy &okna)
{
    // Set before anything is built, because code called from here on, such as ListView() and the
    // list routines, reaches the window through AForm1() and does nothing while it is null.
    g_okno = this;
    setObjectName(QStringLiteral("AForm1"));
    postroitOkno();
    postroitMenu();
    postroitPanelInstrumentov();
    postroitTaimery();
    PodklyuchitKomandy(this);
    PodklyuchitSohranenie(this);
    PodklyuchitImportExcel(this);
    PostroitSpiski(this);
    PostroitPanelFiltrov(this);
    AdvAlertWindow1 = new platform::AlertWindow(this);
    AdvAlertWindow1->setObjectName(QStringLiteral("AdvAlertWindow1"));
    // Closing the first alert window clears its messages; the second has no such link here.
    connect(AdvAlertWindow1, &platform::AlertWindow::closed, this, [] { AdvAlertWindow1Close(); });
    AdvAlertWindow2 = new platform::AlertWindow(this);
    AdvAlertWindow2->setObjectName(QStringLiteral("AdvAlertWindow2"));
    PodklyuchitPoisk(this);
    PodklyuchitFIF(this);
    PodklyuchitDiagrammy(this);
    PodklyuchitPeredachu(this);
    UstKartinki(this);
    // Installed on the application, the filter sees events before their receivers do, for dialogs
    // and other windows too and not just for this one. Whatever it does is therefore on the path
    // of nearly every event and has to be quick.
    qApp->installEventFilter(this);
    connect(Timer_AutoBlok, &QTimer::timeout, this, [this] { AvtoBlok(); });
    connect(Timer2, &QTimer::timeout, this, [] { ObnovStatus(); });
    // The hooks come after all connections, so code that calls in through them meets a finished
    // window.
    podklyuchitEmail();
    podklyuchitSetevyeTaimery();
    UstanovitHukiGlavnogoOkna(this, okna);
}

TAForm1::~TAForm1()
{
    // The ends without a shut-down (refused login, auto-close, the lock) still
    // must not destroy a running worker with the window.
    OstanovitPotoki();
    // Only the window that is still the current one clears the pointer and hooks; if another has
    // taken its place, its hooks stay. The child widgets are destroyed after this body, and
    // handlers that still run then find AForm1() null and return.
    if (g_okno == this) {
        g_okno = nullptr;
        // The hooks point at this window: none may outlive it.
        SnyatHukiGlavnogoOkna();
    }
}

// Searches all descendants by object name and gives null when there is none. The result depends on
// the names set in postroitMenu, so callers that are not sure of a name must check it.
QAction *TAForm1::punkt(const QString &name) const { return findChild<QAction *>(name); }

QToolButton *TAForm1::knopka(const QString &name) const { return findChild<QToolButton *>(name); }

// Makes the tabs, views and status bar. Widgets created here without a parent get one when a
// layout, the tab widget or the status bar takes them in, and are destroyed with the window.
void TAForm1::postroitOkno()
{
    resize(1100, 700);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // Both views share these settings. Whole-row single selection is what VybrannayaStroka relies
    // on: it asks for fully selected rows and takes the first.
    auto makeView = [this](const char *name) {
        auto *v = new QTableView;
        v->setObjectName(QString::fromLatin1(name));
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setShowGrid(true);
        v->verticalHeader()->hide();
        // Makes a right click send customContextMenuRequested; postroitMenu connects that signal
        // to the popup of each view.
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        return v;
    };
    ListView1 = makeView("ListView1");
    ListView2 = makeView("ListView2");

    auto *tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("TabSheet1"));
    auto *l1 = new QVBoxLayout(tab1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(ListView1);

    auto *tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("TabSheet2"));
    auto *l2 = new QVBoxLayout(tab2);
    l2->setContentsMargins(0, 0, 0, 0);
    Panelv2 = new QWidget;
    Panelv2->setObjectName(QStringLiteral("Panelv2"));
    l2->addWidget(Panelv2);
    l2->addWidget(ListView2, 1);

    // The tab order is relied on elsewhere: index 0 is list 1 and index 1 is list 2, as in
    // ObnovitTekstStroki.
    PageControl->addTab(tab1, QStringLiteral("Все СИ"));
    PageControl->addTab(tab2, QStringLiteral("Выбранные СИ"));
    setCentralWidget(PageControl);
    // Connected after the tabs are added. The first addTab already changes the current index, and
    // PageControlChange would otherwise run on a half-built window.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });

    StatusPanel1 = new QLabel;
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(145);
    StatusPanel2 = new QLabel;
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanel3 = new QLabel;
    StatusPanel3->setObjectName(QStringLiteral("StatusPanel3"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    Gauge1 = new QProgressBar;
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    // Hidden until there is progress to show. Its stretch equals that of StatusPanel2, so when
    // visible the two share the free width.
    Gauge1->hide();
    statusBar()->addWidget(StatusPanel1);
    statusBar()->addWidget(StatusPanel2, 1);
    statusBar()->addWidget(Gauge1, 1);
    statusBar()->addPermanentWidget(StatusPanel3);
}

// Builds the menus from tables of name, caption, shortcut and access tag, in the order they
// appear. Commands are mostly connected elsewhere by name; only exit, settings and the two context
// menus are connected here.
void TAForm1::postroitMenu()
{
    struct Punkt {
        const char *name;
        const char *caption;
        const char *shortcut;
        int tag;
    };
    auto addItems = [this](QMenu *m, std::initializer_list<Punkt> items) {
        for (const Punkt &p : items) {
            // A row with a null name is a separator, and its other fields are not read.
            if (!p.name) {
                m->addSeparator();
                continue;
            }
            // The window, not the menu, is the parent, so the action lives as long as the window
            // and punkt finds it among the window's children.
            auto *a = new QAction(QString::fromUtf8(p.caption), this);
            a->setObjectName(QString::fromLatin1(p.name));
            if (p.shortcut && *p.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(p.shortcut)));
            platform::setTag(a, p.tag);
            m->addAction(a);
        }
    };
    auto topMenu = [this](const char *name, const char *caption) {
        QMenu *m = menuBar()->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(name));
        // The menu and its own action carry the same name. They differ in type, so punkt gives the
        // action, with which a whole menu can be hidden or disabled, and a search for a QMenu
        // gives the menu.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    menuBar()->setObjectName(QStringLiteral("MainMenu"));

    QMenu *fail = topMenu("M_Fail", " Фаил ");
    addItems(fail, {{"M_Sohranit", "Сохранить", "Ctrl+S", 0},
                    {"M_OtkrFD", "Открыть файл данных", "", kTegRedaktor},
                    {"M_ImportExcel", "Импортировать из Excel", "", kTegRedaktor},
                    {nullptr, nullptr, nullptr, 0},
                    {"M_Nastr", "Настройки", "F9", 0},
                    {"M_Rez_Admin", "Администратор", "", 0},
                    {"M_PereZagrDan", "Перезагрузить данные", "", kTegNeAdmin},
                    {nullptr, nullptr, nullptr, 0},
                    {"M_Vihod", "Выход", "Alt+F4", 0}});
    QMenu *poisk = topMenu("M_Poisk", " Поиск ");
    addItems(poisk, {{"M_Naiti", "Найти...", "Ctrl+F", kTegNeAdmin},
                     {"M_Nait_Dalee", "Найти далее", "F3", kTegNeAdmin},
                     {"M_Sgup_Pisk", "Сгруппированный поиск", "Ctrl+D", kTegNeAdmin},
                     {"M_Poisk_Oshib", "Поиск ошибок", "", kTegNeAdmin}});
    QMenu *rabota = topMenu("M_Rabota", " Работа ");
    addItems(rabota, {{"M_Dobav", "Добавить", "Ins", kTegRedaktor},
                      {"M_Redakt", "Редактировать", "Return", 0},
                      {"M_Udal", "Удалить", "Del", kTegRedaktor},
                      {"M_Kopir", "Копировать", "Ctrl+Ins", kTegRedaktor},
                      {"M_Povereno", "Поверено", "F5", kTegRedaktor},
                      {nullptr, nullptr, nullptr, 0},
                      {"M_FailFIF", "Создать файл для ФИФ", "", kTegNeAdmin},
                      {"M_PoslIzm", "Последние изменения", "", kTegNeAdmin},
                      {"M_ItogDanii", "Итоговые данные", "", kTegNeAdmin},
                      {"M_PeredSoob", "Передать сообщение", "", 0},
                      {"M_PokazVse", "Отображать все СИ", "", kTegRedaktor}});
    // punkt returns the item only because addItems has just made it. A new name in the table must
    // be repeated here, or the call goes through a null pointer.
    punkt(QStringLiteral("M_PokazVse"))->setCheckable(true);
    QMenu *eksport = topMenu("M_Export", " Экспортировать ");
    // The menu's action is kept so that the whole export menu can be switched at once rather than
    // item by item.
    M_Export = eksport->menuAction();
    addItems(eksport, {{"M_Spis_SI", "Список СИ", "", kTegNeAdmin},
                       {"M_Spis_TM", "Список СИ (текущий месяц)", "", kTegNeAdmin},
                       {"M_Spis_SM", "Список СИ (следующий месяц)", "", kTegNeAdmin},
                       {"M_Graf_Pov_TekGod", "График поверки на текущий год", "", kTegNeAdmin},
                       {"M_Graf_Pov_BudGod", "График поверки на следующий год", "", kTegNeAdmin},
                       {"M_Graf_TO_TekGod", "График ТО на текущий год", "", kTegNeAdmin},
                       {"M_Graf_TO_BudGod", "График ТО на следующий год", "", kTegNeAdmin}});
    QMenu *diag = topMenu("M_Diagram", " Диаграммы ");
    addItems(diag, {{"M_Diag_Mes", "По месяцам", "", kTegNeAdmin},
                    {"M_Diag_Ned", "По неделям", "", kTegNeAdmin},
                    {"M_Diag_Ned_Mes", "По неделям месяца", "", kTegNeAdmin},
                    {"M_Diag_Mes_TG", "По месяцам текущего года", "", kTegNeAdmin},
                    {"M_Diag_Pov_Mest", "По местам поверки", "", kTegNeAdmin}});
    QMenu *pomos = topMenu("M_Pomos", " Помощь ");
    addItems(pomos, {{"M_Viz_Help", "Инструкция", "F1", 0}, {"M_O_Progi", "О программе", "", 0}});

    // Ins, Return, Del, Ctrl+Ins and F5 stand in the main menu and in both popups. Qt treats one
    // key on several enabled window-wide actions as ambiguous and triggers none of them, so the
    // loop after the tables narrows the popup actions to widget scope.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addItems(PopupMenu1, {{"PM_Dobav1", "Добавить", "Ins", kTegRedaktor},
                          {"PM_Redakt1", "Редактировать", "Return", 0},
                          {"PM_Udal1", "Удалить", "Del", kTegRedaktor},
                          {"PM_Kopir1", "Копировать", "Ctrl+Ins", kTegRedaktor},
                          {"PM_Povereno1", "Поверено", "F5", kTegRedaktor},
                          {nullptr, nullptr, nullptr, 0},
                          {"PM_KartSI1", "Карточка СИ", "Ctrl+Q", kTegNeAdmin},
                          {"PM_PeredSI1", "Передать СИ", "Ctrl+A", kTegRedaktor},
                          {"PM_Vladelc1", "Ответственный", "Ctrl+Z", kTegNeAdmin},
                          {"PM_EmailVladelc1", "Отправить E-mail владельцу", "", 0}});
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    addItems(PopupMenu2, {{"PM_Dobav2", "Добавить", "Ins", kTegRedaktor},
                          {"PM_Redakt2", "Редактировать", "Return", 0},
                          {"PM_GrupIzm2", "Групповое изменение", "Ctrl+Return", 0},
                          {"PM_Udal2", "Удалить", "Del", kTegRedaktor},
                          {"PM_Udal2_Z", "Удалить с закладки", "Ctrl+Del", kTegNeAdmin},
                          {"PM_Kopir2", "Копировать", "Ctrl+Ins", kTegRedaktor},
                          {"PM_Povereno2", "Поверено", "F5", kTegRedaktor},
                          {nullptr, nullptr, nullptr, 0},
                          {"PM_KartSI2", "Карточка СИ", "Ctrl+Q", kTegNeAdmin},
                          {"PM_PeredSI2", "Передать СИ", "Ctrl+A", kTegRedaktor},
                          {"PM_Vladelc2", "Ответственный", "Ctrl+Z", kTegNeAdmin},
                          {"PM_EmailVladelc2", "Отправить E-mail владельцу", "", 0}});
    // The list menus' shortcuts act through the main menu while the lists have focus.
    for (QAction *a : PopupMenu1->actions() + PopupMenu2->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
    // Starts without items; nothing is added to it during menu building.
    PopupMenuE = new QMenu(this);
    PopupMenuE->setObjectName(QStringLiteral("PopupMenuE"));

    connect(punkt(QStringLiteral("M_Vihod")), &QAction::triggered, this, [this] { M_VihodClick(); });
    connect(punkt(QStringLiteral("M_Nastr")), &QAction::triggered, this, [] { OtkrNastr(); });
    // The position arrives in viewport coordinates, so the viewport does the mapping; mapping
    // through the view would be off by its frame. popup() emits aboutToShow first, and the handler
    // from PostroitSpiski then settles the selected row before the menu is seen.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(p)); });
    connect(ListView2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(ListView2->viewport()->mapToGlobal(p)); });
}

// Makes the buttons from one table, left to right. As with the menus, the object name is the key
// for knopka and the tag gives the access group, so a new button needs a row here and a connection
// under the same name.
void TAForm1::postroitPanelInstrumentov()
{
    auto *tb = addToolBar(QStringLiteral("ToolBar"));
    tb->setObjectName(QStringLiteral("ToolBar"));
    tb->setMovable(false);
    struct Knopka {
        const char *name;
        const char *text;
        int tag;
    };
    const Knopka knopki[] = {
        {"SohranF", "Сохранить", 0},       {"Poisk", "Поиск", kTegNeAdmin},
        {"Poisk_dalee", "Далее", kTegNeAdmin}, {"Poisk_Oshib", "Ошибки", kTegNeAdmin},
        {"Otchet_FastReport", "Отчёты", kTegNeAdmin}, {"Grafiki", "Диаграммы", kTegNeAdmin},
        {"Nastroiki", "Настройки", 0},     {"Na_Akran", "На экран", 0},       {"Na_Print", "На печать", 0},
        {"Pomosh", "Помощь", 0},           {"zorvalin", "Сайт", 0},
        {"Vihod", "Выход", 0},
    };
    for (const Knopka &k : knopki) {
        auto *b = new QToolButton(tb);
        b->setObjectName(QString::fromLatin1(k.name));
        b->setText(QString::fromUtf8(k.text));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        platform::setTag(b, k.tag);
        tb->addWidget(b);
    }
    // A checkable button toggles on each click, and clicked arrives after the state has changed.
    // Handlers of these three therefore read the new state, and code that wants one released must
    // uncheck it.
    knopka(QStringLiteral("Na_Akran"))->setCheckable(true);
    knopka(QStringLiteral("Na_Print"))->setCheckable(true);
    knopka(QStringLiteral("SohranF"))->setCheckable(true);
    connect(knopka(QStringLiteral("Vihod")), &QToolButton::clicked, this, [this] { VihodClick(); });
    UstPodskazku(knopka(QStringLiteral("Nastroiki")), QStringLiteral(" Настройки "));
    connect(knopka(QStringLiteral("Nastroiki")), &QToolButton::clicked, this, [] { OtkrNastr(); });
}

// Creates the timers with their intervals in milliseconds but starts none; a timer does nothing
// until other code calls start(). The save timer's 15 * 60000 is 900000 ms, a quarter of an hour.
// Timer2 and Timer_AutoBlok get their handlers in the constructor, after this has run.
void TAForm1::postroitTaimery()
{
    auto make = [this](const char *name, int interval) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        return t;
    };
    Timer2 = make("Timer2", 1000);
    TimerAutoSohr = make("TimerAutoSohr", 15 * 60000);
    TimerProvIzmSIvBD = make("TimerProvIzmSIvBD", 15000);
    Timer_ProvSoob = make("Timer_ProvSoob", 60000);
    Timer_AutoBlok = make("Timer_AutoBlok", 120000);
    TimerObnovlen = make("TimerObnovlen", 20000);
    connect(TimerObnovlen, &QTimer::timeout, this, [this] { TimerObnovlenTimer(); });
}
