// Text search, grouped find, recent changes, the summary, the consistency checks
// and the bar-code lookup over the record lists.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/search.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "support/dialog_recorder.h"
#include "support/state_fixture.h"

#include <QtTest>

namespace {

// Appends one record to SpisSI and returns it, so a test can set further fields in place. NovSI()
// runs first and the three fields are set after it, or its defaults could overwrite them. The list
// owns the record through a unique_ptr, so the reference stays good while later calls make the
// list grow.
AListSI &dobavit(int id, const QString &naim, const QString &tip = QString())
{
    auto r = std::make_unique<AListSI>();
    NovSI(*r, false);
    r->ID_SI = id;
    r->Naim_SI = naim;
    r->Tip_SI = tip;
    SpisSI.push_back(std::move(r));
    return *SpisSI.back();
}

// Fills kuda with copies of the SpisSI records in the same order. PozLis of a copy is the 0-based
// index of its source in SpisSI, the link back from a view row to the main list.
void kopii(SpisokSI &kuda)
{
    kuda.clear();
    for (size_t i = 0; i < SpisSI.size(); ++i) {
        kuda.push_back(NovayaKopiyaSI(*SpisSI[i]));
        kuda.back()->PozLis = int(i);
    }
}

// Gives the ids in list order, so one comparison checks which records are there, how many, and in
// what order.
QList<int> idy(const SpisokSI &l)
{
    QList<int> out;
    for (const auto &r : l)
        out << r->ID_SI;
    return out;
}

} // namespace

class TestSearch : public testsupport::StateFixture {
    Q_OBJECT
private slots:
    // Hides the fixture's own init(), so that one has to be called by hand. The clock is pinned,
    // because the tests below count days from day 45366 and would otherwise drift with the real
    // date.
    void init()
    {
        StateFixture::init();
        UstTablicu(VstroennayaTablica(0));
        UstIstochnikVremeni([] { return 45366.5; });   // 15.03.2024, noon
    }
    // An empty function takes the pinned clock away after each test.
    void cleanup() { UstIstochnikVremeni({}); }

    void sovpTekst_data()
    {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<bool>("registr");
        QTest::addColumn<bool>("celoe");
        QTest::addColumn<bool>("rez");
        // "ааб" begins at the second letter of "аааб". A search that fails on the third letter and
        // goes on from there, rather than from the second, would miss it.
        QTest::newRow("inside a run of equal letters") << "аааб" << "ааб" << false << false << true;
        QTest::newRow("case folded, Cyrillic") << "манометр" << "МАНОМЕТР" << false << false << true;
        QTest::newRow("match case refuses") << "манометр" << "МАНОМЕТР" << true << false << false;
        QTest::newRow("match case equal") << "Манометр МП" << "Манометр" << true << false << true;
        QTest::newRow("whole word equal") << "Манометр" << "МАНОМЕТР" << false << true << true;
        // celoe compares against the whole field: a complete word standing inside a longer field
        // is still refused.
        QTest::newRow("whole word, part only") << "Манометр МП" << "Манометр" << false << true << false;
        QTest::newRow("absent") << "вольтметр" << "ампер" << false << false << false;
    }
    void sovpTekst()
    {
        QFETCH(QString, pole);
        QFETCH(QString, tekst);
        QFETCH(bool, registr);
        QFETCH(bool, celoe);
        ParamPoiska p;
        p.registr = registr;
        p.celoe = celoe;
        QTEST(SovpTekst(pole, tekst, p), "rez");
    }

    // A record matches by fields other than its name too, here Reserv3. A record with Pokaz off
    // matches only while PokazVse is set, and the same text is tried both ways to show that
    // nothing else decides it.
    void sovpZapisPolyaISkrytye()
    {
        AListSI &r = dobavit(3, QStringLiteral("Термометр"));
        r.Reserv3 = QStringLiteral("склад №7");
        ParamPoiska p;
        QVERIFY(SovpZapis(r, QStringLiteral("СКЛАД"), p));
        QVERIFY(!SovpZapis(r, QStringLiteral("гиря"), p));
        r.Pokaz = false;
        PokazVse = 0;
        QVERIFY(!SovpZapis(r, QStringLiteral("склад"), p));
        PokazVse = 1;
        QVERIFY(SovpZapis(r, QStringLiteral("склад"), p));
    }

