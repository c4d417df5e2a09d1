// The card's history lines, the rollback period and the local rollback.
#include "support_card.h"

#include "card/card_history_logic.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/language.h"
#include "core/settings.h"

#include <QtTest>

namespace {

// Checks the comparison of two instrument states, the history list built from it in memory, the
// age limit on rollbacks and the local rollback. Test bodies start with a KartaStend, fill the
// shared lists by hand, call the logic and read the outcome from SpisIstrKart, SpisIstor or the
// instrument lists. Archived states are pushed into SpisIstor newest first, and the history
// builder pairs neighbouring states of one instrument in that order.
std::unique_ptr<AListSI> Sostoyanie(int idSI, int idSIA, double datIzm, const QString &naim)
{
    auto r = std::make_unique<AListSI>();
    NovSI(*r, false);
    r->ID_SI = idSI;
    r->ID_SIA = idSIA;
    r->DAT_IZM = datIzm;
    r->Naim_SI = naim;
    r->COMP = QStringLiteral("PC-%1").arg(idSIA);
    return r;
}

// Keeps the list order, so comparing the result with an expected list checks which fields differ
// and also the sequence of their lines.
QStringList Nazvaniya()
{
    QStringList l;
    for (const auto &s : SpisIstrKart)
        l << s->Name_Izm;
    return l;
}

}  // namespace

class TestCardHistory : public QObject {
    Q_OBJECT
private slots:
    void sravnenie_data();
    void sravnenie();
    void stroitLokalno();
    void period();
    void otkatLokalnyi();
    void otkatIzVtorogoSpiska();
};

void TestCardHistory::sravnenie_data()
{
    // The change is a callback because each row touches other fields, and one also sets global
    // settings. It must run after the stand and both records are initialised.
    QTest::addColumn<std::function<void(AListSI &, AListSI &)>>("izm");
    QTest::addColumn<QStringList>("nazv");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("na");
    using F = std::function<void(AListSI &, AListSI &)>;
    // The F wrapper is needed: a test row takes values of exactly the column's type, and a bare
    // lambda has a type of its own.
    QTest::newRow("case only") << F([](AListSI &a, AListSI &b) {
        a.Naim_SI = QStringLiteral("Манометр");
        b.Naim_SI = QStringLiteral("МАНОМЕТР");
        a.Mest_ust = QStringLiteral("цех");
        b.Mest_ust = QStringLiteral("Цех");
    }) << QStringList{} << QString() << QString();
    QTest::newRow("note blanks") << F([](AListSI &a, AListSI &b) {
        // A run of blanks or a line break counts as one blank, so "a  b\r\nc" equals "a b c" and
        // gives no line.
        a.PRIM = QStringLiteral("a  b\r\nc");
        b.PRIM = QStringLiteral("a b c");
    }) << QStringList{} << QString() << QString();
    QTest::newRow("note text") << F([](AListSI &a, AListSI &b) {
        // Once the words really differ, the line shows the note with its break turned into a
        // blank: "a\nb" reads "a b".
        a.PRIM = QStringLiteral("a\nb");
        b.PRIM = QStringLiteral("a c");
    }) << QStringList{TekstYaz(81)} << QStringLiteral("a b") << QStringLiteral("a c");
    QTest::newRow("two ranges") << F([](AListSI &a, AListSI &b) {
        // With two ranges on one side the limits and the unit are left out of the comparison,
        // although all of them differ here.
        a.Kol_Izmr = 2;
        b.Kol_Izmr = 1;
        a.N_predel = 1;
        b.N_predel = 2;
        a.Ed_Izm = QStringLiteral("кПа");
        b.Ed_Izm = QStringLiteral("МПа");
    }) << QStringList{} << QString() << QString();
    QTest::newRow("one range") << F([](AListSI &a, AListSI &b) {
        a.Kol_Izmr = b.Kol_Izmr = 1;
        a.V_predel = 1.5;
        b.V_predel = 2.5;
    }) << QStringList{TekstYaz(116)} << QStringLiteral("1.5") << QStringLiteral("2.5");
    QTest::newRow("slot 2 date") << F([](AListSI &a, AListSI &b) {
        // The slot number goes into the caption. A zero date is shown as empty text, and day 45000
        // as 15.03.2023.
        a.DAT_TO[2] = 0;
        b.DAT_TO[2] = 45000;
    }) << QStringList{TekstYaz(545) + QStringLiteral(" (") + TekstYaz(544) + QStringLiteral(" - 2)")}
       << QString() << QStringLiteral("15.03.2023");
    QTest::newRow("inventory padded") << F([](AListSI &a, AListSI &b) {
        // With these settings "12" is compared as if padded to six digits, so it equals "000012".
        Kol_InvB = 1;
        Kol_Inv = 6;
        a.INV_NOM = QStringLiteral("12");
        b.INV_NOM = QStringLiteral("000012");
    }) << QStringList{} << QString() << QString();
    QTest::newRow("photo") << F([](AListSI &a, AListSI &b) {
        // The size is cut down to whole units of 1024: 5000 / 1024 = 4.88 gives 4. A record
        // without a photo still shows its zero size, after an empty name.
        b.ID_FOT = 7;
        b.NAME_fl = QStringLiteral("f.jpg");
        b.SIZE_fl = 5000;
    }) << QStringList{TekstYaz(123)} << QStringLiteral(" (0 Kb)") << QStringLiteral("f.jpg (4 Kb)");
    QTest::newRow("responsible user") << F([](AListSI &a, AListSI &b) {
        a.ID_U = 1;
        b.ID_U = 2;
    }) << QStringList{TekstYaz(255)} << QString() << QString();
    QTest::newRow("in order") << F([](AListSI &a, AListSI &b) {
        // The name is assigned second, yet its line is expected first: the order belongs to the
        // comparison. The expected texts are those of this first line, "x" before and empty after.
        a.OTPEMAIL = 45000;
        a.Naim_SI = QStringLiteral("x");
        a.PERIOD = 12;
        b.PERIOD = 24;
    }) << QStringList{TekstYaz(72), TekstYaz(97), TekstYaz(542)} << QStringLiteral("x") << QString();
}

