// The instrument card: its logic over records, and the window driven offscreen.
#include "support_card.h"
#include "mainwin/support_email_peer.h"

#include "card/card_form.h"
#include "card/card_logic.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/rights.h"
#include "core/settings.h"
#include "platform/calc_edit.h"
#include "platform/date_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "core/messages.h"
#include <QTabWidget>
#include <QtTest>

namespace {
// Compared as a whole, so the padding and both line ends are part of what is checked.
const QString kOtsutstvuet =
    QStringLiteral("               Отсутвует Наименование СИ.\r\r               Необходимо дополнить данные СИ."
                   "                              ");
} // namespace

// Tests that depend on program state create a KartaStend first, which resets it. The logic tests
// call the functions directly; the window tests act on the card inside the callback given to
// Otkryt(). A failed check in a callback leaves just the callback, so the checks after Otkryt()
// still run.
class TestCard : public QObject {
    Q_OBJECT
private slots:
    // --- logic ---
    void chastoeZnachenie();
    void raschetSroka_data();
    void raschetSroka();
    void kodyINazvaniya();
    void prava_data();
    void prava();
    void konflikt();
    void kolichestvoKopii_data();
    void kolichestvoKopii();
    void celZapisiProveryaetsya();
    void vladelecIzStranicy();

    // --- window ---
    void novayaKartaPoUmolchaniyu();
    void dobavlenie();
    void proverkaPolei();
    void rekomenduemoePoleSprashivaet();
    void redaktirovanie();
    void redaktirovanieSoStaroiPozLis();
    void kopirovanieSKolichestvom();
    void otmena();
    void nachalnikTolkoSmotrit();
    void chuzhoiSITolkoChtenie();
    void administratorRedaktiruetVladelca();
    void pismoNeMeshaetSohraneniyu();
    void sledPoverkaVOkne();
    void kodINazvanieVSvyazi();
    void vladelecVybiraetsyaIOchishaetsya();
    void vvodTolkoIzSpiska();
    void neUkazanVladelec();
};

// The most frequent value in the register is offered as a default for a new card. Text, date and
// number each have a function of their own, with their own result when nothing repeats: empty
// text, today, or 0.
void TestCard::chastoeZnachenie()
{
    KartaStend st;
    QString t;
    ChastZnach(QStringLiteral("Mest_Izg"), t);
    QCOMPARE(t, QString());
    ChastDat(QStringLiteral("DAT_IZG"), t);
    QCOMPARE(t, QStringLiteral("15.03.2024"));   // empty register: today
    QCOMPARE(ChastPeriod(QStringLiteral("PERIOD")), 0);

    // A tie keeps the value met first; a value counts only when it repeats.
    for (const char *n : {"B", "A", "A", "B", "C"})
        KartaStend::DobavitSI(QString::fromLatin1(n), 1)->Mest_Izg = QString::fromLatin1(n);
    // B and A both occur twice and C once; B came first, so it wins the tie.
    ChastZnach(QStringLiteral("Mest_Izg"), t);
    QCOMPARE(t, QStringLiteral("B"));

    // Thirteen distinct values fill the table; the fourteenth is never counted.
    SpisSI.clear();
    for (int i = 0; i < 13; ++i)
        KartaStend::DobavitSI(QStringLiteral("x"), i)->PERIOD = 100 + i;
    // The value 7 occurs three times, but the table is already full with 100 to 112, each seen
    // once. Nothing counted repeats, so the result is 0.
    for (int i = 0; i < 3; ++i)
        KartaStend::DobavitSI(QStringLiteral("x"), 50 + i)->PERIOD = 7;
    QCOMPARE(ChastPeriod(QStringLiteral("PERIOD")), 0);
    // 105 is already in the table, so one more record brings it to two and makes it the answer.
    KartaStend::DobavitSI(QStringLiteral("x"), 60)->PERIOD = 105;
    QCOMPARE(ChastPeriod(QStringLiteral("PERIOD")), 105);

    // Dates: all different gives today.
    SpisSI.clear();
    KartaStend::DobavitSI(QStringLiteral("a"), 1)->DAT_IZG = 45000;
    KartaStend::DobavitSI(QStringLiteral("b"), 2)->DAT_IZG = 45001;
    ChastDat(QStringLiteral("DAT_IZG"), t);
    QCOMPARE(t, QStringLiteral("15.03.2024"));
    // 45001 now occurs twice against once for 45000, so it replaces today's date.
    KartaStend::DobavitSI(QStringLiteral("c"), 3)->DAT_IZG = 45001;
    ChastDat(QStringLiteral("DAT_IZG"), t);
    QCOMPARE(t, DataVStr(45001));
}

