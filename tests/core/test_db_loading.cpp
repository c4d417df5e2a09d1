// Loading instruments from the server: who loads what, the two readers, the
// reload with its failure, and the user's archive, against the Firebird peer.
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/db/connection.h"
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
#include <algorithm>

// Fills one shared test database with five instruments of three users, then loads them under
// different accounts and compares the in-memory lists with what was saved. The database rows live
// through the whole run, while the lists and flags are global and are reset before each test. A
// test picks the current account with KakPolzovatel first and then calls a loader, because what is
// loaded depends on role and rights. Tests that leave the shared database or break its path return
// to it through NastroitSoedinenie.
class TestDbLoading : public QObject {
    Q_OBJECT
    NetDb db;
    // Collects the dialogs recorded by ZapisyvatOkna, so a test can prove that none was shown.
    QStringList boxes;
    int siA = 0, siB1 = 0, siB2 = 0, siBdel = 0, siO = 0;

    QVariant one(const QString &sql, const QVariantList &p = {}) { return ZnachenieZaprosa(Soedinenie1(), sql, p); }
    void run(const QString &sql, const QVariantList &p = {}) { VypolnitZapros(Soedinenie1(), sql, p); }
    // Saves a new instrument as the given user and returns its ID, which SohrSIvBD leaves in the
    // record. The current account stays switched to that user with all rights, so a caller that
    // needs other rights must call KakPolzovatel again afterwards.
    int novoe(int user, const QString &zav, bool ranges)
    {
        KakPolzovatel(user, 4, 2147483647);
        AListSI r;
        NovSI(r, true);
        r.ZAV_NOM = zav;
        r.PROV_TO = true;
        r.ISP_TO[1] = true;
        r.DAT_TO[1] = 45001;
        // With ranges on, two rows are saved with limits 10 and 11, so a reader that mixes up
        // their order can be told from a correct one.
        if (ranges)
            for (int i = 0; i < 2; ++i) {
                AListIzmer m;
                m.N_PREDEL = i;
                m.V_PREDEL = 10 + i;
                r.Izmer.push_back(m);
            }
        r.Metl.push_back({0, 0, 3, {}, 1.5, true});
        SohrSIvBD(r);
        return r.ID_SI;
    }
    // Sorted, so the comparisons do not depend on the order in which a loader returns the rows.
    static QList<int> ids()
    {
        QList<int> l;
        for (const auto &s : SpisSI)
            l << s->ID_SI;
        std::sort(l.begin(), l.end());
        return l;
    }
    static QList<int> polz()
    {
        QList<int> l;
        for (const auto &p : SpisPolzSI)
            l << p->ID_U;
        std::sort(l.begin(), l.end());
        return l;
    }

private slots:
    void initTestCase()
    {
        VESTLN_NETDB_START(db, "load");
        ZapisyvatOkna(boxes);
        ZapolnPolya();
        ZapuskGotov = true;
        // The expected lists are written as siA, siB1, siB2 and compared with sorted ones, so the
        // instruments must be created in this order with growing IDs.
        siA = novoe(db.userA, QStringLiteral("A-1"), true);
        siB1 = novoe(db.userB, QStringLiteral("B-1"), false);
        siB2 = novoe(db.userB, QStringLiteral("B-2"), true);
        siBdel = novoe(db.userB, QStringLiteral("B-del"), false);
        siO = novoe(db.userO, QStringLiteral("O-1"), false);
        // The row stays in the table and only gets a deletion date, so the loaders and the counter
        // have to filter it out themselves.
        run(QStringLiteral("update SI set UDAL_DT=45000 where ID_SI=:f0"), {siBdel});
    }
    // Runs before each test and clears memory only. ZapuskGotov goes back to false so that a test
    // can see a loader raise it; tests that save instruments first set it to true themselves.
    void init()
    {
        RezhimBD = 2;
        ZapuskGotov = false;
        boxes.clear();
        SpisSI.clear();
        SpisPolzSI.clear();
        FlagIzmen = false;
    }
    void cleanupTestCase()
    {
        platform::setDialogHandler({});
        uiHooks() = UiHooks{};
        ZakrSoedinenie();
        SbrosSostoyaniya();
    }