void TestCardHistory::sravnenie()
{
    QFETCH(std::function<void(AListSI &, AListSI &)>, izm);
    QFETCH(QStringList, nazv);
    QFETCH(QString, s);
    QFETCH(QString, na);
    KartaStend st;
    AListSI a, b;
    NovSI(a, false);
    NovSI(b, false);
    // Only the newer record gets a stamp, so the time checked below shows that a line carries the
    // moment of the newer state.
    b.DAT_IZM = 45300.25;
    izm(a, b);
    SravnZaps(a, b, 9, QStringLiteral("PC"));
    // Cleared before the first check, because a failed QCOMPARE leaves the function and the
    // setting would reach the next row.
    Kol_InvB = 0;
    QCOMPARE(Nazvaniya(), nazv);
    // Rows that expect no difference have no element 0 to look at.
    if (!nazv.isEmpty()) {
        QCOMPARE(SpisIstrKart[0]->IzmS, s);
        QCOMPARE(SpisIstrKart[0]->IzmNa, na);
        QCOMPARE(SpisIstrKart[0]->ID_SIA, 9);
        QCOMPARE(SpisIstrKart[0]->DT_Izm, 45300.25);
        QCOMPARE(SpisIstrKart[0]->NameComp, QStringLiteral("PC"));
    }
}