// Days left are counted from noon and cut towards zero. In the first row 15.03.2025 is 364.5 days
// away, which gives 364. A colour of -1 means that the result sets none of its own.
void TestCard::raschetSroka_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("posl");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("sled");
    QTest::addColumn<int>("ost");
    QTest::addColumn<int>("cvet");   // -1 skin
    // Now is 15.03.2024 12:00; warning 30 days; soon 111, overdue 222.
    QTest::newRow("year ahead") << "12" << "15.03.2024" << true << "15.03.2025" << 364 << -1;
    // 14.5 days ago is cut to -14, not rounded down to -15.
    QTest::newRow("period 0 in the past") << "0" << "01.03.2024" << true << "01.03.2024" << -14 << 222;
    // Half a day is left, which is cut to 0, and 0 already takes the overdue colour although the
    // date is tomorrow.
    QTest::newRow("tomorrow") << "0" << "16.03.2024" << true << "16.03.2024" << 0 << 222;
    // One calendar month on from 01.03 is 01.04, 16.5 days away; 16 is under the 30 days of
    // warning.
    QTest::newRow("soon") << "1" << "01.03.2024" << true << "01.04.2024" << 16 << 111;
    // 30.5 days are cut to 30, and the warning starts below that number, so no colour is set.
    QTest::newRow("exactly the warning") << "0" << "15.04.2024" << true << "15.04.2024" << 30 << -1;
    // What the date field holds when nothing has been typed: the mask with its dots.
    QTest::newRow("empty date") << "12" << "  .  .    " << false << "" << 0 << -1;
    QTest::newRow("no period") << "" << "15.03.2024" << false << "" << 0 << -1;
    // Digits followed by a letter are refused as a whole, not read as 12.
    QTest::newRow("typed period") << "12a" << "15.03.2024" << false << "" << 0 << -1;
}

void TestCard::raschetSroka()
{
    KartaStend st;
    QFETCH(QString, period);
    QFETCH(QString, posl);
    KolDnPredPov = 30;
    KorDTPov = 0;
    const SrokRezultat r = RaschetSroka(period, posl, 111, 222);
    QTEST(r.ok, "ok");
    // When the calculation is refused, the date and the days carry no meaning and are not
    // compared.
    if (!r.ok)
        return;
    QTEST(r.sled, "sled");
    QTEST(r.ostDnei, "ost");
    QFETCH(int, cvet);
    QCOMPARE(r.svoiCvet, cvet >= 0);
    if (cvet >= 0)
        QCOMPARE(r.cvet, cvet);
}

// The lookups between codes and names return a position in the offered list, not the code itself,
// and -1 when there is no match. The name shared by codes 7 and 3 shows how duplicates are
// settled.
void TestCard::kodyINazvaniya()
{
    KartaStend st;
    DobavitSpr(4, 1, 7, QStringLiteral("Рабочие"));
    DobavitSpr(4, 2, 3, QStringLiteral("Рабочие"));
    DobavitSpr(4, 3, 5, QStringLiteral("Эталоны"));
    // The first entry whose code is offered wins.
    QCOMPARE(KodPoNazv(4, QStringLiteral("Рабочие"), {"3", "5"}), 0);
    // Both 7 and 3 are offered, but the entry with 7 comes first in SpisSpr, so its position 1 is
    // returned and not position 2. The order of the offered list does not decide.
    QCOMPARE(KodPoNazv(4, QStringLiteral("Рабочие"), {"5", "7", "3"}), 1);
    QCOMPARE(KodPoNazv(4, QStringLiteral("Нет"), {"5", "7"}), -1);
    QCOMPARE(NazvPoKodu(4, QStringLiteral("5"), {"Рабочие", "Эталоны"}), 1);
    QCOMPARE(NazvPoKodu(4, QStringLiteral("x"), {"Рабочие", "Эталоны"}), -1);
    // With no offered list to narrow the choice, the first entry of that name gives its code.
    QCOMPARE(UkazKodSpr(4, QStringLiteral("Рабочие")), QStringLiteral("7"));

    DobavitSpr(15, 10, 12, QStringLiteral("ЦСМ"));
    QCOMPARE(KodMestaPov(QStringLiteral("ЦСМ"), {"5", "12"}), 1);
    QCOMPARE(KodMestaPov(QStringLiteral("Другое"), {"5", "12"}), -1);
    QCOMPARE(NazvMestaPov(QStringLiteral("1"), {"ЦСМ"}), -1);   // one character: not searched
    QCOMPARE(NazvMestaPov(QStringLiteral("12"), {"x", "ЦСМ"}), 1);

    DobavitSpr(8, 40, 0, QStringLiteral("Иванов"));
    // A place of kind 7 keeps in NOM the ID of an entry of kind 8, the person responsible, so 40
    // leads to the entry above.
    DobavitSpr(7, 41, 40, QStringLiteral("Цех 1"));
    DobavitSpr(7, 42, 99, QStringLiteral("Цех 2"));
    QCOMPARE(OtvetstvPoMestu(QStringLiteral("Цех 1")), QStringLiteral("Иванов"));
    // Code 99 belongs to no person. That and an unknown place both give a null string, which is
    // stricter than an empty one.
    QVERIFY(OtvetstvPoMestu(QStringLiteral("Цех 2")).isNull());
    QVERIFY(OtvetstvPoMestu(QStringLiteral("Цех 3")).isNull());
}

// The rows show what the bits of prava do: 1 allows adding and copying, 2 allows editing, and 64
// limits the user to their own records, so 67 is all three. The user is 5, so an idU of 9 is
// foreign. The two results are separate, because a card can be read-only without saving being
// forbidden.
void TestCard::prava_data()
{
    QTest::addColumn<int>("rol");
    QTest::addColumn<int>("prava");
    QTest::addColumn<int>("rezhim");
    QTest::addColumn<int>("idU");
    QTest::addColumn<bool>("tolkoChtenie");
    QTest::addColumn<bool>("zapret");
    // Role 5 can't edit even its own record with every right set: the role decides before the
    // bits.
    QTest::newRow("chief") << 5 << 127 << 1 << 5 << true << true;
    QTest::newRow("editor own") << 4 << 3 << 1 << 5 << false << false;
    QTest::newRow("editor without edit right") << 4 << 1 << 1 << 5 << true << true;
    QTest::newRow("editor without add right, copy") << 4 << 2 << 2 << 5 << true << true;
    QTest::newRow("own-only, foreign, edit") << 4 << 67 << 1 << 9 << true << true;
    // The one row where the results differ: the fields are locked, yet this check alone does not
    // forbid saving.
    QTest::newRow("own-only, foreign, copy") << 4 << 67 << 2 << 9 << true << false;
    // A new record has no owner yet, and ID_U 0 does not count as foreign.
    QTest::newRow("own-only, new card") << 4 << 67 << 0 << 0 << false << false;
    // The limit of bit 64 does not apply to role 3, so a foreign record stays editable.
    QTest::newRow("administrator holds 64") << 3 << 127 << 1 << 9 << false << false;
}