    // Rows 1 and 3 match; the search circles once and ends on its start row.
    void iskatSled()
    {
        // Ids run from 1 to 5 while IskatSledV() returns row indexes, so the matching rows 1 and 3
        // carry the ids 2 and 4.
        for (int i = 0; i < 5; ++i)
            dobavit(i + 1, i == 1 || i == 3 ? QStringLiteral("Манометр") : QStringLiteral("Гиря"));
        kopii(SpisSI1);
        const QString t = QStringLiteral("манометр");
        ParamPoiska p;
        // tek is the moving position, which IskatSledV() sets to the row it found. The third
        // argument is the fixed start row and tells where the circle closes. When nothing more is
        // found tek keeps the last hit, 3 here.
        int tek = 0;
        QCOMPARE(IskatSledV(SpisSI1, tek, 0, t, p), 1);
        QCOMPARE(IskatSledV(SpisSI1, tek, 0, t, p), 3);
        QCOMPARE(IskatSledV(SpisSI1, tek, 0, t, p), -1);   // rows 4, 0: back at the start
        QCOMPARE(tek, 3);
        // From the middle: wraps to the rows above the start.
        tek = 4;
        QCOMPARE(IskatSledV(SpisSI1, tek, 4, t, p), 1);
        // Up.
        p.vniz = false;
        tek = 2;
        // Going up from row 2 finds row 1. The next call passes row 0, wraps to row 4 and finds
        // row 3; the one after it reaches start row 2, which does not match, and gives -1.
        QCOMPARE(IskatSledV(SpisSI1, tek, 2, t, p), 1);
        QCOMPARE(IskatSledV(SpisSI1, tek, 2, t, p), 3);   // wraps to the last row
        QCOMPARE(IskatSledV(SpisSI1, tek, 2, t, p), -1);
        // A match on the start row itself is found, last.
        p.vniz = true;
        tek = 1;
        QCOMPARE(IskatSledV(SpisSI1, tek, 1, QStringLiteral("Гиря"), p), 2);
        tek = 3;
        QCOMPARE(IskatSledV(SpisSI1, tek, 3, t, p), 1);
        tek = 1;
        // With start row 1 the first call finds row 3. The second passes rows 4 and 0 and then
        // tests row 1 itself, so the start row is the last one looked at, not left out.
        QCOMPARE(IskatSledV(SpisSI1, tek, 1, t, p), 3);
        QCOMPARE(IskatSledV(SpisSI1, tek, 1, t, p), 1);   // the only other is the start
        // No row selected: every row once.
        tek = -1;
        QCOMPARE(IskatSledV(SpisSI1, tek, -1, t, p), 1);
        SpisokSI pusto;
        // An empty list gives -1 even though row 0, passed as position and start, does not exist.
        tek = 0;
        QCOMPARE(IskatSledV(pusto, tek, 0, t, p), -1);
    }

    // SgruppirovatPoisk() puts copies of the matching records into SpisSI2 and returns how many it
    // added. The last argument chooses between a fresh list (false) and adding to the present one
    // (true).
    void gruppovoiPoisk()
    {
        dobavit(1, QStringLiteral("Манометр"));
        dobavit(2, QStringLiteral("Гиря"));
        // This name matches both "манометр" and "метр", but the record is marked deleted and must
        // stay out of the group.
        dobavit(3, QStringLiteral("манометр ТМ")).Udal = true;
        dobavit(4, QStringLiteral("Вольтметр"));
        dobavit(5, QStringLiteral("Гиря 2"));
        ParamPoiska p;
        QCOMPARE(SgruppirovatPoisk(QStringLiteral("МАНОМЕТР"), p, false), 1);
        QCOMPARE(idy(SpisSI2), (QList<int>{1}));
        QCOMPARE(SpisSI2[0]->PozLis, 0);
        // With Ctrl: added without duplicates.
        QCOMPARE(SgruppirovatPoisk(QStringLiteral("метр"), p, true), 1);
        QCOMPARE(idy(SpisSI2), (QList<int>{1, 4}));
        // Id 4 stands at index 3 of SpisSI: the deleted record before it still takes up a
        // position.
        QCOMPARE(SpisSI2[1]->PozLis, 3);
        QCOMPARE(SgruppirovatPoisk(QStringLiteral("гиря"), p, false), 2);
        QCOMPARE(idy(SpisSI2), (QList<int>{2, 5}));
    }

