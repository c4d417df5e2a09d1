/*
 * Checks the skins both as data and as applied to real widgets. The data tests read the palette,
 * colours and style sheet of a skin and measure the contrast between text and background. The
 * others apply skins through primenitSkin to the one QApplication that all tests share, so they
 * put the default skin back when they finish. demoPanel builds the widgets for two of them:
 * styleSheetsParse paints them and listens for complaints through the global message handler, and
 * renderDemo saves them as pictures on request.
 */
#include "platform/calc_edit.h"
#include "platform/check_combo.h"
#include "platform/date_edit.h"
#include "platform/skins.h"
#include "platform/spin_edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace platform;

namespace {
// Filled by catchStyleWarnings and read at the end of styleSheetsParse, which empties it first.
QStringList g_styleWarnings;
QtMessageHandler g_previous = nullptr;

// Qt reports a style sheet it cannot parse as a warning message and not as a return value, so the
// message text is searched, in both spellings. Messages of all kinds still go on to the earlier
// handler, so the test log loses nothing.
void catchStyleWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (msg.contains(QLatin1String("style sheet"), Qt::CaseInsensitive)
        || msg.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive))
        g_styleWarnings << msg;
    if (g_previous)
        g_previous(type, ctx, msg);
}

// A panel with the widgets the windows use, Cyrillic texts throughout.
QWidget *demoPanel()
{
    // The caller owns the panel and deletes it. Widgets and layouts made below without a parent
    // get one when they are added, so they go with it.
    auto *w = new QWidget;
    w->setWindowTitle(QStringLiteral("Весталон"));
    auto *top = new QVBoxLayout(w);
    auto *menu = new QMenuBar(w);
    menu->addMenu(QStringLiteral(" Фаил "));
    menu->addMenu(QStringLiteral(" Поиск "));
    menu->addMenu(QStringLiteral(" Работа "));
    top->setMenuBar(menu);

    auto *tabs = new QTabWidget(w);
    auto *table = new QTableWidget(4, 3, tabs);
    table->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Наименование СИ"),
                                      QStringLiteral("Дата поверки")});
    // The third row has the blank date mask, the same text an empty DateEdit shows.
    const char *rows[4][2] = {{"Манометр МП-100", "15.03.2024"}, {"Термометр ТЛ-4", "02.04.2024"},
                              {"Весы ВЛТЭ-500", "  .  .    "}, {"Штангенциркуль ШЦ-I", "01.12.2023"}};
    for (int r = 0; r < 4; ++r) {
        table->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        table->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(rows[r][0])));
        table->setItem(r, 2, new QTableWidgetItem(QString::fromUtf8(rows[r][1])));
    }
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Selects the second row, which agrees with the status text below, so a selected row and
    // alternating rows are painted together.
    table->selectRow(1);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(1, 220);
    tabs->addTab(table, QStringLiteral("   Все СИ   "));
    tabs->addTab(new QWidget, QStringLiteral("Выбранные СИ"));
    top->addWidget(tabs, 1);

    auto *group = new QGroupBox(QStringLiteral(" Поверка "), w);
    auto *form = new QFormLayout(group);
    auto *combo = new CheckCombo(group);
    // renderDemo finds the combo by this name, so the two must change together.
    combo->setObjectName(QStringLiteral("Combo_Namm"));
    combo->setItems({QStringLiteral("Манометр"), QStringLiteral("Термометр"), QStringLiteral("Весы"),
                     QStringLiteral("Гиря Г-4")});
    combo->setCheckedItems({QStringLiteral("Манометр"), QStringLiteral("Весы")});
    form->addRow(QStringLiteral("Наименование СИ:"), combo);
    auto *date = new DateEdit(group);
    // Day number 45366 is 15.03.2024.
    date->setDate(45366);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(date);
    auto *po = new QCheckBox(QStringLiteral("по"), group);
    dateRow->addWidget(po);
    // This second date field stays empty and disabled to show that state. It must be made after
    // the filled one, because renderDemo opens the calendar of the first DateEdit it finds.
    auto *empty = new DateEdit(group);
    empty->setEnabled(false);
    dateRow->addWidget(empty);
    form->addRow(QStringLiteral("Дата поверки с:"), dateRow);
    auto *spin = new SpinEdit(5, 180, group);
    spin->setValue(30);
    form->addRow(QStringLiteral("Дней до поверки:"), spin);
    auto *calc = new CalcEdit(group);
    calc->setValue(1500.5);
    form->addRow(QStringLiteral("Стоимость поверки:"), calc);
    auto *edit = new QLineEdit(QStringLiteral("Заводской № 12345-Ж"), group);
    form->addRow(QStringLiteral("Заводской номер:"), edit);
    auto *off = new QLineEdit(QStringLiteral("Недоступно для изменения"), group);
    off->setEnabled(false);
    form->addRow(QStringLiteral("Паспорт:"), off);
    auto *checks = new QHBoxLayout;
    auto *to = new QCheckBox(QStringLiteral("Проводить ТО"), group);
    to->setChecked(true);
    checks->addWidget(to);
    // Both radio buttons have the group as parent, which makes them exclusive, so the panel shows
    // one checked and one unchecked.
    auto *ul = new QRadioButton(QStringLiteral("Юридическое лицо"), group);
    ul->setChecked(true);
    checks->addWidget(ul);
    checks->addWidget(new QRadioButton(QStringLiteral("Физическое лицо"), group));
    form->addRow(checks);
    top->addWidget(group);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *apply = new QPushButton(QStringLiteral("Применить"), w);
    apply->setDefault(true);
    buttons->addWidget(apply);
    buttons->addWidget(new QPushButton(QStringLiteral("Отмена"), w));
    auto *disabled = new QPushButton(QStringLiteral("Заполнить"), w);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    top->addLayout(buttons);

    auto *status = new QStatusBar(w);
    status->addWidget(new QLabel(QStringLiteral("Строка 2 из 4")));
    top->addWidget(status);
    w->resize(560, 640);
    return w;
}
} // namespace

