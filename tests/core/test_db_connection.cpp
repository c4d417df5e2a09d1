// The database connection of network mode against the Firebird peer with the
// schema applied: parameters and port, the two connections, the server clock,
// the shared writers, the file export and the reference/owner/parameter loaders.
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/loading.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "support_firebird.h"

#include <QDir>
#include <QSqlError>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Exercises the database layer against a real Firebird peer, with one schema database created in
// initTestCase and shared by the cases below. Most of the state under test is global: connection
// settings, the user number, the loaded lists and the gauge hooks. init therefore restores the
// settings and reopens the first connection before each case. Rows are not rolled back, so a case
// that needs a clean table deletes its contents first, and one that counts rows takes a baseline.
// Qt Test runs the slots in declaration order, which matters because the last case deletes the
// UPR_ADM row that earlier ones update.
class TestDbConnection : public QObject {
    Q_OBJECT
    fbtest::Peer peer;
    // Set once by initTestCase. A case that needs a bad path changes FileBD and leaves this alone,
    // so useSettings can restore it.
    QString path;
    QTemporaryDir files;
    // Raised by the hooks installed in initTestCase and zeroed by init, so each case counts only
    // its own calls.
    int gaugeStarts = 0, gaugeSteps = 0, gaugeStops = 0;

    // Asks for Soedinenie1() on every call instead of keeping a handle, so it still works after a
    // case has closed or lost the connection.
    QVariant one(const QString &sql) { return ZnachenieZaprosa(Soedinenie1(), sql); }
    void run(const QString &sql) { VypolnitZapros(Soedinenie1(), sql); }
    // Only fills the globals; nothing is opened here. A connection that is already open keeps its
    // old parameters until it is closed and opened again.
    void useSettings(const QString &host)
    {
        RezhimBD = 2;
        IPServer = host;
        PortServer = peer.port;
        FileBD = path;
        PolzBD = peer.user;
        ParolBD = peer.password;
    }
    // Replaces the whole descriptor list. The order of the pairs matters, because referenceEntries
    // expects the loaded entries grouped in this order.
    static void dictionary(std::initializer_list<std::pair<int, bool>> kinds)
    {
        SpisDan.clear();
        for (const auto &[kind, own] : kinds) {
            auto d = std::make_unique<AListDan>();
            d->TIP_SPR = kind;
            d->SvoiSpr = own;
            SpisDan.push_back(std::move(d));
        }
    }

private slots:
    void initTestCase()
    {
        VESTLN_REQUIRE_FIREBIRD(peer);
        QString err;
        // An empty path signals failure, with the reason in err. This has to come before
        // useSettings, which copies path into FileBD.
        path = fbtest::createSchemaDatabase(peer, QStringLiteral("conn"), &err);
        QVERIFY2(!path.isEmpty(), qPrintable(err));
        useSettings(peer.host);
        OtkrSoedinenie();
        QVERIFY(Soedinenie1().isOpen());
        // The lambdas hold this, so cleanupTestCase must clear the hooks before the object goes
        // away.
        uiHooks().gaugeStart = [this](int) { ++gaugeStarts; };
        uiHooks().gaugeShag = [this] { ++gaugeSteps; };
        uiHooks().gaugeStop = [this] { ++gaugeStops; };
    }
    // Qt Test calls this before every case. It undoes changes such as mode 0 or a host named
    // "srv", but not IDPolz, which each case that depends on it sets itself.
    void init()
    {
        useSettings(peer.host);
        if (!Soedinenie1().isOpen())
            OtkrSoedinenie();
        // Comes after the reopening, so the counts start from zero when the case begins.
        gaugeStarts = gaugeSteps = gaugeStops = 0;
    }