    void whoLoadsWhat()
    {
        QCOMPARE(KolSIPolz(db.userB), 2);   // the deleted one is not counted
        struct Case {
            const char *name;
            int user, rol, prava;
            QList<int> si, users;
        };
        // The value 2147483647 has all 31 bits set, and "& ~16" clears just the one that lets an
        // editor load colleagues of the department. The chief has rights 0 and still gets both
        // users, so there the role decides and not the bit.
        const Case cases[] = {
            {"editor with the department right", db.userA, 4, 2147483647, {siA, siB1, siB2}, {db.userA, db.userB}},
            {"editor without it", db.userB, 4, 2147483647 & ~16, {siB1, siB2}, {db.userB}},
            {"chief", db.chief, 5, 0, {siA, siB1, siB2}, {db.userA, db.userB}},
            {"editor of the other department", db.userO, 4, 2147483647, {siO}, {db.userO}},
        };
        for (const Case &c : cases) {
            // SpisSI is emptied for each pass but SpisPolzSI is not. An exact match on the second
            // pass therefore also shows that the load replaces the user list instead of adding to
            // it.
            for (bool fast : {false, true}) {
                SpisSI.clear();
                KakPolzovatel(c.user, c.rol, c.prava);
                ZagrDannyePolz(c.user, fast);
                QVERIFY2(ids() == c.si, c.name);
                QVERIFY2(polz() == c.users, c.name);
                QVERIFY(SpisStrPr.empty());
                for (const auto &s : SpisSI)
                    QCOMPARE(s->ZagrPol, !fast);
            }
        }
        // The administrator loads nothing here.
        KakPolzovatel(3, 3, 2147483647);
        SpisSI.clear();
        SpisPolzSI.clear();
        ZagrDannyePolz(3, false);
        QVERIFY(SpisSI.empty());
        QVERIFY(SpisPolzSI.empty());
    }

    void completeAndFastReaders()
    {
        // Without bit 16 only user A's own instrument is loaded, which is why SpisSI[0] can be
        // used without a search.
        KakPolzovatel(db.userA, 4, 2147483647 & ~16);
        ZagrSIPolzF(db.userA);
        QVERIFY(ZapuskGotov);
        QCOMPARE(SpisSI.size(), size_t(1));
        const AListSI &f = *SpisSI[0];
        QCOMPARE(f.Izmer.size(), size_t(2));
        QCOMPARE(f.Kol_Izmr, uint16_t(2));
        QCOMPARE(f.Izmer[1].V_PREDEL, 11.0);
        QCOMPARE(f.Metl.size(), size_t(1));
        QCOMPARE(f.DAT_TO[1], 45001);
        QVERIFY(f.ZagrPol);
        QVERIFY(!f.Izm);

        // Destroys the record that f refers to, so f must not be used below this point.
        SpisSI.clear();
        ZagrSIPolz(db.userA);
        const AListSI &q = *SpisSI[0];
        QVERIFY(!q.ZagrPol);
        QCOMPARE(q.Izmer.size(), size_t(2));   // ranges and maintenance slots: yes
        QCOMPARE(q.DAT_TO[1], 45001);
        QVERIFY(q.Metl.empty());               // metals and documents: no
        QCOMPARE(q.ZAV_NOM, QStringLiteral("A-1"));
    }

