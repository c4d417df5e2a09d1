/*
 * Checks how lists for combo boxes are built, first directly and then through worker threads. The
 * direct tests fill the global lists, take a snapshot with SnimokDlyaCombo and run the request on
 * the calling thread, so each delivered list can be inspected in order. The thread tests pass the
 * same kind of snapshot to worker objects and look at delivery, completion and stopping. The
 * global lists are shared between tests, so init() resets them before each one, and a test adds
 * its entries before it takes the snapshot.
 */
#include "core/app_state.h"
#include "core/combo_threads.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/settings.h"

#include <QtTest>

namespace {

// Appends straight to the global list with no lookup and no duplicate check, so entries of one
// kind stay in the order of the calls. The kind is narrowed to uint8_t and must lie within 0 to
// 255.
void spr(int tip, const QString &name, int nom = 0, double predel = 0)
{
    auto e = std::make_unique<AListSpr>();
    e->tip = uint8_t(tip);
    e->NAME = name;
    e->NOM = nom;
    e->PREDEL = predel;
    SpisSpr.push_back(std::move(e));
}

// Runs the request on the calling thread and copies each delivered list, so the result keeps the
// delivery order and can be read after the call.
QList<SpisokCombo> vypolnit(int zapros, const KopiyaDlyaCombo &k, const QString &tekst = {})
{
    QList<SpisokCombo> out;
    VypolnitZaprosCombo(zapros, tekst, k, {}, [&](const SpisokCombo &s) { out << s; });
    return out;
}

// The returned pointer refers into l and is valid only while that list lives unchanged. With
// sDannymi set, lists without items are passed over; the request for all cards needs this, because
// it first sends a list for each slot just to empty it.
const SpisokCombo *najti(const QList<SpisokCombo> &l, int cel, bool sDannymi = true)
{
    for (const SpisokCombo &s : l)
        if (s.cel == cel && (!sDannymi || !s.items.isEmpty() || !s.items2.isEmpty()))
            return &s;
    return nullptr;
}

} // namespace

