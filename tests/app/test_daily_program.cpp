// The running program in daily use, driven from outside under its own X display:
// a new instrument is in the list right after Apply, Esc in an open drop-down of the
// card closes only the list, the list menus' shortcuts act from the keyboard, the
// bar-code field marks an instrument verified, and a row is dragged to another place.
#include "support/program_run.h"

#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/local_file.h"
#include "core/settings.h"

#include <QRegularExpression>
#include <QtTest>

using progtest::ProgramRun;

namespace {

// A register of named instruments written as the program writes its data file.
bool zapisatRegistr(const ProgramRun &run, const QStringList &imena, const QStringList &shtrihi = {})
{
    SbrosSostoyaniya();
    ZapolnPolya();
    RolPolz = 4;
    PravaPolz = 63;
    for (int i = 0; i < imena.size(); ++i) {
        auto e = std::make_unique<AListSpr>();
        e->ID = 3 * (i + 1);
        e->tip = 0;
        e->NAME = imena[i];
        SpisSpr.push_back(std::move(e));
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = 3 * (i + 1);
        r->ID_NS = 3 * (i + 1);
        r->Naim_SI = imena[i];
        r->DAT_SOZD = r->DAT_IZM = 45000;
        r->DAT_POV = 45000;
        r->PERIOD = 12;
        r->Strih = i < shtrihi.size() ? shtrihi[i] : QString();
        SpisSI.push_back(std::move(r));
    }
    PoslIDSpr = PoslIDSI = 3 * int(imena.size());
    const bool ok = localfile::WriteLocalFile(run.path(QStringLiteral("danie.vn2")), BlobDan());
    SbrosSostoyaniya();
    return ok;
}

bool zapustit(ProgramRun &run, const std::function<void()> &nastroiki, QString *glavnoe)
{
    if (!run.writeSettings([&] {
            ZapolnPolya();   // the field rules and the list columns of a first start
            for (auto &d : SpisDan)   // nothing required: the card is applied as typed
                if (d->Upr_Dan != 0)
                    d->Upr_Dan = 1;
            IspParol = 0;
            Intelekt = 0;
            Pok_Pedpr = 0;
            if (nastroiki)
                nastroiki();
        }))
        return false;
    run.setAnswers({QStringLiteral("ok")});
    return run.start() && run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, glavnoe);
}

// Clicks a point of a window given from its top-left corner (negative: from its right
// or bottom edge).
bool klik(const ProgramRun &run, const QString &id, int x, int y) { return run.clickInWindow(id, x, y); }

// The card's "Применить" is the second of the two buttons in its bottom-right corner.
bool primenit(const ProgramRun &run, const QString &karta)
{
    return klik(run, karta, -137, -22);
}

// Ctrl+S, Alt+F4, and the register the program saved read back here.
bool sohranitIZagruzit(ProgramRun &run)
{
    if (!run.key(QStringLiteral("ctrl+s")) || !run.key(QStringLiteral("alt+F4")) || !run.waitForExit(30000))
        return false;
    SbrosSostoyaniya();
    ZapolnPolya();
    PutProg = run.progDir() + QLatin1Char('/');
    return ZagrFailDan(run.path(QStringLiteral("danie.vn2")));
}

} // namespace

class TestDailyProgram : public QObject {
    Q_OBJECT

private slots:
    void novoeSIVSpiskeIEscVRaskrytomSpiske()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(zapisatRegistr(run, {QStringLiteral("Весы ВЛ-1"), QStringLiteral("Термометр ТЛ-2")}));
        QString glavnoe;
        // The card fills its lists when it opens: the name list holds the two names.
        QVERIFY2(zapustit(run, [] { Zapoln_Var = 1; }, &glavnoe), qPrintable(run.output()));
        run.activate(glavnoe);
        QVERIFY(klik(run, glavnoe, 200, 130));   // the first row of the list
        QVERIFY(run.key(QStringLiteral("Insert")));
        QString karta;
        QVERIFY2(run.waitForWindow(QStringLiteral("Добавить новое СИ"), 30000, &karta), qPrintable(run.output()));
        run.activate(karta);

        // The name list drops down (its own window) and Esc closes only the list.
        const int okon = run.windows().size();
        QVERIFY(progtest::waitUntil([&] {
            run.key(QStringLiteral("alt+Down"));
            return progtest::waitUntil([&] { return run.windows().size() > okon; }, 1000);
        }, 20000));
        QVERIFY(run.key(QStringLiteral("Escape")));
        QVERIFY(progtest::waitUntil([&] { return run.windows().size() == okon; }, 10000));
        QVERIFY(!progtest::waitUntil([&] { return run.windows(QStringLiteral("Добавить новое СИ")).isEmpty(); }, 1500));

