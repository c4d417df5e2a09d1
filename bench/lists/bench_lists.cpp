// The main lists with 100,000 instruments: building the first list, a filter over
// three boxes and a date range, a column sort and one repaint of the visible rows.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_lists [count]
#include "core/app_state.h"
#include "core/clock.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "core/view_lists.h"
#include "mainwin/filter.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "platform/check_combo.h"
#include "platform/date_edit.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char *kImena[] = {"Манометр", "Весы", "Термометр", "Штангенциркуль", "Вольтметр",
                        "Амперметр", "Микрометр", "Секундомер", "Гигрометр", "Барометр"};
const char *kSost[] = {"Годен", "Брак", "В ремонте", "На поверке"};

// Fills SpisSI with n instruments and SpisSpr with the names, states and places they use. The
// values set here come from i and today's date, so runs on one day get the same ones.
void sozdat(int n)
{
    const int today = int(TekVremya());
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = 1000 + i * 3;
        // 7 shares no factor with 10, so ten rows in a row get ten different names: 0, 7, 4, 1, 8
        // and so on.
        r->Naim_SI = QString::fromUtf8(kImena[(i * 7) % 10]);
        r->Tip_SI = QStringLiteral("Т-%1").arg(i % 97);
        r->Sost_SI = QString::fromUtf8(kSost[i % 4]);
        r->Mest_ust = QStringLiteral("Цех %1").arg(i % 12 + 1);
        r->Otvets = QStringLiteral("Иванов %1").arg(i % 50);
        // The stride shares no factor with 900,000, so numbers repeat only after 900,000 rows;
        // qint64 is needed because i * 7919 leaves the int range from i = 271,182.
        r->ZAV_NOM = QString::number(100000 + (qint64(i) * 7919) % 900000);
        r->INV_NOM = QString::number(i);
        r->PERIOD = 12;
        // Runs from today - 365 to today + 34, so the next date below falls between today and
        // today + 399.
        r->DAT_POV = today - 365 + (i % 400);
        r->DatSl_Pov = r->DAT_POV + 365;
        r->Mest_Pov = QStringLiteral("ЦСМ");
        SpisSI.push_back(std::move(r));
    }
    for (int i = 0; i < 10; ++i) {
        auto e = std::make_unique<AListSpr>();
        e->tip = 0;
        e->NAME = QString::fromUtf8(kImena[i]);
        SpisSpr.push_back(std::move(e));
    }
    for (int i = 0; i < 4; ++i) {
        auto e = std::make_unique<AListSpr>();
        e->tip = 9;
        e->NAME = QString::fromUtf8(kSost[i]);
        SpisSpr.push_back(std::move(e));
    }
    for (int i = 0; i < 12; ++i) {
        auto e = std::make_unique<AListSpr>();
        e->tip = 7;
        e->NAME = QStringLiteral("Цех %1").arg(i + 1);
        SpisSpr.push_back(std::move(e));
    }
}

// Median of `n` runs, in milliseconds.
double mediana(int n, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer e;
        e.start();
        f();
        t.push_back(e.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    // An odd n gives the true middle; n must be at least 1.
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication, which picks its platform plugin when constructed; a value
    // already in the environment wins.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Answers Ok at once, since a modal box would hold up the run waiting for a user.
    platform::setDialogHandler([](const platform::BoxRequest &) { return platform::Answer::Ok; });
    // atoi gives 0 for text that is no number, which max turns into 1.
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    ZapolnPolya();
    NazvKolonok();
    sozdat(n);
    ZapuskGotov = true;
    TAForm1 w;
    UstKolonki(&w);
    w.resize(1100, 700);
    w.show();
    QApplication::processEvents();

    // Reference: one deep copy of every master, the least a list build must do.
    SpisokSI kopii;
    // From the second run on, the time includes freeing the copies of the run before.
    const double ref = mediana(5, [&] {
        kopii.clear();
        kopii.reserve(SpisSI.size());
        for (const auto &r : SpisSI)
            kopii.push_back(NovayaKopiyaSI(*r));
    });
    kopii.clear();

    const double zapoln = mediana(5, [] { ZapolnSpisok1(false); });

    ZapuskZagrComboC(&w);
    // The boxes fill while events are processed, and the ticks below need their items present, so
    // this waits without a time limit; 12 is the number of places sozdat adds.
    while (w.FiltrCombo[5]->count() < 12 || w.FiltrCombo[10]->count() < 6)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    w.PageControl->setCurrentIndex(1);
    for (int i : {0, 3, 5})
        w.FiltrCombo[0]->setChecked(i, true);   // names
    for (int i : {0, 2})
        w.FiltrCombo[4]->setChecked(i, true);   // states
    for (int i : {1, 2, 3, 4, 5, 6})
        w.FiltrCombo[5]->setChecked(i, true);   // places
    auto *c = w.findChild<QCheckBox *>(QStringLiteral("Check_Prov"));
    auto *d = w.findChild<platform::DateEdit *>(QStringLiteral("Date_Prov"));
    c->setChecked(true);
    d->setDate(int(TekVremya()) - 200);
    const double filtr = mediana(5, [] { PrimFiltr(); });
    const size_t proshlo = SpisSI2.size();

    w.PageControl->setCurrentIndex(0);
    QApplication::processEvents();
    QHeaderView *h = w.ListView1->horizontalHeader();
    int kol = 13;   // factory number: a text column with many distinct values
    // The signal runs what a real header click runs, with no mouse event in the time.
    double sortVsego = mediana(3, [&] { emit h->sectionClicked(kol); });
    double sortTolko = mediana(3, [] { SortirovatSI(SpisSI); });


    SpisokModel *m = ModelSpiska(w.ListView1);
    w.ListView1->scrollTo(m->index(n / 2, 0));
    // Lets the painting caused by the scroll finish before the counters are reset, so they cover
    // the timed repaints.
    QApplication::processEvents();
    m->sbrosStatistiki();
    // repaint() paints before it returns, whereas update() would only queue the work; the number
    // of runs must match the division by 5 in the last figure printed.
    const double risovanie = mediana(5, [&] { w.ListView1->viewport()->repaint(); });
    const int strok = m->maxStroka() - m->minStroka() + 1;

    std::printf("instruments: %d\n", n);
    std::printf("reference (deep copy of every master): %8.2f ms\n", ref);
    std::printf("ZapolnSpisok1:                         %8.2f ms  (x%.2f of reference)\n", zapoln, zapoln / ref);
    std::printf("PrimFiltr, 3 boxes + date range:       %8.2f ms  (x%.2f; %zu pass)\n", filtr, filtr / ref, proshlo);
    std::printf("column sort (click, with list rebuild): %7.2f ms  (x%.2f)\n", sortVsego, sortVsego / ref);
    std::printf("  of it the sort of the master list:   %8.2f ms\n", sortTolko);
    std::printf("repaint of the visible rows:           %8.2f ms  (rows asked: %d, cells: %ld per repaint)\n",
                risovanie, strok, m->zaprosov() / 5);
    // Stops the loading of the boxes while w, which it was given, still exists.
    OstanovitZagrComboC(&w);
    return 0;
}