    // The window is counted in whole days from the pinned day 45366. One day back starts at
    // 45365.0, so 45365.1 is inside although it lies more than 24 hours before noon, and 45364.9
    // is outside.
    void poslIzmeneniya()
    {
        dobavit(1, QStringLiteral("a")).DAT_IZM = 45365.9;   // yesterday evening
        dobavit(2, QStringLiteral("b")).DAT_IZM = 45364.9;   // two days ago
        dobavit(3, QStringLiteral("c")).DAT_IZM = 45365.1;   // yesterday morning
        // Both this record and the hidden one after it were changed today, so the date would let
        // them in; Udal and Pokaz keep them out.
        AListSI &ud = dobavit(4, QStringLiteral("d"));
        ud.DAT_IZM = 45366.2;
        ud.Udal = true;
        AListSI &skr = dobavit(5, QStringLiteral("e"));
        skr.DAT_IZM = 45366.2;
        skr.Pokaz = false;
        dobavit(6, QStringLiteral("f")).DAT_IZM = 45366.3;
        // A list with one known entry and a raised flag, so that a refused input can be seen to
        // change neither.
        SpisSI2.push_back(NovayaKopiyaSI(*SpisSI[1]));
        IstorPolnaya = true;
        // The accepted range is 1 to 180 days. Values just outside it, text, an empty string and a
        // negative number are refused before the list is touched.
        for (const char *plohoi : {"0", "181", "abc", "", "-3"}) {
            QVERIFY2(!PoslIzmeneniya(QString::fromLatin1(plohoi)), plohoi);
            QCOMPARE(idy(SpisSI2), (QList<int>{2}));
            QVERIFY(IstorPolnaya);
        }
        // Rounding 1.9 up to 2 would move the start to 45364.0 and let id 2 in.
        QVERIFY(PoslIzmeneniya(QStringLiteral("1.9")));   // whole days: 1
        QCOMPARE(idy(SpisSI2), (QList<int>{3, 1, 6}));   // oldest first
        QCOMPARE(SpisSI2[1]->PozLis, 0);
        // IstorPolnaya is cleared when the list is filled with recent changes, not when the input
        // is refused.
        QVERIFY(!IstorPolnaya);
        QVERIFY(PoslIzmeneniya(QStringLiteral("180")));
        QCOMPARE(idy(SpisSI2), (QList<int>{2, 3, 1, 6}));
    }

    void itogi()
    {
        KolDnPredPov = 30;
        const int segodnya = 45366;
        // Twelve calendar months back from 15.03.2024 is 15.03.2023, day 45000. That is 366 days
        // because of 29 February, so a fixed 365 would shift the due dates below by one.
        const int god = VDen(DenVDatu(segodnya).addMonths(-12));
        AListSI &skoro = dobavit(1, QStringLiteral("a"));
        skoro.PERIOD = 12;
        // Verified on day 45010 with a 12 month period, so due on day 45376, which lies within the
        // 30 days of KolDnPredPov.
        skoro.DAT_POV = god + 10;                 // due in 10 days
        AListSI &prosr = dobavit(2, QStringLiteral("b"));
        prosr.PERIOD = 12;
        prosr.DAT_POV = god - 10;                 // 10 days overdue
        prosr.DAT_ZAMEN = segodnya - 1;           // to be replaced
        AListSI &to = dobavit(3, QStringLiteral("c"));
        to.PROV_TO = true;
        to.PER_TO[0] = 12;
        to.DAT_TO[0] = god + 5;                   // maintenance soon
        to.PER_TO[2] = 1;
        to.DAT_TO[2] = segodnya - 100;            // missed
        to.PER_TO[3] = 0;
        to.DAT_TO[3] = segodnya - 100;            // no period: not counted
        // Its dates make it as overdue as the second record, so counting hidden records would show
        // up as a 2 below.
        AListSI &skr = dobavit(4, QStringLiteral("d"));
        skr.PERIOD = 12;
        skr.DAT_POV = god - 10;
        skr.Pokaz = false;                        // counted in the total only
        dobavit(5, QStringLiteral("e")).PERIOD = 12;   // never verified: no date
        const Itogi i = PodschetItogov(TekVremya());
        QCOMPARE(i.vsego, 5);
        QCOMPARE(i.c1, 1);
        QCOMPARE(i.c2, 1);
        QCOMPARE(i.c3, 1);
        QCOMPARE(i.c4, 1);
        QCOMPARE(i.c5, 1);
        const QString t = TekstItogov(i);
        QVERIFY(t.startsWith(QStringLiteral("Всего СИ: 5")));
        QVERIFY(t.contains(QStringLiteral("Подлежат замене: 1")));
        QCOMPARE(t.count(QStringLiteral("\r\r")), 5);
    }

    // Names and types are compared without case, so records 1 and 2 form one group and record 3,
    // of another type, does not. Their units differ, which is what check 0 asks about; the
    // question names the group in lower case.
    void proverkaEdinic()
    {
        ZapuskGotov = true;
        AListSI &a = dobavit(1, QStringLiteral("Манометр"), QStringLiteral("МП-100"));
        AListSI &b = dobavit(2, QStringLiteral("манометр"), QStringLiteral("мп-100"));
        dobavit(3, QStringLiteral("Манометр"), QStringLiteral("МП-200"));
        a.Kol_Izmr = b.Kol_Izmr = 1;
        a.Ed_Izm = QStringLiteral("МПа");
        b.Ed_Izm = QStringLiteral("кгс/см2");
        {
            // The recorder answers the boxes from its list in order and keeps their texts. Its own
            // block ends it before the next one is made.
            testsupport::DialogRecorder v;
            v.answers = {platform::Answer::Yes};
            QVERIFY(ProvOshibki(0, NazvProverki(0), Okno_Vopros));
            QCOMPARE(v.texts().size(), 1);
            QCOMPARE(v.texts()[0], QStringLiteral("Есть не совпадение по единице измерения у СИ: манометр. "
                                                 "Показать несоответствия?"));
            QCOMPARE(idy(SpisSI2), (QList<int>{1, 2}));
        }
        b.Kol_Izmr = 2;   // two ranges: no single unit to compare
        {
            testsupport::DialogRecorder v;
            QVERIFY(!ProvOshibki(0, NazvProverki(0), Okno_Vopros));
            QVERIFY(v.texts().isEmpty());
        }
    }