        // Apply: the new instrument is the selected row at once, so Enter edits it. (Latin
        // letters: xdotool's keymap switching may drop Cyrillic keys under load.)
        QVERIFY(run.typeText(QStringLiteral("Manometr MP-100")));
        QVERIFY(primenit(run, karta));
        QVERIFY2(run.waitForNoWindow(QStringLiteral("Добавить новое СИ"), 20000), qPrintable(run.dialogs().join("\n")));
        run.activate(glavnoe);
        QVERIFY(run.key(QStringLiteral("Return")));
        QString red;
        QVERIFY2(run.waitForWindow(QStringLiteral("Manometr MP-100"), 20000, &red), [&] {
            QStringList n;
            for (const QString &id : run.windows())
                n << run.windowName(id);
            return qPrintable(n.join(QStringLiteral(" | ")));
        }());
        QVERIFY(run.windowName(red).contains(QStringLiteral("Редактирование СИ")));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/card.png")));
        QVERIFY(run.key(QStringLiteral("Escape")));
        QVERIFY(run.waitForNoWindow(QStringLiteral("Manometr MP-100"), 20000));
        run.terminate();
    }

    void klavishiVsplyvayushegoMenyu()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(zapisatRegistr(run, {QStringLiteral("Весы ВЛ-1"), QStringLiteral("Термометр ТЛ-2")}));
        QString glavnoe;
        QVERIFY2(zapustit(run, {}, &glavnoe), qPrintable(run.output()));
        run.activate(glavnoe);
        QVERIFY(klik(run, glavnoe, 200, 130));
        // Ctrl+Q, shown only in the list menu, makes the card report of the row.
        const QStringList bylo = run.windows();
        const int boxes = run.dialogs().size();
        QVERIFY(run.key(QStringLiteral("ctrl+q")));
        QVERIFY2(progtest::waitUntil([&] { return run.windows().size() > bylo.size() || run.dialogs().size() > boxes; },
                                     20000),
                 "Ctrl+Q did nothing");
        run.terminate();
    }

    void shtrihKodOtmechaetPoverku()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(zapisatRegistr(run, {QStringLiteral("Весы ВЛ-1"), QStringLiteral("Термометр ТЛ-2")},
                               {QString(), QStringLiteral("4607001")}));
        QString glavnoe;
        QVERIFY2(zapustit(run, [] { IspStrih = 1; }, &glavnoe), qPrintable(run.output()));
        run.activate(glavnoe);
        // The bar-code field has the focus after the start; a scanner types and sends Enter.
        QVERIFY(run.typeText(QStringLiteral("4607001")));
        QVERIFY(run.key(QStringLiteral("Return")));
        // No card opens for the selected row; the instrument is marked (the alert tells it).
        QVERIFY(!progtest::waitUntil([&] { return !run.windows(QStringLiteral("СИ:")).isEmpty(); }, 2000));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/strih.png")));
        QVERIFY(sohranitIZagruzit(run));
        QCOMPARE(SpisSI.size(), size_t(2));
        QVERIFY(SpisSI[1]->DAT_POV > 45000);
        QCOMPARE(SpisSI[0]->DAT_POV, 45000);
        SbrosSostoyaniya();
    }

    void strokaPeretaskivaetsya()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(zapisatRegistr(run, {QStringLiteral("Первый"), QStringLiteral("Второй"), QStringLiteral("Третий")}));
        QString glavnoe;
        QVERIFY2(zapustit(run, {}, &glavnoe), qPrintable(run.output()));
        run.activate(glavnoe);
        const QRect g = run.windowGeometry(glavnoe);
        // Row 1 dragged below the last row goes to the end of the register.
        const int x = g.x() + 200;
        QVERIFY(run.xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(g.y() + 130),
                             QStringLiteral("mousedown"), QStringLiteral("1")}));
        for (int dy = 5; dy <= 200; dy += 15)
            run.xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(g.y() + 130 + dy)});
        QTest::qWait(300);
        QVERIFY(run.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTest::qWait(500);
        QVERIFY(sohranitIZagruzit(run));
        QCOMPARE(SpisSI.size(), size_t(3));
        QCOMPARE(SpisSI[2]->ID_SI, 3);   // "Первый" moved to the end
        SbrosSostoyaniya();
    }
};

QTEST_GUILESS_MAIN(TestDailyProgram)
#include "test_daily_program.moc"
