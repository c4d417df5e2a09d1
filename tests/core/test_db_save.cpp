// Writing instruments to the server and the server form of the reference
// lookup, against the Firebird peer.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/data_file.h"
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
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Checks that instruments held in the register SpisSI get to a real database and back, and that
// reference names are looked up or added there. Tests fill SpisSI, call SohrVseBD() and then
// compare three things: the records in memory, the rows read by plain SQL, and the kept copies in
// SpisSIIsh. The database is started once and keeps its rows from one test to the next, while
// init() resets the program's globals before each test. Row counts are therefore compared with a
// count taken earlier in the same test or limited to one id.
class TestDbSave : public QObject {
    Q_OBJECT
    NetDb db;
    // Handed to ZapisyvatOkna() once. Tests check that it stays empty to show that a save opened
    // no message of its own and reported only through its result.
    QStringList boxes;
    QTemporaryDir files;

    // Reads one value past the register, straight from the database. The list p fills :f0, :f1 and
    // so on in order.
    QVariant one(const QString &sql, const QVariantList &p = {}) { return ZnachenieZaprosa(Soedinenie1(), sql, p); }
    void run(const QString &sql, const QVariantList &p = {}) { VypolnitZapros(Soedinenie1(), sql, p); }
    // QVERIFY returns only from the function it stands in, so after a failed open the test is
    // marked failed but the caller still runs on.
    static void putFile(const QString &dir, const QString &name, const QByteArray &data)
    {
        QFile f(QDir(dir).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private slots:
    void initTestCase()
    {
        VESTLN_NETDB_START(db, "save");
        ZapisyvatOkna(boxes);
        SbrosPometokCombo();
    }
    // Qt Test calls this before each test function. It undoes what a test may leave behind in
    // RezhimBD, TolkoSvoiSpr or the register, but it does not set FileBD, so a test that changes
    // the path has to restore the connection itself.
    void init()
    {
        RezhimBD = 2;
        ZapolnPolya();
        // Role 4 is the one that may write: with RolPolz at 5 the save does nothing, as the
        // refused-instrument test shows.
        KakPolzovatel(db.userA, 4, 2147483647);
        IDMestaPolz = db.dept1;
        ZapuskGotov = true;
        TolkoSvoiSpr = 0;
        // File names such as f0001.jpg in a record carry no folder. The save finds their bytes
        // under PutFiles, so the files of putFile() must lie in the same place.
        PutFiles = files.path();
        boxes.clear();
        SbrosPometokCombo();
        SpisSI.clear();
        SpisSpr.clear();
    }
    void cleanupTestCase()
    {
        platform::setDialogHandler({});
        uiHooks() = UiHooks{};
        ZakrSoedinenie();
        SbrosSostoyaniya();
    }

    void newAndChangedInstrumentsRoundTrip()
    {
        // The lengths are given because the data is binary: 4 bytes and 11 characters make 15, and
        // 13 characters, a zero byte and "tail" make 18. Without the 18 the document would end at
        // the zero byte, and the test could not show that the whole of it is stored.
        const QByteArray foto("\xff\xd8\xff\xe0 jpeg bytes", 15), dok("%PDF-1.4 body\0tail", 18);
        putFile(files.path(), QStringLiteral("f0001.jpg"), foto);
        putFile(files.path(), QStringLiteral("d0001.pdf"), dok);

        auto r = std::make_unique<AListSI>();
        NovSI(*r, true);
        r->ID_NS = 11;
        r->ID_R3 = 9;
        r->ID_H = 5;
        r->PRIM = QStringLiteral("O'Brien'); delete from SI; --");   // a text, never SQL
        r->ZAV_NOM = QStringLiteral("З-1");
        r->INV_NOM = QStringLiteral("000123");
        r->Strih = QStringLiteral("4600000000001");
        r->OPIS_REM = QStringLiteral("ремонт");
        r->DAT_IZG = 40000;
        r->DAT_ZAMEN = 46000;
        r->DAT_POV = 45500;
        r->PERIOD = 24;
        r->OTPEMAIL = 45510;
        r->NACH_STOIM = 1234.5;
        r->STOIM_POV = 10.25;
        r->Cvet = 0x00ff00;
        r->Pokaz = false;
        r->PROV_TO = true;
        // Slots 0 and 5 are used with a gap between them, so a slot written or read under the
        // wrong number shows up in the comparisons below.
        r->ISP_TO[0] = true;
        r->DAT_TO[0] = 45000;
        r->PER_TO[0] = 6;
        r->ISP_TO[5] = true;
        r->STOIM_TO[5] = 7.5;
        for (int i = 0; i < 3; ++i) {
            AListIzmer m;
            m.ID_NP = 100 + i;
            m.N_PREDEL = i;
            // Gives 10.5, 21 and 31.5, which a double holds exactly, so the value read back can be
            // compared without a tolerance.
            m.V_PREDEL = 10.5 * (i + 1);
            m.ID_EI = 7;
            r->Izmer.push_back(m);
        }
        r->Metl.push_back({0, 0, 14, {}, 2.75, true});
        r->NAME_fl = QStringLiteral("фото.jpg");
        r->NameVR_fl = QStringLiteral("f0001.jpg");
        // The 18 is the length of the document written above. The leading 0 is the id, which the
        // save fills in.
        r->SpisFl.push_back({0, 45000.5, QStringLiteral("паспорт.pdf"), 18, QStringLiteral("описание"),
                             QStringLiteral("d0001.pdf"), true});
        // The register takes ownership on the next line. The pointer stays good when SpisSI grows,
        // since only the unique_ptr moves, but it dangles once SpisSI is cleared.
        AListSI *x = r.get();
        SpisSI.push_back(std::move(r));
        // An unchanged instrument is left alone.
        auto u = std::make_unique<AListSI>();
        NovSI(*u, false);
        u->ID_SI = 999;
        SpisSI.push_back(std::move(u));

        const int maxBefore = one(QStringLiteral("select coalesce(max(ID_SI),0) from SI")).toInt();
        // The result is the number of instruments that could not be saved, so 0 also covers those
        // that were skipped.
        QCOMPARE(SohrVseBD(), 0);
        QVERIFY(boxes.isEmpty());
        QVERIFY(x->ID_SI > 3 && x->ID_SI > maxBefore);
        // The new instrument holds the highest id, so the pass inserted nothing after it, not even
        // the unchanged instrument under some other id.
        QCOMPARE(one(QStringLiteral("select max(ID_SI) from SI")).toInt(), x->ID_SI);
        QVERIFY(!x->Izm);
        QCOMPARE(one(QStringLiteral("select count(*) from SI where ID_SI=999")).toInt(), 0);
        // Compared exactly: the record must hold the very stamp that is in the row, because the
        // conflict test later measures the distance between the two.
        QCOMPARE(one(QStringLiteral("select DAT_IZM from SI where ID_SI=:f0"), {x->ID_SI}).toDouble(), x->DAT_IZM);
        QCOMPARE(one(QStringLiteral("select ID_U from SI where ID_SI=:f0"), {x->ID_SI}).toInt(), db.userA);
        QCOMPARE(one(QStringLiteral("select ID_M from SI where ID_SI=:f0"), {x->ID_SI}).toInt(), db.dept1);
        // Stamps count in days, so 0.01 allows a little over 14 minutes between the server's clock
        // and TekVremya().
        QVERIFY(qAbs(x->DAT_IZM - TekVremya()) < 0.01);
        QVERIFY(one(QStringLiteral("select UDAL_DT from SI where ID_SI=:f0"), {x->ID_SI}).isNull());
        // Ids from the server, written back after the commit.
        for (size_t i = 0; i < 3; ++i) {
            QVERIFY(x->Izmer[i].ID_IS > 0);
            // POZ is the place of the range in the vector, counted from 0. It is what keeps the
            // order of the ranges on the server.
            QCOMPARE(one(QStringLiteral("select POZ from IZMEREN where ID_IS=:f0"), {x->Izmer[i].ID_IS}).toInt(),
                     int(i));
        }
        QVERIFY(x->Metl[0].ID_MT > 0);
        QVERIFY(x->ID_FOT > 0);
        QCOMPARE(one(QStringLiteral("select FOTOB from FOTO where ID_FOT=:f0"), {x->ID_FOT}).toByteArray(), foto);
        QVERIFY(x->SpisFl[0].ID_FL > 0);
        QCOMPARE(one(QStringLiteral("select FILE from FILE where ID_FL=:f0"), {x->SpisFl[0].ID_FL}).toByteArray(), dok);
        // Six rows although only two slots are on: with PROV_TO set, unused slots get a row as
        // well.
        QCOMPARE(one(QStringLiteral("select count(*) from TO_SI where ID_SI=:f0"), {x->ID_SI}).toInt(), 6);
        QCOMPARE(one(QStringLiteral("select DAT_TO from TO_SI where ID_SI=:f0 and N_TO=0"), {x->ID_SI}).toInt(), 45000);
        QCOMPARE(one(QStringLiteral("select PROV_TO from SI where ID_SI=:f0"), {x->ID_SI}).toInt(), 1);

        // The complete reader gives back what was saved.
        const AListSI saved = *x;
        // Destroys the record x points to, which is why the copy was taken first. From here on the
        // values come from the server alone.
        SpisSI.clear();
        ZagrSIPolzF(db.userA);
        QCOMPARE(SpisSI.size(), size_t(1));
        const AListSI &b = *SpisSI[0];
        QCOMPARE(b.PRIM, saved.PRIM);
        QCOMPARE(b.ZAV_NOM, saved.ZAV_NOM);
        QCOMPARE(b.INV_NOM, saved.INV_NOM);
        QCOMPARE(b.Strih, saved.Strih);
        QCOMPARE(b.OPIS_REM, saved.OPIS_REM);
        QCOMPARE(b.ID_NS, 11);
        QCOMPARE(b.ID_R3, 9);
        QCOMPARE(b.DAT_ZAMEN, 46000);
        QCOMPARE(b.OTPEMAIL, 45510);
        QCOMPARE(b.Cvet, saved.Cvet);   // the colour comes back too
        QCOMPARE(b.Pokaz, false);
        QCOMPARE(b.NACH_STOIM, 1234.5);
        QCOMPARE(b.DAT_IZM, saved.DAT_IZM);
        QCOMPARE(b.Izmer.size(), size_t(3));
        QCOMPARE(b.Izmer[2].V_PREDEL, 31.5);
        QCOMPARE(b.Metl[0].GRAM, 2.75);
        QCOMPARE(b.DAT_TO[0], 45000);
        QCOMPARE(b.STOIM_TO[5], 7.5);
        QCOMPARE(b.NAME_fl, saved.NAME_fl);
        QCOMPARE(b.NameVR_fl, QStringLiteral("f0001.jpg"));
        QCOMPARE(b.SpisFl.size(), size_t(1));
        QCOMPARE(b.SpisFl[0].OPIS, QStringLiteral("описание"));
        QVERIFY(b.ZagrPol);

        // A change: archived first, child rows replaced, same id, new stamp.
        AListSI &e = *SpisSI[0];
        const double old = e.DAT_IZM;
        e.ZAV_NOM = QStringLiteral("З-2");
        // The other two ranges move up to places 0 and 1. The checks below expect two rows with
        // the lowest POZ 0; deleting just the one row on the server would leave the lowest at 1.
        e.Izmer.erase(e.Izmer.begin());
        e.SpisFl[0].OPIS = QStringLiteral("новое");
        e.PROV_TO = false;
        // Assigning fields does not mark a record. Without Izm the save would pass over it.
        e.Izm = true;
        // The new stamp has to be strictly greater. 20 ms is only about 0.00000023 of a day, but a
        // double still tells such stamps apart.
        QTest::qWait(20);
        QCOMPARE(SohrVseBD(), 0);
        QCOMPARE(e.ID_SI, saved.ID_SI);
        QVERIFY(e.DAT_IZM > old);
        // The archive holds the row as it was before the change, so the old number is expected,
        // together with the user who made the change.
        QCOMPARE(one(QStringLiteral("select ZAV_NOM from SI_ARH where ID_SI=:f0"), {e.ID_SI}).toString(),
                 QStringLiteral("З-1"));
        QCOMPARE(one(QStringLiteral("select IDUSER from SI_ARH where ID_SI=:f0"), {e.ID_SI}).toInt(), db.userA);
        QCOMPARE(one(QStringLiteral("select count(*) from IZMEREN where ID_SI=:f0"), {e.ID_SI}).toInt(), 2);
        QCOMPARE(one(QStringLiteral("select min(POZ) from IZMEREN where ID_SI=:f0"), {e.ID_SI}).toInt(), 0);
        // With PROV_TO off all the slot rows go, even though the record still has slots 0 and 5
        // filled in.
        QCOMPARE(one(QStringLiteral("select count(*) from TO_SI where ID_SI=:f0"), {e.ID_SI}).toInt(), 0);
        QCOMPARE(one(QStringLiteral("select OPIS from FILE where ID_FL=:f0"), {e.SpisFl[0].ID_FL}).toString(),
                 QStringLiteral("новое"));
        // The link between instrument and document must not double when only the description
        // changes.
        QCOMPARE(one(QStringLiteral("select count(*) from FILES where ID_SI=:f0"), {e.ID_SI}).toInt(), 1);

        // A local id the server does not know gets a server id.
        auto l = std::make_unique<AListSI>();
        NovSI(*l, true);
        // An id other than 0 is therefore no proof that the row exists. The save has to notice
        // that 5000 is unknown and take an id from the server.
        l->ID_SI = 5000;
        l->ZAV_NOM = QStringLiteral("локальный");
        SpisSI.push_back(std::move(l));
        QCOMPARE(SohrVseBD(), 0);
        QVERIFY(SpisSI[1]->ID_SI != 5000);
        QCOMPARE(one(QStringLiteral("select ZAV_NOM from SI where ID_SI=:f0"), {SpisSI[1]->ID_SI}).toString(),
                 QStringLiteral("локальный"));
    }

    void failedInstrumentKeepsItsStateAndTheServerNothing()
    {
        run(QStringLiteral("create exception E_TEST_SAVE 'refused'"));
        // The server itself refuses the row by its number, so the failure comes in the middle of a
        // real save. The photo and the range on the bad record are there to show whether anything
        // was left behind by then.
        run(QStringLiteral("create trigger SI_TEST_FAIL for SI active before insert or update position 10 as "
                           "begin if (new.ZAV_NOM = 'FAIL') then exception E_TEST_SAVE; end"));
        putFile(files.path(), QStringLiteral("f0002.jpg"), QByteArray("jpeg2"));
        const int siBefore = one(QStringLiteral("select count(*) from SI")).toInt();
        const int fotoBefore = one(QStringLiteral("select count(*) from FOTO")).toInt();
        const int izmBefore = one(QStringLiteral("select count(*) from IZMEREN")).toInt();

        auto bad = std::make_unique<AListSI>();
        NovSI(*bad, true);
        bad->ZAV_NOM = QStringLiteral("FAIL");
        bad->NameVR_fl = QStringLiteral("f0002.jpg");
        bad->Izmer.push_back(AListIzmer{});
        bad->IzmToch[3] = true;
        auto good = std::make_unique<AListSI>();
        NovSI(*good, true);
        good->ZAV_NOM = QStringLiteral("OK");
        SpisSI.push_back(std::move(bad));
        // The good record stands after the bad one to show that a refusal by the server does not
        // end the pass.
        SpisSI.push_back(std::move(good));

        // The reason goes to the caller (the data-file save names it in its message).
        QString prichina;
        QCOMPARE(SohrVseBD(&prichina), 1);
        QVERIFY(boxes.isEmpty());
        QVERIFY(!prichina.isEmpty());
        const AListSI &b = *SpisSI[0];
        // Ids reach the record only once its transaction has been committed, so after the refusal
        // the instrument, its photo and its range all still have 0 and can be saved afresh.
        QCOMPARE(b.ID_SI, 0);
        QVERIFY(b.Izm);
        QVERIFY(b.IzmToch[3]);
        QCOMPARE(b.ID_FOT, 0);
        QCOMPARE(b.Izmer[0].ID_IS, 0);
        QVERIFY(SpisSI[1]->ID_SI > 0);
        QVERIFY(!SpisSI[1]->Izm);
        // Nothing of the refused instrument reached the server.
        QCOMPARE(one(QStringLiteral("select count(*) from SI")).toInt(), siBefore + 1);
        // Counted against the values from before the save: the good instrument has neither photo
        // nor range, so an extra row here could only come from the refused one.
        QCOMPARE(one(QStringLiteral("select count(*) from FOTO")).toInt(), fotoBefore);
        QCOMPARE(one(QStringLiteral("select count(*) from IZMEREN")).toInt(), izmBefore);
        // A transaction left open would take in the statements that follow, starting with the drop
        // of the trigger.
        QVERIFY(!VTranzakcii());
        run(QStringLiteral("drop trigger SI_TEST_FAIL"));

        // Only the editor, in network mode, after the start-up, writes.
        SpisSI[0]->ZAV_NOM = QStringLiteral("теперь можно");
        // Each step breaks one condition and the loop then puts all three back. The record is
        // still marked from the failed save, so its id staying 0 shows that the condition stopped
        // the write. The result is 0, not a failure.
        for (auto setup : std::initializer_list<std::function<void()>>{
                 [] { RolPolz = 5; }, [] { ZapuskGotov = false; }, [] { RezhimBD = 0; }}) {
            setup();
            QCOMPARE(SohrVseBD(), 0);
            QCOMPARE(SpisSI[0]->ID_SI, 0);
            RolPolz = 4;
            ZapuskGotov = true;
            RezhimBD = 2;
        }
        QCOMPARE(SohrVseBD(), 0);
        QVERIFY(SpisSI[0]->ID_SI > 0);
    }

    // Deletions reach the server as UDAL_DT from its clock; unchanged data is not
    // written again (File > Save marks everything); both leave no archive row.
    void deletionsAndUnchangedInstruments()
    {
        auto novyi = [](const QString &zav) {
            auto r = std::make_unique<AListSI>();
            NovSI(*r, true);
            r->ZAV_NOM = zav;
            return r;
        };
        // The order matters below: index 0 is deleted, 1 stays as it is and 2 is changed.
        for (const char *z : {"удалить", "оставить", "изменить"})
            SpisSI.push_back(novyi(QString::fromUtf8(z)));
        QCOMPARE(SohrVseBD(), 0);
        ZapomnitKopiiSI();   // as a load from the server leaves them
        // Kept as numbers because the places shift: once the deleted record has left, the
        // unchanged one is at index 0 and the changed one at 1.
        const int udal = SpisSI[0]->ID_SI, ost = SpisSI[1]->ID_SI, izm = SpisSI[2]->ID_SI;
        const double stamp = one(QStringLiteral("select DAT_IZM from SI where ID_SI=:f0"), {ost}).toDouble();
        // Never saved and deleted: it only leaves the register.
        SpisSI.push_back(novyi(QStringLiteral("черновик")));
        SpisSI.back()->Udal = true;
        // Taken before the second save. The count must not move, since a deletion only stamps the
        // row and the draft is never inserted.
        const int vsego = one(QStringLiteral("select count(*) from SI")).toInt();

        int obnovleno = 0;
        uiHooks().obnovitSpiski = [&] { ++obnovleno; };
        SpisSI[0]->Udal = true;
        for (auto &r : SpisSI)
            r->Izm = true;
        SpisSI[2]->PRIM = QStringLiteral("другое");
        // The current record is a bare pointer into the register. The save destroys that record,
        // so it must also set the pointer to null.
        TekZapSI = SpisSI[0].get();
        QCOMPARE(SohrVseBD(), 0);
        QVERIFY(boxes.isEmpty());

        QCOMPARE(one(QStringLiteral("select count(*) from SI")).toInt(), vsego);
        QVERIFY(qAbs(one(QStringLiteral("select UDAL_DT from SI where ID_SI=:f0"), {udal}).toDouble() - TekVremya())
                < 0.01);
        // The stamp must stay the same although Izm was set: a new one would make other users'
        // clients see a change where there is none.
        QCOMPARE(one(QStringLiteral("select DAT_IZM from SI where ID_SI=:f0"), {ost}).toDouble(), stamp);
        QCOMPARE(one(QStringLiteral("select count(*) from SI_ARH where ID_SI=:f0"), {ost}).toInt(), 0);
        QCOMPARE(one(QStringLiteral("select count(*) from SI_ARH where ID_SI=:f0"), {udal}).toInt(), 0);
        QCOMPARE(one(QStringLiteral("select count(*) from SI_ARH where ID_SI=:f0"), {izm}).toInt(), 1);
        QCOMPARE(one(QStringLiteral("select PRIM from SI where ID_SI=:f0"), {izm}).toString(), QStringLiteral("другое"));
        // The deleted ones left the register, its views and the kept copies.
        QCOMPARE(SpisSI.size(), size_t(2));
        QCOMPARE(SpisSI[0]->ID_SI, ost);
        QVERIFY(!SpisSI[0]->Izm);
        QVERIFY(TekZapSI == nullptr);
        // Two records leave the register in this pass, but the lists are refreshed once.
        QCOMPARE(obnovleno, 1);
        QCOMPARE(SpisSIIsh.size(), size_t(2));
        QVERIFY(std::none_of(SpisSIIsh.begin(), SpisSIIsh.end(), [&](const auto &k) { return k->ID_SI == udal; }));
        // The kept copy follows the save: the same edit is not written twice.
        SpisSI[1]->Izm = true;
        QCOMPARE(SohrVseBD(), 0);
        QCOMPARE(one(QStringLiteral("select count(*) from SI_ARH where ID_SI=:f0"), {izm}).toInt(), 1);
        // The hook holds a reference to the local counter, so it must not outlive this function.
        uiHooks().obnovitSpiski = nullptr;
    }

    // The server goes away: the pass ends at the first failure, says why once, and
    // every instrument keeps its marks for the next save.
    void unreachableServerEndsThePass()
    {
        for (int i = 0; i < 3; ++i) {
            auto r = std::make_unique<AListSI>();
            NovSI(*r, true);
            SpisSI.push_back(std::move(r));
        }
        FileBD = QStringLiteral("/nowhere/none.fdb");
        // Closed after the path has changed, so that the save has to open a new connection and
        // meets the bad path.
        ZakrSoedinenie();
        QString prichina;
        // The result is 1 and not 3: without a connection the pass stops at the first instrument,
        // whereas after a refused row it goes on to the next.
        QCOMPARE(SohrVseBD(&prichina), 1);
        QVERIFY(boxes.isEmpty());
        QVERIFY2(prichina.contains(QStringLiteral("none.fdb")), qPrintable(prichina));
        QVERIFY(!prichina.contains(QStringLiteral("select")));   // the reason, not the statement
        for (const auto &r : SpisSI)
            QVERIFY(r->ID_SI == 0 && r->Izm);
        // Back again: the next save writes them all.
        NastroitSoedinenie(db);
        QCOMPARE(SohrVseBD(), 0);
        for (const auto &r : SpisSI)
            QVERIFY(r->ID_SI > 0 && !r->Izm);
    }

    void referenceLookupOnTheServer()
    {
        IzmSprFlag = false;
        // The name is tidied before it is searched or stored: apostrophes are dropped and the line
        // break becomes a space, giving the text compared below.
        const int id = NaitiVSprBD(0, QString(), QStringLiteral("Манометр 'ТМ'\nбольшой"));
        QVERIFY(id > 0);
        QVERIFY(IzmSprFlag);
        // Its kind is marked for the filter combos.
        QCOMPARE(KolSprCombo, 1);
        QCOMPARE(PoslSprCombo, 0);
        QCOMPARE(one(QStringLiteral("select NAME from SPR where ID=:f0"), {id}).toString(),
                 QStringLiteral("Манометр ТМ большой"));
        QCOMPARE(one(QStringLiteral("select ID_COMP from SPR where ID=:f0"), {id}).toInt(), db.userA);
        QVERIFY(qAbs(one(QStringLiteral("select DAT_IZM from SPR where ID=:f0"), {id}).toDouble() - TekVremya()) < 0.01);
        QCOMPARE(SpisSpr.size(), size_t(1));
        QCOMPARE(SpisSpr[0]->ID, id);

        // Found again: no new row, no flag, no second entry.
        IzmSprFlag = false;
        // The tidied form finds the same row, so the search and the insert must use the same
        // tidying, or each call would add another entry.
        QCOMPARE(NaitiVSprBD(0, QString(), QStringLiteral("Манометр ТМ большой")), id);
        QVERIFY(!IzmSprFlag);
        QCOMPARE(SpisSpr.size(), size_t(1));
        // Exact comparison: another case is another entry.
        QVERIFY(NaitiVSprBD(0, QString(), QStringLiteral("манометр тм большой")) != id);
        // A row another client made is found and added to the list.
        const int other = VypolnitVernut(Soedinenie1(),
                                         QStringLiteral("insert into SPR(TIP, NAME, NOM, ID_COMP) values(15,'Лаб',0,:f0) "
                                                        "returning ID"),
                                         {db.userB})[0]
                              .toInt();
        IzmSprFlag = false;
        // The row was inserted with NOM 0, which counts as having no code, so the 12 given here is
        // filled in.
        QCOMPARE(NaitiVSprBD(15, QStringLiteral("12"), QStringLiteral("Лаб")), other);
        QCOMPARE(SpisSpr.back()->ID, other);
        // It had no code: it takes the typed one, on the server and in the list, and the
        // change is announced like a new entry.
        QVERIFY(IzmSprFlag);
        QCOMPARE(one(QStringLiteral("select NOM from SPR where ID=:f0"), {other}).toInt(), 12);
        QCOMPARE(SpisSpr.back()->NOM, 12);
        // Another code never overwrites the one it has.
        IzmSprFlag = false;
        QCOMPARE(NaitiVSprBD(15, QStringLiteral("13"), QStringLiteral("Лаб")), other);
        QVERIFY(!IzmSprFlag);
        QCOMPARE(one(QStringLiteral("select NOM from SPR where ID=:f0"), {other}).toInt(), 12);
        // The code of kind 15 is stored with a new entry; a bad code counts as 0.
        const int lab2 = NaitiVSprBD(15, QStringLiteral("12"), QStringLiteral("Лаб 2"));
        QCOMPARE(one(QStringLiteral("select NOM from SPR where ID=:f0"), {lab2}).toInt(), 12);
        const int lab3 = NaitiVSprBD(15, QStringLiteral("-5"), QStringLiteral("Лаб 3"));
        QCOMPARE(one(QStringLiteral("select NOM from SPR where ID=:f0"), {lab3}).toInt(), 0);
        // With own entries only, another author's row is not taken.
        TolkoSvoiSpr = 1;
        // The restriction is switched on both for the program and for the field of this kind. The
        // entry of user B exists, yet a second one with the same name is made for user A.
        PolePoTipu(15)->SvoiSpr = true;
        const int mine = NaitiVSprBD(15, QString(), QStringLiteral("Лаб"));
        QVERIFY(mine != other);
        QCOMPARE(one(QStringLiteral("select ID_COMP from SPR where ID=:f0"), {mine}).toInt(), db.userA);
        // Nothing to give.
        QCOMPARE(NaitiVSprBD(99, QString(), QStringLiteral("x")), 0);
        // Only blanks remain once the apostrophe is dropped, so there is no name to store and 0
        // comes back, as for the unknown kind 99.
        QCOMPARE(NaitiVSprBD(0, QString(), QStringLiteral(" ' ")), 0);
    }

    void serverStampForTheCard()
    {
        AListSI r;
        NovSI(r, true);
        r.ZAV_NOM = QStringLiteral("карточка");
        // Saves this one record directly, without the register, and leaves the new id and stamp in
        // r.
        SohrSIvBD(r);
        double st = 0;
        QVERIFY(DatIzmSIvBD(r.ID_SI, st));
        QCOMPARE(st, r.DAT_IZM);
        // False means that there is no such row, which differs from a row with an old stamp.
        QVERIFY(!DatIzmSIvBD(987654, st));
        QVERIFY(!KonfliktSIvBD(r));
        // Another user's stamp: exactly 0.00001 days newer is no conflict, more is.
        run(QStringLiteral("update SI set DAT_IZM=:f0 where ID_SI=:f1"), {r.DAT_IZM + 0.00001, r.ID_SI});
        QVERIFY(!KonfliktSIvBD(r));
        // Set from r's own stamp, which has not changed, so the step is not added to the one
        // before. In time, 0.00001 of a day is 0.864 s and 0.00002 is 1.728 s.
        run(QStringLiteral("update SI set DAT_IZM=:f0 where ID_SI=:f1"), {r.DAT_IZM + 0.00002, r.ID_SI});
        QVERIFY(KonfliktSIvBD(r));
        // The row is still newer than r, so only the mode can turn the answer to false. init()
        // sets the mode back before another test runs.
        RezhimBD = 0;
        QVERIFY(!KonfliktSIvBD(r));
    }
};

VESTLN_TEST_MAIN_WITH_CLIENT(TestDbSave)
#include "test_db_save.moc"
