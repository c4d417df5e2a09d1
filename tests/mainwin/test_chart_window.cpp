// The chart windows draw the counters as bars; the commands count the active tab's list.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/charts/chart_data.h"
#include "mainwin/chart_window.h"
#include "core/charts/charts.h"
#include "mainwin/main_window.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Turns bars 1 to n into the list form that ZnacheniyaStolbcov gives, so the two can be compared
// directly. Bars are numbered from 1, so slot 0 is left out and bar 5 becomes list index 4. n must
// not exceed kStolbcovDiag, the last slot of the array.
QList<double> dannye(const std::array<uint16_t, kStolbcovDiag + 1> &a, int n)
{
    QList<double> l;
    for (int i = 1; i <= n; ++i)
        l << a[size_t(i)];
    return l;
}

// The id comes from the current list size, so it stays unique as long as records are only
// appended. The next due day is derived with SledDataPovDen, which keeps the record consistent
// with its date and period. The list owns the record.
void dobavit(SpisokSI &l, int datPov, int period, const QString &mesto = QStringLiteral("Цех 1"))
{
    auto r = std::make_unique<AListSI>();
    r->ID_SI = int(l.size()) + 1;
    r->DAT_POV = datPov;
    r->PERIOD = period;
    r->Mest_ust = mesto;
    r->DatSl_Pov = SledDataPovDen(period, datPov);
    l.push_back(std::move(r));
}

} // namespace

