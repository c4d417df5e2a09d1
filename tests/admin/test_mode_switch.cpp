// The storage-mode switch against the Firebird peer: an upload of the local
// register (with the new user, place and structure rows) that loses nothing after
// the network save, an upload over a user's instruments, the merge of local
// changes, a failure that changes nothing, and the way back to local storage with
// the history, the files and the event of the switch.
#include "admin/mode_switch.h"
#include "core/action_log.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/db/connection.h"
#include "core/db/save.h"
#include "core/db/si_loading.h"
#include "core/field_dictionary.h"
#include "core/history_file.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/support_firebird.h"
#include "platform/dialogs.h"
#include "platform/password_hash.h"
#include "support/as_windows.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using platform::Answer;

// The local register: entries of many kinds (GosR, the reserves and kind 25,
// the range and metal kinds, a verification place with its code), two
// instruments with ranges, metals, a maintenance plan, a document and a picture.
struct Lokalnyi {
    QStringList teksty;   // every reference text, "kind|name"
};

void dobavSpr(int id, int tip, const QString &name, int nom = 0)
{
    auto e = std::make_unique<AListSpr>();
    e->ID = id;
    e->tip = uint8_t(tip);
    e->NAME = name;
    e->NOM = nom;
    SpisSpr.push_back(std::move(e));
}

// Creates a file of exactly the given size in PutFiles, so a size read back later tells which file
// it was. The fill letter also follows from the size: 700 leaves 24 after division by 26 and gives
// y.
void fail(const QString &imya, int razmer)
{
    QDir().mkpath(PutFiles);
    QFile f(QDir(PutFiles).filePath(imya));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(razmer, char('a' + razmer % 26)));
}

// Reference entries come first, because the instruments below look their names up by id. The local
// ids are scattered on purpose of the checks: nothing may depend on the server giving an entry the
// same number.
Lokalnyi lokalnyiRegistr()
{
    Lokalnyi l;
    dobavSpr(5, 0, QStringLiteral("Манометр"));
    dobavSpr(8, 0, QStringLiteral("Термометр"));
    dobavSpr(11, 3, QStringLiteral("ГР 123-45"));
    dobavSpr(14, 15, QStringLiteral("ЦСМ"), 42);
    dobavSpr(17, 23, QStringLiteral("Резерв один"));
    dobavSpr(20, 25, QStringLiteral("Резерв три"));
    dobavSpr(23, 11, QStringLiteral("Давление"));
    dobavSpr(26, 12, QStringLiteral("МПа"));
    dobavSpr(29, 13, QStringLiteral("1,5"));
    dobavSpr(32, 14, QStringLiteral("Золото"));
    dobavSpr(35, 9, QStringLiteral("Годен"));
    dobavSpr(38, 7, QStringLiteral("Цех 1"));   // used by no instrument
    for (const auto &e : SpisSpr)
        l.teksty << QStringLiteral("%1|%2").arg(e->tip).arg(e->NAME);
    // Added after the texts were collected, so this entry of kind 50 is not among those expected
    // in the server's reference table.
    auto znach = std::make_unique<AListSpr>();
    znach->tip = 50;
    znach->PREDEL = 10;
    SpisSpr.push_back(std::move(znach));

    for (int n = 0; n < 2; ++n) {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = n == 0 ? 5 : 8;
        r->ID_NS = n == 0 ? 5 : 8;
        r->ID_GR = 11;
        r->ID_M_POV = 14;
        r->ID_R1 = 17;
        r->ID_R3 = 20;
        r->ID_SS = 35;
        r->ZAV_NOM = QStringLiteral("ZN-%1").arg(n);
        r->INV_NOM = QStringLiteral("%1").arg(n + 1);
        r->DAT_POV = 45000;
        r->PERIOD = 12;
        r->DAT_IZM = 45100;
        // The first instrument gets one range and the second gets two, with upper limits 10 and
        // then 10, 11. A range attached to the wrong instrument therefore changes a count or a
        // limit.
        for (int i = 0; i <= n; ++i) {
            AListIzmer m;
            m.ID_NP = 23;
            m.ID_EI = 26;
            m.ID_KT = 29;
            m.N_PREDEL = i;
            m.V_PREDEL = 10 + i;
            // The names as the data-file reader fills them.
            m.NAME_NP = NaitiNazvSpr(11, m.ID_NP);
            m.NAME_EI = NaitiNazvSpr(12, m.ID_EI);
            m.NAME_KT = NaitiNazvSpr(13, m.ID_KT);
            r->Izmer.push_back(m);
        }
        AListMetl mt;
        mt.ID_MI = 32;
        mt.GRAM = 1.5 + n;
        mt.NAME = NaitiNazvSpr(14, mt.ID_MI);
        r->Metl.push_back(mt);
        r->PROV_TO = true;
        r->ISP_TO[0] = true;
        r->DAT_TO[0] = 45000;
        r->PER_TO[0] = 6;
        AListSpisFl d;
        d.NAME = QStringLiteral("pasport%1.pdf").arg(n);
        d.NameVR = d.NAME;
        // The documents have 700 and 701 bytes, so a document linked to the wrong instrument shows
        // up in the size check.
        d.SIZE = 700 + n;
        d.DATAFL = 45000;
        fail(d.NameVR, d.SIZE);
        r->SpisFl.push_back(d);
        r->NAME_fl = QStringLiteral("foto%1.jpg").arg(n);
        r->NameVR_fl = r->NAME_fl;
        r->SIZE_fl = 900;
        fail(r->NameVR_fl, 900);
        // Has to follow the ids above: it fills the instrument's name fields from them, and those
        // names are what the server rows are compared with once the ids have changed.
        ZapolnNazvSI(*r);
        SpisSI.push_back(std::move(r));
    }
    return l;
}

} // namespace

