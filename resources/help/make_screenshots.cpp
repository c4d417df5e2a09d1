// Remakes the help's screenshots from the real program under its own X display:
//
//     build/tests/help_screenshots [folder]     (default: resources/help of the source)
//
// It lays out a copy of build/prog, imports a small register generated relative to
// today (make_register.py), and photographs the windows a metrologist works with.
// Positions are those of the program's default window at the top left of an empty
// Xvfb screen; when the layout changes, look at the pictures and adjust them here.
#include "support/program_run.h"

#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <stdexcept>

using progtest::ProgramRun;

namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

QString g_out;

void say(const QString &s) { std::fprintf(stderr, "%s\n", qPrintable(s)); }

// Ends the run: the program and its display are stopped on the way out of main.
[[noreturn]] void fail(const QString &s, const ProgramRun *run = nullptr)
{
    QString what = QStringLiteral("help_screenshots: ") + s;
    if (run)
        what += QLatin1Char('\n') + run->dialogs().join(QStringLiteral("\n---\n")) + QLatin1Char('\n') + run->output();
    throw std::runtime_error(what.toStdString());
}

Rect geometry(const ProgramRun &run, const QString &wid)
{
    QString out;
    run.xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), wid}, &out);
    Rect r;
    for (const QString &l : out.split(QLatin1Char('\n'))) {
        const QString v = l.section(QLatin1Char('='), 1);
        if (l.startsWith(QLatin1String("X="))) r.x = v.toInt();
        if (l.startsWith(QLatin1String("Y="))) r.y = v.toInt();
        if (l.startsWith(QLatin1String("WIDTH="))) r.w = v.toInt();
        if (l.startsWith(QLatin1String("HEIGHT="))) r.h = v.toInt();
    }
    return r;
}

// The screen, cut to the rectangle, saved into the help folder.
void shot(const ProgramRun &run, const QString &name, Rect r)
{
    QTest::qWait(700);   // let menus and repaints settle
    const QString full = run.root() + QStringLiteral("/screen.png");
    if (!run.screenshot(full))
        fail(QStringLiteral("no screenshot"));
    QImage img(full);
    img = img.copy(r.x, r.y, r.w, r.h);
    if (img.isNull() || !img.save(g_out + QLatin1Char('/') + name))
        fail(QStringLiteral("cannot save ") + name);
    say(QStringLiteral("  ") + name);
}

// The window that appeared since `before` was listed.
QString newWindow(const ProgramRun &run, const QStringList &before)
{
    QString found;
    progtest::waitUntil([&] {
        for (const QString &w : run.windows())
            if (!before.contains(w) && geometry(run, w).w > 150)
                found = w;
        return !found.isEmpty();
    }, 20000);
    return found;
}

// The main menu: the x of each title on the menu bar, and of the items of its drop-down.
constexpr int kFile = 30, kSearch = 87, kExport = 245, kCharts = 356;

void menu(const ProgramRun &run, int title)
{
    run.click(title, 8);
    QTest::qWait(500);
}

// Item n (from 0) of the open drop-down, no separator above it; or with the
// drop-down opened first.
void item(const ProgramRun &run, int title, int n) { run.click(title + 80, 29 + 22 * n); }

void menuItem(const ProgramRun &run, int title, int n)
{
    menu(run, title);
    item(run, title, n);
}

// The keyboard to the list of the active tab (a click low in the window, below any
// rows and panels).
void toList(const ProgramRun &run, const QString &main)
{
    run.activate(main);
    run.click(300, 600);
}

// The y of a row (from 1) of the list, under the tool bar, tabs and column titles.
int row(int n) { return 127 + 18 * (n - 1); }

// The tab of all instruments (its label under the tool bar), the keyboard to its list.
void firstTab(const ProgramRun &run)
{
    run.click(90, 85);
    run.click(300, 600);
}