class TestComboThreads : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        SbrosSostoyaniya();
        UstNetPredel();
        ZapolnPolya();
        PrekSIHozn = 0;
    }

    void sortirovka_data()
    {
        QTest::addColumn<int>("rezhim");
        QTest::addColumn<QStringList>("vhod");
        QTest::addColumn<QStringList>("ozhid");
        // Digit runs compare as numbers, so a2 comes before a10, and letter case is ignored, so B
        // follows the a-names. Of the equal numbers 02 and 2, the one with the leading zero comes
        // first.
        QTest::newRow("natural") << 0 << QStringList{"a10", "B", "a2", "a02"}
                                 << QStringList{"a02", "a2", "a10", "B"};
        // Text that is no number takes the place of zero: x lands between -1 and 2.
        QTest::newRow("numbers") << 1 << QStringList{"10", "x", "2", "-1"}
                                 << QStringList{"-1", "x", "2", "10"};
        QTest::newRow("dates") << 2 << QStringList{"05.03.2026", "", "01.12.2025"}
                               << QStringList{"", "01.12.2025", "05.03.2026"};
        QTest::newRow("mode 4 as 0") << 4 << QStringList{"b", "A"} << QStringList{"A", "b"};
    }
    void sortirovka()
    {
        QFETCH(int, rezhim);
        QFETCH(QStringList, vhod);
        QFETCH(QStringList, ozhid);
        SortSpisokCombo(vhod, rezhim);
        QCOMPARE(vhod, ozhid);
    }

    void odinCombo()
    {
        // Added against the alphabet, so the expected result below can only come from keeping the
        // reference order.
        spr(9, "Годен");
        spr(9, "Брак");
        spr(4, "Десятая", 10);
        // The codes go in as 10, 2 and must come out as 2, 10, in numeric order; as text, 10 would
        // come first.
        spr(4, "Вторая", 2);
        spr(50, "", 0, 5.5);
        spr(50, "", 0, kNetPredelChislo);
        spr(50, "", 0, -1);
        KopiyaDlyaCombo k = SnimokDlyaCombo(11, {});

        auto l = vypolnit(11, k);                       // Combo_Sost
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].cel, 9);
        QCOMPARE(l[0].items, (QStringList{"Годен", "Брак"}));   // reference order
        QVERIFY(l[0].tolkoPustye);

        l = vypolnit(6, k);                             // category codes and names
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].cel, 4);
        QCOMPARE(l[0].items, (QStringList{"2", "10"}));
        QCOMPARE(l[0].cel2, 26);
        // The names keep their insertion order while the codes are sorted, so position i of one
        // list does not belong to position i of the other.
        QCOMPARE(l[0].items2, (QStringList{"Десятая", "Вторая"}));

        l = vypolnit(52, k);                            // lower limits, unset one left out
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].cel, 30);
        QCOMPARE(l[0].items, (QStringList{"-1", "5.5"}));

        QVERIFY(vypolnit(10, k).isEmpty());             // a kind without entries
        QVERIFY(vypolnit(12, k).isEmpty());             // a Tag without a combo
        // Request 11 is governed by dan[10], one below its number. The change is made in the
        // snapshot alone, which shows that the request reads the snapshot.
        k.dan[10].Upr_Dan = 0;                          // the field is not used
        QVERIFY(vypolnit(11, k).isEmpty());
    }

    void vseKarty()
    {
        for (int vid : {0, 1, 2, 3, 7, 8, 9, 17})
            spr(vid, QStringLiteral("v%1").arg(vid));
        KopiyaDlyaCombo k = SnimokDlyaCombo(kZaprosVseKarty, {});
        auto l = vypolnit(kZaprosVseKarty, k);
        for (int slot = 0; slot <= 32; ++slot)             // emptied first, owners kept
            QCOMPARE(l[slot].cel, slot);
        // Passing false makes an emptying list count as well, so the owner slot must not be
        // touched at all.
        QVERIFY(!najti(l, kSlotVladelec, false));
        QVERIFY(najti(l, 0) && najti(l, 9) && najti(l, 17));
        // A new card fills the main names first; an edited one after the others.
        auto poz = [&](const QList<SpisokCombo> &x, int cel) {
            // Starts behind the 33 emptying lists (slots 0 to 32), so the position found is that
            // of the filling. The result is -1 if a slot was never filled, which the check above
            // has ruled out for l.
            for (int i = 33; i < x.size(); ++i)
                if (x[i].cel == cel)
                    return i;
            return -1;
        };
        QVERIFY(poz(l, 0) < poz(l, 9));
        k.rezhimKart = 1;
        auto l2 = vypolnit(kZaprosVseKarty, k);
        QVERIFY(poz(l2, 0) > poz(l2, 9));

        // With this flag the request for all cards leaves kinds 0, 1, 2, 3 and 17 unfilled but
        // still fills 7, 8 and 9.
        k.izmenNTK = true;
        l = vypolnit(kZaprosVseKarty, k);
        for (int cel : {0, 1, 2, 3, 17})
            QVERIFY2(!najti(l, cel), qPrintable(QString::number(cel)));
        for (int cel : {7, 8, 9})
            QVERIFY(najti(l, cel));
        QCOMPARE(vypolnit(29, k).size(), 1);            // kind 17 alone still fills
    }

    void dialogi()
    {
        KopiyaDlyaCombo k = SnimokDlyaCombo(kZaprosTipSpr, {});
        auto l = vypolnit(kZaprosTipSpr, k);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].cel, int(kCelTipSpr));
        QCOMPARE(l[0].items.first(), SpisDan[0]->Name);
        QCOMPARE(l[0].items.size(), 26);

        l = vypolnit(kZaprosNamParam, k);
        QCOMPARE(l[0].items.first(), SpisDan[42]->Name);
        QVERIFY(!l[0].items.contains(SpisDan[44]->Name));
        // The last parameter name depends on this flag of the snapshot: absent before, at the end
        // of the list afterwards.
        k.prekSIHozn = true;
        l = vypolnit(kZaprosNamParam, k);
        QCOMPARE(l[0].items.last(), SpisDan[44]->Name);
    }

    void znacheniyaParametra()
    {
        // One date occurs twice and the record added below has none, so four records must give
        // three items. By text 01.03.2025 would precede 05.01.2024; the expected order is by date.
        for (QDate d : {QDate(2025, 3, 1), QDate(2024, 1, 5), QDate(2025, 3, 1)}) {
            auto r = std::make_unique<AListSI>();
            r->DAT_POV = VDen(d);
            SpisSI.push_back(std::move(r));
        }
        SpisSI.push_back(std::make_unique<AListSI>());   // no date
        // The field caption selects the column to collect, so the same text goes to the snapshot
        // and to the request.
        const QString cap = SpisDan[23]->Name;
        KopiyaDlyaCombo k = SnimokDlyaCombo(kZaprosIzmNa, cap);
        auto l = vypolnit(kZaprosIzmNa, k, cap);
        QCOMPARE(l.size(), 1);
        QVERIFY(l[0].ochistitTekst);
        QCOMPARE(l[0].items, (QStringList{"", "05.01.2024", "01.03.2025"}));
        // An unknown caption still delivers one list, without items, rather than nothing.
        l = vypolnit(kZaprosIzmNa, k, QStringLiteral("нет такого"));
        QCOMPARE(l.size(), 1);
        QVERIFY(l[0].items.isEmpty());
    }

    void filtry()
    {
        spr(0, "Весы");
        spr(9, "Годен");
        auto h = std::make_unique<AListHozn>();
        h->KratNn = "ООО";
        SpisHozn.push_back(std::move(h));
        auto r = std::make_unique<AListSI>();
        r->NmHoz = "ООО";
        SpisSI.push_back(std::move(r));

        // Takes a new snapshot on each call, so a global changed between two calls, such as
        // PrekSIHozn below, shows in the next result.
        auto run = [](int z) {
            QList<SpisokCombo> out;
            VypolnitZaprosComboC(z, SnimokDlyaCombo(z, {}), {}, [&](const SpisokCombo &s) { out << s; });
            return out;
        };
        auto l = run(kZaprosVseFiltry);
        QCOMPARE(l.size(), 15);
        QCOMPARE(l[0].items, QStringList{"Весы"});
        QCOMPARE(l[6].cel, 4);                          // state after the responsible person
        QCOMPARE(l[6].items, QStringList{"Годен"});
        QCOMPARE(l[10].cel, 10);
        QCOMPARE(l[10].items.size(), 6);
        QCOMPARE(l[10].items[2], NazvTO(2));
        QCOMPARE(l[11].cel, 11);
        QVERIFY(l[11].items.isEmpty());                 // no owner tab
        PrekSIHozn = 1;
        QCOMPARE(run(kZaprosVseFiltry)[11].items, QStringList{"ООО"});
        SpisSI.push_back(std::make_unique<AListSI>());  // an instrument without owner
        QCOMPARE(run(kZaprosVseFiltry)[11].items, (QStringList{"", "ООО"}));

        // The single request addresses the same box, 4, that the full request fills at position 6.
        l = run(9);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].cel, 4);
        QCOMPARE(run(0)[0].items, QStringList{"Весы"});
        spr(3, "123-45");
        QVERIFY(run(3).isEmpty());                      // registry numbers have no box
    }

    // The thread delivers to the user-interface thread, in order, and ends.
    void potokDostavlyaet()
    {
        spr(0, "Весы");
        // Receiver of the queued calls; it lives in the thread running the test, so the lists must
        // arrive there.
        QObject kontekst;
        QList<SpisokCombo> prishlo;
        QThread *ui = QThread::currentThread();
        bool vseVUi = true;
        auto *t = new TThread_ZagrComboC(kZaprosVseFiltry, SnimokDlyaCombo(kZaprosVseFiltry, {}), &kontekst,
                                         [&](const SpisokCombo &s) {
                                             vseVUi = vseVUi && QThread::currentThread() == ui;
                                             prishlo << s;
                                         });
        // This wait blocks the event loop, so the worker has to finish without its lists being
        // received. They are delivered once QTRY_COMPARE below processes events.
        QVERIFY(t->wait(5000));
        QVERIFY(t->gotovo());
        QVERIFY(!t->ostanovlen());
        QVERIFY(StopZagrComboC.load());                 // the done flag
        QTRY_COMPARE(prishlo.size(), 15);
        QVERIFY(vseVUi);
        QCOMPARE(prishlo[0].items, QStringList{"Весы"});
        delete t;
    }

    // Stopping a long request ends it early; lists still queued for a gone
    // receiver are dropped.
    void potokOstanavlivaetsya()
    {
        // Spread over kinds 0 to 25, the large number keeps the request busy long enough for the
        // stop to reach it while it works.
        for (int i = 0; i < 400000; ++i)
            spr(i % 26, QStringLiteral("n%1").arg(i));
        auto *kontekst = new QObject;
        int prishlo = 0;
        auto *t = new TThread_ZagrCombo(kZaprosVseKarty, {}, SnimokDlyaCombo(kZaprosVseKarty, {}), kontekst,
                                        [&](const SpisokCombo &) { ++prishlo; });
        // Returns after the thread has ended, so isFinished() can be checked at once. The done
        // flags are set for a stopped request too.
        t->ostanovitIZhdat();
        QVERIFY(t->isFinished());
        QVERIFY(t->gotovo());
        QVERIFY(StopZagrCombo.load());
        // The receiver goes before events are processed: Qt discards queued calls whose context
        // object is gone, so the counter must stay at 0.
        delete kontekst;
        QCoreApplication::processEvents();
        QCOMPARE(prishlo, 0);
        delete t;

        // The destructor alone also stops and awaits.
        QObject k2;
        auto *t2 = new TThread_ZagrComboV(0, SnimokDlyaCombo(0, {}), &k2, [](const SpisokCombo &) {});
        delete t2;
        auto *t3 = new TThread_ZagrComboC(kZaprosVseFiltry, SnimokDlyaCombo(kZaprosVseFiltry, {}), &k2,
                                          [](const SpisokCombo &) {});
        // This call only asks for the stop, unlike ostanovitIZhdat(), so the end of the thread is
        // awaited separately before the delete.
        t3->ostanovit();
        QVERIFY(t3->wait(5000));
        delete t3;
    }
};

QTEST_GUILESS_MAIN(TestComboThreads)
#include "test_combo_threads.moc"