void TestCard::prava()
{
    KartaStend st;
    QFETCH(int, rol);
    QFETCH(int, prava);
    QFETCH(int, rezhim);
    QFETCH(int, idU);
    RolPolz = uint8_t(rol);
    PravaPolz = prava;
    IDPolz = 5;
    AListSI r;
    NovSI(r, false);
    r.ID_U = idU;
    QTEST(KartaTolkoChtenie(rezhim, r, false), "tolkoChtenie");
    QTEST(SohrZapreshcheno(rezhim, r), "zapret");
}

// A conflict needs the first time to be later than the second by more than a small tolerance. The
// tolerance lies between 0.00001 and 0.00002 of a day, about 0.9 and 1.7 seconds. An earlier time
// is no conflict, however large the gap.
void TestCard::konflikt()
{
    const double v = 45000.25;
    QVERIFY(!KonfliktIzmeneniya(v + 0.00001, v));
    QVERIFY(KonfliktIzmeneniya(v + 0.00002, v));
    QVERIFY(!KonfliktIzmeneniya(v - 1, v));
}

// Valid answers run from 1 to 999; anything outside or unreadable counts as a single copy.
void TestCard::kolichestvoKopii_data()
{
    QTest::addColumn<QString>("otvet");
    QTest::addColumn<int>("n");
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("-5") << "-5" << 1;
    QTest::newRow("1000") << "1000" << 1;
    QTest::newRow("abc") << "abc" << 1;
    QTest::newRow("999") << "999" << 999;
    // The comma is taken as the decimal sign and the fraction is dropped, not rounded up to 4.
    QTest::newRow("3,7") << "3,7" << 3;
    // A readable number far beyond the int range must also end as 1 and not as the result of an
    // overflowing conversion.
    QTest::newRow("1e300") << "1e300" << 1;
}

void TestCard::kolichestvoKopii()
{
    KartaStend st;
    QFETCH(QString, otvet);
    QTEST(KolichestvoKopii(otvet), "n");
}

// Before saving, the target is looked up again: the master must still be in SpisSI, and the row on
// view is used only if it really belongs to that master. Row positions alone are not enough, since
// they can go stale while a card is open.
void TestCard::celZapisiProveryaetsya()
{
    KartaStend st;
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("A"), 10);
    AListSI *b = KartaStend::DobavitSI(QStringLiteral("B"), 20);
    KartaStend::PostroitSpisok1();
    CelZapisi c;
    QVERIFY(NaitiCelZapisi(b, SpisSI1, 1, c));
    QCOMPARE(c.master, b);
    QCOMPARE(c.vid, SpisSI1[1].get());
    // A stale row position: the master is still the one the card opened.
    SpisSI1[1]->PozLis = 0;
    QVERIFY(NaitiCelZapisi(b, SpisSI1, 1, c));
    QCOMPARE(c.master, b);
    QCOMPARE(c.pozLis, 1);
    // Row 1 now claims to show A and no other row shows B, so there is no view copy to update; the
    // master is still found at its true index 1.
    QVERIFY(c.vid == nullptr);
    // The row points to another instrument: found by identity.
    KartaStend::PostroitSpisok1();
    // The row passed in is 1, which shows B, but the search is for A and ends at row 0.
    QVERIFY(NaitiCelZapisi(a, SpisSI1, 1, c));
    QCOMPARE(c.master, a);
    QCOMPARE(c.vid, SpisSI1[0].get());
    // Gone from the register: nothing is written.
    QVERIFY(!NaitiCelZapisi(nullptr, SpisSI1, 0, c));
    AListSI chuzhoi;
    // A record that exists but was never in SpisSI is refused just like a null pointer.
    QVERIFY(!NaitiCelZapisi(&chuzhoi, SpisSI1, 0, c));
}

void TestCard::vladelecIzStranicy()
{
    AListHozn h;
    h.Lico = 0;
    h.Bank = QStringLiteral("Банк");
    h.PolnNn = QStringLiteral("ООО Ромашка");
    DannieLica d;
    d.fl = true;
    d.PolnNn = QStringLiteral("Петров Пётр");
    d.FIORukKr = QStringLiteral("Петров П.");
    // Returns true because the owner changed: a legal entity (Lico 0) with a bank becomes a
    // natural person (Lico 1).
    QVERIFY(ZapolnitVladelca(h, d));
    QCOMPARE(h.Lico, uint8_t(1));
    QCOMPARE(h.Bank, QString());   // a natural person has no bank
    QCOMPARE(h.FIORukKr, QStringLiteral("Петров П."));
    // The same data a second time changes nothing, so the result is false.
    QVERIFY(!ZapolnitVladelca(h, d));
}

// --- window ---