void TestCardHistory::stroitLokalno()
{
    KartaStend st;
    PutProg = QDir::tempPath() + QStringLiteral("/vest_hist_none/");   // no history file
    AListSI rab;
    NovSI(rab, false);
    rab.ID_SI = 5;
    rab.DAT_SOZD = 45000.5;
    rab.DAT_IZM = 45300;
    rab.COMP = QStringLiteral("SOZD");
    rab.Naim_SI = QStringLiteral("C");

    // Without archived states only the creation line.
    QCOMPARE(PostroitIstorLokal(rab), 1);
    QCOMPARE(SpisIstrKart[0]->Name_Izm, TekstYaz(594));
    QCOMPARE(SpisIstrKart[0]->ID_SIA, 0);
    QCOMPARE(SpisIstrKart[0]->NameComp, QStringLiteral("SOZD"));
    // Row index 0 is numbered 1. The fraction in 45000.5 is half a day, hence noon. The creation
    // line has no old or new text.
    QCOMPARE(TekstyStrokiIstr(*SpisIstrKart[0], 0),
             (QStringList{"1", "15.03.2023  12:00:00", "SOZD", TekstYaz(594), "", ""}));

    // Newest first; another instrument's state is skipped.
    SpisIstor.push_back(Sostoyanie(5, 30, 45200, QStringLiteral("B")));
    SpisIstor.push_back(Sostoyanie(6, 27, 45150, QStringLiteral("Z")));
    SpisIstor.push_back(Sostoyanie(5, 24, 45100, QStringLiteral("A")));
    // C against state 30 gives one line, state 30 against 24 the second, the creation line the
    // third. State 27 lies between them but belongs to instrument 6, so it must not break the
    // chain.
    QCOMPARE(PostroitIstorLokal(rab), 3);
    QCOMPARE(SpisIstrKart[0]->ID_SIA, 30);
    QCOMPARE(SpisIstrKart[0]->IzmS, QStringLiteral("B"));
    QCOMPARE(SpisIstrKart[0]->IzmNa, QStringLiteral("C"));
    // The time comes from the newer side of the pair, while the archive id and the computer name
    // come from the older side, state 30.
    QCOMPARE(SpisIstrKart[0]->DT_Izm, 45300.0);
    QCOMPARE(SpisIstrKart[0]->NameComp, QStringLiteral("PC-30"));
    QCOMPARE(SpisIstrKart[1]->ID_SIA, 24);
    QCOMPARE(SpisIstrKart[1]->IzmS, QStringLiteral("A"));
    QCOMPARE(SpisIstrKart[1]->IzmNa, QStringLiteral("B"));
    QCOMPARE(SpisIstrKart[1]->DT_Izm, 45200.0);
    QCOMPARE(SpisIstrKart[2]->ID_SIA, 0);

    // Without a creation time, no creation line.
    rab.DAT_SOZD = 0;
    // Two, not five: each call rebuilds the list instead of adding to it.
    QCOMPARE(PostroitIstorLokal(rab), 2);

    // Sorting by caption, ties by date; descending reverses.
    SortirovatIstr(1, false);
    // Both remaining lines are name changes with the same caption, so the date decides: 45200
    // stands before 45300.
    QCOMPARE(SpisIstrKart[0]->DT_Izm, 45200.0);
    SortirovatIstr(1, true);
    QCOMPARE(SpisIstrKart[0]->DT_Izm, 45300.0);
}

void TestCardHistory::period()
{
    KartaStend st;
    DniOtkat = 180;
    Color_DniOtkat = 255;
    const double now = 45366.5;
    QVERIFY(!OtkatRazreshen(now - 181, now));
    QVERIFY(OtkatRazreshen(now - 179, now));
    // The limit itself still counts as inside the period: exactly 180 days is allowed, 181 is not.
    QVERIFY(OtkatRazreshen(now - 180, now));
    AListIstr s;
    s.DT_Izm = now - 181;
    s.Name_Izm = TekstYaz(72);
    QVERIFY(StrokaIstrVydelena(s, now));
    s.DT_Izm = now - 179;
    QVERIFY(!StrokaIstrVydelena(s, now));
    s.DT_Izm = now - 181;
    s.Name_Izm = TekstYaz(96);   // the verification date is never coloured
    QVERIFY(!StrokaIstrVydelena(s, now));
    s.Name_Izm = TekstYaz(72);
    // A zero colour switches the highlighting off, even for a line that is past the limit.
    Color_DniOtkat = 0;
    QVERIFY(!StrokaIstrVydelena(s, now));
}

