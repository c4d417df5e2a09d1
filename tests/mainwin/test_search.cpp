// The search commands of the main window over the real lists and a recorded dialog seam.
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/clock.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/search.h"
#include "platform/alert_window.h"
#include "platform/dialog_windows.h"
#include "support/dialog_recorder.h"
#include "support/state_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

namespace {

// Appends one entry to SpisSI for each name, in the given order. IDs start at 1 on each call, so
// the name at index i gets ID_SI i + 1: in gruppovoiSCtrl the third name is found again by ID 3.
// The list is not cleared here, so a second call in one case would repeat IDs.
void sozdat(const QStringList &imena)
{
    int id = 1;
    for (const QString &n : imena) {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = id++;
        r->Naim_SI = n;
        SpisSI.push_back(std::move(r));
    }
}

} // namespace

// Each case gets a fresh window from init(), fills SpisSI itself and calls ZapolnSpisok1 before it
// searches. Message boxes go to zapis and input boxes take their answers from vvod, so a case can
// run a whole command without a user.
class TestSearchWindow : public testsupport::StateFixture {
    Q_OBJECT

    std::unique_ptr<TAForm1> w;
    QTemporaryDir papka;
    testsupport::DialogRecorder zapis;
    // Entries read "caption|text". They pile up during a case, so the sizes compared in the tests
    // are running totals, not the number of boxes from the last step.
    QStringList okna() const { return zapis.captionsAndTexts(); }
    QStringList vvod;   // answers of the input box; cancelled when empty