    // Check 7 looks for a repeated INV_NOM within one name and type. At first number 100 stands on
    // two records of different name and type, so there is nothing to ask.
    void dublikatyNomerov()
    {
        dobavit(1, QStringLiteral("Гиря"), QStringLiteral("Г1")).INV_NOM = QStringLiteral("100");
        dobavit(2, QStringLiteral("Весы"), QStringLiteral("В1")).INV_NOM = QStringLiteral("100");
        dobavit(3, QStringLiteral("Весы"), QStringLiteral("В1")).INV_NOM = QStringLiteral("200");
        dobavit(4, QStringLiteral("Гиря"), QStringLiteral("Г1")).INV_NOM = QStringLiteral("101");
        {
            testsupport::DialogRecorder v;
            QVERIFY(!ProvOshibki(7, NazvProverki(7), Okno_Vopros));   // other name and type only
            QVERIFY(v.texts().isEmpty());
        }
        // Case aside, this repeats number 200 of record 3. The next record repeats number 100 of
        // record 1, so two groups now hold a duplicate.
        dobavit(5, QStringLiteral("весы"), QStringLiteral("в1")).INV_NOM = QStringLiteral("200");
        dobavit(6, QStringLiteral("Гиря"), QStringLiteral("Г1")).INV_NOM = QStringLiteral("100");
        dobavit(7, QStringLiteral("Гиря"), QStringLiteral("Г1")).INV_NOM = QStringLiteral("100");
        SpisSI.back()->ID_SI = 0;   // a record without id is not counted as the second one
        {
            testsupport::DialogRecorder v;
            v.answers = {platform::Answer::No, platform::Answer::Yes};
            QVERIFY(ProvOshibki(7, NazvProverki(7), Okno_Vopros));
            // Asked in list order; No skips that name and type.
            QCOMPARE(v.texts().size(), 2);
            QVERIFY(v.texts()[0].contains(QStringLiteral(": гиря. ")));
            QVERIFY(v.texts()[1].contains(QStringLiteral(": весы. ")));
            // Yes shows the whole name and type group, not just the clashing pair: id 2 is listed
            // although its number 100 is not repeated among the "Весы".
            QCOMPARE(idy(SpisSI2), (QList<int>{2, 3, 5}));
            QCOMPARE(SpisSI2[2]->PozLis, 4);
        }
        {
            // The whole search stops at the first check answered Yes.
            testsupport::DialogRecorder v;
            v.answers = {platform::Answer::No, platform::Answer::No};
            QVERIFY(!PoiskOshibok(Okno_Vopros));
            QCOMPARE(v.texts().size(), 2);
        }
    }

    // NaitiPoStrihu() returns an index in SpisSI, or -1. It skips the deleted record with the same
    // code and takes no part of a code for a match.
    void strih()
    {
        dobavit(1, QStringLiteral("a")).Strih = QStringLiteral("12");
        AListSI &ud = dobavit(2, QStringLiteral("b"));
        ud.Strih = QStringLiteral("4600123");
        ud.Udal = true;
        dobavit(3, QStringLiteral("c")).Strih = QStringLiteral("4600123");
        // Record 1 carries exactly this code, yet the two-character code is not found.
        QCOMPARE(NaitiPoStrihu(QStringLiteral("12")), -1);
        QCOMPARE(NaitiPoStrihu(QStringLiteral("4600123")), 2);
        QCOMPARE(NaitiPoStrihu(QStringLiteral("460012")), -1);
        AListSI &r = *SpisSI[2];
        r.PERIOD = 12;
        r.STOIM_POV = 500;
        // Marking a verification sets its day, works out the next date from PERIOD, sets the old
        // STOIM_POV back to 0 and flags the record as changed.
        OtmetitPoverkuStrih(r, 45366);
        QCOMPARE(r.DAT_POV, 45366);
        QCOMPARE(r.DatSl_Pov, SledDataPovDen(12, 45366));
        QCOMPARE(r.STOIM_POV, 0.0);
        QVERIFY(r.Izm);
    }
};

QTEST_MAIN(TestSearch)
#include "test_search.moc"