void TestCard::novayaKartaPoUmolchaniyu()
{
    KartaStend st;
    RolPolz = 4;
    // Mode 0 opens a card for a new record. The callback runs while the card is shown, so it sees
    // the defaults before anything is typed.
    Otkryt(0, [](TAForm2 *f) {
        QVERIFY(f->KartGotova);
        QCOMPARE(f->windowTitle(), QStringLiteral("Добавить новое СИ"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_Nam"))->currentText(), QString());
        // The register is empty, so there is no frequent value and both dates fall back to the
        // clock's day; for the same reason the period is 0.
        QCOMPARE(f->data(QStringLiteral("Date_Dat_Izg"))->text(), QStringLiteral("15.03.2024"));
        QCOMPARE(f->data(QStringLiteral("DateEdit_Prov"))->text(), QStringLiteral("15.03.2024"));
        QCOMPARE(f->Combo_Per->currentText(), QStringLiteral("0"));
        QVERIFY(f->TabSheet_Vlad == nullptr);   // no owner tab without PrekSIHozn
        QCOMPARE(f->PageControl->currentWidget(), f->TabSheet_Osn);
        QVERIFY(f->Primenit->isEnabled());
    });
}

// Follows typed values from the fields into a new master and its copy in the first list, together
// with the values the card adds itself: owner, place, dates and the changed mark.
void TestCard::dobavlenie()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    RolPolz = 4;
    IDMestaPolz = 77;
    Otkryt(0, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_Nam", QStringLiteral("Манометр"));
        UstTekstKombo(f, "Combo_Sost", QStringLiteral("В работе"));
        // Saving strips the outer spaces and the apostrophe inside, so the number is stored as
        // 123.
        f->edit(QStringLiteral("Edit_Zav"))->setText(QStringLiteral(" 12'3 "));
        f->Combo_Per->setEditText(QStringLiteral("12"));
        f->Primenit->click();
    });
    QVERIFY(KartSohr);
    QCOMPARE(SpisSI.size(), size_t(1));
    QCOMPARE(SpisSI1.size(), size_t(1));
    const AListSI &r = *SpisSI[0];
    QCOMPARE(r.Naim_SI, QStringLiteral("Манометр"));
    QCOMPARE(r.ZAV_NOM, QStringLiteral("123"));
    // Taken from IDPolz, which KartaStend sets to 5; the place below comes from IDMestaPolz in the
    // same way.
    QCOMPARE(r.ID_U, 5);
    QCOMPARE(r.ID_M, 77);
    // A record that has not yet been given an id of its own carries 0.
    QCOMPARE(r.ID_SI, 0);
    QCOMPARE(r.PERIOD, 12);
    QCOMPARE(r.DAT_POV, VDen(QDate(2024, 3, 15)));
    // The verification date was left at today, and a period of 12 months moves it on by one year.
    QCOMPARE(r.DatSl_Pov, VDen(QDate(2025, 3, 15)));
    // The time of change keeps its half day, unlike the verification date, which is a whole day.
    QCOMPARE(r.DAT_IZM, 45366.5);
    QVERIFY(r.Izm);
    QCOMPARE(SpisSI1[0]->PozLis, 0);
    QVERIFY(FlagIzmen);
}

// Level 3 makes a field required: Apply then shows one message, brings up the page with the field
// and saves nothing. Each part raises one field and puts the previous one back to 1, so the
// message can come from that field alone.
void TestCard::proverkaPolei()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    PoleDan(0)->Upr_Dan = 3;
    RolPolz = 4;
    bool otkryta = false;
    Otkryt(0, [&](TAForm2 *f) {
        f->Primenit->click();
        // Read right after the click, while still in the callback: a refused save must leave the
        // card open with what was typed.
        otkryta = f->isVisible();
        QCOMPARE(f->PageControl->currentWidget(), f->TabSheet_Osn);
    });
    QVERIFY(otkryta);
    QVERIFY(!KartSohr);
    QVERIFY(SpisSI.empty());
    QCOMPARE(st.okna.size(), size_t(1));
    QCOMPARE(st.okna[0].text, kOtsutstvuet);
    QCOMPARE(st.okna[0].caption, QStringLiteral("Внимание"));

    // A cost of 0 counts as missing; the maintenance slot rule too.
    st.okna.clear();
    PoleDan(0)->Upr_Dan = 1;
    PoleDan(25)->Upr_Dan = 3;
    Otkryt(0, [&](TAForm2 *f) { f->Primenit->click(); });
    QCOMPARE(st.okna.size(), size_t(1));
    QVERIFY(st.okna[0].text.contains(QStringLiteral("Отсутвует Стоимость поверки.")));

    st.okna.clear();
    PoleDan(25)->Upr_Dan = 1;
    PoleDan(58)->Upr_Dan = 3;
    Otkryt(0, [&](TAForm2 *f) {
        f->Primenit->click();
        // The page changes to the one that holds the missing field, away from the page the card
        // opened on.
        QCOMPARE(f->PageControl->currentWidget(), f->TabSheet_TO);
    });
    QCOMPARE(st.okna.size(), size_t(1));
    QVERIFY(st.okna[0].text.contains(NazvTO(0)));

    // Ranges required and none given.
    st.okna.clear();
    PoleDan(58)->Upr_Dan = 1;
    PoleDan(50)->Upr_Dan = 3;
    Otkryt(0, [&](TAForm2 *f) { f->Primenit->click(); });
    QCOMPARE(st.okna.size(), size_t(1));
    QCOMPARE(st.okna[0].text, kPole15 + QStringLiteral("Отсутвуют измерения.") + kPole15 + kPole15);
    QVERIFY(SpisSI.empty());
}

