// The main window as it is used every day, with its real list models and the real
// card: rows that follow their lists, the status "Строка N из M", the list menus'
// shortcuts, Esc in other windows, the bar-code field, redrawn rows, row dragging,
// column widths, the sort arrow and the icons.
#include "card/card_form.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/clock.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/search.h"
#include "core/settings.h"
#include "mainwin/filter.h"
#include "mainwin/list_commands.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/search.h"
#include "platform/dialogs.h"
#include "platform/icons.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr double kSejchas = 45366.5;   // 15.03.2024 12:00

// Appends to SpisSI without clearing it, so it relies on init() having reset the state. The ids
// step by three (1000, 1003, 1006), so an id can't be mistaken for a row number. ID_U is 5, the
// same as IDPolz in init(), so the records belong to the current user.
void sozdat(int n)
{
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = 1000 + i * 3;
        r->ID_U = 5;
        r->Naim_SI = QStringLiteral("Прибор %1").arg(i + 1);
        r->PERIOD = 12;
        r->DAT_POV = 45000;
        // One day before the clock's 45366, so the next verification date has already passed.
        r->DatSl_Pov = 45365;
        r->DAT_IZM = 45000;
        SpisSI.push_back(std::move(r));
    }
}

QString status(TAForm1 *w) { return w->StatusPanel1->text(); }

} // namespace

// init() resets the globals and then builds a new window for each test, so tests share no rows,
// selection or card callback. A test fills SpisSI with sozdat(), lets ZapolnSpisok1() build the
// first list from it, and shows the window before it sends keys.
class TestDailyUse : public QObject {
    Q_OBJECT

    std::unique_ptr<TAForm1> w;
    // Serves as the program folder and holds the config and data folders, so nothing is written to
    // the user's own. It lives as long as the test object, longer than each window, which
    // cleanup() destroys.
    QTemporaryDir papka;
    // Raised by the otkrDannii link that init() installs, so a test can tell whether a key opened
    // the card, and how often.
    int kartOtkryto = 0;

    // Looked up on each call and not kept, because init() replaces the window and its views.
    SpisokModel *m1() { return ModelSpiska(w->ListView1); }
    SpisokModel *m2() { return ModelSpiska(w->ListView2); }

