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

// Clicks a menu item that opens a window, photographs the window and closes it.
void showWindow(const ProgramRun &run, QPoint item, const QString &name)
{
    QTest::qWait(500);
    const QStringList before = run.windows();
    run.click(item.x(), item.y());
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
    run.activate(main);
    run.click(300, 600);   // the keyboard to the list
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
    run.click(30, 8);
    shot(run, QStringLiteral("menu_file.png"), {0, 0, 420, 200});
    QStringList before = run.windows();
    run.click(110, 73);
    const QString chooser = newWindow(run, before);
    if (chooser.isEmpty())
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
    // only then are changes kept in the history.
    run.activate(main);
    run.key(QStringLiteral("alt+F4"));
    if (!run.waitForExit(30000))
        fail(QStringLiteral("the program did not end"), &run);
    // The start-up warning about overdue instruments comes before the window.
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
    run.activate(main);
    run.click(100, 58);   // back to the first tab

    // The register with its colours: a row selected in the middle.
    run.click(300, 130);
    shot(run, QStringLiteral("main.png"), mainRect);

    // The card of the first instrument, page by page.
    run.click(300, 100);
    before = run.windows();
    run.key(QStringLiteral("Return"));
    const QString card = newWindow(run, before);
    if (card.isEmpty())
        fail(QStringLiteral("no card"), &run);
    const Rect cardRect = geometry(run, card);
    say(QStringLiteral("card at %1,%2 %3x%4").arg(cardRect.x).arg(cardRect.y).arg(cardRect.w).arg(cardRect.h));
    shot(run, QStringLiteral("card_data.png"), cardRect);
    // Scroll with the wheel over the page's scroll bar: over a field the wheel
    // would change the field instead.
    const int scrollX = cardRect.x + cardRect.w - 20, scrollY = cardRect.y + cardRect.h / 2;
    auto wheel = [&](int clicks) {
        run.xdotool({QStringLiteral("mousemove"), QString::number(scrollX), QString::number(scrollY)});
        for (int i = 0; i < clicks; ++i)
            run.xdotool({QStringLiteral("click"), QStringLiteral("5")});
    };
    wheel(5);
    shot(run, QStringLiteral("card_verification.png"), cardRect);
    wheel(10);
    shot(run, QStringLiteral("card_ranges.png"), cardRect);
    const int tabY = cardRect.y + 20;
    run.click(cardRect.x + 182, tabY);
    shot(run, QStringLiteral("card_to.png"), cardRect);
    // A document attached on its page.
    const QString pdf = run.root() + QStringLiteral("/svidetelstvo_MN-01.jpg");
    QProcess::execute(QStringLiteral("convert"),
                      {QStringLiteral("-size"), QStringLiteral("595x842"), QStringLiteral("xc:white"),
                       QStringLiteral("-font"), QStringLiteral("DejaVu-Sans"), QStringLiteral("-pointsize"),
                       QStringLiteral("22"), QStringLiteral("-annotate"), QStringLiteral("+120+200"),
                       QStringLiteral("СВИДЕТЕЛЬСТВО О ПОВЕРКЕ"), pdf});
    run.click(cardRect.x + 300, tabY);
    before = run.windows();
    run.click(cardRect.x + 924, cardRect.y + 144);
    if (newWindow(run, before).isEmpty())
        fail(QStringLiteral("no document chooser"), &run);
    QTest::qWait(700);
    run.typeText(pdf);
    run.key(QStringLiteral("Return"));
    QTest::qWait(700);
    run.click(cardRect.x + 497, cardRect.y + 173);
    typeSlowly(run, QStringLiteral("Свидетельство о поверке"));
    const int boxes = run.dialogs().size();
    run.click(cardRect.x + 911, cardRect.y + 173);
    if (progtest::waitUntil([&] { return run.dialogs().size() > boxes; }, 5000)) {   // "Файл сохранён."
        QTest::qWait(500);
        run.key(QStringLiteral("Return"));
    }
    shot(run, QStringLiteral("card_documents.png"), cardRect);

    // A note changed and applied, then saved: the change shows in the history.
    run.click(cardRect.x + 60, tabY);
    run.xdotool({QStringLiteral("mousemove"), QString::number(scrollX), QString::number(scrollY)});
    for (int i = 0; i < 20; ++i)
        run.xdotool({QStringLiteral("click"), QStringLiteral("4")});
    run.click(cardRect.x + 800, cardRect.y + 260);
    typeSlowly(run, QStringLiteral("Заменён уплотнитель штуцера"));
    run.click(cardRect.x + 877, cardRect.y + 485);   // Применить
    QTest::qWait(700);
    save(run, main);
    run.click(300, 100);
    before = run.windows();
    run.key(QStringLiteral("Return"));
    if (newWindow(run, before).isEmpty())
        fail(QStringLiteral("no card the second time"), &run);
    run.click(cardRect.x + 424, tabY);
    shot(run, QStringLiteral("card_history.png"), cardRect);
    run.key(QStringLiteral("Escape"));
    QTest::qWait(500);

    // Search.
    run.activate(main);
    run.click(300, 600);
    before = run.windows();
    run.key(QStringLiteral("ctrl+f"));
    const QString find = newWindow(run, before);
    if (find.isEmpty())
        fail(QStringLiteral("no find dialog"), &run);
    typeSlowly(run, QStringLiteral("манометр"));
    shot(run, QStringLiteral("find.png"), mainRect);
    const Rect findRect = geometry(run, find);
    run.click(findRect.x + findRect.w * 3 / 4, findRect.y + findRect.h - 18);   // Отмена
    QTest::qWait(500);

    // The error search finds the two manometers of one type with different codes;
    // "Yes" shows them on the second tab.
    const int found = run.dialogs().size();
    run.click(233, 33);
    if (!progtest::waitUntil([&] { return run.dialogs().size() > found; }, 20000))
        fail(QStringLiteral("no error found"), &run);
    shot(run, QStringLiteral("errors.png"), mainRect);
    run.key(QStringLiteral("Return"));
    QTest::qWait(700);
    shot(run, QStringLiteral("filter.png"), mainRect);

    // Reports: the menu of the button, then the list of instruments in the preview.
    run.click(100, 58);
    run.click(300, 33);
    shot(run, QStringLiteral("reports_menu.png"), {0, 0, 720, 200});
    showWindow(run, {382, 54}, QStringLiteral("preview.png"));
    run.click(300, 33);
    showWindow(run, {466, 120}, QStringLiteral("schedule.png"));
    run.click(380, 33);
    showWindow(run, {487, 54}, QStringLiteral("chart.png"));
    say(run.dialogs().join(QStringLiteral("\n---\n")));
    return 0;
}