    void parametersPortAndFailures()
    {
        // Nothing listens on the default port here: the open works only because
        // the port setting reaches the connection.
        QVERIFY(peer.port != 3050);
        // One extra character makes the password wrong while host, port and file stay right, so
        // only the login can fail.
        ParolBD = peer.password + QStringLiteral("x");
        QVERIFY_THROWS_EXCEPTION(OshibkaBD, UstParamBD(path, peer.host));
        // A failed open must leave the connection closed, not half usable. Asking for
        // Soedinenie1() does not itself open it.
        QVERIFY(!Soedinenie1().isOpen());
        ParolBD = peer.password;
        // The password is right again, so this time the missing file is the only cause of the
        // error.
        QVERIFY_THROWS_EXCEPTION(OshibkaBD, UstParamBD(path + QStringLiteral(".none"), peer.host));
        UstParamBD(path, peer.host);
        QVERIFY(Soedinenie1().isOpen());
        QCOMPARE(one(QStringLiteral("select ROL from USERS where ID_U=3")).toInt(), 3);
        // The second connection follows the settings, not the first's arguments.
        QCOMPARE(ParamSoedineniya2().baza, path);
        QCOMPARE(ParamSoedineniya2().port, peer.port);
        // A statement error reaches the caller.
        QVERIFY_THROWS_EXCEPTION(OshibkaBD, run(QStringLiteral("select NO_SUCH from USERS")));
    }

    void serverClock()
    {
        struct Case { uint8_t mode; const char *host; bool server; };
        for (const Case c : {Case{0, "10.0.0.1", false}, Case{2, "127.0.0.1", false},
                             Case{2, "10.0.0.1", true}, Case{3, "srv", true}}) {
            RezhimBD = c.mode;
            IPServer = QString::fromLatin1(c.host);
            QCOMPARE(NuzhnoVremyaServera(), c.server);
        }
        // The loop ended with mode 3 and host "srv", which no connection could use.
        useSettings(peer.host);
        double t = 0;
        QVERIFY(VremyaIzBD(Soedinenie1(), t));
        // Times are in days with a fraction, so 60.0 / 86400 is one minute, leaving room for the
        // query and clock rounding.
        QVERIFY(qAbs(t - VDni(QDateTime::currentDateTime())) < 60.0 / 86400);

        UstVremyaServera();
        // Through the server: the peer is this machine under another name.
        UstParamBD(path, QStringLiteral("localhost"));
        IPServer = QStringLiteral("localhost");
        QVERIFY(NuzhnoVremyaServera());
        QVERIFY(qAbs(TekVremya() - VDni(QDateTime::currentDateTime())) < 60.0 / 86400);
        // A server that does not answer gives the local clock, silently.
        ZakrSoedinenie();
        // The tolerance drops to one second because both sides now read the same local clock.
        QVERIFY(qAbs(TekVremya() - VDni(QDateTime::currentDateTime())) < 1.0 / 86400);

        // In a worker thread the clock uses that thread's own connection.
        bool ok = false, own = false;
        double tw = 0;
        // The worker only fills captured locals, and the checks follow on the main thread, since a
        // QVERIFY in the lambda would merely return from the lambda. The exception is caught
        // inside because one leaving the thread would end the program; ok then stays false and the
        // case fails.
        QThread *th = QThread::create([&] {
            try {
                Soedinenie2 c2;
                // Constructing c2 makes it the current second connection, and the lookup by thread
                // must resolve to the same connection name.
                own = Soedinenie2::tekushee() == &c2 && SoedinenieTekPotoka().connectionName() == c2.db().connectionName();
                tw = TekVremya();
                ok = ZnachenieZaprosa(c2.db(), QStringLiteral("select count(*) from USERS")).toInt() == 1;
            } catch (const OshibkaBD &) {
            }
        });
        th->start();
        // Waiting comes before both the checks and the delete: the locals are complete only when
        // the thread has ended, and destroying a running QThread is fatal.
        QVERIFY(th->wait(30000));
        delete th;
        QVERIFY(ok);
        QVERIFY(own);
        QVERIFY(qAbs(tw - VDni(QDateTime::currentDateTime())) < 60.0 / 86400);
        // The worker's registration must not show up on the main thread.
        QVERIFY(Soedinenie2::tekushee() == nullptr);
        // An empty source takes out the one installed by UstVremyaServera, so it does not outlast
        // this case.
        UstIstochnikVremeni({});
        OtkrSoedinenie();
    }