    void structureEdgeCases()
    {
        // A chief at the top of the structure loads nothing.
        const int top = VypolnitVernut(Soedinenie1(),
                                       QStringLiteral("insert into USERS(ROL, FIOKR, PRAVA) values(5,'Верх',0) "
                                                      "returning ID_U"))[0]
                            .toInt();
        // In these inserts a row with PRIZNAK 1 carries a user ID in ID_MU and one with PRIZNAK 2
        // a department ID; R_IDSP is the parent row, 0 at the top.
        run(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(0,9,:f0,1)"), {top});
        KakPolzovatel(top, 5, 0);
        QCOMPARE(ZagrStrPr(top), 0);
        ZagrDannyePolz(top, false);
        QVERIFY(SpisSI.empty());

        // A loop in the tree (two places each other's parent) ends, and an
        // editor standing twice is loaded once.
        const QVariantList p1 = VypolnitVernut(
            Soedinenie1(), QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(0,1,:f0,2) returning ID_SP"),
            {db.dept2});
        const QVariantList p2 = VypolnitVernut(
            Soedinenie1(),
            QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0,1,:f1,2) returning ID_SP"),
            {p1[0], db.dept2});
        // The loop has to be closed afterwards, because the second place does not exist yet when
        // the first is inserted. Now p1 has p2 as parent and p2 has p1, and a walk that does not
        // remember visited places would never end.
        run(QStringLiteral("update STRPR set R_IDSP=:f0 where ID_SP=:f1"), {p2[0], p1[0]});
        const int loopChief = VypolnitVernut(Soedinenie1(),
                                             QStringLiteral("insert into USERS(ROL, FIOKR, PRAVA) values(5,'Круг',0) "
                                                            "returning ID_U"))[0]
                                  .toInt();
        run(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0,0,:f1,1)"), {p1[0], loopChief});
        run(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0,1,:f1,1)"), {p1[0], db.userO});
        // The same editor stands under both places, so the walk meets userO twice while the lists
        // must hold one user and one instrument.
        run(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0,1,:f1,1)"), {p2[0], db.userO});
        KakPolzovatel(loopChief, 5, 0);
        ZagrDannyePolz(loopChief, false);
        QCOMPARE(ids(), QList<int>{siO});
        QCOMPARE(polz(), QList<int>{db.userO});
    }

    void reloadKeepsTheRegisterWhenTheLoadFails()
    {
        // A database of its own, because a table is dropped below and the other tests still need
        // the shared one whole.
        NetDb broken;
        QString err;
        QVERIFY2(SozdatSetevuyuBazu(broken, QStringLiteral("loadfail"), &err), qPrintable(err));
        KakPolzovatel(broken.userA, 4, 2147483647 & ~16);
        ZapuskGotov = true;
        novoe(broken.userA, QStringLiteral("X"), true);
        // Repeated because novoe has just switched the account back to full rights.
        KakPolzovatel(broken.userA, 4, 2147483647 & ~16);
        // The server gets values that differ from the local ones set below: another SPR entry and
        // 32767 against IspSpisA 0. The load then fails on the dropped table, and anything kept
        // from a half-finished load would show up in the comparisons.
        VypolnitZapros(Soedinenie1(), QStringLiteral("insert into SPR(TIP, NAME) values(0,'на сервере')"));
        VypolnitZapros(Soedinenie1(), QStringLiteral("update UPR_ADM set BVAR=32767 where ID=3"));
        VypolnitZapros(Soedinenie1(), QStringLiteral("drop table IZMEREN"));

        // The register as the data file gave it.
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = 777;
        SpisSI.push_back(std::move(r));
        auto e = std::make_unique<AListSpr>();
        e->ID = 55;
        e->NAME = QStringLiteral("локальный");
        SpisSpr.clear();
        SpisSpr.push_back(std::move(e));
        IspSpisA = 0;
        ZapuskGotov = false;
        const int pokolenie = PokolenieRegistra;

        QString oshibka;
        QVERIFY(!PerezagrDannye(false, true, false, &oshibka));
        QVERIFY(!oshibka.isEmpty());
        QVERIFY(boxes.isEmpty());   // the caller shows it
        QCOMPARE(ids(), QList<int>{777});
        QCOMPARE(SpisSpr.size(), size_t(1));
        QCOMPARE(SpisSpr[0]->ID, 55);
        QCOMPARE(int(IspSpisA), 0);
        QVERIFY(SpisPolzSI.empty());
        QVERIFY(!ZapuskGotov);
        QVERIFY(!FlagIzmen);
        // The number moves on although the register ends up with the same contents, so a changed
        // PokolenieRegistra does not prove that a reload succeeded.
        QVERIFY(PokolenieRegistra != pokolenie);
        QVERIFY(!PerezagruzkaIdet);

        // On a sound database the reload replaces everything and marks it modified.
        NastroitSoedinenie(db);
        KakPolzovatel(db.userA, 4, 2147483647);
        QVERIFY(PerezagrDannye(false, true, false));
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE(ids(), (QList<int>{siA, siB1, siB2}));
        QVERIFY(FlagIzmen);
        QVERIFY(ZapuskGotov);
        // The administrator account is not marked modified.
        FlagIzmen = false;
        KakPolzovatel(3, 3, 2147483647);
        QVERIFY(PerezagrDannye(false, true, false));
        QVERIFY(!FlagIzmen);
    }

