// Two clients on one database: what the second one writes reaches the first
// through the change watcher (its own connection, the merge on this thread)
// and the synchronous pass. The second client is this program run again.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/data_file.h"
#include "core/db/connection.h"
#include "core/db/refresh.h"
#include "core/db/save.h"
#include "core/db/si_loading.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "platform/dialogs.h"
#include "support_files.h"
#include "support_netdb.h"

#include <QApplication>
#include <QtTest>

class TestDbRefresh : public QObject {
    Q_OBJECT
    NetDb db;
    QStringList boxes;
    int rebuilds = 0;
    QList<int> marked;

    QVariant one(const QString &sql, const QVariantList &p = {}) { return ZnachenieZaprosa(Soedinenie1(), sql, p); }
    void run(const QString &sql, const QVariantList &p = {}) { VypolnitZapros(Soedinenie1(), sql, p); }
    QString client(const QStringList &action)
    {
        bool ok = false;
        const QString out = Klient(db, db.userB, action, &ok);
        if (!ok)
            qFatal("second client failed: %s", qPrintable(action.join(QLatin1Char(' '))));
        return out;
    }
    static AListSI *find(int id)
    {
        for (const auto &s : SpisSI)
            if (s->ID_SI == id)
                return s.get();
        return nullptr;
    }
    // One watcher pass: started as the timer does, finished when it reports idle.
    bool watch()
    {
        if (!IzmSIvBDGotov.load())
            return false;
        auto *t = new TThread_IzmSIvBD();
        const bool done = QTest::qWaitFor([] { return IzmSIvBDGotov.load(); }, 30000);
        t->wait();
        delete t;
        return done;
    }

private slots:
    void initTestCase()
    {
        VESTLN_NETDB_START(db, "refresh");
        ZapisyvatOkna(boxes);
        uiHooks().obnovitAktivnyiSpisok = [this] { ++rebuilds; };
        // The filter combos refilled for the kinds the merge marked.
        danHooks().zapuskZagrComboC = [this](int k) { marked << k; };
        ZapolnPolya();
        KakPolzovatel(db.userA, 4, 2147483647);
        IDMestaPolz = db.dept1;
        ZapuskGotov = true;
    }
    void cleanupTestCase()
    {
        platform::setDialogHandler({});
        uiHooks() = UiHooks{};
        ZakrSoedinenie();
        SbrosSostoyaniya();
    }

    void changesOfAnotherUserMerge()
    {
        // A's own instrument, and the register as a network start has it: read
        // from the data file, nothing listed yet.
        AListSI mine;
        NovSI(mine, true);
        mine.ZAV_NOM = QStringLiteral("A-1");
        SohrSIvBD(mine);
        const int x = client({QStringLiteral("new"), QStringLiteral("B-1")}).toInt();
        QVERIFY(x > 0);
        SpisSI.push_back(NovayaKopiyaSI(mine));
        client({QStringLiteral("edit"), QString::number(mine.ID_SI), QStringLiteral("чужая правка")});

        // Before the first reload nothing merges, neither way.
        QVERIFY(SpisPolzSI.empty());
        QVERIFY(!ObnovSI(true, mine.ID_SI, DatIzmPolz));
        QVERIFY(watch());
        QCOMPARE(SpisSI.size(), size_t(1));
        QCOMPARE(SpisSI[0]->ZAV_NOM, QStringLiteral("A-1"));
        QCOMPARE(DatIzmPolz, 42640.0);

        QVERIFY(PerezagrDannye(false, true, false));
        QCOMPARE(SpisSI.size(), size_t(2));
        QCOMPARE(find(mine.ID_SI)->ZAV_NOM, QStringLiteral("чужая правка"));
        // The first pass after the reload finds nothing new: same stamps.
        FlagIzmen = false;
        QVERIFY(watch());
        QVERIFY(!FlagIzmen);
        QVERIFY(DatIzmPolz > 42640.0);

        // A change by B: every column comes over, DAT_ZAMEN, OTPEMAIL and the colour too.
        const double before = DatIzmPolz;
        const double stamp = client({QStringLiteral("edit"), QString::number(x), QStringLiteral("B-1 ред")}).toDouble();
        rebuilds = 0;
        QVERIFY(watch());
        AListSI *r = find(x);
        QVERIFY(r);
        QCOMPARE(r->ZAV_NOM, QStringLiteral("B-1 ред"));
        QCOMPARE(r->DAT_ZAMEN, 45100);
        QCOMPARE(r->OTPEMAIL, 45101);
        QCOMPARE(r->Cvet, 0x0000ffu);
        QCOMPARE(r->Izmer.size(), size_t(1));
        QCOMPARE(r->DAT_IZM, stamp);
        QVERIFY(r->ZagrPol);
        QVERIFY(FlagIzmen);
        QCOMPARE(rebuilds, 1);
        QVERIFY(DatIzmPolz > before);

        // The card's conflict test sees the newer stamp of the server.
        AListSI old = *r;
        old.DAT_IZM = stamp - 0.001;
        QVERIFY(KonfliktSIvBD(old));
        QVERIFY(!KonfliktSIvBD(*r));

        // A new instrument of B appears; the synchronous pass says so.
        const int y = client({QStringLiteral("new"), QStringLiteral("B-2")}).toInt();
        QVERIFY(ObnovSI(true, 0, DatIzmPolz));
        QVERIFY(find(y));
        // Seen twice (the overlap window), merged once: nothing changes.
        FlagIzmen = false;
        QVERIFY(!ObnovSI(true, y, DatIzmPolz));
        QVERIFY(!FlagIzmen);
        QCOMPARE(SpisSI.size(), size_t(3));

        // A deletion takes it away.
        client({QStringLiteral("delete"), QString::number(y)});
        QVERIFY(watch());
        QVERIFY(!find(y));

        // A hand-over to a user outside the list takes it away; one between
        // two listed users keeps it, with its new user.
        client({QStringLiteral("handover"), QString::number(x), QString::number(db.userO)});
        const int z = client({QStringLiteral("new"), QStringLiteral("B-3")}).toInt();
        QVERIFY(watch());
        QVERIFY(!find(x));
        QVERIFY(find(z));
        client({QStringLiteral("handover"), QString::number(z), QString::number(db.userA)});
        QVERIFY(ObnovSI(true, z, DatIzmPolz));
        QVERIFY(find(z));
        QCOMPARE(find(z)->ID_U, db.userA);
    }