// Level 2 asks instead of refusing. Yes goes back to the card without saving; No saves with the
// field still empty.
void TestCard::rekomenduemoePoleSprashivaet()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    PoleDan(12)->Upr_Dan = 2;
    RolPolz = 4;
    st.otvety = {platform::Answer::Yes};   // go back
    Otkryt(0, [&](TAForm2 *f) { f->Primenit->click(); });
    QCOMPARE(st.okna.size(), size_t(1));
    // A required field shows a plain message; a recommended one must offer a choice.
    QCOMPARE(st.okna[0].buttons, platform::Buttons::YesNo);
    QCOMPARE(st.okna[0].text, kPole15 + QStringLiteral("Отсутвует Заводской №.\r\r") + kPole15 +
                                  QStringLiteral("Вернуться и дополнить данные СИ ?") + kPole15 + kPole15);
    QVERIFY(SpisSI.empty());
    st.otvety = {platform::Answer::No};    // save anyway
    Otkryt(0, [&](TAForm2 *f) { f->Primenit->click(); });
    QVERIFY(KartSohr);
    QCOMPARE(SpisSI.size(), size_t(1));
}

// Mode 1 edits the record TekZapSI points to. The change has to reach both the master and its copy
// in the first list, while links and measurement rows that were not touched survive.
void TestCard::redaktirovanie()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    RolPolz = 4;
    RezhimBD = 0;
    DobavitSpr(0, 33, 0, QStringLiteral("Весы"));
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("Весы"), 10, 5);
    // Ties the name to the reference entry with ID 33 added above.
    a->ID_NS = 33;
    a->Izmer.push_back(AListIzmer{1, 10, 0, 0, QString(), 0, 10, 0, QString(), 0, QString(), false});
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    Otkryt(1, [](TAForm2 *f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Редактирование СИ: Весы"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_Nam"))->currentText(), QStringLiteral("Весы"));
        UstTekstKombo(f, "Combo_Nam", QStringLiteral("весы"));   // case only: the id stays
        // Stored as text, so the leading zeros must come back unchanged.
        f->edit(QStringLiteral("Edit_Inv"))->setText(QStringLiteral("007"));
        f->Primenit->click();
    });
    QVERIFY(KartSohr);
    QCOMPARE(SpisSI.size(), size_t(1));
    QCOMPARE(SpisSI[0]->INV_NOM, QStringLiteral("007"));
    QCOMPARE(SpisSI[0]->ID_NS, 33);
    QCOMPARE(SpisSI[0]->Izmer.size(), size_t(1));
    QCOMPARE(SpisSI1[0]->INV_NOM, QStringLiteral("007"));
    QVERIFY(SpisSI[0]->Izm);
}

// A stale PozLis in the list must not lead the save to a neighbouring record: the target is the
// master in TekZapSI.
void TestCard::redaktirovanieSoStaroiPozLis()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    RolPolz = 4;
    KartaStend::DobavitSI(QStringLiteral("A"), 10, 5);
    AListSI *b = KartaStend::DobavitSI(QStringLiteral("B"), 20, 5);
    KartaStend::PostroitSpisok1();
    SpisSI1[1]->PozLis = 0;   // stale: would point at A
    // Reports row 1 as the current one, whose PozLis now leads to A. Following it would write the
    // new number into the wrong record.
    svyazKarty().tekStroka = [](int) { return 1; };
    TekZapSI = b;
    Otkryt(1, [](TAForm2 *f) {
        f->edit(QStringLiteral("Edit_Zav"))->setText(QStringLiteral("Z-2"));
        f->Primenit->click();
    });
    QVERIFY(KartSohr);
    QCOMPARE(SpisSI[0]->Naim_SI, QStringLiteral("A"));
    QCOMPARE(SpisSI[0]->ZAV_NOM, QString());
    QCOMPARE(SpisSI[1]->ZAV_NOM, QStringLiteral("Z-2"));
    QCOMPARE(SpisSI[1]->Naim_SI, QStringLiteral("B"));

    // An archived state from the second tab opens read-only.
    IstorPolnaya = true;
    // Makes the second tab the current one, so the card takes its record from SpisSI2.
    svyazKarty().stranica = [] { return 1; };
    SpisSI2.push_back(NovayaKopiyaSI(*b));
    Otkryt(1, [](TAForm2 *f) {
        QVERIFY(f->TolkoChtenie);
        QVERIFY(!f->Primenit->isEnabled());
    });
}

// Copying with a quantity: one source and an answer of 3 give four masters and four rows. The
// copies are new records, so their own ids and those of their measurement and metal rows must be
// 0.
void TestCard::kopirovanieSKolichestvom()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    RolPolz = 4;
    // Turns on the question about the number of copies, which KartaStend leaves off; the answer
    // comes from vvod.
    SprKolZapDK = 1;
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("Термометр"), 10, 5);
    a->Izmer.push_back(AListIzmer{44, 10, 0, 0, QString(), 0, 10, 0, QString(), 0, QString(), false});
    a->Metl.push_back(AListMetl{55, 10, 1, QStringLiteral("Au"), 0.5, false});
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    st.vvod = {QStringLiteral("3")};
    Otkryt(2, [](TAForm2 *f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Копирование СИ: Термометр"));
        f->Primenit->click();
    });
    QVERIFY(KartSohr);
    QCOMPARE(SpisSI.size(), size_t(4));
    QCOMPARE(SpisSI1.size(), size_t(4));
    // Starts at 1 because index 0 is the source.
    for (int i = 1; i < 4; ++i) {
        QCOMPARE(SpisSI[i]->ID_SI, 0);
        QCOMPARE(SpisSI[i]->Izmer[0].ID_IS, 0);
        // Marked as changed, so the copied row counts as one still to be stored.
        QVERIFY(SpisSI[i]->Izmer[0].Izm);
        QCOMPARE(SpisSI[i]->Metl[0].ID_MT, 0);
        QCOMPARE(SpisSI1[i]->PozLis, i);
    }
    QCOMPARE(SpisSI[0]->Izmer[0].ID_IS, 44);   // the source keeps its rows
}