    // Opened by the first statement that needs it, reopened after the server ended it
    // (as a restart does), and a server that cannot be reached gives its reason.
    void firstUseLostConnectionAndReason()
    {
        ZakrSoedinenie();
        // The false argument keeps Qt from opening the connection during the lookup; otherwise the
        // check itself would cause what the next line is meant to prove.
        QVERIFY(!QSqlDatabase::database(kFDConnection1, false).isOpen());
        QCOMPARE(one(QStringLiteral("select ROL from USERS where ID_U=3")).toInt(), 3);
        QVERIFY(QSqlDatabase::database(kFDConnection1, false).isOpen());

        // The server drops the attachment; the test's own connection does it.
        auto sbrosit = [this] {
            // Read through the first connection, so this is the number of the attachment about to
            // be dropped. It is returned so the caller can tell a new attachment from the old one.
            const int id = one(QStringLiteral("select current_connection from RDB$DATABASE")).toInt();
            // Deleting a row of MON$ATTACHMENTS makes Firebird end that attachment, and a separate
            // connection does it so that the first one learns of the loss only at its next
            // statement.
            QSqlDatabase drugoe = fbtest::openConnection(peer, path, QStringLiteral("killer"));
            QString err;
            if (!fbtest::exec(drugoe, QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID=%1").arg(id), &err))
                qWarning("%s", qPrintable(err));
            drugoe.close();
            // Qt wants no QSqlDatabase object left referring to a connection when its name is
            // removed, so the handle is emptied first.
            drugoe = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("killer"));
            return id;
        };
        int bylo = sbrosit();
        QCOMPARE(one(QStringLiteral("select ROL from USERS where ID_U=3")).toInt(), 3);
        // A different attachment number proves a real reopening. Had the drop failed, the number
        // would be unchanged and this check would catch it.
        QVERIFY(one(QStringLiteral("select current_connection from RDB$DATABASE")).toInt() != bylo);
        // Inside the shared transaction the statement cannot run again (its partners are
        // gone with the link): it fails, and the next use opens afresh.
        NachatTranzakciyu();
        bylo = sbrosit();
        try {
            run(QStringLiteral("update USERS set TEL='1' where ID_U=3"));
            QFAIL("the statement ran on a dropped attachment");
        } catch (const OshibkaBD &e) {
            // svyaz() marks a lost link, as opposed to an error in the statement itself.
            QVERIFY(e.svyaz());
        }
        // The failure must also clear the transaction state, or the next statement would believe
        // it still belongs to a transaction that no longer exists.
        QVERIFY(!VTranzakcii());
        QCOMPARE(one(QStringLiteral("select ROL from USERS where ID_U=3")).toInt(), 3);
        // The keep-alive really asks the server: it notices the loss, the next one reopens.
        sbrosit();
        // The first call reports the loss as false and does not hide it by reconnecting; the
        // second opens a new link and returns true.
        QVERIFY(!ProvSvyaz());
        QVERIFY(ProvSvyaz());

        // The bad path takes effect only at the next opening, hence the close that follows.
        FileBD = QStringLiteral("/nowhere/none.fdb");
        ZakrSoedinenie();
        QVERIFY(!Soedinenie1().isOpen());
        try {
            one(QStringLiteral("select 1 from RDB$DATABASE"));
            QFAIL("no error");
        } catch (const OshibkaBD &e) {
            QVERIFY(e.svyaz());
            // The reason must name the file, which shows that the text comes from the failed
            // attempt. "Driver not loaded" is Qt's message when no driver is available and would
            // hide the real cause.
            QVERIFY2(e.prichina().contains(QStringLiteral("none.fdb")), qPrintable(e.prichina()));
            QVERIFY(!e.prichina().contains(QStringLiteral("Driver not loaded")));
        }
        // The reason stays readable after the exception has been handled, until a successful
        // connection clears it, as the last check of this case shows.
        QVERIFY(OshibkaSoedineniya().contains(QStringLiteral("none.fdb")));
        QVERIFY(TekstOshibkiSoedineniya(OshibkaSoedineniya())
                    .startsWith(QStringLiteral("Соединение с Базой Данных сервера отсутствует.\r")));
        QVERIFY(!ProvSvyaz());
        // The same call that just returned false now succeeds, because it takes up the corrected
        // settings without an explicit open.
        useSettings(peer.host);
        QVERIFY(ProvSvyaz());
        QVERIFY(OshibkaSoedineniya().isEmpty());
    }

    void userStampAndReferenceChange()
    {
        IDPolz = 3;
        // One call updates two globals and the row of the user in IDPolz. The fraction .625 is
        // 15:00 and exact in binary, so no rounding blurs the comparison.
        ZapisDatIzm(45123.625);
        QCOMPARE(DatIzmPolz, 45123.625);
        QCOMPARE(DatObnovSI, 45123.625);
        QCOMPARE(one(QStringLiteral("select DAT_IZM from USERS where ID_U=3")).toDouble(), 45123.625);

        // Zeroed first, so a current stamp found later can only come from IzmSpr.
        run(QStringLiteral("update UPR_ADM set DT_IZM_SPR=0 where ID=3"));
        IzmSpr();
        // Committed at once: another connection sees it.
        double seen = 0;
        // Soedinenie2 gives the worker a connection of its own, which sees only committed data.
        // Reading through the first connection would prove nothing about the commit.
        QThread *th = QThread::create([&] {
            try {
                Soedinenie2 c2;
                seen = ZnachenieZaprosa(c2.db(), QStringLiteral("select DT_IZM_SPR from UPR_ADM where ID=3")).toDouble();
            } catch (const OshibkaBD &) {
            }
        });
        th->start();
        QVERIFY(th->wait(30000));
        delete th;
        QVERIFY(qAbs(seen - VDni(QDateTime::currentDateTime())) < 60.0 / 86400);
    }

    void placesWithRequisites()
    {
        RekvizityMesta t;
        // The quote would end a text literal if the name were pasted into the statement. Values
        // are bound instead, so the name comes back unchanged and the USERS row is still there.
        t[0] = QStringLiteral("ООО \"Ромашка\"'); delete from USERS; --");
        t[1] = QStringLiteral("Директор");
        t[5] = QStringLiteral("+7 (495) 123-45-67");
        t[18] = QStringLiteral("примечание");
        const int id = DobavMesto(7, t);
        QVERIFY(id > 3);
        // The position in t decides the column: 0 is NAZVA, 1 DOL_RUKVD, 5 TEL and 18 PRIM.
        // Positions left empty, such as FAX and EMAIL, must be stored as null.
        QSqlQuery q = VypolnitZapros(Soedinenie1(), QStringLiteral("select * from MESTA where ID_M=:f0"), {id});
        QVERIFY(q.next());
        QCOMPARE(q.value("PRIZNAK").toInt(), 7);
        QCOMPARE(q.value("NAZVA").toString(), t[0]);
        QCOMPARE(q.value("DOL_RUKVD").toString(), t[1]);
        QCOMPARE(q.value("TEL").toString(), t[5]);
        QCOMPARE(q.value("PRIM").toString(), t[18]);
        QVERIFY(q.value("FAX").isNull());
        QVERIFY(q.value("EMAIL").isNull());
        // Releases the result set before further statements run on the same connection.
        q = QSqlQuery();
        QCOMPARE(one(QStringLiteral("select count(*) from USERS")).toInt(), 1);

        // An empty name is stored as an empty text, not as null.
        RekvizityMesta bez;
        const int id2 = DobavMesto(1, bez);
        QCOMPARE(id2, id + 1);
        QVERIFY(!one(QStringLiteral("select NAZVA from MESTA where ID_M=%1").arg(id2)).isNull());

        // A cleared requisite becomes null; the owner stamp moves for kind 7.
        run(QStringLiteral("update UPR_ADM set DT_IZM_HOZN=0 where ID=3"));
        t[5].clear();
        t[6] = QStringLiteral("факс");
        // Writes the whole set again: the emptied position 5 turns TEL into null and position 6
        // fills FAX, which was null before.
        IzmMesto(id, t);
        QVERIFY(one(QStringLiteral("select TEL from MESTA where ID_M=%1").arg(id)).isNull());
        QCOMPARE(one(QStringLiteral("select FAX from MESTA where ID_M=%1").arg(id)).toString(), t[6]);
        // The stamp was set to 0 above, and a present-day day count is well over 40000, so the
        // value must be fresh.
        QVERIFY(one(QStringLiteral("select DT_IZM_HOZN from UPR_ADM where ID=3")).toDouble() > 40000);
    }

    void sharedTransaction()
    {
        RekvizityMesta t;
        t[0] = QStringLiteral("в транзакции");
        // A baseline, because earlier cases leave their places in the table.
        const int before = one(QStringLiteral("select count(*) from MESTA")).toInt();
        NachatTranzakciyu();
        // DobavMesto joins the open transaction and must not commit by itself; otherwise the
        // rollback would leave the row behind and the count would differ.
        DobavMesto(1, t);
        QVERIFY(VTranzakcii());
        OtkatitTranzakciyu();
        QCOMPARE(one(QStringLiteral("select count(*) from MESTA")).toInt(), before);
        NachatTranzakciyu();
        const int id = DobavMesto(1, t);
        PodtverditTranzakciyu();
        QVERIFY(!VTranzakcii());
        QCOMPARE(one(QStringLiteral("select NAZVA from MESTA where ID_M=%1").arg(id)).toString(), t[0]);
    }

    void fileCountAndExport()
    {
        QVERIFY(files.isValid());
        // This subfolder does not exist yet, so the export has to create it.
        PutFiles = files.path() + QStringLiteral("/files");
        // 704 bytes, above the 500-byte limit for photos, while small has 400 and falls below it.
        // The 4 bytes of tiny are still exported, since the limit does not apply to documents.
        const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(700, 'j');
        const QByteArray small(400, 's');
        const QByteArray doc = QByteArray("документ").repeated(100);
        const QByteArray tiny("tiny");
        auto insFoto = [&](const QString &name, const QString &vr, const QByteArray &b) {
            return VypolnitVernut(Soedinenie1(), QStringLiteral("insert into FOTO (NAME, SIZE, NAME_VR, FOTOB) values (:f0, :f1, :f2, :f3) returning ID_FOT"),
                                  {name, b.size(), vr, b})[0].toInt();
        };
        auto insFile = [&](const QString &name, const QString &vr, const QByteArray &b) {
            return VypolnitVernut(Soedinenie1(), QStringLiteral("insert into FILE (NAME, SIZE, NAME_VR, FILE) values (:f0, :f1, :f2, :f3) returning ID_FL"),
                                  {name, b.size(), vr, b})[0].toInt();
        };
        auto insSi = [&](int user, int foto) {
            return VypolnitVernut(Soedinenie1(), QStringLiteral("insert into SI (ID_U, ID_FOT) values (:f0, :f1) returning ID_SI"),
                                  {user, foto})[0].toInt();
        };
        const int f1 = insFoto(QStringLiteral("фото.jpg"), QStringLiteral("abcd"), jpeg);   // short stored name
        const int f2 = insFoto(QStringLiteral("small.jpg"), QStringLiteral("small_vr.jpg"), small);
        const int s1 = insSi(7, f1);
        const int s2 = insSi(7, f2);
        // A second item with the same photo, but for user 8, so it must not add to the count of
        // user 7.
        insSi(8, f1);
        const int d1 = insFile(QStringLiteral("акт.pdf"), QStringLiteral("../../etc/акт_1.pdf"), doc);
        const int d2 = insFile(QStringLiteral("t.txt"), QStringLiteral("t.txt"), tiny);
        const int d3 = insFile(QStringLiteral("other.txt"), QStringLiteral("other.txt"), doc);
        // An item without a photo that owns other.txt. It belongs to user 8, so the file must stay
        // out of the export for user 7.
        const int s3 = insSi(8, 0);
        for (auto [si, fl] : {std::pair{s1, d1}, std::pair{s2, d2}, std::pair{s3, d3}})
            run(QStringLiteral("insert into FILES (ID_SI, ID_FL) values (%1, %2)").arg(si).arg(fl));

        IDPolz = 7;
        // Photos f1 and f2 plus documents d1 and d2. The small photo is counted here although the
        // export later skips it.
        QCOMPARE(KolFailov(), 4);

        GaugeStart(100);   // as the caller does; one percent per step from here
        // Starting the gauge makes a step too, so the count begins again after it.
        gaugeSteps = 0;
        // With true the export also ends the gauge; the later call with false leaves the stop
        // count at 1.
        VigruzFaili(true);
        const QDir dir(PutFiles);
        QCOMPARE(dir.entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 3);
        // A missing file reads as empty, so a comparison with real content fails instead of
        // passing unnoticed.
        auto read = [&](const QString &n) {
            QFile f(dir.filePath(n));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(read(QStringLiteral("фото.jpg")), jpeg);          // as stored, byte for byte
        QVERIFY(!dir.exists(QStringLiteral("small_vr.jpg")));      // 500 bytes or less: not exported
        QCOMPARE(read(QStringLiteral("акт_1.pdf")), doc);          // no way out of the folder
        QVERIFY(!QFile::exists(files.path() + QStringLiteral("/etc/акт_1.pdf")));
        QCOMPARE(read(QStringLiteral("t.txt")), tiny);
        QCOMPARE(gaugeSteps, 5);   // one per row read (4) and the stop's
        QCOMPARE(gaugeStops, 1);

        // A file of the stored size is left alone, one of another size replaced.
        {
            // The braces close the file before the export runs, so the bytes are flushed and the
            // size on disk is final.
            QFile f(dir.filePath(QStringLiteral("t.txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine");   // same size as stored
        }
        {
            QFile f(dir.filePath(QStringLiteral("фото.jpg")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("broken");
        }
        // "mine" has 4 bytes like "tiny" and survives, since only sizes are compared. "broken" has
        // 6 against 704, so the photo is written again.
        VigruzFaili(false);
        QCOMPARE(read(QStringLiteral("t.txt")), QByteArray("mine"));
        QCOMPARE(read(QStringLiteral("фото.jpg")), jpeg);
        QCOMPARE(gaugeStops, 1);

        // Folders are cut at backslashes too, whatever the platform. In the next check neither
        // "ab" nor ".." makes a usable name, so the result is empty.
        QCOMPARE(ImyaFailaVigruzki(QStringLiteral("C:\\x\\file.doc"), QString()), QStringLiteral("file.doc"));
        QCOMPARE(ImyaFailaVigruzki(QStringLiteral("ab"), QStringLiteral("..")), QString());
    }

    void referenceEntries()
    {
        run(QStringLiteral("delete from SPR"));
        // Names are deliberately out of order and mixed in case, so the expected list shows
        // sorting by name within a kind. Kinds 2 and 26 have no descriptor and must be dropped.
        const struct { int tip; const char *name; int comp; } rows[] = {
            {0, "вольтметр", 7}, {0, "Амперметр", 8}, {0, "Барометр", 7},
            {1, "тип Б", 8}, {1, "тип А", 7}, {2, "код", 7}, {26, "вне видов", 7},
        };
        for (const auto &r : rows)
            VypolnitZapros(Soedinenie1(), QStringLiteral("insert into SPR (TIP, NAME, NOM, CVET, POKAZ, ID_COMP) values (:f0, :f1, 5, 255, 0, :f2)"),
                           {r.tip, QString::fromUtf8(r.name), r.comp});
        // Dictionary order: kind 1 first, then kind 0; kind 2 has no descriptor.
        dictionary({{1, false}, {-1, false}, {0, true}});
        IDPolz = 7;
        TolkoSvoiSpr = 0;
        ZagrSpr();
        QStringList got;
        for (const auto &s : SpisSpr)
            got << QStringLiteral("%1:%2").arg(s->tip).arg(s->NAME);
        QCOMPARE(got, (QStringList{"1:тип А", "1:тип Б", "0:Амперметр", "0:Барометр", "0:вольтметр"}));
        QCOMPARE(SpisSpr[0]->NOM, 5);
        QCOMPARE(SpisSpr[0]->Cvet, 255u);
        QCOMPARE(SpisSpr[0]->Pokaz, false);
        QCOMPARE(gaugeStarts, 1);
        QCOMPARE(gaugeSteps, 7);   // the start's, one per entry loaded (5 of 7 counted), the stop's
        QCOMPARE(gaugeStops, 1);

        // Only the own entries of the kinds marked so.
        TolkoSvoiSpr = 1;
        ZagrSpr();
        got.clear();
        for (const auto &s : SpisSpr)
            got << s->NAME;
        // Kind 1 is not marked as own, so both its entries stay. Kind 0 is marked, so only the
        // entries of 7 remain and "Амперметр", which carries 8, drops out.
        QCOMPARE(got, (QStringList{"тип А", "тип Б", "Барометр", "вольтметр"}));
        TolkoSvoiSpr = 0;

        // Local mode loads nothing and keeps the list.
        RezhimBD = 0;
        ZagrSpr();
        // The four entries are those of the previous load, so mode 0 returns before clearing the
        // list.
        QCOMPARE(SpisSpr.size(), size_t(4));

        AListSpr a, b;
        a.NAME = QStringLiteral("ёж");
        b.NAME = QStringLiteral("ЁЖ");
        // Letter case is ignored, including for Ё, so the two names count as equal.
        QCOMPARE(SravNazv(a, b), 0);
        b.NAME = QStringLiteral("Яблоко");
        QVERIFY(SravNazv(a, b) < 0);   // Ё (U+0401) sorts before Я by code unit
    }

    void owners()
    {
        run(QStringLiteral("delete from HOZN"));
        RekvizityMesta t;
        t[0] = QStringLiteral("Общество с ограниченной ответственностью «Альфа»");
        t[7] = QStringLiteral("alfa@example.ru");
        const int m = DobavMesto(7, t);
        VypolnitZapros(Soedinenie1(), QStringLiteral("insert into HOZN (LICO, KRATNN, ID_M, FIOKL) values (1, 'Альфа', :f0, 'Петров')"), {m});
        // ID_M 0 refers to no place. The owner must still be loaded, with the full name left
        // empty.
        VypolnitZapros(Soedinenie1(), QStringLiteral("insert into HOZN (LICO, KRATNN, ID_M) values (2, 'Ааа', 0)"));

        PrekSIHozn = 0;
        // A dummy entry, so the check shows that the switched-off loader empties the list and does
        // not merely leave it empty.
        SpisHozn.push_back(std::make_unique<AListHozn>());
        ZagrHozn();
        QVERIFY(SpisHozn.empty());

        PrekSIHozn = 1;
        ZagrHozn();
        QCOMPARE(SpisHozn.size(), size_t(2));
        // Inserted second but listed first, so the order follows the short name and not the
        // insertion.
        QCOMPARE(SpisHozn[0]->KratNn, QStringLiteral("Ааа"));
        QCOMPARE(SpisHozn[0]->Lico, uint8_t(2));
        QVERIFY(SpisHozn[0]->PolnNn.isEmpty());
        const AListHozn &h = *SpisHozn[1];
        QCOMPARE(h.ID_M, m);
        // The full name and e-mail come from the linked place, while FIOKL comes from the owner's
        // own row.
        QCOMPARE(h.PolnNn, t[0]);
        QCOMPARE(h.Email, t[7]);
        QCOMPARE(h.FIOKL, QStringLiteral("Петров"));
        QVERIFY(!h.Izm);
        PrekSIHozn = 0;
    }

    void administratorParameters()
    {
        dictionary({{0, false}, {1, false}, {2, false}});
        // Preset to 1 so an untouched descriptor can be told from one that took a value: ID 2
        // gives the third descriptor 3, while the first keeps its 1.
        for (auto &d : SpisDan)
            d->Upr_Dan = 1;
        run(QStringLiteral("delete from UPR_DAN"));
        run(QStringLiteral("insert into UPR_DAN (ID, PR) values (-1, 3)"));
        run(QStringLiteral("insert into UPR_DAN (ID, PR) values (2, 3)"));
        run(QStringLiteral("insert into UPR_DAN (ID, PR) values (3, 2)"));
        QStringList templates;
        UstZagrShablAdm([&](const QString &n, double stamp, int user) {
            // arg() prints a double with six significant digits, which 45000.5 just fits; a longer
            // stamp would be rounded and the expected strings would no longer match.
            templates << QStringLiteral("%1/%2/%3").arg(n).arg(stamp).arg(user);
        });
        run(QStringLiteral("update USERS set DAT_IZM=45000.5 where ID_U=3"));

        // Every bit set.
        run(QStringLiteral("update UPR_ADM set NEVOST=30, MAXFLPR=7, BVAR=32767 where ID=3"));
        // Preset to a value other than NEVOST, so the change to 30 is visible. BVAR 32767 sets
        // bits 0 to 14, which matches the 14 flags checked in the loop plus the password option.
        DniOtkat = 180;
        ZagrUprAdm();
        QCOMPARE(int(KolDnNeVostA), 30);
        QCOMPARE(MaxFileDokA, 7);
        for (uint8_t f : {IspKolDnNeVostA, RazExprtSpisA, RazExprtKartA, RazExprtGrafA, IspSpisA, IspKartA,
                          IspGrafA, IspGrafTOA, IzmenNTK_SIA, ZaprDopSprA, KromeNA, AutoZagrA, RazDanHoznA,
                          RazExprtGrafTOA})
            QCOMPARE(int(f), 1);
        QCOMPARE(int(IspParolA), 1);   // bit 0 is taken over too
        QCOMPARE(int(DniOtkat), 30);
        QCOMPARE(int(SpisDan[0]->Upr_Dan), 1);
        QCOMPARE(int(SpisDan[2]->Upr_Dan), 3);
        QCOMPARE(templates, (QStringList{"SPIS/45000.5/3", "KART/45000.5/3", "GRAF/45000.5/3", "GRAFTO/45000.5/3"}));

        // Bit 0 alone clears every other flag and sets the password option; the
        // rollback period stays.
        templates.clear();
        run(QStringLiteral("update UPR_ADM set BVAR=1 where ID=3"));
        // Back to 180 while the row still holds NEVOST 30. With the flag cleared the 30 must not
        // be taken over.
        DniOtkat = 180;
        ZagrUprAdm();
        QCOMPARE(int(IspParolA), 1);
        for (uint8_t f : {IspKolDnNeVostA, RazExprtSpisA, RazExprtKartA, RazExprtGrafA, IspSpisA, IspKartA,
                          IspGrafA, IspGrafTOA, IzmenNTK_SIA, ZaprDopSprA, KromeNA, AutoZagrA, RazDanHoznA,
                          RazExprtGrafTOA})
            QCOMPARE(int(f), 0);
        QCOMPARE(int(DniOtkat), 180);
        // With the template flags off, the loader must not be called for any of the four names.
        QVERIFY(templates.isEmpty());
        run(QStringLiteral("update UPR_ADM set BVAR=0 where ID=3"));
        ZagrUprAdm();
        QCOMPARE(int(IspParolA), 0);

        // No parameter row: nothing taken over.
        run(QStringLiteral("delete from UPR_ADM"));
        // Values that differ from the last load, so it shows if a missing row resets them to zero.
        // This time the load goes through ZagrSprVse.
        RazExprtSpisA = 1;
        MaxFileDokA = 9;
        ZagrSprVse();
        QCOMPARE(int(RazExprtSpisA), 1);
        QCOMPARE(MaxFileDokA, 9);
        // The callback refers to the local templates list, so it must be removed before this
        // method returns.
        UstZagrShablAdm({});
    }

    void cleanupTestCase()
    {
        uiHooks() = UiHooks{};
        ZakrSoedinenie();
        SpisSpr.clear();
        SpisHozn.clear();
        SpisDan.clear();
        // connectionNames() returns a separate list, so removing connections does not disturb the
        // loop. The first connection was closed above, before its name goes.
        for (const QString &n : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(n);
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TestDbConnection)
#include "test_db_connection.moc"