// A count routine fills the global counters, a form is then constructed from them, and the bars
// are read back out of its QChart. The count therefore has to run before the form is created, and
// the last count decides what the next form shows.
class TestChartWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Qt Test runs init before each test function. The counters, lists and settings are
        // globals and would otherwise carry over from the test before.
        SbrosSostoyaniya();
        UstTablicu(VstroennayaTablica(0));
        KorDTPov = 0;
        Isp_zvuk = 1;
    }

    void dveDiagrammy()
    {
        SpisokSI l;
        // The counts called here without a date work from the current day, so the records are
        // built from the current year and not from a fixed one.
        const int y = QDate::currentDate().year();
        dobavit(l, VDen(QDate(y, 3, 15)), 12);
        dobavit(l, VDen(QDate(y, 5, 2)), 0);
        DiagMes(l);
        // The beep count is a running total, so it is compared with this baseline: one more after
        // construction, two more after the window closes.
        const int zvuki = platform::beepCount();
        TAForm4 f;
        QCOMPARE(platform::beepCount(), zvuki + 1);
        QCOMPARE(f.windowTitle(), QStringLiteral("Диаграммы"));
        QCOMPARE(f.width(), 994);   // no wide main window
        QChart *c1 = f.Chart1->chart();
        QChart *c2 = f.Chart2->chart();
        QCOMPARE(c1->title(), QStringLiteral("Диаграмма поверок по месяцам за текущий года"));
        QCOMPARE(c2->title(), QStringLiteral("Диаграмма поверок по месяцам на следующий год"));
        QCOMPARE(PodpisiStolbcov(c1).size(), 12);
        QCOMPARE(PodpisiStolbcov(c1).first(), QStringLiteral("январь"));
        QCOMPARE(PodpisiStolbcov(c2).last(), QStringLiteral("декабрь"));
        QCOMPARE(ZnacheniyaStolbcov(c1), dannye(DannieDiag1, 12));
        QCOMPARE(ZnacheniyaStolbcov(c2), dannye(DannieDiag2, 12));
        // May is bar 5, so index 4. Without a period the month count adds three for this one
        // record. The March record has 12 months, so it also appears in March of the second chart,
        // at index 2.
        QCOMPARE(ZnacheniyaStolbcov(c1)[4], 3.0);   // May: verified, no period
        QCOMPARE(ZnacheniyaStolbcov(c2)[2], 1.0);   // March next year
        // One colour per bar.
        const auto *s = qobject_cast<QAbstractBarSeries *>(c1->series().first());
        QCOMPARE(s->count(), 12);
        // The bars are filled with gradients, so the first gradient stop is compared. Each of the
        // 12 bars is a bar set of its own, which is what lets neighbours differ in colour.
        QVERIFY(s->barSets()[0]->brush().gradient()->stops().first().second
                != s->barSets()[1]->brush().gradient()->stops().first().second);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(&f, Qt::Key_Escape);
        QTRY_VERIFY(!f.isVisible());
        QCOMPARE(platform::beepCount(), zvuki + 2);   // the close sounds too

        // The same records counted by week switch the next form to 54 bars. The last bar is
        // present even though its count is 0.
        DiagNedel(l);
        TAForm4 n;
        QCOMPARE(PodpisiStolbcov(n.Chart1->chart()).size(), 54);
        QCOMPARE(PodpisiStolbcov(n.Chart1->chart()).last(), QStringLiteral("54"));
        QCOMPARE(ZnacheniyaStolbcov(n.Chart1->chart()), dannye(DannieDiag1, 54));
        QCOMPARE(ZnacheniyaStolbcov(n.Chart1->chart()).last(), 0.0);

        DiagMesTG(l);
        TAForm4 t;
        QCOMPARE(PodpisiStolbcov(t.Chart2->chart()).size(), 12);
        QCOMPARE(t.Chart2->chart()->title(), QStringLiteral("Диаграмма не поверяемых по месяцам на текущий год"));
    }

    void mesta()
    {
        SpisokSI l;
        // Days are relative to today. Ten days ago plus 12 months is still ahead, while 400 days
        // ago plus 12 months has passed, since a year has at most 366 days.
        const int d = VDen(QDate::currentDate());
        dobavit(l, d - 10, 12, QStringLiteral("Цех 1"));
        dobavit(l, d - 400, 12, QStringLiteral("Цех 1"));
        dobavit(l, d - 400, 12, QStringLiteral("Склад"));
        DiagPovMest(l);
        TAForm8 f;
        QChart *c = f.Chart1->chart();
        QCOMPARE(c->title(), QStringLiteral("Диаграмма поверенных по местам нахождения"));
        QCOMPARE(PodpisiStolbcov(c), (QStringList{QStringLiteral("Цех 1"), QStringLiteral("Склад")}));
        // Series1 holds the instruments in date and Series2 those overdue. The first place has one
        // of each and the second only an overdue one, giving {1, 0} and {1, 1}.
        QCOMPARE(ZnacheniyaStolbcov(c, QStringLiteral("Series1")), (QList<double>{1, 0}));
        QCOMPARE(ZnacheniyaStolbcov(c, QStringLiteral("Series2")), (QList<double>{1, 1}));
        const auto *s = qobject_cast<QBarSeries *>(c->series().first());
        QCOMPARE(s->barSets()[0]->color(), QColor(Qt::blue));
        QCOMPARE(s->barSets()[1]->color(), QColor(Qt::red));

        // The places counted above are still in the globals, so an empty chart shows that counting
        // an empty list removed them.
        DiagPovMest(SpisokSI{});
        TAForm8 pusto;
        QVERIFY(ZnacheniyaStolbcov(pusto.Chart1->chart()).isEmpty());
    }

    // From the tool-bar drop-down on the second tab: only the filter result counts.
    void komandaVtoroiVkladki()
    {
        ZapolnPolya();
        UstNazvPolei();
        // Any message box is answered at once, so that none can block the test waiting for a user.
        platform::setDialogHandler([](const platform::BoxRequest &) { return platform::Answer::Ok; });
        const int y = QDate::currentDate().year();
        dobavit(SpisSI, VDen(QDate(y, 1, 10)), 0);
        dobavit(SpisSI, VDen(QDate(y, 2, 10)), 0);
        {
            // The window lives in an inner block, so it is destroyed while the dialog handler is
            // still installed.
            TAForm1 w;
            QToolButton *g = w.knopka(QStringLiteral("Grafiki"));
            QVERIFY(g && g->menu());
            QCOMPARE(g->menu()->actions().size(), 5);
            QCOMPARE(w.punkt(QStringLiteral("M_Diag_Mes_TG"))->text(),
                     QStringLiteral("Диаграммы поверяемых по месяцам на текущий год"));
            w.PageControl->setCurrentIndex(1);
            SpisSI2.clear();   // the filter result: one of the two
            // The main list has January and February, this one only February. Values 0 and 1 below
            // can therefore come only from the second list.
            dobavit(SpisSI2, VDen(QDate(y, 2, 10)), 0);
            QList<double> verh;
            int shirina = 0;
            bool okno = false;
            // The command opens the form modally and returns only once it closes. The timer has to
            // be armed beforehand: it fires inside the modal loop, reads the chart and closes the
            // form. The captured locals are still alive then, because the trigger has not
            // returned.
            QTimer::singleShot(0, [&] {
                auto *f = qobject_cast<TAForm4 *>(QApplication::activeModalWidget());
                okno = f != nullptr;
                if (!f)
                    return;
                verh = ZnacheniyaStolbcov(f->Chart1->chart());
                shirina = f->width();
                f->Action1->trigger();
            });
            QAction *a = w.findChild<QAction *>(QStringLiteral("Diag_Mes_TG"));
            QVERIFY(a);
            a->trigger();
            QVERIFY(okno);
            QCOMPARE(verh.size(), 12);
            QCOMPARE(verh[0], 0.0);
            QCOMPARE(verh[1], 1.0);
            // With a main window 1100 wide the form takes 1080, against the 994 it has without
            // one.
            QCOMPARE(shirina, w.width() - 20);   // the main window is 1100 wide
            QVERIFY(g->isDown());

            w.PageControl->setCurrentIndex(0);
            // Cleared again, because the true left by the first run would hide a window that
            // failed to open.
            okno = false;
            QTimer::singleShot(0, [&] {
                auto *f = qobject_cast<TAForm4 *>(QApplication::activeModalWidget());
                okno = f != nullptr;
                if (f) {
                    verh = ZnacheniyaStolbcov(f->Chart1->chart());
                    f->close();
                }
            });
            w.punkt(QStringLiteral("M_Diag_Mes_TG"))->trigger();
            QVERIFY(okno);
            // On the first tab the whole list counts, so January and February both have one.
            QCOMPARE(verh[0], 1.0);
            QCOMPARE(verh[1], 1.0);
        }
        platform::setDialogHandler({});
    }
};

QTEST_MAIN(TestChartWindow)
#include "test_chart_window.moc"