class TestModeSwitch : public QObject {
    Q_OBJECT
    fbtest::Peer peer;
    QTemporaryDir papka;
    QStringList boxes;
    // Replies for the coming boxes, taken from the front. When it is empty the handler falls back
    // to a default.
    QList<Answer> answers;

    // Asks for the connection on every call instead of keeping it, because novayaBaza closes it
    // and opens another one.
    QSqlDatabase db() { return Soedinenie1(); }
    QVariant zn(const QString &sql, const QVariantList &p = {}) { return ZnachenieZaprosa(db(), sql, p); }
    int chislo(const QString &sql, const QVariantList &p = {}) { return zn(sql, p).toInt(); }
    int vstavit(const QString &sql, const QVariantList &p = {})
    {
        return VypolnitVernut(db(), sql, p).value(0).toInt();
    }

    // Gives a test its own database, so dropped procedures and added users do not reach the next
    // test. The old connection is closed before the settings change, and the new one is opened
    // after.
    void novayaBaza(const QString &imya)
    {
        QString err;
        const QString path = fbtest::createSchemaDatabase(peer, imya, &err);
        QVERIFY2(!path.isEmpty(), qPrintable(err));
        ZakrSoedinenie();
        fbtest::useDatabase(peer, path);
        OtkrSoedinenie();
    }