    void referenceEntriesAndOwnersMerge()
    {
        PrekSIHozn = 1;
        SpisHozn.clear();
        marked.clear();
        const int spr = client({QStringLiteral("spr"), QStringLiteral("0"), QStringLiteral("Новый манометр")}).toInt();
        const int owner = client({QStringLiteral("owner"), QStringLiteral("Ромашка")}).toInt();
        QVERIFY(spr > 0 && owner > 0);
        QVERIFY(watch());
        auto e = std::find_if(SpisSpr.begin(), SpisSpr.end(), [&](const auto &s) { return s->ID == spr; });
        QVERIFY(e != SpisSpr.end());
        QCOMPARE((*e)->NAME, QStringLiteral("Новый манометр"));
        QCOMPARE(int((*e)->tip), 0);
        QVERIFY(marked.contains(0));
        QVERIFY(PoslIDSpr > spr);
        QCOMPARE(SpisHozn.size(), size_t(1));
        QCOMPARE(SpisHozn[0]->ID_H, owner);
        QCOMPARE(SpisHozn[0]->Email, QStringLiteral("owner@example.org"));
        // Merged once only.
        const size_t n = SpisSpr.size();
        QVERIFY(watch());
        QCOMPARE(SpisSpr.size(), n);
        QCOMPARE(SpisHozn.size(), size_t(1));
        // With the owner tab off the owners go.
        PrekSIHozn = 0;
        QVERIFY(watch());
        QVERIFY(SpisHozn.empty());
    }

    void lateCommitAndLocalEdits()
    {
        // A writer that stamped before the last pass began but committed after
        // its query: the overlap window still finds the row.
        QVERIFY(!SpisSI.empty());
        const int id = SpisSI.front()->ID_SI;
        run(QStringLiteral("update SI set ZAV_NOM='поздно', DAT_IZM=:f0 where ID_SI=:f1"),
            {DatIzmPolz - 1.0 / 1440, id});
        QVERIFY(ObnovSI(true, id, DatIzmPolz));
        QCOMPARE(find(id)->ZAV_NOM, QStringLiteral("поздно"));

        // A local edit not saved yet is not overwritten by an older row.
        AListSI *m = find(id);
        m->ZAV_NOM = QStringLiteral("моё");
        m->DAT_IZM = TekVremya();
        m->Izm = true;
        run(QStringLiteral("update SI set DAT_IZM=:f0 where ID_SI=:f1"), {m->DAT_IZM - 0.5 / 1440, id});
        QVERIFY(!ObnovSI(true, id, DatIzmPolz));
        QCOMPARE(find(id)->ZAV_NOM, QStringLiteral("моё"));
        m->Izm = false;
    }

    void watcherRecoversFromAFailedPass()
    {
        // The second connection cannot open: the pass fails, the watcher is idle
        // again and the stamp stays, so the next tick repeats the work.
        const double stamp = DatIzmPolz;
        FileBD = db.path + QStringLiteral(".none");
        UstParamBD(db.path, db.peer.host);
        const int x = client({QStringLiteral("new"), QStringLiteral("после сбоя")}).toInt();
        QVERIFY(watch());
        QVERIFY(IzmSIvBDGotov.load());
        QVERIFY(!find(x));
        QCOMPARE(DatIzmPolz, stamp);
        FileBD = db.path;
        UstParamBD(db.path, db.peer.host);
        QVERIFY(watch());
        QVERIFY(find(x));

        // A change set gathered before a reload is dropped, and the watcher still
        // reports idle.
        client({QStringLiteral("edit"), QString::number(x), QStringLiteral("устарело")});
        auto *t = new TThread_IzmSIvBD();
        ++PokolenieRegistra;
        QVERIFY(QTest::qWaitFor([] { return IzmSIvBDGotov.load(); }, 30000));
        delete t;
        QCOMPARE(find(x)->ZAV_NOM, QStringLiteral("после сбоя"));
        // A save in progress holds the merge back until it ends.
        auto zamok = std::make_unique<ZamokSliyaniya>();
        t = new TThread_IzmSIvBD();
        QTest::qWait(1500);
        QVERIFY(!IzmSIvBDGotov.load());
        QCOMPARE(find(x)->ZAV_NOM, QStringLiteral("после сбоя"));
        zamok.reset();
        QVERIFY(QTest::qWaitFor([] { return IzmSIvBDGotov.load(); }, 30000));
        delete t;
        QCOMPARE(find(x)->ZAV_NOM, QStringLiteral("устарело"));
    }

    void noPassForTheAdministratorOrLocalMode()
    {
        KakPolzovatel(3, 3, 2147483647);
        QVERIFY(!ObnovSI(true, 0, DatIzmPolz));
        KakPolzovatel(db.userA, 4, 2147483647);
        RezhimBD = 0;
        QVERIFY(!ObnovSI(true, 0, DatIzmPolz));
        RezhimBD = 2;
    }
};

VESTLN_TEST_MAIN_WITH_CLIENT(TestDbRefresh)
#include "test_db_refresh.moc"