void TestCardHistory::otkatLokalnyi()
{
    KartaStend st;
    AListSI *m = st.DobavitSI(QStringLiteral("C"), 5);
    m->DAT_IZM = 45300;
    m->PozLis = 0;
    SpisIstor.push_back(Sostoyanie(5, 30, 45200, QStringLiteral("B")));
    SpisIstor.push_back(Sostoyanie(6, 27, 45150, QStringLiteral("Z")));
    SpisIstor.push_back(Sostoyanie(5, 24, 45100, QStringLiteral("A")));
    SpisIstor.push_back(Sostoyanie(5, 21, 45000, QStringLiteral("O")));
    // The second-newest change: from A (id 24) at the stamp of B.
    QVERIFY(OtkatLokal(24, 45200, *m));
    QCOMPARE(m->Naim_SI, QStringLiteral("A"));
    QCOMPARE(m->ID_SI, 5);
    QCOMPARE(m->PozLis, 0);
    // States 30 and 24 are gone: the restored state and the newer ones of this instrument leave
    // the archive. The older state 21 and the other instrument's 27 stay.
    QCOMPARE(int(SpisIstor.size()), 2);
    QCOMPARE(SpisIstor[0]->ID_SIA, 27);
    QCOMPARE(SpisIstor[1]->ID_SIA, 21);
    // An unknown state or the creation line change nothing.
    QVERIFY(!OtkatLokal(99, 45000, *m));
    QVERIFY(!OtkatLokal(0, 45000, *m));
    QCOMPARE(m->Naim_SI, QStringLiteral("A"));
    QCOMPARE(int(SpisIstor.size()), 2);
}

void TestCardHistory::otkatIzVtorogoSpiska()
{
    KartaStend st;
    DniOtkat = 180;
    st.DobavitSI(QStringLiteral("X"), 4);
    st.DobavitSI(QStringLiteral("C"), 5);
    st.PostroitSpisok1();
    // The second list owns a separate copy of instrument 5. Its PozLis of 1 is the index of the
    // same instrument in SpisSI, and the rollback has to preserve it.
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI[1]));
    SpisSI2.back()->PozLis = 1;
    svyazKarty().stranica = [] { return 1; };
    // Row 0 is current for argument 2, row 1 for the rest; both lead to instrument 5.
    svyazKarty().tekStroka = [](int v) { return v == 2 ? 0 : 1; };
    SpisIstor.push_back(Sostoyanie(5, 30, 45300, QStringLiteral("B")));
    AListIstr s;
    s.ID_SIA = 30;
    s.DT_Izm = 45366.5 - 181;   // outside the period
    // A Yes is ready, so the refusal comes from the age of the line and not from a missing answer.
    st.otvety = {platform::Answer::Yes};
    QVERIFY(!OtkatitSostoyanieSI(s));
    QCOMPARE(st.okna.back().text.trimmed(), TekstYaz(454));
    QCOMPARE(SpisSI[1]->Naim_SI, QStringLiteral("C"));

    // Declined: nothing.
    s.DT_Izm = 45366.5 - 10;
    QVERIFY(!OtkatitSostoyanieSI(s));
    QCOMPARE(SpisSI[1]->Naim_SI, QStringLiteral("C"));

    st.otvety = {platform::Answer::Yes};
    // Cleared first, so that the final check proves the rollback itself marks the data as changed.
    FlagIzmen = false;
    QVERIFY(OtkatitSostoyanieSI(s));
    QCOMPARE(SpisSI[1]->Naim_SI, QStringLiteral("B"));
    QCOMPARE(SpisSI2[0]->Naim_SI, QStringLiteral("B"));
    QCOMPARE(SpisSI2[0]->PozLis, 1);
    QCOMPARE(SpisSI1[1]->Naim_SI, QStringLiteral("C"));   // the first list is untouched
    QCOMPARE(SpisSI1[0]->Naim_SI, QStringLiteral("X"));
    QVERIFY(SpisIstor.empty());
    QVERIFY(FlagIzmen);
}

QTEST_MAIN(TestCardHistory)
#include "test_card_history.moc"