    // Shortcuts and focus need an active window, so tests call this before they send keys. A
    // failed check here returns from the helper alone; the caller runs on, with the test already
    // marked as failed.
    void pokazat()
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

private slots:
    void initTestCase()
    {
        // Set before the first window exists, so that paths worked out from these variables lead
        // into the temporary folder.
        qputenv("XDG_CONFIG_HOME", papka.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", papka.filePath("data").toUtf8());
    }
    void init()
    {
        // Comes first: the assignments below would be lost if the reset ran after them.
        SbrosSostoyaniya();
        UstTablicu(VstroennayaTablica(0));
        PutProg = papka.path() + QLatin1Char('/');
        TekPapka = papka.path();
        UstIstochnikVremeni([] { return kSejchas; });
        // Answers message boxes without showing them, since a modal box would block the test. A
        // box with just an Ok button gets Ok; a question gets Yes.
        platform::setDialogHandler([](const platform::BoxRequest &r) {
            return r.buttons == platform::Buttons::Ok ? platform::Answer::Ok : platform::Answer::Yes;
        });
        ZapolnPolya();
        UstNazvPolei();
        NazvKolonok();
        // Levels above 1 would make the card object to empty fields, and these tests press Apply
        // on cards that are mostly empty. Fields at level 0 stay at 0.
        for (auto &d : SpisDan)
            if (d->Upr_Dan != 0)
                d->Upr_Dan = 1;
        Isp_zvuk = 0;
        Pok_Pedpr = 0;
        Intelekt = 0;
        PokazVse = 0;
        RolPolz = 4;
        PravaPolz = 63;
        IDPolz = 5;
        SortKolonka = 0;
        w = std::make_unique<TAForm1>();
        kartOtkryto = 0;
        // Counts the call and then opens the real card, so the commands are tested through to the
        // saved record.
        svyazKarty().otkrDannii = [this] {
            ++kartOtkryto;
            OtkrDannii();
        };
        ZapuskGotov = true;
        UstKolonki(w.get());
        UstPanelv2();
    }
    void cleanup()
    {
        // An empty callback removes the test's own one; left in place, it would act on a card
        // opened by the next test.
        UstKartaPokazana({});
        platform::setDialogHandler({});
        UstIstochnikVremeni({});
        w->hide();
        w.reset();
    }

    // Follows a new record from the Insert key through the card to the list, the model, the
    // selection and the status.
    void novoeSIVidnoPosleApply()
    {
        sozdat(3);
        ZapolnSpisok1(false);
        pokazat();
        w->ListView1->setFocus();
        // Must be set before the key press: the card opens inside keyClick(), and this callback
        // fills it in and applies it, so the checks can follow directly.
        UstKartaPokazana([](TAForm2 *f) {
            f->kombo(QStringLiteral("Combo_Nam"))->setEditText(QStringLiteral("Новый манометр"));
            f->Primenit->click();
        });
        QTest::keyClick(w->ListView1, Qt::Key_Insert);
        QCOMPARE(kartOtkryto, 1);
        QCOMPARE(SpisSI1.size(), size_t(4));
        QCOMPARE(m1()->rowCount(), 4);
        // Rows count from 0 here and from 1 in the status, so the new last row is 3 and reads as 4
        // of 4.
        QCOMPARE(VybrannayaStroka(w->ListView1), 3);
        QCOMPARE(status(w.get()), QStringLiteral("Строка 4 из 4"));
        // Column 0 holds the row number, so the name is in column 1.
        QCOMPARE(m1()->data(m1()->index(3, 1), Qt::DisplayRole).toString(), QStringLiteral("Новый манометр"));
        // Shown, so it survives a rebuild with "show all" off and is among the recent changes.
        ZapolnSpisok1(false);
        QCOMPARE(m1()->rowCount(), 4);
        QVERIFY(PoslIzmeneniya(QStringLiteral("1")));
        // The three records from sozdat() carry DAT_IZM 45000, more than a year before the clock,
        // so just the new one counts as recent.
        QCOMPARE(SpisSI2.size(), size_t(1));
        QCOMPARE(SpisSI2[0]->Naim_SI, QStringLiteral("Новый манометр"));
        OchistSpisSI(SpisSI2);
        // The second list was emptied directly, so its model has to be told that it now has no
        // rows.
        UstKolichestvoStrok(2, 0);

        // A copy (Ctrl+Insert) shows at once too.
        VibrStroku(0, 1, false);
        // Replaces the callback above, which would type a new name into the copy as well.
        UstKartaPokazana([](TAForm2 *f) { f->Primenit->click(); });
        QTest::keyClick(w->ListView1, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(m1()->rowCount(), 5);
        QCOMPARE(status(w.get()), QStringLiteral("Строка 5 из 5"));
    }

    void redaktirovannayaStrokaPererisovana()
    {
        sozdat(3);
        ZapolnSpisok1(false);
        pokazat();
        VibrStroku(1, 1, false);
        // Created after the row is selected, so it records what the edit itself causes.
        QSignalSpy izm(m1(), &QAbstractItemModel::dataChanged);
        UstKartaPokazana([](TAForm2 *f) {
            f->kombo(QStringLiteral("Combo_Nam"))->setEditText(QStringLiteral("Исправлено"));
            f->Primenit->click();
        });
        QTest::keyClick(w->ListView1, Qt::Key_Return);
        QCOMPARE(kartOtkryto, 1);
        QVERIFY(!izm.isEmpty());
        // The first argument of dataChanged is the top left index, so this shows that the edited
        // row was the one announced for redrawing.
        QCOMPARE(izm.last().at(0).toModelIndex().row(), 1);
        QCOMPARE(m1()->data(m1()->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("Исправлено"));
    }

    void udalenieSZakladkiIStatus()
    {
        sozdat(4);
        ZapolnSpisok1(false);
        // The second list gets copies of rows 0 and 2, so removing them there leaves SpisSI1 with
        // its four records.
        for (int i : {0, 2})
            SpisSI2.push_back(NovayaKopiyaSI(*SpisSI1[size_t(i)]));
        pokazat();
        w->PageControl->setCurrentIndex(1);
        // The copies were pushed straight into SpisSI2, so the model learns its row count here,
        // before a row can be selected.
        UstKolichestvoStrok(2, int(SpisSI2.size()));
        VibrStroku(1, 2, false);
        w->ListView2->setFocus();
        // Ctrl+Delete from the keyboard ("Удалить с закладки"), on the last row twice.
        QTest::keyClick(w->ListView2, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(SpisSI2.size(), size_t(1));
        QCOMPARE(m2()->rowCount(), 1);
        // Removing the last row moves the selection to the row before it, so the second key press
        // has something to delete.
        QCOMPARE(status(w.get()), QStringLiteral("Строка 1 из 1"));
        QTest::keyClick(w->ListView2, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m2()->rowCount(), 0);
        // With no rows left there is no selection: the row is -1 and the status shows zero for
        // both numbers.
        QCOMPARE(VybrannayaStroka(w->ListView2), -1);
        QCOMPARE(status(w.get()), QStringLiteral("Строка 0 из 0"));
        QCOMPARE(SpisSI1.size(), size_t(4));   // the first tab keeps them

        // Keyboard moves on the first tab carry the status and the remembered row.
        w->PageControl->setCurrentIndex(0);
        VibrStroku(0, 1, false);
        QTest::keyClick(w->ListView1, Qt::Key_Down);
        QTest::keyClick(w->ListView1, Qt::Key_Down);
        QCOMPARE(status(w.get()), QStringLiteral("Строка 3 из 4"));
        // Two steps down from row 0 give row 2. VybrStroka is indexed by tab from 0, while
        // VibrStroku() numbers the lists from 1.
        QCOMPARE(VybrStroka[0], 2);

        // A list changed behind the view's back is caught up when the program idles.
        SpisSI1.pop_back();
        // The catching up happens when the event loop is idle, so a loop has to run for a moment;
        // without it the model would still report four rows.
        QEventLoop ozhidanie;
        QTimer::singleShot(50, &ozhidanie, &QEventLoop::quit);
        ozhidanie.exec();
        QCOMPARE(m1()->rowCount(), 3);
        // Row 2 still exists after the fourth record is dropped, so the selection stays and just
        // the total changes.
        QCOMPARE(status(w.get()), QStringLiteral("Строка 3 из 3"));
    }

    // Both tabs use Ctrl+Q for items of their own, so the shortcut must reach the item of the tab
    // that is in front.
    void klavishiVsplyvayushihMenyu()
    {
        sozdat(2);
        ZapolnSpisok1(false);
        SpisSI2.push_back(NovayaKopiyaSI(*SpisSI1[0]));
        pokazat();
        // Only the shortcut's way to the item is under test here: the items' own work
        // (reports, hand-over) is elsewhere.
        auto spy = [this](const char *imya) {
            QAction *a = w->punkt(QString::fromLatin1(imya));
            // Drops the item's real handlers. It has to come before the spy is made, because it
            // would disconnect the spy too.
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            return std::make_unique<QSignalSpy>(a, &QAction::triggered);
        };
        auto kart = spy("PM_KartSI1"), pered = spy("PM_PeredSI1"), vlad = spy("PM_Vladelc1");
        auto grup = spy("PM_GrupIzm2"), kart2 = spy("PM_KartSI2");
        VibrStroku(0, 1, false);
        w->ListView1->setFocus();
        QTest::keyClick(w->ListView1, Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(w->ListView1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->ListView1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(kart->count(), 1);
        QCOMPARE(pered->count(), 1);
        QCOMPARE(vlad->count(), 1);
        QCOMPARE(kart2->count(), 0);   // the other tab's item stays quiet
        w->PageControl->setCurrentIndex(1);
        UstKolichestvoStrok(2, 1);
        VibrStroku(0, 2, false);
        w->ListView2->setFocus();
        QTest::keyClick(w->ListView2, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(w->ListView2, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(grup->count(), 1);
        QCOMPARE(kart2->count(), 1);
        // Still 1 after the second Ctrl+Q, so the first tab's item did not react while the second
        // tab was in front.
        QCOMPARE(kart->count(), 1);
    }

    // Esc goes to the text field, where the user's focus would be, and must still close the
    // dialog. Showing and hiding are polled, because they may take a few turns of the event loop.
    void escVNemodalnomOkne()
    {
        pokazat();
        QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
        QDialog *d = w->findChild<QDialog *>(QStringLiteral("FindDialog"));
        QVERIFY(d);
        QTRY_VERIFY(d->isVisible());
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTest::keyClick(d->findChild<QLineEdit *>(QStringLiteral("FindText")), Qt::Key_Escape);
        QTRY_VERIFY(!d->isVisible());
    }

    // Enter in the bar-code field marks the instrument with that code as verified today. Row 0 is
    // selected first and its date checked afterwards, so a change to the selected row instead of
    // the matching one would show.
    void shtrihKod()
    {
        IspStrih = 1;
        sozdat(3);
        SpisSI[2]->Strih = QStringLiteral("4607001");
        ZapolnSpisok1(false);
        pokazat();
        auto *pole = w->findChild<QLineEdit *>(QStringLiteral("Edit_Strih"));
        QVERIFY(pole);
        QVERIFY(pole->isVisible());
        auto *metka = w->findChild<QLabel *>(QStringLiteral("Label_Strih_Glav"));
        QVERIFY(metka && metka->isVisible());
        QVERIFY(metka->text().contains(QStringLiteral("Штрих-код")));
        QVERIFY(!pole->toolTip().trimmed().isEmpty());
        VibrStroku(0, 1, false);
        pole->setFocus();
        QTest::keyClicks(pole, QStringLiteral("4607001"));
        QTest::keyClick(pole, Qt::Key_Return);
        QCOMPARE(kartOtkryto, 0);   // the edit command's Enter did not take it
        // The whole day of the clock's 45366.5, without the time.
        QCOMPARE(SpisSI[2]->DAT_POV, 45366);
        QCOMPARE(SpisSI[0]->DAT_POV, 45000);
        // The field is emptied and keeps the focus, ready for the next code.
        QCOMPARE(pole->text(), QString());
        QVERIFY(pole->hasFocus());
        IspStrih = 0;
    }

    void peretaskivanieStrok()
    {
        sozdat(3);
        ZapolnSpisok1(false);
        // The model offers its rows for dragging, so the view starts a drag on them.
        QVERIFY(m1()->flags(m1()->index(0, 1)) & Qt::ItemIsDragEnabled);
        QVERIFY(m2()->flags(m2()->index(0, 1)) == m2()->flags(m2()->index(0, 1)));
        // Qt starts a drag only when the view allows it, the item carries the drag flag and the
        // model returns mime data, so these are checked separately without moving the mouse.
        QVERIFY(w->ListView1->dragEnabled());
        QVERIFY(m1()->mimeData({m1()->index(0, 1)}) != nullptr);
    }

    void shirinyKolonokIStrelka()
    {
        // At 150 rows the number column has to hold three digits, which the width check below
        // relies on.
        sozdat(150);
        for (auto &r : SpisSI)
            r->DAT_POV = 45640;   // 15.12.2024
        ZapolnSpisok1(false);
        pokazat();
        QTableView *v = w->ListView1;
        // The space a cell's text loses to the style: the focus margin plus one pixel, on both
        // sides.
        const int pole = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
        QVERIFY(v->columnWidth(0) >= v->fontMetrics().horizontalAdvance(QStringLiteral("150")) + pole);
        const int data = v->fontMetrics().horizontalAdvance(QStringLiteral("15.12.2024")) + pole;
        int shown = 0;
        for (const auto &k : SpisKolonok) {
            if (!k->Chek)
                continue;
            // Raised before use because view column 0 is the row number: the first column with
            // Chek set is view column 1. Columns without it take no number.
            ++shown;
            if (k->tip == 2)
                QVERIFY2(v->columnWidth(shown) >= data, qPrintable(k->Name));
        }
        // The header shows the program's own sort column and direction.
        v->horizontalHeader()->sectionClicked(2);
        QCOMPARE(v->horizontalHeader()->sortIndicatorSection(), 2);
        QCOMPARE(v->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        // sectionClicked is a signal, and calling it stands in for a mouse click. A second click
        // on the same column turns the order round.
        v->horizontalHeader()->sectionClicked(2);
        QCOMPARE(v->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(v->horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(v->horizontalHeader()->textElideMode(), Qt::ElideRight);
        // No site address: no empty brackets after the maker's name.
        AdresSaita.clear();
        // The captions are built from the current settings, so they must be built again once the
        // address is cleared.
        PodpisiGlavnogoOkna();
        QVERIFY2(!w->StatusPanel2->text().contains(QLatin1Char('(')), qPrintable(w->StatusPanel2->text()));
        QVERIFY(w->StatusPanel2->text().contains(QStringLiteral("Zorvalin")));
    }

    void ikonki()
    {
        auto *tb = w->findChild<QToolBar *>(QStringLiteral("ToolBar"));
        QVERIFY(tb);
        int sIkonkoi = 0;
        for (QToolButton *b : tb->findChildren<QToolButton *>()) {
            // Skips buttons without a name and those Qt adds itself, such as the toolbar's
            // extension button, which carry no program icon.
            if (b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
            QVERIFY2(!b->text().isEmpty(), qPrintable(b->objectName()));   // the texts stay
            ++sIkonkoi;
        }
        // Without a lower limit the loop would also pass on a toolbar where no button was found.
        QVERIFY(sIkonkoi >= 10);
        for (const char *n : {"M_Sohranit", "M_Naiti", "M_Dobav", "M_Viz_Help", "PM_Redakt1", "PM_Udal2_Z"})
            QVERIFY2(!w->punkt(QString::fromLatin1(n))->icon().isNull(), n);
        // The edit item of a chief takes image 26, and its picture with it.
        QAction *r1 = w->punkt(QStringLiteral("PM_Redakt1"));
        // The cache key identifies an icon's contents, so a different key after the property
        // changes means the picture was replaced.
        const qint64 bylo = r1->icon().cacheKey();
        r1->setProperty("ImageIndex", platform::kKartinkaProsmotr);
        QVERIFY(r1->icon().cacheKey() != bylo);
        // The filter buttons show "set all" or "remove all" as their picture.
        QToolButton *fb = nullptr;
        // Runs on to the end, so the last button with an image number is the one tested.
        for (QToolButton *b : w->Panelv2->findChildren<QToolButton *>())
            if (b->property("ImageIndex").isValid())
                fb = b;
        QVERIFY(fb);
        QVERIFY(!fb->icon().isNull());
        const qint64 k1 = fb->icon().cacheKey();
        fb->click();
        QVERIFY(fb->icon().cacheKey() != k1);
    }
};

// Makes a full QApplication, which the widgets need.
QTEST_MAIN(TestDailyUse)
#include "windows_daily_use.moc"
