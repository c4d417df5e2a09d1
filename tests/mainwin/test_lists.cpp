/*
 * Drives the two list tabs of the real main window: what the models show, how a header click
 * sorts, how the selection is kept, how the filter panel fills the second tab, and how skins and
 * fonts reach the lists. SpisSI is the master register; SpisSI1 and SpisSI2 hold the copies shown
 * on the tabs, and a copy's PozLis is the index of its master, which sorting has to keep right.
 * Tests typically fill the register with sozdat, build the first tab with ZapolnSpisok1 and then
 * act on the widgets. Filter boxes are filled by a background thread, so tests wait for their
 * counts before using them.
 */
#include "core/app_state.h"
#include "core/clock.h"
#include "core/combo_threads.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "core/view_lists.h"
#include "mainwin/filter.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "platform/alert_window.h"
#include "platform/check_combo.h"
#include "platform/date_edit.h"
#include "platform/dialogs.h"
#include "platform/skins.h"
#include "support/dialog_recorder.h"
#include "support/state_fixture.h"

#include <QAbstractItemModelTester>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// The lengths 5 and 3 are the divisors in sozdat, and the counts expected from the filters follow
// from them; changing either array changes those numbers.
const char *kImena[] = {"Манометр", "Весы", "Термометр", "Штангенциркуль", "Вольтметр"};
const char *kSost[] = {"Годен", "Брак", "В ремонте"};

// n instruments with names, states and dates spread over a few values.
void sozdat(int n)
{
    const int today = int(TekVremya());
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        // Identifiers run 1000, 1003, 1006, so they never equal the list position and a mix-up of
        // the two shows up.
        r->ID_SI = 1000 + i * 3;
        r->Naim_SI = QString::fromUtf8(kImena[i % 5]);
        r->Tip_SI = QStringLiteral("Т-%1").arg(i % 7);
        r->Sost_SI = QString::fromUtf8(kSost[i % 3]);
        // All numbers have six digits, so text order equals numeric order. The step scatters them:
        // item 11 gets 187109, but item 12 wraps round to 105028. Sorting by this column therefore
        // really moves rows.
        r->ZAV_NOM = QString::number(100000 + (i * 7919) % 90000);
        r->PERIOD = 12;
        // Dates repeat after 40 items and lie 3 days apart, from 365 to 248 days ago. The next
        // date thus falls between today and 117 days ahead.
        r->DAT_POV = today - 365 + (i % 40) * 3;
        r->DatSl_Pov = r->DAT_POV + 365;
        r->Mest_ust = QStringLiteral("Цех %1").arg(i % 4 + 1);
        SpisSI.push_back(std::move(r));
    }
}

// Finds a child widget by object name and type; the result is null when there is none, and callers
// use it unchecked.
template <class T> T *najti(TAForm1 &w, const char *name) { return w.findChild<T *>(QString::fromLatin1(name)); }

} // namespace

// Each test gets a fresh window over reset state from init, and cleanup takes it down again. The
// temporary folder is shared by all the tests of the run.
class TestLists : public testsupport::StateFixture {
    Q_OBJECT

    testsupport::DialogRecorder zapis;

    std::unique_ptr<TAForm1> w;
    QTemporaryDir papka;