    void archiveOfTheUser()
    {
        NastroitSoedinenie(db);
        KakPolzovatel(db.userA, 4, 2147483647 & ~16);
        ZapuskGotov = true;
        ZagrSIPolzF(db.userA);
        // Two changes of A's instrument archive two states; O's are not loaded.
        for (const char *z : {"A-2", "A-3"}) {
            // Each save archives the state before it: saving A-2 archives A-1, and saving A-3
            // archives A-2. The current A-3 is therefore not expected in the archive list.
            SpisSI[0]->ZAV_NOM = QString::fromLatin1(z);
            SpisSI[0]->Izm = true;
            QCOMPARE(SohrVseBD(), 0);
        }
        // Gives the archive a row of another user, so that the count of two below proves the
        // filter by user.
        KakPolzovatel(db.userO, 4, 2147483647);
        AListSI o;
        NovSI(o, false);
        o.ID_SI = siO;
        o.Izm = true;
        SohrSIvBD(o);
        KakPolzovatel(db.userA, 4, 2147483647 & ~16);

        int timerCalls = 0;
        bool timerOn = true;
        // Imitates a timer switch that returns its former state, which lets the loader put back
        // what it found. It captures local variables by reference, so the hook must be removed
        // before this test returns.
        uiHooks().taimerAvtoSohr = [&](bool on) {
            ++timerCalls;
            const bool was = timerOn;
            timerOn = on;
            return was;
        };
        // Leaves a single record with the impossible ID -1; finding it again afterwards means the
        // call did not touch the list.
        auto sentinel = [] {
            SpisIstor.clear();
            auto s = std::make_unique<AListSI>();
            s->ID_SIA = -1;
            SpisIstor.push_back(std::move(s));
        };
        sentinel();
        // With HranIstr at 0 the call succeeds without loading. With HranIstr at 1 and an argument
        // of 0 it returns false, and the list is left alone both times.
        HranIstr = 0;
        QVERIFY(ZagrIstorBD(2));
        QCOMPARE(SpisIstor[0]->ID_SIA, -1);
        HranIstr = 1;
        QVERIFY(!ZagrIstorBD(0));
        QCOMPARE(SpisIstor[0]->ID_SIA, -1);

        QVERIFY(ZagrIstorBD(2));
        QCOMPARE(SpisIstor.size(), size_t(2));
        QCOMPARE(SpisIstor[0]->ZAV_NOM, QStringLiteral("A-2"));   // newest first
        QCOMPARE(SpisIstor[1]->ZAV_NOM, QStringLiteral("A-1"));
        QVERIFY(SpisIstor[0]->ID_SIA > 0);
        QVERIFY(!SpisIstor[0]->COMP.isEmpty());
        QCOMPARE(SpisIstor[0]->DAT_TO[1], 45001);
        QVERIFY(timerOn);
        // One call to switch off and one to restore. The count covers all three loads so far, so
        // the two that loaded nothing never reached the timer.
        QCOMPARE(timerCalls, 2);

        // A failure keeps the previous list and says so.
        sentinel();
        FileBD = QStringLiteral("/nowhere/none.fdb");   // the next open fails
        // The open connection would still work with the old path; closing it forces the next load
        // to open the missing file.
        ZakrSoedinenie();
        QString oshibka;
        QVERIFY(!ZagrIstorBD(2, &oshibka));
        QVERIFY(!oshibka.isEmpty());
        QCOMPARE(SpisIstor.size(), size_t(1));
        QCOMPARE(SpisIstor[0]->ID_SIA, -1);
        QVERIFY(timerOn);
        // Restores the connection settings for whatever runs next.
        NastroitSoedinenie(db);
        uiHooks().taimerAvtoSohr = {};
    }
};

VESTLN_TEST_MAIN_WITH_CLIENT(TestDbLoading)
#include "test_db_loading.moc"