// Closing through Action1 drops what was typed, leaves KartSohr false and turns the timers back
// on.
void TestCard::otmena()
{
    KartaStend st;
    RolPolz = 4;
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("A"), 10, 5);
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    bool vklTaimery = false;
    svyazKarty().vklTaimery = [&](bool on) { vklTaimery = on; };
    Otkryt(1, [&](TAForm2 *f) {
        QVERIFY(!vklTaimery);   // off while the card is open
        f->edit(QStringLiteral("Edit_Zav"))->setText(QStringLiteral("X"));
        f->Action1->trigger();
        QVERIFY(!f->isVisible());
    });
    // The timers must come back after a cancel as well, not just after a save.
    QVERIFY(vklTaimery);
    QVERIFY(!KartSohr);
    QCOMPARE(SpisSI[0]->ZAV_NOM, QString());
}

void TestCard::nachalnikTolkoSmotrit()
{
    KartaStend st;
    RolPolz = 5;
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("A"), 10, 5);
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    Otkryt(1, [](TAForm2 *f) {
        QVERIFY(!f->Primenit->isEnabled());
        QVERIFY(!f->kombo(QStringLiteral("Combo_Nam"))->isEnabled());
        QVERIFY(!f->data(QStringLiteral("Date_Dat_Izg"))->isEnabled());
        // Text fields are made read-only and not disabled, so their text can still be selected and
        // copied; the lists and dates above are disabled.
        QVERIFY(f->edit(QStringLiteral("Edit_Zav"))->isReadOnly());
        QVERIFY(!f->PMIstr_OtkatDanSI->isEnabled());
        QVERIFY(!f->findChild<QWidget *>(QStringLiteral("SpeedButton_IzmerAdd"))->isEnabled());
    });
}

// The window's side of the own-only rows in prava_data(): the user is 5 and the owner 9. Apply is
// off for both editing and copying, though for copying the save check alone would let it through.
void TestCard::chuzhoiSITolkoChtenie()
{
    KartaStend st;
    RolPolz = 4;
    PravaPolz = 1 | 2 | 64;
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("A"), 10, 9);
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    for (int rezhim : {1, 2})
        Otkryt(rezhim, [](TAForm2 *f) { QVERIFY(!f->Primenit->isEnabled()); });
    // A new card has no foreign owner, so the same rights allow it.
    Otkryt(0, [](TAForm2 *f) { QVERIFY(f->Primenit->isEnabled()); });
}

// With PrekSIHozn on, role 3 opening an instrument gets the owner page. Apply writes to SpisHozn
// and keeps the card open, so several owners can be handled in one go.
void TestCard::administratorRedaktiruetVladelca()
{
    KartaStend st;
    RolPolz = 3;
    PravaPolz = 127;   // every bit, 64 included
    PrekSIHozn = 1;
    RezhimBD = 0;
    auto h = std::make_unique<AListHozn>();
    h->KratNn = QStringLiteral("Ромашка");
    h->PolnNn = QStringLiteral("ООО Ромашка и партнёры");
    SpisHozn.push_back(std::move(h));
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("A"), 10, 9);
    // The instrument refers to its owner by short name, so this text must equal KratNn for the
    // card to find the full data.
    a->NmHoz = QStringLiteral("Ромашка");
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    bool otkryta = false;
    Otkryt(1, [&](TAForm2 *f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Добавление / редактирование данных владельцев"));
        QVERIFY(f->Primenit->isEnabled());
        QVERIFY(!f->KartGotova);
        QCOMPARE(f->PageControl->currentWidget(), f->TabSheet_Vlad);
        QVERIFY(!f->edit(QStringLiteral("Edit_M_PolnNn"))->isReadOnly());
        QCOMPARE(f->edit(QStringLiteral("Edit_M_PolnNn"))->text(), QStringLiteral("ООО Ромашка и партнёры"));
        f->edit(QStringLiteral("Edit_M_Tel"))->setText(QStringLiteral("123-45"));
        f->Primenit->click();
        otkryta = f->isVisible();   // stays open for the next owner
        // A new owner typed after clearing.
        f->Clear_Lico();
        // After clearing, this name matches no known owner, so Apply adds a second entry instead
        // of changing the first.
        UstTekstKombo(f, "Combo_KratNn", QStringLiteral("Лютик"));
        f->edit(QStringLiteral("Edit_M_PolnNn"))->setText(QStringLiteral("ЗАО Лютик полное"));
        f->Primenit->click();
    });
    QVERIFY(otkryta);
    QCOMPARE(SpisHozn.size(), size_t(2));
    QCOMPARE(SpisHozn[0]->Tel, QStringLiteral("123-45"));
    QCOMPARE(SpisHozn[1]->KratNn, QStringLiteral("Лютик"));
    QCOMPARE(SpisHozn[1]->PolnNn, QStringLiteral("ЗАО Лютик полное"));
    QCOMPARE(SpisSI[0]->ID_U, 9);   // the instrument itself is untouched
}