// A file picked with the chooser behind a button.
void choose(const ProgramRun &run, QPoint button, const QString &file)
{
    const QStringList before = run.windows();
    run.click(button.x(), button.y());
    if (newWindow(run, before).isEmpty())
        fail(QStringLiteral("no chooser for ") + file, &run);
    QTest::qWait(700);
    run.typeText(file);
    run.key(QStringLiteral("Return"));
    QTest::qWait(700);
}

// The add button of a picture or document; the confirmation that the copy was
// kept is closed.
void add(const ProgramRun &run, QPoint button)
{
    const int boxes = run.dialogs().size();
    run.click(button.x(), button.y());
    if (progtest::waitUntil([&] { return run.dialogs().size() > boxes; }, 5000)) {
        QTest::qWait(500);
        run.key(QStringLiteral("Return"));
        QTest::qWait(500);
    }
}

// A menu item that opens a window: the window photographed and closed.
void showWindow(const ProgramRun &run, int title, int item, const QString &name)
{
    QTest::qWait(500);
    const QStringList before = run.windows();
    menuItem(run, title, item);
    const QString w = newWindow(run, before);
    if (w.isEmpty())
        fail(QStringLiteral("no window for ") + name, &run);
    QTest::qWait(1500);
    shot(run, name, geometry(run, w));
    run.activate(w);
    run.key(QStringLiteral("Escape"));
    if (!progtest::waitUntil([&] { return !run.windows().contains(w); }, 10000))
        fail(QStringLiteral("the window stays open: ") + name, &run);
}

// The pictures attached in the card: a pressure gauge as its photograph and a
// scanned certificate as its document (ImageMagick).
void makePictures(const QString &photo, const QString &scan)
{
    QString ticks;
    for (int i = 0; i <= 10; ++i) {
        const double a = (225 - 27 * i) * 3.14159265 / 180;
        ticks += QStringLiteral("line %1,%2 %3,%4 ")
                     .arg(240 + 170 * std::cos(a)).arg(240 - 170 * std::sin(a))
                     .arg(240 + 195 * std::cos(a)).arg(240 - 195 * std::sin(a));
    }
    QProcess::execute(QStringLiteral("convert"),
                      {QStringLiteral("-size"), QStringLiteral("480x480"), QStringLiteral("xc:#eef1f4"),
                       QStringLiteral("-fill"), QStringLiteral("white"), QStringLiteral("-stroke"),
                       QStringLiteral("#333"), QStringLiteral("-strokewidth"), QStringLiteral("14"),
                       QStringLiteral("-draw"), QStringLiteral("circle 240,240 240,40"),
                       QStringLiteral("-strokewidth"), QStringLiteral("4"), QStringLiteral("-draw"), ticks,
                       QStringLiteral("-stroke"), QStringLiteral("#b00"), QStringLiteral("-strokewidth"),
                       QStringLiteral("8"), QStringLiteral("-draw"), QStringLiteral("line 240,240 330,150"),
                       QStringLiteral("-stroke"), QStringLiteral("none"), QStringLiteral("-fill"),
                       QStringLiteral("#333"), QStringLiteral("-draw"), QStringLiteral("circle 240,240 252,252"),
                       QStringLiteral("-font"), QStringLiteral("DejaVu-Sans"), QStringLiteral("-pointsize"),
                       QStringLiteral("34"), QStringLiteral("-annotate"), QStringLiteral("+205+350"),
                       QStringLiteral("МПа"), photo});
    QProcess::execute(QStringLiteral("convert"),
                      {QStringLiteral("-size"), QStringLiteral("595x842"), QStringLiteral("xc:white"),
                       QStringLiteral("-font"), QStringLiteral("DejaVu-Sans"), QStringLiteral("-pointsize"),
                       QStringLiteral("22"), QStringLiteral("-annotate"), QStringLiteral("+120+200"),
                       QStringLiteral("СВИДЕТЕЛЬСТВО О ПОВЕРКЕ"), scan});
}

// Cyrillic needs a key-map change per letter; typed fast, letters get lost.
void typeSlowly(const ProgramRun &run, const QString &text)
{
    run.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"), text});
}