    // A user of role 4 in a department under the enterprise, with live instruments.
    int polzovatel(const QString &fio, int kolSI, std::vector<int> *ids = nullptr)
    {
        const int otdel = vstavit(QStringLiteral("insert into MESTA(PRIZNAK, NAZVA) values(1, 'Отдел') returning ID_M"));
        const int uzel = vstavit(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(3, 2, :f0, 2) "
                                                "returning ID_SP"),
                                 {otdel});
        // The short and the full name share one parameter. The change stamp 45050 is later than
        // the 45000 of the instruments below, and the merge test measures its local changes
        // against it.
        const int u = vstavit(QStringLiteral("insert into USERS(ROL, FIOKR, FIO, PAROL, PRAVA, DAT_IZM) "
                                             "values(4, :f0, :f0, 'x', 15, 45050) returning ID_U"),
                              {fio});
        vstavit(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0, 1, :f1, 1) returning ID_SP"),
                {uzel, u});
        for (int i = 0; i < kolSI; ++i) {
            // The text server in PRIM marks a row as untouched: a test that still finds it knows
            // that nothing wrote over the row.
            const int id = vstavit(QStringLiteral("insert into SI(ID_U, ID_M, DAT_SOZD, DAT_IZM, POKAZ, PRIM) "
                                                  "values(:f0, :f1, 45000, 45000, 1, 'server') returning ID_SI"),
                                   {u, otdel});
            if (ids)
                ids->push_back(id);
        }
        return u;
    }

    int zhivyh(int u)
    {
        return chislo(QStringLiteral("select count(*) from SI where ID_U=:f0 and UDAL_DT is null"), {u});
    }
    // References are compared by name throughout, since an upload gives them new ids on the
    // server.
    QString imyaSpr(int id) { return zn(QStringLiteral("select NAME from SPR where ID=:f0"), {id}).toString(); }

    // Everything of the local register is on the server as the user's live rows.
    void proveritNaServere(const std::vector<std::unique_ptr<AListSI>> &mestnye, const Lokalnyi &l)
    {
        // The count comes first, so that surplus live rows are caught; the loop below would find
        // only missing ones.
        QCOMPARE(zhivyh(IDPolz), int(mestnye.size()));
        for (const auto &m : mestnye) {
            // Instruments get new ids on the server, so a row is found by its serial text, which
            // is different for each local instrument.
            QSqlQuery q = VypolnitZapros(db(), QStringLiteral("select * from SI where ID_U=:f0 and ZAV_NOM=:f1 and "
                                                              "UDAL_DT is null"),
                                         {IDPolz, m->ZAV_NOM});
            QVERIFY2(q.next(), qPrintable(m->ZAV_NOM));
            const QSqlRecord s = q.record();
            const int id = s.value(QStringLiteral("ID_SI")).toInt();
            QCOMPARE(imyaSpr(s.value(QStringLiteral("ID_NS")).toInt()), m->Naim_SI);
            QCOMPARE(imyaSpr(s.value(QStringLiteral("ID_GR")).toInt()), m->GosR);
            QCOMPARE(imyaSpr(s.value(QStringLiteral("ID_M_POV")).toInt()), m->Mest_Pov);
            // The code of the verification place has to travel with the entry, not only its name.
            QCOMPARE(chislo(QStringLiteral("select NOM from SPR where ID=:f0"), {s.value(QStringLiteral("ID_M_POV"))}),
                     42);
            QCOMPARE(imyaSpr(s.value(QStringLiteral("ID_R1")).toInt()), m->Reserv1);
            QCOMPARE(imyaSpr(s.value(QStringLiteral("ID_R3")).toInt()), m->Reserv3);
            QCOMPARE(imyaSpr(s.value(QStringLiteral("ID_SS")).toInt()), m->Sost_SI);
            QVERIFY(s.value(QStringLiteral("ID_FOT")).toInt() > 0);
            QCOMPARE(chislo(QStringLiteral("select SIZE from FOTO where ID_FOT=:f0"), {s.value(QStringLiteral("ID_FOT"))}),
                     900);
            // Ranges, metals, maintenance rows, documents.
            QSqlQuery iz = VypolnitZapros(db(), QStringLiteral("select * from IZMEREN where ID_SI=:f0 order by POZ"), {id});
            size_t n = 0;
            while (iz.next()) {
                QVERIFY(n < m->Izmer.size());
                const QSqlRecord r = iz.record();
                QCOMPARE(imyaSpr(r.value(QStringLiteral("ID_NP")).toInt()), m->Izmer[n].NAME_NP);
                QCOMPARE(imyaSpr(r.value(QStringLiteral("ID_EI")).toInt()), m->Izmer[n].NAME_EI);
                QCOMPARE(imyaSpr(r.value(QStringLiteral("ID_KT")).toInt()), m->Izmer[n].NAME_KT);
                QCOMPARE(r.value(QStringLiteral("V_PREDEL")).toDouble(), m->Izmer[n].V_PREDEL);
                ++n;
            }
            QCOMPARE(n, m->Izmer.size());
            QCOMPARE(chislo(QStringLiteral("select count(*) from METAL where ID_SI=:f0"), {id}), int(m->Metl.size()));
            QCOMPARE(imyaSpr(chislo(QStringLiteral("select ID_MI from METAL where ID_SI=:f0"), {id})), m->Metl[0].NAME);
            // Six rows are expected although the local plan uses slot 0 alone: the save writes a
            // row for each slot, not just for the active one. The next check reads the period 6 of
            // that slot.
            QCOMPARE(chislo(QStringLiteral("select count(*) from TO_SI where ID_SI=:f0"), {id}), 6);
            QCOMPARE(chislo(QStringLiteral("select PER_TO from TO_SI where ID_SI=:f0 and N_TO=0"), {id}), 6);
            QCOMPARE(chislo(QStringLiteral("select count(*) from FILES where ID_SI=:f0"), {id}), int(m->SpisFl.size()));
            QCOMPARE(chislo(QStringLiteral("select FILE.SIZE from FILES join FILE on FILE.ID_FL=FILES.ID_FL where "
                                           "FILES.ID_SI=:f0"),
                            {id}),
                     m->SpisFl[0].SIZE);
        }
        // Splits each stored text back into kind and name. Exactly one match is asked for, so both
        // a lost entry and a doubled one fail, including the one that no instrument uses.
        for (const QString &t : l.teksty)
            QVERIFY2(chislo(QStringLiteral("select count(*) from SPR where TIP=:f0 and NAME=:f1"),
                            {t.section(QLatin1Char('|'), 0, 0).toInt(), t.section(QLatin1Char('|'), 1)})
                         == 1,
                     qPrintable(t));
    }

    // Takes full copies before the switch, because the switch replaces the ids in SpisSI itself
    // and the checks need the register as it was.
    std::vector<std::unique_ptr<AListSI>> kopiya()
    {
        std::vector<std::unique_ptr<AListSI>> k;
        for (const auto &s : SpisSI)
            k.push_back(NovayaKopiyaSI(*s));
        return k;
    }