    // Looks the model up through the view, so it may be called only while w exists.
    SpisokModel *m1() { return ModelSpiska(w->ListView1); }

private slots:
    void initTestCase()
    {
        // Closing the window saves, logs and touches the autostart folder: keep it all here.
        qputenv("XDG_CONFIG_HOME", papka.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", papka.filePath("data").toUtf8());
    }
    void init()
    {
        // The base version has to be called by name, because this slot hides it. It comes first,
        // so that the settings below are not reset again.
        StateFixture::init();
        PutProg = papka.path() + QLatin1Char('/');
        TekPapka = papka.path();
        zapis.clear();
        zapis.install();
        SortKolonka = 1;
        SortIzmObr = 0;
        PokazVse = 1;
        ZapolnPolya();
        NazvKolonok();
        w = std::make_unique<TAForm1>();
        // Has to be true before UstPanelv2: with false the filter panel stays disabled, as
        // posleSohrISkin checks.
        ZapuskGotov = true;
        UstKolonki(w.get());
        UstPanelv2();
        // Every signal of both list models is checked against Qt's model contract.
        for (QTableView *v : {w->ListView1, w->ListView2})
            new QAbstractItemModelTester(ModelSpiska(v), QAbstractItemModelTester::FailureReportingMode::QtTest, w.get());
    }
    void cleanup()
    {
        // The thread that fills the filter boxes is stopped while the window still exists, so it
        // cannot go on working for widgets that are gone.
        OstanovitZagrComboC(w.get());
        w.reset();
    }

    void kolonkiIStroki()
    {
        sozdat(30);
        ZapolnSpisok1(false);
        SpisokModel *m = m1();
        QCOMPARE(m->rowCount(), 30);
        // The row-number column plus 57 layout columns; hiding one of them further down leaves 57
        // in all.
        QCOMPARE(m->columnCount(), 58);
        QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("№"));
        QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), SpisKolonok[0]->Name);
        QCOMPARE(w->ListView1->columnWidth(0), 23);
        QCOMPARE(w->ListView1->columnWidth(1), 180);
        // Column 0 counts from 1, so row 4 shows 5.
        QCOMPARE(m->data(m->index(4, 0), Qt::DisplayRole).toString(), QStringLiteral("5"));
        QCOMPARE(m->data(m->index(4, 1), Qt::DisplayRole).toString(), QString::fromUtf8(kImena[4]));
        QCOMPARE(m->data(m->index(4, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(m->data(m->index(4, 20), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        // Rows run from 0 to 29, so row 30 gives an invalid index and must yield no data.
        QVERIFY(!m->data(m->index(30, 1), Qt::DisplayRole).isValid());
        // Widths stay within the column's bounds.
        w->ListView1->horizontalHeader()->resizeSection(1, 2000);
        // A width of 2000 is cut to 900 here, and the number column asked for 5 is raised to 20.
        QCOMPARE(w->ListView1->columnWidth(1), 900);
        w->ListView1->horizontalHeader()->resizeSection(0, 5);
        QCOMPARE(w->ListView1->columnWidth(0), 20);
        // A hidden layout column is not shown.
        SpisKolonok[0]->Chek = false;
        // The changed Chek mark takes effect once UstKolonki runs again. The later columns then
        // move left, so column 1 shows the type of the first instrument.
        UstKolonki(w.get());
        QCOMPARE(m->columnCount(), 57);
        QCOMPARE(m->data(m->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Т-0"));
    }

    void tolkoVidimyeStroki()
    {
        sozdat(5000);
        w->resize(1000, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ZapolnSpisok1(false);
        // The counters are cleared just before a repaint, which paints at once, so they reflect
        // the rows needed for this one picture and not those asked for during filling.
        m1()->sbrosStatistiki();
        w->ListView1->viewport()->repaint();
        QVERIFY(m1()->zaprosov() > 0);
        // A window 600 pixels high has room for few rows, so a limit of 60 out of 5000 shows that
        // painting does not walk through the whole register.
        QVERIFY(m1()->maxStroka() < 60);
        w->ListView1->scrollToBottom();
        m1()->sbrosStatistiki();
        w->ListView1->viewport()->repaint();
        QVERIFY(m1()->minStroka() > 4900);
        // Coloured rows keep a readable text colour.
        const QModelIndex i = m1()->index(1, 1);   // verification due within the warning days
        const QVariant bg = m1()->data(i, Qt::BackgroundRole);
        QVERIFY(bg.isValid());
        const QColor fg = m1()->data(i, Qt::ForegroundRole).value<QColor>();
        // 4.5 to 1 is the usual minimum contrast for normal-sized text.
        QVERIFY(platform::contrastRatio(bg.value<QColor>(), fg) >= 4.5);
    }

    void sortirovkaIVybor()
    {
        sozdat(50);
        ZapolnSpisok1(false);
        VibrStroku(7, 1, false);
        // The identifier is remembered because the row number changes with sorting; the selection
        // has to follow the instrument.
        const int id = SpisSI1[7]->ID_SI;
        // A row on the second tab and a filter state other than zero are planted here, so that the
        // checks after the sort can see both cleared.
        SpisSI2.push_back(NovayaKopiyaSI(*SpisSI[0]));
        UstKolichestvoStrok(2, 1);
        w->FiltrSost[0] = 3;
        QHeaderView *h = w->ListView1->horizontalHeader();
        // Emitting the header's signal runs the same handler as a click, without needing a visible
        // window.
        emit h->sectionClicked(13);                      // factory number, text column
        QCOMPARE(int(SortKolonka), 13);
        QCOMPARE(int(SortIzmObr), 0);
        QCOMPARE(SpisSI1[size_t(VybrannayaStroka(w->ListView1))]->ID_SI, id);
        QVERIFY(FlagIzmen);
        QVERIFY(SpisSI2.empty());                        // the first tab's sort empties the second
        QCOMPARE(ModelSpiska(w->ListView2)->rowCount(), 0);
        QCOMPARE(w->FiltrSost[0], 0);
        for (size_t i = 1; i < SpisSI1.size(); ++i)
            QVERIFY(SpisSI1[i - 1]->ZAV_NOM <= SpisSI1[i]->ZAV_NOM);
        emit h->sectionClicked(13);                      // again: descending
        QCOMPARE(int(SortIzmObr), 1);
        QVERIFY(SpisSI1.front()->ZAV_NOM > SpisSI1.back()->ZAV_NOM);
        QCOMPARE(SpisSI1[size_t(VybrannayaStroka(w->ListView1))]->ID_SI, id);
        for (const auto &k : SpisSI1)                    // copies point at their masters
            QCOMPARE(SpisSI[size_t(k->PozLis)]->ID_SI, k->ID_SI);
        // The order of identifiers before the click, to compare with the order after it: column 0
        // is stored as the sort column but must leave the rows where they are.
        const QList<int> pered = [] { QList<int> l; for (auto &k : SpisSI1) l << k->ID_SI; return l; }();
        emit h->sectionClicked(0);                       // "№" sorts nothing
        QCOMPARE(int(SortKolonka), 0);
        QList<int> posle;
        for (auto &k : SpisSI1)
            posle << k->ID_SI;
        QCOMPARE(posle, pered);
        // The status line counts from 1, the selected row from 0.
        QCOMPARE(w->StatusPanel1->text(),
                 QStringLiteral("Строка %1 из 50").arg(VybrannayaStroka(w->ListView1) + 1));
    }

    // On the second tab a sort reorders the filter result in place: its copies
    // follow their masters to their new places and the chosen instrument stays chosen.
    void sortirovkaVtoroiVkladki()
    {
        sozdat(40);
        ZapolnSpisok1(false);
        w->PageControl->setCurrentIndex(1);
        // Every third of 40 instruments, positions 0, 3 and so on up to 39, gives the 14 copies
        // checked below.
        for (size_t i = 0; i < SpisSI.size(); i += 3) {
            auto k = NovayaKopiyaSI(*SpisSI[i]);
            // PozLis is set by hand to the master's position; the sort has to rewrite it when the
            // masters move.
            k->PozLis = int(i);
            SpisSI2.push_back(std::move(k));
        }
        UstKolichestvoStrok(2, int(SpisSI2.size()));
        VibrStroku(4, 2, false);
        const int id = SpisSI2[4]->ID_SI;
        emit w->ListView2->horizontalHeader()->sectionClicked(13);
        QCOMPARE(SpisSI2.size(), size_t(14));
        for (size_t i = 1; i < SpisSI2.size(); ++i)
            QVERIFY(SpisSI2[i - 1]->ZAV_NOM <= SpisSI2[i]->ZAV_NOM);
        for (int i = 0; i < int(SpisSI2.size()); ++i)
            QCOMPARE(TekSI(i), SpisSI[size_t(SpisSI2[size_t(i)]->PozLis)].get());
        QCOMPARE(SpisSI2[size_t(VybrannayaStroka(w->ListView2))]->ID_SI, id);
        for (size_t i = 1; i < SpisSI.size(); ++i)       // the master list is sorted too
            QVERIFY(SpisSI[i - 1]->ZAV_NOM <= SpisSI[i]->ZAV_NOM);
    }

    void klikNizhePoslednei()
    {
        sozdat(5);
        w->resize(900, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ZapolnSpisok1(false);
        QWidget *vp = w->ListView1->viewport();
        // Five short rows leave the lower part of the view empty, so a point 5 pixels above its
        // bottom edge hits no row.
        const QPoint nizhe(40, vp->height() - 5);
        QTest::mouseClick(vp, Qt::LeftButton, {}, nizhe);
        // A click below the rows has to choose the last one, index 4, and make its master the
        // current record.
        QTRY_COMPARE(VybrannayaStroka(w->ListView1), 4);
        QCOMPARE(TekSI(VybrannayaStroka(w->ListView1)), SpisSI[4].get());
        QCOMPARE(TekZapSI, SpisSI[4].get());
    }

    void filtrPanel()
    {
        sozdat(60);
        ZapolnSpisok1(false);
        for (int i = 0; i < 5; ++i) {
            auto e = std::make_unique<AListSpr>();
            // Entries with tip 0 end up in Combo_Namm and those with tip 9 in Combo_Sost, as the
            // counts below confirm.
            e->tip = 0;
            e->NAME = QString::fromUtf8(kImena[i]);
            SpisSpr.push_back(std::move(e));
        }
        for (int i = 0; i < 3; ++i) {
            auto e = std::make_unique<AListSpr>();
            e->tip = 9;
            e->NAME = QString::fromUtf8(kSost[i]);
            SpisSpr.push_back(std::move(e));
        }
        ZapuskZagrComboC(w.get());
        platform::CheckCombo *namm = najti<platform::CheckCombo>(*w, "Combo_Namm");
        platform::CheckCombo *sost = najti<platform::CheckCombo>(*w, "Combo_Sost");
        platform::CheckCombo *tov = najti<platform::CheckCombo>(*w, "Combo_TOv");
        // Waiting on this box alone is enough only as long as the other boxes are filled before
        // it, since their counts are checked straight afterwards.
        QTRY_COMPARE(tov->count(), 6);
        QCOMPARE(namm->count(), 5);
        QCOMPARE(sost->count(), 3);
        QCOMPARE(w->FiltrCombo[4], sost);

        // Item 1 is "Весы", which sozdat gives to one instrument in five: 60 / 5 = 12. The status
        // line then shows row 0, as nothing is chosen yet.
        namm->toggleItem(1);                             // a user's check: filters at once
        QCOMPARE(int(SpisSI2.size()), 12);
        QCOMPARE(w->StatusPanel1->text(), QStringLiteral("Строка 0 из 12"));
        sost->toggleItem(0);
        // "Весы" are items 1, 6, 11 ...; "Годен" every third: both every 15th
        QCOMPARE(int(SpisSI2.size()), 4);
        // The four are positions 6, 21, 36 and 51; the model's row count has to agree with the
        // list.
        QCOMPARE(ModelSpiska(w->ListView2)->rowCount(), 4);

        auto *check = najti<QCheckBox>(*w, "Check_Prov_po");
        auto *data = najti<platform::DateEdit>(*w, "Date_Prov_po");
        QVERIFY(!data->isEnabled());
        check->click();
        QVERIFY(data->isEnabled());
        // The limit is 30 days into the date cycle. Position 6 lies at 18 days and passes; 21, 36
        // and 51 lie at 63, 108 and 33 days and drop out, so fewer than four remain.
        data->setDate(int(TekVremya()) - 365 + 30);      // the first ten dates of the cycle
        QVERIFY(SpisSI2.size() < 4);
        for (const auto &k : SpisSI2)
            QVERIFY(k->DAT_POV <= int(TekVremya()) - 365 + 30);
        auto *dataOt = najti<platform::DateEdit>(*w, "Date_Prov");
        Date_DatDblClick(1, false);
        QCOMPARE(dataOt->text(), data->text());
        // Clearing the check box takes the date limit away, and the same four instruments return.
        check->click();
        QCOMPARE(int(SpisSI2.size()), 4);

        // All on / all off through the box's button.
        platform::resetBeepCount();
        auto *btn = najti<QToolButton>(*w, "Button_Namm");
        btn->click();
        QCOMPARE(namm->checkedCount(), 5);
        QCOMPARE(btn->property("ImageIndex").toInt(), 8);
        QCOMPARE(btn->toolTip(), QStringLiteral(" Убрать все отметки "));
        // With all five names checked only the state still narrows the list: 60 / 3 = 20.
        QCOMPARE(int(SpisSI2.size()), 20);
        QCOMPARE(platform::beepCount(), 2);
        // The same button now works the other way: with everything checked, a click clears all the
        // marks and the picture changes from 8 back to 6.
        btn->click();
        QCOMPARE(namm->checkedCount(), 0);
        QCOMPARE(btn->property("ImageIndex").toInt(), 6);
    }

    void bolshoiRegistrFiltruetPriZakrytii()
    {
        // Exactly at the limit, where checking an item no longer filters at once and the work
        // waits until the drop-down closes.
        sozdat(kBolshoiRegistr);
        for (int i = 0; i < 3; ++i) {
            auto e = std::make_unique<AListSpr>();
            e->tip = 9;
            e->NAME = QString::fromUtf8(kSost[i]);
            SpisSpr.push_back(std::move(e));
        }
        ZapuskZagrComboC(w.get(), 9);
        platform::CheckCombo *sost = najti<platform::CheckCombo>(*w, "Combo_Sost");
        QTRY_COMPARE(sost->count(), 3);
        sost->toggleItem(1);
        QVERIFY(SpisSI2.empty());                        // not yet
        emit sost->closedUp();
        // State 1 belongs to positions 1, 4 and so on up to 9997, which makes 3333, the same as
        // 10000 / 3 in whole numbers.
        QCOMPARE(int(SpisSI2.size()), kBolshoiRegistr / 3);
        SpisSI.pop_back();                               // 9999 instruments: at once again
        sost->toggleItem(2);
        // The removed instrument, position 9999, had state 0, so it does not affect this count.
        // States 1 and 2 have 3333 each, together 6666, which is also 20000 / 3 rounded down.
        QCOMPARE(int(SpisSI2.size()), 2 * kBolshoiRegistr / 3);
    }

    void zakrytieOstanavlivaetPotok()
    {
        // So many entries keep the thread busy long enough for the second request and the closing
        // to meet it still running.
        for (int i = 0; i < 300000; ++i) {
            auto e = std::make_unique<AListSpr>();
            e->tip = uint8_t(i % 26);
            e->NAME = QString::number(i);
            SpisSpr.push_back(std::move(e));
        }
        ZapuskZagrComboC(w.get());
        // A QPointer becomes null when its object is deleted, which is how the checks see that a
        // thread object is really gone and not just told to stop.
        QPointer<QThread> t = w->PotokZagrComboC;
        QVERIFY(t);
        ZapuskZagrComboC(w.get());                       // a new request replaces the running one
        // The old thread must already be deleted when the call returns, so two threads never fill
        // the same boxes.
        QVERIFY(!t);
        t = w->PotokZagrComboC;
        // Closing has to end the thread too, within the call: the pointers are checked at once,
        // without waiting.
        w->close();
        QVERIFY(!t);
        QVERIFY(!w->PotokZagrComboC);
        QVERIFY(StopZagrComboC.load());
    }

    void posleSohrISkin()
    {
        sozdat(10);
        ZapolnSpisok1(false);
        VibrStroku(3, 1, false);
        // The change is made in the master only; PosleSohr has to carry it into the copy on the
        // tab and leave row 3 selected.
        SpisSI[3]->Naim_SI = QStringLiteral("Изменено");
        PosleSohr();
        QCOMPARE(SpisSI1[3]->Naim_SI, QStringLiteral("Изменено"));
        QCOMPARE(VybrannayaStroka(w->ListView1), 3);
        QCOMPARE(PoiskTek, 3);

        UstSkin(13);
        QCOMPARE(platform::currentSkin(), 13);
        QCOMPARE(w->AdvAlertWindow1->alertStyle(), QStringLiteral("asOffice2010Black"));
        QVERIFY(w->AdvAlertWindow2->width() >= 500);
        QVERIFY(w->AdvAlertWindow2->height() >= 150);
        UstSkin(5);
        QCOMPARE(w->AdvAlertWindow1->alertStyle(), QStringLiteral("asTerminal"));
        w->AdvAlertWindow1->addMessage(QStringLiteral("<b>x</b>"));
        w->AdvAlertWindow1->showAlert(0);
        // Hiding the alert also has to empty its list of messages, so that old ones do not come
        // back with the next alert.
        w->AdvAlertWindow1->hide();
        QVERIFY(w->AdvAlertWindow1->messages().isEmpty());

        ZapuskGotov = false;
        UstPanelv2();
        QVERIFY(!w->Panelv2->isEnabled());
        w->resize(900, 700);
        // Called directly because the window is not shown in this test; razmerIPolosa covers the
        // automatic path.
        RazmerFiltrov();
        // The first box shows 7 rows more than the seventh. The second condition allows for a low
        // window, where the seventh is already at its minimum of 1 and the difference need not
        // hold.
        QVERIFY(w->FiltrCombo[0]->maxVisibleItems() == w->FiltrCombo[6]->maxVisibleItems() + 7 ||
                w->FiltrCombo[6]->maxVisibleItems() == 1);
    }

    // The filter drop-downs follow every change of the window's height; a press
    // on a horizontal bar pages by the view's width less 5.
    void razmerIPolosa()
    {
        sozdat(30);
        ZapolnSpisok1(false);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto vidno = [this](int i) { return w->FiltrCombo[size_t(i)]->maxVisibleItems(); };
        w->resize(1000, 600);
        // Resizing takes effect through the event loop, hence the waiting checks; the starting
        // value must be above 1 before it is used for comparison.
        QTRY_VERIFY(vidno(0) > 1);
        const int malo = vidno(0);
        w->resize(1000, 1000);
        QTRY_VERIFY(vidno(0) > malo);
        QCOMPARE(vidno(0), vidno(6) + 7);                 // Combo_Namm t + 6, Combo_Otvets t - 1

        QScrollBar *bar = w->ListView1->horizontalScrollBar();
        // The columns have to be wider than the view, otherwise the bar has no range and a press
        // on it would mean nothing.
        QTRY_VERIFY(bar->maximum() > 0);
        // Makes sure the page step differs beforehand, so that the check after the press proves
        // that the press set it.
        QVERIFY(bar->pageStep() != w->ListView1->width() - 5);
        // A point 30 pixels from the right end, which misses the slider while the list is scrolled
        // fully left.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() - 30, bar->height() / 2));
        QCOMPARE(bar->pageStep(), w->ListView1->width() - 5);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 30, bar->height() / 2));
    }

    // Pictures of both tabs in a few skins, for looking at by hand:
    // VESTLN_SNIMKI=<folder> ./mainwin_test_lists snimki
    void snimki()
    {
        const QString papkaSnimkov = qEnvironmentVariable("VESTLN_SNIMKI");
        // In an ordinary run the test is skipped; it compares nothing and only writes files.
        if (papkaSnimkov.isEmpty())
            QSKIP("VESTLN_SNIMKI not set");
        sozdat(40);
        SpisSI[2]->DatSl_Pov = int(TekVremya()) - 3;     // overdue
        SpisSI[5]->Cvet = 0xC0FFC0;
        ZapolnSpisok1(false);
        for (int i = 0; i < 5; ++i) {
            auto e = std::make_unique<AListSpr>();
            e->tip = 0;
            e->NAME = QString::fromUtf8(kImena[i]);
            SpisSpr.push_back(std::move(e));
        }
        ZapuskZagrComboC(w.get());
        QTRY_COMPARE(w->FiltrCombo[10]->count(), 6);
        // The mark is set from code here, so PrimFiltr is called explicitly to fill the second
        // tab.
        w->FiltrCombo[0]->setChecked(1, true);
        PrimFiltr();
        w->resize(1200, 720);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        for (int skin : {0, 7, 13, 17, 26, 31}) {
            UstSkin(skin);
            for (int tab : {0, 1}) {
                w->PageControl->setCurrentIndex(tab);
                // Gives the event loop a moment to apply the new tab and skin before the picture
                // is taken.
                QTest::qWait(50);
                w->grab().save(QStringLiteral("%1/skin%2_tab%3.png").arg(papkaSnimkov).arg(skin).arg(tab));
            }
        }
    }

    void shriftSpiskov()
    {
        // A stored font too small is raised in the record, then shown in both lists.
        ShriftSI = TFon{204, 0x0000FF, -9, QStringLiteral("DejaVu Sans Mono"), TFontPitch::fpFixed, 6,
                        TFontStyles{true, true, false, true}};
        // Zero selects the stored font, 1 the default one; the last part of the test switches to
        // 1.
        IspFontUmolt = 0;
        UstShrift();
        // The stored size 6 is below the minimum, so UstShrift writes 8 back into the record
        // itself.
        QCOMPARE(ShriftSI.Si, 8);
        for (QTableView *v : {w->ListView1, w->ListView2}) {
            const QFont f = v->font();
            QCOMPARE(f.family(), QStringLiteral("DejaVu Sans Mono"));
            QCOMPARE(f.pointSize(), 8);
            // The four flags of TFontStyles are bold, italic, underline and strike-out in that
            // order, which is why only underline is expected to be off.
            QVERIFY(f.bold() && f.italic() && f.strikeOut() && !f.underline());
            QVERIFY(f.fixedPitch());
            QCOMPARE(v->palette().color(QPalette::Text), QColor(255, 0, 0));   // COLORREF 0x0000FF
            QVERIFY(v->verticalHeader()->defaultSectionSize() >= QFontMetrics(f).height());   // rows fit it
        }
        // A larger size stays as stored; a system colour leaves the skin's text colour.
        ShriftSI.Si = 14;
        ShriftSI.Co = int(0xFF000008u);   // clWindowText
        ShriftSI.St = TFontStyles{};
        UstShrift();
        QCOMPARE(ShriftSI.Si, 14);
        QCOMPARE(w->ListView2->font().pointSize(), 14);
        QVERIFY(!w->ListView2->font().bold());
        QCOMPARE(w->ListView2->palette().color(QPalette::Text), w->palette().color(QPalette::Text));
        // The default font: the lists take the window's font and colours again.
        ShriftSI.Co = 0x0000FF;
        // The red font is applied once more first, so that the switch to the default has a colour
        // and a size to undo.
        UstShrift();
        IspFontUmolt = 1;
        UstShrift();
        for (QTableView *v : {w->ListView1, w->ListView2}) {
            QCOMPARE(v->font(), w->font());
            QCOMPARE(v->palette().color(QPalette::Text), w->palette().color(QPalette::Text));
        }
    }
};

QTEST_MAIN(TestLists)
#include "test_lists.moc"