class TestSkins : public QObject {
    Q_OBJECT
private slots:
    void registryHas34Skins()
    {
        // Pins the count, because applyAndFallBack uses 33 as the last valid number and 34 as the
        // first one outside.
        QCOMPARE(kSkinCount, 34);
        QSet<QString> names;
        for (int i = 0; i < kSkinCount; ++i) {
            const Skin s = skin(i);
            QCOMPARE(s.index, i);
            QVERIFY(!s.name.isEmpty());
            QCOMPARE(skinName(i), s.name);
            names << s.name;
            QVERIFY(!s.styleSheet.isEmpty());
            QVERIFY2(!s.styleSheet.contains(QLatin1Char('@')), qPrintable(s.name));   // every colour filled in
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                // NoRole lies inside the range of the enum but names no colour, so it is stepped
                // over.
                if (r == QPalette::NoRole)
                    continue;
                QVERIFY(s.palette.color(QPalette::Active, QPalette::ColorRole(r)).isValid());
            }
        }
        // A set drops duplicates, so two skins with the same name would leave it smaller than
        // kSkinCount.
        QCOMPARE(names.size(), kSkinCount);
    }

    void everySkinIsReadable_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < kSkinCount; ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(i).arg(skinName(i)))) << i;
    }
    void everySkinIsReadable()
    {
        QFETCH(int, index);
        const Skin s = skin(index);
        const QPalette &p = s.palette;
        const SkinColors &c = s.colors;
        // The last two pairs take their colours from SkinColors and the others from the palette,
        // so a skin has to be right in both places. Text is measured on each background it may lie
        // on: plain rows and alternate rows are separate pairs.
        const struct { const char *what; QColor fg, bg; } pairs[] = {
            {"window text", p.color(QPalette::WindowText), p.color(QPalette::Window)},
            {"base text", p.color(QPalette::Text), p.color(QPalette::Base)},
            {"alternate rows", p.color(QPalette::Text), p.color(QPalette::AlternateBase)},
            {"buttons", p.color(QPalette::ButtonText), p.color(QPalette::Button)},
            {"selection", p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)},
            {"hints", p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase)},
            {"links", p.color(QPalette::Link), p.color(QPalette::Base)},
            {"headers and tabs", c.headerText, c.header},
            {"tabs behind the current one", c.windowText, c.tabIdle},
        };
        for (const auto &pr : pairs) {
            const double r = contrastRatio(pr.fg, pr.bg);
            // 4.5 to 1 is the WCAG AA minimum for ordinary text. The first arg call fills the
            // three text places in one go, and the second puts the ratio into the remaining %4
            // with two decimals.
            QVERIFY2(r >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                              .arg(QLatin1String(pr.what), pr.fg.name(), pr.bg.name())
                                              .arg(r, 0, 'f', 2)));
        }
        // The current tab stands out: its accent shows on the window, and the others sit
        // back darker than the window, or it would look like the current one.
        const double mark = contrastRatio(c.highlight, c.window);
        // The accent is a mark and not text, and is held to the lower limit of 3 to 1.
        QVERIFY2(mark >= 3.0, qPrintable(QStringLiteral("tab accent %1:1").arg(mark, 0, 'f', 2)));
        QVERIFY2(c.tabIdle.lightness() < c.window.lightness(), qPrintable(c.tabIdle.name()));
        // Disabled text must look different, yet stay visible.
        const double dis = contrastRatio(p.color(QPalette::Disabled, QPalette::WindowText), c.window);
        QVERIFY2(dis >= 2.0 && dis < contrastRatio(c.windowText, c.window), qPrintable(QString::number(dis)));
    }

    void contrastOfKnownColours()
    {
        // Black on white is (1 + 0.05) / (0 + 0.05) = 21, the largest ratio there is. The swapped
        // call shows that the order of the colours does not matter, and equal colours give 1.
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(contrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0);
        // Grey 0x76 has a relative luminance of about 0.181, so the ratio to white is 1.05 /
        // 0.231, about 4.54. It is just above the 4.5 asked of the skins, so a small error in the
        // formula would show here.
        QVERIFY(qAbs(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) - 4.54) < 0.01);
    }

    void applyAndFallBack()
    {
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        // 0 and 33 are the ends of the range and are kept, while -1, 34 and 1000 fall back to 7.
        // Since -1 comes right after skin 3, the 7 there must have been applied and cannot be a
        // skin left in place.
        for (auto [asked, applied] : {std::pair{3, 3}, {-1, 7}, {34, 7}, {33, 33}, {0, 0}, {1000, 7}}) {
            QCOMPARE(primenitSkin(*app, asked), applied);
            QCOMPARE(currentSkin(), applied);
            // The return value alone would not prove a change, so the palette and the sheet of the
            // application itself are compared as well.
            QCOMPARE(QApplication::palette().color(QPalette::Window), skin(applied).colors.window);
            QCOMPARE(app->styleSheet(), skin(applied).styleSheet);
        }
        // The lookups fall back in the same way as primenitSkin, so a bad number from a caller
        // still gives a usable skin and name.
        QCOMPARE(skin(-5).index, kDefaultSkin);
        QCOMPARE(skinName(99), skinName(kDefaultSkin));
        // Widgets made before and after a change follow the application's look.
        QLineEdit before;
        // The first edit was made under skin 7, the last one applied in the loop, so its palette
        // has to change while it exists.
        primenitSkin(*app, 20);
        QLineEdit after;
        QCOMPARE(before.palette().color(QPalette::Base), skin(20).colors.base);
        QCOMPARE(after.palette().color(QPalette::Base), skin(20).colors.base);
        // The application outlives this test, so the default skin is put back for the ones that
        // follow.
        primenitSkin(*app, kDefaultSkin);
    }

    void styleSheetsParse()
    {
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        g_styleWarnings.clear();
        // The earlier handler becomes known only when the new one is already in place. Until then
        // g_previous may be null, which catchStyleWarnings allows for.
        g_previous = qInstallMessageHandler(catchStyleWarnings);
        for (int i = 0; i < kSkinCount; ++i) {
            primenitSkin(*app, i);
            // A new panel is built for each skin and deleted at the end of the round, before the
            // next skin is applied.
            std::unique_ptr<QWidget> w(demoPanel());
            w->grab();   // polish and paint every widget under the sheet
        }
        // The handler is put back before the check, because a failing QVERIFY2 returns at once and
        // would leave the catching handler installed.
        qInstallMessageHandler(g_previous);
        primenitSkin(*app, kDefaultSkin);
        QVERIFY2(g_styleWarnings.isEmpty(), qPrintable(g_styleWarnings.join(QLatin1Char('\n'))));
    }

    void alertStyleFollowsSkin()
    {
        // The mapping is not made of plain ranges: 14 and 16 share the blue style while 15 between
        // them is silver. Several skins, and the invalid number -1, get asTerminal.
        const std::pair<int, const char *> cases[] = {
            {10, "asOffice2003Blue"}, {11, "asOffice2007Luna"}, {12, "asOffice2007Luna"},
            {13, "asOffice2010Black"}, {14, "asOffice2010Blue"}, {16, "asOffice2010Blue"},
            {15, "asOffice2010Silver"}, {17, "asOffice2013White"}, {19, "asOffice2013White"},
            {26, "asWindowsXP"}, {27, "asWindowsVista"}, {28, "asWindows7"}, {31, "asWindows8"},
            {33, "asWindows8"}, {0, "asTerminal"}, {7, "asTerminal"}, {20, "asTerminal"},
            {29, "asTerminal"}, {30, "asTerminal"}, {-1, "asTerminal"},
        };
        for (const auto &[n, style] : cases)
            QCOMPARE(alertStyleForSkin(n), QString::fromLatin1(style));
    }

    // VESTLN_SKIN_DEMO=<folder> writes a picture of the demo panel per skin, with the
    // open drop-downs of one skin; VESTLN_SKIN_DEMO_SKINS="0,5,7" limits the skins.
    void renderDemo()
    {
        const QString dir = qEnvironmentVariable("VESTLN_SKIN_DEMO");
        // An ordinary run ends here, so no windows are opened and no files written.
        if (dir.isEmpty())
            QSKIP("set VESTLN_SKIN_DEMO to a folder to write the pictures");
        QDir().mkpath(dir);
        // Set before the panels are made, because widgets take the default locale when they are
        // created.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        QList<int> list;
        // "0,5,7" gives three skins. An unset variable splits into nothing and leaves the list
        // empty, which then means all skins. A part that is not a number counts as 0.
        for (const QString &n : qEnvironmentVariable("VESTLN_SKIN_DEMO_SKINS").split(QLatin1Char(','), Qt::SkipEmptyParts))
            list << n.toInt();
        if (list.isEmpty())
            for (int i = 0; i < kSkinCount; ++i)
                list << i;
        for (int i : list) {
            primenitSkin(*app, i);
            std::unique_ptr<QWidget> w(demoPanel());
            w->show();
            // The panel must really be on screen, since its drop-downs are opened next.
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            // The number is padded to two digits, so skin 5 gives skin_05 and the files sort in
            // skin order.
            const QString base = QStringLiteral("%1/skin_%2").arg(dir).arg(i, 2, 10, QLatin1Char('0'));
            QImage shot = w->grab().toImage();

            // The open lists are separate windows: paint them into the same picture.
            auto *combo = w->findChild<CheckCombo *>(QStringLiteral("Combo_Namm"));
            combo->showPopup();
            // The view sits inside a separate popup window; taking that window brings the frame of
            // the list into the picture.
            QWidget *list = combo->view()->window();
            // Opening may need the event loop, so this keeps running it until the list is visible
            // or the time is up.
            QTRY_VERIFY(list->isVisible());
            const QImage listShot = list->grab().toImage();
            combo->hidePopup();
            // The first date field is the filled one, so the calendar shows a selected day.
            auto *date = w->findChildren<DateEdit *>().first();
            date->showCalendar();
            QWidget *cal = date->calendarWidget()->window();
            QTRY_VERIFY(cal->isVisible());
            const QImage calShot = cal->grab().toImage();
            cal->hide();
            auto *calc = w->findChild<CalcEdit *>();
            calc->showCalculator();
            QWidget *pad = calc->calculatorPopup();
            QTRY_VERIFY(pad->isVisible());
            const QImage padShot = pad->grab().toImage();
            pad->hide();

            // The panel, the list and a last column with the calendar above the calculator stand
            // side by side. With widths of 560, 200 and 300 the sheet is 1090 wide: the list
            // starts at 570, the last column at 780, and 10 pixels stay free at the right. The
            // height is that of the panel or of the stacked pair, whichever is larger.
            QImage sheet(shot.width() + qMax(calShot.width(), padShot.width()) + listShot.width() + 30,
                         qMax(shot.height(), calShot.height() + padShot.height() + 10), QImage::Format_RGB32);
            sheet.fill(Qt::darkGray);
            QPainter p(&sheet);
            p.drawImage(0, 0, shot);
            p.drawImage(shot.width() + 10, 0, listShot);
            p.drawImage(shot.width() + listShot.width() + 20, 0, calShot);
            p.drawImage(shot.width() + listShot.width() + 20, calShot.height() + 10, padShot);
            // Drawing has to be finished before the image is saved.
            p.end();
            QVERIFY(sheet.save(base + QStringLiteral(".png")));
        }
        primenitSkin(*app, kDefaultSkin);
    }
};

QTEST_MAIN(TestSkins)
#include "test_skins.moc"