private slots:
    void initTestCase()
    {
        VESTLN_REQUIRE_FIREBIRD(peer);
        QVERIFY(papka.isValid());
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r.text.trimmed();
            // Queued replies are used first. After them a plain message gets Ok and a question
            // gets No, so an unexpected question never confirms anything.
            if (!answers.isEmpty())
                return answers.takeFirst();
            return r.buttons == platform::Buttons::Ok ? Answer::Ok : Answer::No;
        });
    }
    void cleanupTestCase()
    {
        platform::setDialogHandler({});
        ZakrSoedinenie();
    }
    void init()
    {
        ZakrSoedinenie();
        SbrosSostoyaniya();
        SbrosNastroek();
        SbrosSostoyaniyaDan();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        // The folder is emptied and made again, because a log or a file left by an earlier test
        // would spoil the checks on what exists.
        QDir(papka.path()).removeRecursively();
        QDir().mkpath(papka.path());
        TekPapka = papka.path();
        PutProg = papka.path() + QLatin1Char('/');
        PutFiles = PutProg + QStringLiteral("files");
        ZapuskGotov = true;
        RolPolz = 4;
        boxes.clear();
        answers.clear();
        FIOUser = QStringLiteral("Смирнов Сергей");
        FIOUserKr = QStringLiteral("Смирнов С.");
        // Blanks at both ends and an apostrophe: the password has to reach the server whole,
        // without trimming and without breaking the statement.
        PAROLUser = QStringLiteral(" пароль'1 ");
        M_Nazva = QStringLiteral("Завод");
    }

    // Local -> network with an upload: the user, place and structure rows are
    // made, and after the network save nothing of the register is missing.
    void uploadLosesNothing()
    {
        novayaBaza(QStringLiteral("upload"));
        const Lokalnyi l = lokalnyiRegistr();
        const auto mestnye = kopiya();
        const int polzDo = chislo(QStringLiteral("select count(*) from USERS"));
        // RezhimBDStart holds the mode being left and RezhimBD the one wanted, with 0 for local
        // and 2 for network. SmenaRezhima compares nothing else here, so both are set before each
        // call.
        RezhimBDStart = 0;
        RezhimBD = 2;
        // Yes to the first question chooses the upload; the merge test answers No to the same one.
        answers = {Answer::Yes};
        SmenaRezhima();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0], TekstYaz(247));
        QCOMPARE(RezhimBD, uint8_t(2));
        QVERIFY(IDPolz > 3);
        QCOMPARE(chislo(QStringLiteral("select count(*) from USERS")), polzDo + 1);
        // The user's node under the place's node under the top of the structure.
        const int uzel = chislo(QStringLiteral("select R_IDSP from STRPR where PRIZNAK=1 and ID_MU=:f0"), {IDPolz});
        QCOMPARE(chislo(QStringLiteral("select ID_MU from STRPR where ID_SP=:f0 and PRIZNAK=2"), {uzel}), IDMestaPolz);
        QCOMPARE(chislo(QStringLiteral("select R_IDSP from STRPR where ID_SP=:f0"), {uzel}), 3);
        QCOMPARE(zn(QStringLiteral("select NAZVA from MESTA where ID_M=:f0"), {IDMestaPolz}).toString(), M_Nazva);
        QVERIFY(ParolSovpadaet(PAROLUser,
                               zn(QStringLiteral("select PAROL from USERS where ID_U=:f0"), {IDPolz}).toString()));
        QVERIFY(IspParol);
        // The register holds the server's reference ids, once each.
        for (const auto &s : SpisSI) {
            // Id 0 makes the instruments new ones, so the save below inserts them instead of
            // looking for rows with local numbers.
            QCOMPARE(s->ID_SI, 0);
            QCOMPARE(imyaSpr(s->ID_GR), QStringLiteral("ГР 123-45"));
            QCOMPARE(imyaSpr(s->ID_R3), QStringLiteral("Резерв три"));
        }
        QCOMPARE(SpisSpr.back()->tip <= 25 || SpisSpr.back()->tip >= 50, true);

        // The switch prepares the register and the references, but the instruments reach the
        // server with this save. The check of the rows therefore has to come after it.
        QCOMPARE(SohrVseBD(), 0);
        proveritNaServere(mestnye, l);
    }

    // An upload for a user who already has instruments warns with their count and
    // marks them deleted instead of keeping them beside the uploaded ones.
    void uploadOverExistingUser()
    {
        novayaBaza(QStringLiteral("upload2"));
        IDPolz = polzovatel(QStringLiteral("Смирнов С."), 3);
        const Lokalnyi l = lokalnyiRegistr();
        const auto mestnye = kopiya();
        RezhimBDStart = 0;
        RezhimBD = 2;
        // The second Yes confirms the warning about the three instruments already there, whose
        // number must appear in the text.
        answers = {Answer::Yes, Answer::Yes};
        SmenaRezhima();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[1].contains(QStringLiteral(": 3.")), qPrintable(boxes[1]));
        // Checked before the save: it is the switch that marks the old rows deleted. Without that
        // the final count would be five instead of two.
        QCOMPARE(zhivyh(IDPolz), 0);
        QCOMPARE(SohrVseBD(), 0);
        proveritNaServere(mestnye, l);
    }

    // The merge: a changed instrument is written over its row (archived first), an
    // instrument the register lost is marked deleted, and a local id that is
    // another user's instrument on the server goes up as a new row.
    void mergeLocalChanges()
    {
        novayaBaza(QStringLiteral("merge"));
        std::vector<int> svoi, chuzhie;
        IDPolz = polzovatel(QStringLiteral("Смирнов С."), 3, &svoi);
        polzovatel(QStringLiteral("Чужой"), 1, &chuzhie);
        // The user's stamp, 45050, is the dividing line: an instrument dated 45051 counts as
        // changed locally, one dated 45049 does not.
        const double stamp = zn(QStringLiteral("select DAT_IZM from USERS where ID_U=:f0"), {IDPolz}).toDouble();
        auto pribor = [&](int id, double datIzm, const QString &prim) {
            auto r = std::make_unique<AListSI>();
            NovSI(*r, false);
            r->ID_SI = id;
            r->ID_U = IDPolz;
            r->DAT_IZM = datIzm;
            r->PRIM = prim;
            SpisSI.push_back(std::move(r));
        };
        pribor(svoi[0], stamp + 1, QStringLiteral("изменён"));
        pribor(svoi[1], stamp - 1, QStringLiteral("не изменён локально"));
        // This id belongs to the other user on the server. Writing it back by number would
        // overwrite that user's row, so the switch must set it to 0 and let it go up as new.
        pribor(chuzhie[0], stamp + 1, QStringLiteral("свой новый"));
        RezhimBDStart = 0;
        RezhimBD = 2;
        answers = {Answer::No};
        SmenaRezhima();
        QCOMPARE(boxes, QStringList{TekstYaz(247)});
        QVERIFY(SpisSI[0]->Izm && !SpisSI[1]->Izm);
        QCOMPARE(SpisSI[2]->ID_SI, 0);
        // The third own instrument was never put in the register, so the switch takes it for
        // deleted and marks it before any save.
        QVERIFY(!zn(QStringLiteral("select UDAL_DT from SI where ID_SI=:f0"), {svoi[2]}).isNull());
        QCOMPARE(SohrVseBD(), 0);
        QCOMPARE(zn(QStringLiteral("select PRIM from SI where ID_SI=:f0"), {svoi[0]}).toString(),
                 QStringLiteral("изменён"));
        QCOMPARE(chislo(QStringLiteral("select count(*) from SI_ARH where ID_SI=:f0"), {svoi[0]}), 1);
        QCOMPARE(zn(QStringLiteral("select PRIM from SI where ID_SI=:f0"), {svoi[1]}).toString(),
                 QStringLiteral("server"));
        QCOMPARE(zn(QStringLiteral("select PRIM from SI where ID_SI=:f0"), {chuzhie[0]}).toString(),
                 QStringLiteral("server"));
        // Three live rows remain: the changed one, the unchanged one and the newly added one. The
        // instrument missing from the register no longer counts.
        QCOMPARE(zhivyh(IDPolz), 3);
    }

    // A failure inside the server's part rolls it back and keeps local storage
    // with the register, the user and the reference list as they were.
    void failureChangesNothing()
    {
        novayaBaza(QStringLiteral("fail"));
        QSqlDatabase d = db();
        // Removing this procedure makes the upload fail while it is working on the server, after
        // the connection itself has succeeded.
        QVERIFY(fbtest::exec(d, QStringLiteral("drop procedure IZM_SPR")));
        lokalnyiRegistr();
        const size_t spr = SpisSpr.size();
        const int polzDo = chislo(QStringLiteral("select count(*) from USERS"));
        const int sprDo = chislo(QStringLiteral("select count(*) from SPR"));
        RezhimBDStart = 0;
        RezhimBD = 2;
        answers = {Answer::Yes};
        SmenaRezhima();
        QCOMPARE(RezhimBD, uint8_t(0));
        QCOMPARE(IDPolz, 0);
        QCOMPARE(SpisSpr.size(), spr);
        QCOMPARE(SpisSI[0]->ID_SI, 5);
        QCOMPARE(SpisSI[0]->ID_GR, 11);
        QVERIFY(boxes.last().startsWith(TekstYaz(250)));
        fbtest::useDatabase(peer, FileBD);
        RezhimBD = 0;
        // A second, separate connection sees only what was committed, so equal counts prove that
        // the user and reference rows were really rolled back.
        QVERIFY(OtkrytOtdelnoe(QStringLiteral("prov"), ParamSoedineniya2()).isOpen());
        {
            // The inner block ends the life of the query and of the database handle before
            // removeDatabase, which Qt requires to release a named connection.
            QSqlDatabase p = QSqlDatabase::database(QStringLiteral("prov"));
            QSqlQuery q(p);
            QVERIFY(q.exec(QStringLiteral("select count(*) from USERS")) && q.next());
            QCOMPARE(q.value(0).toInt(), polzDo);
            QVERIFY(q.exec(QStringLiteral("select count(*) from SPR")) && q.next());
            QCOMPARE(q.value(0).toInt(), sprDo);
            p.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("prov"));
    }

    // Network -> local: the history comes first and only then is the switch
    // logged; the files are written; after a local save the history file holds
    // one state per archived row.
    void toLocal()
    {
        novayaBaza(QStringLiteral("tolocal"));
        std::vector<int> ids;
        IDPolz = polzovatel(QStringLiteral("Смирнов С."), 1, &ids);
        // Each pass archives the row and then edits it. Two passes leave two archived states,
        // while the last edit stays in the live row, so the history must hold two and not three.
        for (int i = 0; i < 2; ++i) {
            VypolnitZapros(db(), QStringLiteral("execute procedure COPYZAPSARH (:f0, :f1)"), {ids[0], IDPolz});
            VypolnitZapros(db(), QStringLiteral("update SI set PRIM=:f0 where ID_SI=:f1"),
                           {QStringLiteral("правка %1").arg(i), ids[0]});
        }
        const QByteArray jpeg(800, 'j');
        const int fot = vstavit(QStringLiteral("insert into FOTO(NAME, SIZE, NAME_VR, FOTOB) values('f.jpg', 800, "
                                               "'foto_1.jpg', :f0) returning ID_FOT"),
                                {jpeg});
        VypolnitZapros(db(), QStringLiteral("update SI set ID_FOT=:f0 where ID_SI=:f1"), {fot, ids[0]});
        const int fl = vstavit(QStringLiteral("insert into FILE(NAME, SIZE, NAME_VR, FILE) values('akt.pdf', 600, "
                                              "'akt.pdf', :f0) returning ID_FL"),
                               {QByteArray(600, 'p')});
        VypolnitZapros(db(), QStringLiteral("insert into FILES(ID_SI, ID_FL) values(:f0, :f1)"), {ids[0], fl});
        // The register has to be loaded while still in network mode, since the switch to local
        // storage starts from what is in memory.
        ZagrSIPolzF(IDPolz);
        QCOMPARE(SpisSI.size(), size_t(1));

        RezhimBDStart = 2;
        RezhimBD = 0;
        HranIstr = 1;
        answers = {Answer::Yes, Answer::Yes};
        SmenaRezhima();
        QCOMPARE(boxes, (QStringList{TekstYaz(462), TekstYaz(468)}));
        QCOMPARE(RezhimBD, uint8_t(0));
        QCOMPARE(SpisIstor.size(), size_t(2));
        const auto log = ChitatLog(PutProg + QStringLiteral("log.ini"));
        QCOMPARE(log.size(), size_t(1));
        QCOMPARE(log[0].kod, 6);
        QCOMPARE(QFileInfo(QDir(PutFiles).filePath(QStringLiteral("foto_1.jpg"))).size(), qint64(800));
        QCOMPARE(QFileInfo(QDir(PutFiles).filePath(QStringLiteral("akt.pdf"))).size(), qint64(600));
        // The last used id must not lie below a loaded one, or a new local instrument could
        // receive a number already taken.
        QVERIFY(PoslIDSI >= ids[0]);

        // The connection is closed before the local save, so the files read below are written from
        // memory alone.
        ZakrSoedinenie();
        testsupport::SohrVseKakPrograma(true);
        QByteArray blob;
        QCOMPARE(localfile::ReadLocalFile(PutProg + QStringLiteral("istoriy.ini"), &blob), localfile::ReadResult::Ok);
        SpisokSI sost;
        QCOMPARE(RazobratBlobIstor(blob, sost), RazborIstor::Ok);
        // Two states in the history file and one instrument in the data file: the archive and the
        // live register are kept apart.
        QCOMPARE(sost.size(), size_t(2));
        QCOMPARE(localfile::ReadLocalFile(PutProg + QStringLiteral("danie.vn2"), &blob), localfile::ReadResult::Ok);
        RegistrDan reg;
        QCOMPARE(RazobratBlobDan(blob, reg), RazborDan::Ok);
        QCOMPARE(reg.si.size(), size_t(1));
    }

    // A history load that fails undoes the switch and logs nothing.
    void failedHistoryKeepsNetwork()
    {
        novayaBaza(QStringLiteral("histfail"));
        IDPolz = polzovatel(QStringLiteral("Смирнов С."), 1);
        ZagrSIPolzF(IDPolz);
        ZakrSoedinenie();
        // The register is already in memory and the connection is closed, so the wrong path takes
        // effect only when the switch tries to load the history.
        FileBD = FileBD + QStringLiteral(".missing");
        RezhimBDStart = 2;
        RezhimBD = 0;
        HranIstr = 1;
        answers = {Answer::Yes};
        SmenaRezhima();
        QCOMPARE(RezhimBD, uint8_t(2));
        // The log is written only after the history has loaded, so a failed switch must not leave
        // even an empty file.
        QVERIFY(!QFileInfo::exists(PutProg + QStringLiteral("log.ini")));
        QVERIFY(boxes.last().startsWith(TekstYaz(250)));
        RezhimBD = 0;
        ZakrSoedinenie();
    }
};

QTEST_MAIN(TestModeSwitch)
#include "test_mode_switch.moc"