// A change of state sends a letter to the owner, but the save must not depend on it. The first
// half needs no server; the second runs only when the test server is available.
void TestCard::pismoNeMeshaetSohraneniyu()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    RolPolz = 4;
    EmailSost = 1;
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("A"), 10, 5);
    a->Sost_SI = QStringLiteral("В работе");
    a->EmHoz = QStringLiteral("owner@example.org");
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    // A mail server that refuses (nothing listens on port 1).
    UstanovitNastroikiPeer();
    // Set after the call above, which fills in the connection settings; the later call puts the
    // working port back.
    PNPort = 1;
    Otkryt(1, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_Sost", QStringLiteral("В ремонте"));
        f->Primenit->click();
    });
    QCOMPARE(st.okna.size(), size_t(1));
    QVERIFY2(st.okna[0].text.contains(QStringLiteral("Изменилось Состояние СИ: owner@example.org\r")),
             qPrintable(st.okna[0].text));
    QVERIFY(KartSohr);
    QCOMPARE(SpisSI[0]->Sost_SI, QStringLiteral("В ремонте"));
    // Stays 0 because no letter went out, although the new state itself was saved.
    QCOMPARE(SpisSI[0]->OTPEMAIL, 0);

    // Sent: the day of the change is stamped. The state names reach the HTML body escaped.
    if (!PeerZapushchen())
        QSKIP("VESTLN_SMTPS_PORT is not set (start scripts/peer-smtps.sh)");
    UstanovitNastroikiPeer();
    // The tag goes into the recipient's address, so this run's letter can be told from others on
    // the server.
    const QString teg = NovyiTeg();
    SpisSI[0]->EmHoz = QStringLiteral("owner.") + teg + QStringLiteral("@x.test");
    st.okna.clear();
    TekZapSI = SpisSI[0].get();
    Otkryt(1, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_Sost", QStringLiteral("Списан <b>&</b>"));
        f->Primenit->click();
    });
    QVERIFY(st.okna.empty());
    QCOMPARE(SpisSI[0]->OTPEMAIL, 45366);
    const QList<PoluchennoePismo> pisma = PismaSTegom(teg);
    QCOMPARE(pisma.size(), 1);
    // The subject is plain text and keeps the characters as typed. In the HTML body below they are
    // escaped, including the arrow's own sign.
    QCOMPARE(pisma[0].subject, QStringLiteral("Изменилось Состояние СИ: В ремонте -> Списан <b>&</b>"));
    QVERIFY2(pisma[0].body.contains(QStringLiteral("<br>Изменилось Состояние СИ: В ремонте -&gt; Списан &lt;b&gt;&amp;&lt;/b&gt;")),
             qPrintable(pisma[0].body));
}

// The labels follow the fields as soon as their text changes, without Apply. The two colours are
// arbitrary but different, so the test can tell which one was chosen.
void TestCard::sledPoverkaVOkne()
{
    KartaStend st;
    RolPolz = 4;
    PeredPovC = 111;
    ProsrPovC = 222;
    Otkryt(0, [](TAForm2 *f) {
        f->DateEdit_Prov->setText(QStringLiteral("15.03.2024"));
        f->Combo_Per->setEditText(QStringLiteral("12"));
        QCOMPARE(f->Label_Sl_Prov2->text(), QStringLiteral("15.03.2025"));
        QCOMPARE(f->Label_OstDney2->text(), QStringLiteral("364"));   // the time of day is subtracted
        f->Combo_Per->setEditText(QStringLiteral("0"));
        // With period 0 the next date is today at midnight, half a day before the clock. That is
        // cut to 0 days and takes the overdue colour.
        QCOMPARE(f->Label_OstDney2->text(), QStringLiteral("0"));
        QCOMPARE(f->Label_OstDney2->property("Cvet").toInt(), 222);
        f->DateEdit_Prov->setText(QString());   // the labels keep their texts
        QCOMPARE(f->Label_Sl_Prov2->text(), QStringLiteral("15.03.2024"));
        // Maintenance slot 2.
        f->data(QStringLiteral("DateEdit_DAT_TO2"))->setText(QStringLiteral("01.03.2024"));
        f->kombo(QStringLiteral("Combo_PER_TO2"))->setEditText(QStringLiteral("1"));
        QCOMPARE(f->metka(QStringLiteral("Label_Sl_TO2"))->text(), QStringLiteral("01.04.2024"));
        // One month from 01.03 ends 16 days after the clock's day, close enough for the
        // maintenance warning colour.
        QCOMPARE(f->metka(QStringLiteral("Label_Ost_TO2"))->property("Cvet").toInt(), PeredTOC);
        // One handler serves the maintenance dates and fills the field passed to it, here slot 4,
        // with today.
        f->DateEdit_DAT_TO0DblClick(f->data(QStringLiteral("DateEdit_DAT_TO4")));
        QCOMPARE(f->data(QStringLiteral("DateEdit_DAT_TO4"))->text(), QStringLiteral("15.03.2024"));
    });
}