    // The value 2 picks the second list and any other value the first. Rows count from 0.
    int stroka(int vid) { return VybrannayaStroka(vid == 2 ? w->ListView2 : w->ListView1); }
    // Puts the text into the dialog's own field and calls Iskat directly, with ctrl in place of a
    // held key. The dialog need not be open for this: odnoSovpadenie and gruppovoiSCtrl search
    // without showing it first.
    void naiti(const QString &t, bool ctrl = false)
    {
        FindDialog(w.get())->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(t);
        Iskat(w.get(), ctrl);
    }

private slots:
    // Runs once before the first init(), so paths built from these two variables lead into the
    // temporary directory instead of the user's profile.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", papka.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", papka.filePath("data").toUtf8());
    }
    void init()
    {
        StateFixture::init();
        UstTablicu(VstroennayaTablica(0));
        PutProg = papka.path() + QLatin1Char('/');
        TekPapka = papka.path();
        // A fixed clock makes the date results exact. The value is half a day past day 45366, so
        // shtrihKod can expect the whole day number and poslIzmIItogi can stamp an entry 0.4 of a
        // day earlier.
        UstIstochnikVremeni([] { return 45366.5; });
        zapis.clear();
        zapis.install();
        vvod.clear();
        platform::setInputHandler([this](const platform::InputRequest &, QString *a) {
            if (vvod.isEmpty())
                return false;
            *a = vvod.takeFirst();
            return true;
        });
        PokazVse = 1;
        ZapolnPolya();
        NazvKolonok();
        w = std::make_unique<TAForm1>();
        ZapuskGotov = true;
        UstKolonki(w.get());
        // The options and the text are globals that outlive the window. Without this, the
        // match-case and upward choices made in dialogIzMenyu would carry over into the next
        // case's searches.
        ParamyPoiska = ParamPoiska{};
        TekstPoiska.clear();
    }
    void cleanup()
    {
        w.reset();
        platform::setDialogHandler({});
        platform::setInputHandler({});
        UstIstochnikVremeni({});
        // shtrihKod stores a lambda here that refers to a local counter. Dropping it keeps later
        // cases from calling it after that counter is gone.
        svyazKarty() = SvyazKarty{};
    }

    // One dialog serves both commands, and RezhimPoiska tells them apart: 5 for the group search,
    // 0 for the plain one. The pointer d is fetched once and used again after reject(), so the
    // dialog has to survive being closed.
    void dialogIzMenyu()
    {
        TekstPoiska = QStringLiteral("гиря");
        w->punkt(QStringLiteral("M_Sgup_Pisk"))->trigger();
        QDialog *d = FindDialog(w.get());
        QVERIFY(d->isVisible());
        QVERIFY(PoiskOtkryt);
        QCOMPARE(RezhimPoiska, 5);
        QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("FindText"))->text(), QStringLiteral("гиря"));
        d->reject();
        QVERIFY(!PoiskOtkryt);
        w->punkt(QStringLiteral("M_Naiti"))->trigger();
        QCOMPARE(RezhimPoiska, 0);
        QVERIFY(PoiskOtkryt);
        // The dialog's options reach the search.
        d->findChild<QAbstractButton *>(QStringLiteral("MatchCase"))->click();
        d->findChild<QAbstractButton *>(QStringLiteral("Up"))->click();
        QVERIFY(ParamyPoiska.registr);
        QVERIFY(!ParamyPoiska.vniz);
        QVERIFY(!ParamyPoiska.celoe);
        // A disabled item opens nothing.
        d->reject();
        w->punkt(QStringLiteral("M_Naiti"))->setEnabled(false);
        // Called directly because a disabled action does not fire on trigger(). The check thus
        // shows that the command itself looks at the state of its menu item.
        PoiskClick(w.get());
        QVERIFY(!PoiskOtkryt);
    }

    // The matches are rows 1 and 3, whatever the letter case, and the search starts from row 0.
    // The steps give 1, then 3, then a question on coming round to the start, where Yes leads to
    // row 1 again.
    void naitiIDalee()
    {
        sozdat({"Гиря", "Манометр", "Весы", "манометр ТМ", "Гиря"});
        ZapolnSpisok1(false);
        VibrStroku(0, 1, false);
        PoiskClick(w.get());
        naiti(QStringLiteral("МАНОМЕТР"));
        QVERIFY(!FindDialog(w.get())->isVisible());
        QCOMPARE(stroka(1), 1);
        Poisk_daleeClick(w.get());
        QCOMPARE(stroka(1), 3);
        QVERIFY(okna().isEmpty());
        // Back at the start: asked; Yes begins again.
        zapis.answers = {platform::Answer::Yes};
        Poisk_daleeClick(w.get());
        QCOMPARE(okna().size(), 1);
        QCOMPARE(okna()[0], QStringLiteral("Поиск|Поиск \" МАНОМЕТР \" завершён. Начать заново?"));
        QCOMPARE(stroka(1), 1);
        // No: stays on the start row.
        Poisk_daleeClick(w.get());
        // The step before went to row 3, so this one comes round again. The single queued Yes is
        // used up, and the recorder's default answer here is No.
        Poisk_daleeClick(w.get());
        QCOMPARE(okna().size(), 2);
        QCOMPARE(stroka(1), 0);
        // Nothing found.
        naiti(QStringLiteral("штанген"));
        QCOMPARE(okna().size(), 3);
        QCOMPARE(okna()[2], QStringLiteral("Поиск|\" штанген \" - не найдено."));
        // An empty text searches nothing.
        naiti(QStringLiteral("  "));
        QCOMPARE(okna().size(), 3);
    }

    // With one match, going round has to end on the same row 1 after a single question, not ask
    // again or report that nothing was found.
    void odnoSovpadenie()
    {
        sozdat({"Гиря", "Весы", "Манометр"});
        ZapolnSpisok1(false);
        VibrStroku(0, 1, false);
        naiti(QStringLiteral("весы"));
        QCOMPARE(stroka(1), 1);
        zapis.answers = {platform::Answer::Yes};
        Poisk_daleeClick(w.get());
        QCOMPARE(okna().size(), 1);
        QCOMPARE(stroka(1), 1);
    }

    // Group search collects its matches in SpisSI2 and brings the second page to the front. "гиря"
    // matches names 1 and 4, giving 2 entries. With Ctrl, "г" matches the same two and adds none,
    // then "ВЕС" appends the third name, giving 3.
    void gruppovoiSCtrl()
    {
        sozdat({"Гиря", "Манометр", "Весы", "Гиря 5"});
        ZapolnSpisok1(false);
        RezhimPoiska = 5;
        naiti(QStringLiteral("гиря"));
        QCOMPARE(w->PageControl->currentIndex(), 1);
        QCOMPARE(SpisSI2.size(), size_t(2));
        QCOMPARE(ModelSpiska(w->ListView2)->kolichestvo(), 2);
        QCOMPARE(stroka(2), 0);
        RezhimPoiska = 5;
        naiti(QStringLiteral("г"), true);   // nothing new
        QCOMPARE(SpisSI2.size(), size_t(2));
        RezhimPoiska = 5;
        naiti(QStringLiteral("ВЕС"), true);   // Ctrl held: added, no duplicates
        QCOMPARE(SpisSI2.size(), size_t(3));
        QCOMPARE(SpisSI2[2]->ID_SI, 3);
    }

    // The input 181 leaves the first page in front, while 1 fills the second list with the one
    // entry stamped shortly before the fixed clock. The totals that follow still count both
    // entries of SpisSI, although the second page shows one.
    void poslIzmIItogi()
    {
        sozdat({"a", "b"});
        SpisSI[0]->DAT_IZM = 45366.1;
        ZapolnSpisok1(false);
        vvod = {QStringLiteral("181")};
        w->punkt(QStringLiteral("M_PoslIzm"))->trigger();
        QCOMPARE(w->PageControl->currentIndex(), 0);
        vvod = {QStringLiteral("1")};
        w->punkt(QStringLiteral("M_PoslIzm"))->trigger();
        QCOMPARE(w->PageControl->currentIndex(), 1);
        QCOMPARE(SpisSI2.size(), size_t(1));
        w->punkt(QStringLiteral("M_ItogDanii"))->trigger();
        QCOMPARE(okna().size(), 1);
        QVERIFY(okna()[0].contains(QStringLiteral("Всего СИ: 2")));
    }

    // The two names differ in letter case alone but carry different codes, which counts as an
    // error. After No the search goes on and reports its end, making 2 boxes. After Yes it adds
    // just the question, making 3, and both entries go to the second list.
    void poiskOshibok()
    {
        sozdat({"Весы", "весы"});
        SpisSI[0]->Kod_SI = QStringLiteral("1");
        SpisSI[1]->Kod_SI = QStringLiteral("2");
        ZapolnSpisok1(false);
        w->punkt(QStringLiteral("M_Poisk_Oshib"))->trigger();   // answered No
        QCOMPARE(okna().size(), 2);
        QVERIFY(okna()[0].contains(QStringLiteral("коду СИ у СИ: весы.")));
        QCOMPARE(okna()[1], QStringLiteral("Ошибки|Поиск ошибок завершён."));
        zapis.answers = {platform::Answer::Yes};
        w->punkt(QStringLiteral("M_Poisk_Oshib"))->trigger();
        QCOMPARE(okna().size(), 3);
        QCOMPARE(w->PageControl->currentIndex(), 1);
        QCOMPARE(SpisSI2.size(), size_t(2));
    }

    // A code that is too short empties the field and changes nothing else. A known code marks the
    // instrument as verified on the clock's day, sets its changed flag, raises an alert, selects
    // its row and opens its card through the otkrDannii link.
    void shtrihKod()
    {
        sozdat({"Гиря", "Весы <i>&"});
        SpisSI[1]->Strih = QStringLiteral("4600");
        SpisSI[1]->PERIOD = 12;
        ZapolnSpisok1(false);
        RolPolz = 4;
        IspStrih = 1;
        IspStrihOtkrSI = 1;
        int otkryto = 0;
        svyazKarty().otkrDannii = [&] { ++otkryto; };
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("Edit_Strih"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("46"));   // too short
        ActionEnterExecute(w.get());
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(SpisSI[1]->DAT_POV, 0);
        QCOMPARE(otkryto, 0);
        edit->setText(QStringLiteral("4600"));
        ActionEnterExecute(w.get());
        QCOMPARE(SpisSI[1]->DAT_POV, 45366);
        QVERIFY(SpisSI[1]->Izm);
        QCOMPARE(w->AdvAlertWindow2->messages().size(), 1);
        QVERIFY(w->AdvAlertWindow2->messages()[0].startsWith(QStringLiteral("Поверено - ")));
        // The alert is rich text: the instrument's own texts reach it escaped.
        QVERIFY2(w->AdvAlertWindow2->messages()[0].contains(QStringLiteral("Весы &lt;i&gt;&amp;")),
                 qPrintable(w->AdvAlertWindow2->messages()[0]));
        QCOMPARE(stroka(1), 1);
        QCOMPARE(otkryto, 1);
        QVERIFY(edit->text().isEmpty());
    }
};

QTEST_MAIN(TestSearchWindow)
#include "test_search.moc"