// Ctrl+S; the data file is written (and a confirmation box, when the settings
// ask for one, closed).
void save(ProgramRun &run, const QString &main)
{
    const QFileInfo data(run.path(QStringLiteral("danie.vn2")));
    const QDateTime before = data.exists() ? data.lastModified() : QDateTime();
    const int boxes = run.dialogs().size();
    toList(run, main);
    run.key(QStringLiteral("ctrl+s"));
    if (!progtest::waitUntil([&] { return QFileInfo(data.filePath()).lastModified() != before; }, 20000))
        fail(QStringLiteral("the data were not saved"), &run);
    if (progtest::waitUntil([&] { return run.dialogs().size() > boxes; }, 3000)) {
        QTest::qWait(500);
        run.key(QStringLiteral("Return"));
        QTest::qWait(500);
    }
}

} // namespace

int make(QCoreApplication &app);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return make(app);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int make(QCoreApplication &app)
{
    const QString source = QStringLiteral(VESTLN_SOURCE);
    g_out = app.arguments().size() > 1 ? app.arguments().at(1) : source + QStringLiteral("/resources/help");

    ProgramRun run;
    if (!run.isValid())
        fail(run.errorText());
    const QString register_ = run.path(QStringLiteral("register.xls"));
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {source + QStringLiteral("/resources/help/make_register.py"), register_}) != 0)
        fail(QStringLiteral("make_register.py failed"));
    const QString photo = run.root() + QStringLiteral("/manometr_MN-01.jpg");
    const QString scan = run.root() + QStringLiteral("/svidetelstvo_MN-01.jpg");
    makePictures(photo, scan);
    // The imported register has no categories and such: the rules that require or
    // ask for a field are set aside, so that a card applies for the history picture.
    const bool written = run.writeSettings([] {
        M_Nazva = QStringLiteral("АО «Приборостроительный завод»");
        IspParol = 0;
        OknoLeft = 0;   // the positions below are those of a window at the top left
        OknoTop = 0;
        ZapolnPolya();
        for (auto &d : SpisDan)
            if (d->Upr_Dan >= 2)
                d->Upr_Dan = 1;
    });
    if (!written)
        fail(QStringLiteral("cannot write the settings"));
    QString main;
    if (!run.start() || !run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &main))
        fail(QStringLiteral("the program did not start"), &run);
    const Rect mainRect = geometry(run, main);
    run.activate(main);

    // File > Import from Excel: the real file chooser takes the typed path.
    menu(run, kFile);
    shot(run, QStringLiteral("menu_file.png"), {0, 0, 420, 200});
    QStringList before = run.windows();
    item(run, kFile, 2);
    if (newWindow(run, before).isEmpty())
        fail(QStringLiteral("no file chooser"), &run);
    run.typeText(register_);
    run.key(QStringLiteral("Return"));
    if (!run.waitForDialog(QStringLiteral("Импорт данных окончен."), 30000))
        fail(QStringLiteral("no import"), &run);
    QTest::qWait(700);
    run.key(QStringLiteral("Return"));
    QTest::qWait(500);
    save(run, main);

    // A second start reads the register from its file, as every working day does;
    // only then are changes kept in the history. The start-up warning about overdue
    // instruments comes before the window.
    run.activate(main);
    run.key(QStringLiteral("alt+F4"));
    if (!run.waitForExit(30000))
        fail(QStringLiteral("the program did not end"), &run);
    if (!run.start() || !run.waitForDialog(QStringLiteral("Обнаружено"), 60000))
        fail(QStringLiteral("no start-up warning"), &run);
    QTest::qWait(1000);
    for (const QString &w : run.windows()) {
        const Rect r = geometry(run, w);
        if (r.w > 100 && r.w < 1600)
            shot(run, QStringLiteral("warning.png"), r);
    }
    run.key(QStringLiteral("Return"));
    if (!run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &main))
        fail(QStringLiteral("the program did not start again"), &run);
    QTest::qWait(700);

    // The register with its colours, on the first tab, the third row selected.
    toList(run, main);
    firstTab(run);
    run.click(300, row(3));
    shot(run, QStringLiteral("main.png"), mainRect);

    // The card of the first instrument, page by page.
    run.click(300, row(1));
    before = run.windows();
    run.key(QStringLiteral("Return"));
    const QString card = newWindow(run, before);
    if (card.isEmpty())
        fail(QStringLiteral("no card"), &run);
    const Rect c = geometry(run, card);
    shot(run, QStringLiteral("card_data.png"), c);
    // Scroll with the wheel over the page's scroll bar: over a field the wheel
    // would change the field instead.
    auto wheel = [&](int clicks, int button) {
        run.xdotool({QStringLiteral("mousemove"), QString::number(c.x + c.w - 20), QString::number(c.y + c.h / 2)});
        for (int i = 0; i < clicks; ++i)
            run.xdotool({QStringLiteral("click"), QString::number(button)});
    };
    wheel(5, 5);
    shot(run, QStringLiteral("card_verification.png"), c);
    wheel(10, 5);
    shot(run, QStringLiteral("card_ranges.png"), c);
    const int tabY = c.y + 20;
    run.click(c.x + 182, tabY);
    shot(run, QStringLiteral("card_to.png"), c);

    // The photograph and a document, each through its file chooser.
    run.click(c.x + 300, tabY);
    choose(run, {c.x + 898, c.y + 79}, photo);
    add(run, {c.x + 941, c.y + 79});
    choose(run, {c.x + 924, c.y + 284}, scan);
    run.click(c.x + 497, c.y + 313);
    typeSlowly(run, QStringLiteral("Свидетельство о поверке"));
    add(run, {c.x + 911, c.y + 313});
    shot(run, QStringLiteral("card_documents.png"), c);

    // A note changed and applied, then saved: the change shows in the history.
    run.click(c.x + 60, tabY);
    wheel(20, 4);
    run.click(c.x + 800, c.y + 260);
    typeSlowly(run, QStringLiteral("Заменён уплотнитель штуцера"));
    run.click(c.x + 877, c.y + c.h - 23);   // Применить
    QTest::qWait(700);
    save(run, main);
    toList(run, main);
    run.click(300, row(1));
    before = run.windows();
    run.key(QStringLiteral("Return"));
    if (newWindow(run, before).isEmpty())
        fail(QStringLiteral("no card the second time"), &run);
    run.click(c.x + 424, tabY);
    shot(run, QStringLiteral("card_history.png"), c);
    run.key(QStringLiteral("Escape"));
    QTest::qWait(500);

    // Search.
    toList(run, main);
    before = run.windows();
    run.key(QStringLiteral("ctrl+f"));
    const QString find = newWindow(run, before);
    if (find.isEmpty())
        fail(QStringLiteral("no find dialog"), &run);
    typeSlowly(run, QStringLiteral("манометр"));
    shot(run, QStringLiteral("find.png"), mainRect);
    const Rect f = geometry(run, find);
    run.click(f.x + f.w * 3 / 4, f.y + f.h - 18);   // Отмена
    QTest::qWait(500);

    // The error search finds the two manometers of one type with different codes;
    // "Yes" shows them on the second tab, under the filter panel.
    const int boxes = run.dialogs().size();
    menuItem(run, kSearch, 3);
    if (!progtest::waitUntil([&] { return run.dialogs().size() > boxes; }, 20000))
        fail(QStringLiteral("no error found"), &run);
    shot(run, QStringLiteral("errors.png"), mainRect);
    run.key(QStringLiteral("Return"));
    QTest::qWait(700);
    shot(run, QStringLiteral("filter.png"), mainRect);

    // Reports of the whole register: the export menu, the list in the preview, the
    // verification schedule of this year; then a chart.
    toList(run, main);
    firstTab(run);
    menu(run, kExport);
    shot(run, QStringLiteral("reports_menu.png"), {0, 0, 720, 200});
    run.key(QStringLiteral("Escape"));
    showWindow(run, kExport, 0, QStringLiteral("preview.png"));
    showWindow(run, kExport, 3, QStringLiteral("schedule.png"));
    showWindow(run, kCharts, 0, QStringLiteral("chart.png"));
    return 0;
}