void TestCard::kodINazvanieVSvyazi()
{
    KartaStend st;
    RolPolz = 4;
    DobavitSpr(4, 1, 7, QStringLiteral("Рабочие"));
    DobavitSpr(4, 3, 5, QStringLiteral("Эталоны"));
    DobavitSpr(8, 40, 0, QStringLiteral("Иванов"));
    DobavitSpr(7, 41, 40, QStringLiteral("Цех 1"));
    Otkryt(0, [](TAForm2 *f) {
        QComboBox *kod = f->kombo(QStringLiteral("Combo_KatgC"));
        QComboBox *nazv = f->kombo(QStringLiteral("Combo_Katg"));
        // The two lists are not in matching order: code 5 is first, but its name is second.
        // Copying the index from one box to the other would therefore fail; the pair has to go
        // through SpisSpr.
        kod->addItems({"5", "7"});
        nazv->addItems({"Рабочие", "Эталоны"});
        nazv->setCurrentIndex(1);
        QCOMPARE(kod->currentText(), QStringLiteral("5"));
        kod->setCurrentIndex(1);
        QCOMPARE(nazv->currentText(), QStringLiteral("Рабочие"));
        QComboBox *mest = f->kombo(QStringLiteral("Combo_Mest"));
        mest->addItem(QStringLiteral("Цех 1"));
        mest->setCurrentIndex(0);
        // Called by hand, since setting the index from code opens no drop-down that could close.
        f->Combo_MestCloseUp();
        QCOMPARE(f->kombo(QStringLiteral("Combo_Otvets"))->currentText(), QStringLiteral("Иванов"));
    });
}

// A known owner is loaded when the short name matches in full, then saved into the instrument, and
// cleared again on a second card.
void TestCard::vladelecVybiraetsyaIOchishaetsya()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    RolPolz = 4;
    PrekSIHozn = 1;
    auto h = std::make_unique<AListHozn>();
    h->KratNn = QStringLiteral("Петров");
    h->Lico = 1;
    h->PolnNn = QStringLiteral("Петров Пётр Петрович");
    h->Email = QStringLiteral("p@example.org");
    SpisHozn.push_back(std::move(h));
    Otkryt(0, [](TAForm2 *f) {
        // A first letter is not a match, so the owner's fields stay empty.
        UstTekstKombo(f, "Combo_KratNn", QStringLiteral("П"));
        f->VibrKratNn();
        QCOMPARE(f->edit(QStringLiteral("Edit_F_PolnNn"))->text(), QString());
        UstTekstKombo(f, "Combo_KratNn", QStringLiteral("Петров"));
        f->VibrKratNn();
        QCOMPARE(f->edit(QStringLiteral("Edit_F_PolnNn"))->text(), QStringLiteral("Петров Пётр Петрович"));
        QVERIFY(f->RadioButtonFL->isChecked());
        // The kind of a known owner is fixed, so the other choice is locked until Clear_Lico()
        // releases it.
        QVERIFY(!f->RadioButtonUL->isEnabled());
        QCOMPARE(f->PageControl_Vlad->currentIndex(), 1);
        f->Primenit->click();
    });
    QVERIFY(KartSohr);
    // The instrument takes over the owner's short name and mail address from the chosen entry.
    QCOMPARE(SpisSI[0]->NmHoz, QStringLiteral("Петров"));
    QCOMPARE(SpisSI[0]->EmHoz, QStringLiteral("p@example.org"));
    Otkryt(0, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_KratNn", QStringLiteral("Петров"));
        f->VibrKratNn();
        f->Clear_Lico();
        QCOMPARE(f->Combo_KratNn->currentText(), QString());
        QCOMPARE(f->edit(QStringLiteral("Edit_F_PolnNn"))->text(), QString());
        QVERIFY(f->RadioButtonUL->isEnabled());
    });
}

// With both flags on, typing is refused in Combo_Tip but still accepted in Combo_Mest.
void TestCard::vvodTolkoIzSpiska()
{
    KartaStend st;
    RolPolz = 4;
    ZaprDopSprA = true;
    KromeNA = true;
    Otkryt(0, [](TAForm2 *f) {
        QComboBox *tip = f->kombo(QStringLiteral("Combo_Tip"));
        QComboBox *mest = f->kombo(QStringLiteral("Combo_Mest"));
        // Both boxes are emptied first, so the comparison below sees just what the keys added.
        tip->setEditText(QString());
        mest->setEditText(QString());
        QTest::keyClicks(tip->lineEdit(), QStringLiteral("ab"));
        QTest::keyClicks(mest->lineEdit(), QStringLiteral("ab"));
        QCOMPARE(tip->currentText(), QString());
        QVERIFY(tip->lineEdit()->isReadOnly());
        QCOMPARE(mest->currentText(), QStringLiteral("ab"));
    });
    ZaprDopSprA = false;
    KromeNA = false;
}

// A full name without a short one does not identify an owner: No to the question leads to a second
// message, the owner page comes up and nothing is saved. With no owner data at all, Yes is enough
// to save.
void TestCard::neUkazanVladelec()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    RolPolz = 4;
    PrekSIHozn = 1;
    st.otvety = {platform::Answer::No};
    Otkryt(0, [](TAForm2 *f) {
        f->edit(QStringLiteral("Edit_M_PolnNn"))->setText(QStringLiteral("ООО"));
        f->Primenit->click();
        QCOMPARE(f->PageControl->currentWidget(), f->TabSheet_Vlad);
    });
    // The order matters: first the question, which takes the queued No, then the message about the
    // name.
    QCOMPARE(st.okna.size(), size_t(2));
    QVERIFY(st.okna[0].text.contains(QStringLiteral("Не указан владелец. Продолжить?")));
    QVERIFY(st.okna[1].text.contains(QStringLiteral("Не указано полное наименование владельца")));
    QVERIFY(SpisSI.empty());
    st.okna.clear();
    st.otvety = {platform::Answer::Yes};
    Otkryt(0, [](TAForm2 *f) { f->Primenit->click(); });
    QCOMPARE(SpisSI.size(), size_t(1));
}

QTEST_MAIN(TestCard)
#include "test_card.moc"
