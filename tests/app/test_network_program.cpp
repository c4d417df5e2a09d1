// The running program in network mode against a Firebird server, driven from
// outside: the login offers the server's users, the register comes from the server
// (at a first start and by Reload), an instrument added through the card is saved
// into SI, a second program as another user merges it through its watcher, a
// hand-over moves it and leaves its message in SOOB, a deletion reaches the server
// and the other program's register, stamps come from the server
// clock although one client's clock is 10 minutes off, a start with the hidden
// setting PometUdalSI marks the user's instruments deleted, and a stopped server
// gives a box, not a crash, and is used again once it is back.
#include "support/program_run.h"

#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/local_file.h"
#include "core/settings.h"
#include "core/support_firebird.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using progtest::PeerDatabase;
using progtest::ProgramRun;

namespace {

// A connection of the test to the server, with the few statements the tests need.
class Baza {
public:
    Baza(const PeerDatabase &db, const QString &imya) : imya_(imya)
    {
        db_ = progtest::openPeerDatabase(db, imya);
    }
    ~Baza()
    {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(imya_);
    }
    bool otkryta() const { return db_.isOpen(); }
    QString oshibka() const { return db_.lastError().text(); }
    // The first column of the first row (the returned id of an insert too).
    QVariant znachenie(const QString &sql, const QVariantList &p = {})
    {
        db_.transaction();
        QVariant v;
        {
            QSqlQuery q(db_);
            q.prepare(sql);
            for (int i = 0; i < p.size(); ++i)
                q.bindValue(i, p[i]);
            if (!q.exec())
                qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            else if (q.isSelect() && q.next())
                v = q.value(0);
        }
        db_.commit();
        return v;
    }
    int chislo(const QString &sql, const QVariantList &p = {}) { return znachenie(sql, p).toInt(); }

private:
    QString imya_;
    QSqlDatabase db_;
};

struct Lyudi {
    int otdel = 0, a = 0, b = 0;
};

// A department under the enterprise with two editors of every right (so each loads
// the other's instruments too): Андреев (password "a1") and Борисов ("b1").
Lyudi zapolnit(Baza &b)
{
    Lyudi l;
    l.otdel = b.chislo(QStringLiteral("insert into MESTA(PRIZNAK, NAZVA) values(1, 'Отдел 1') returning ID_M"));
    const int uzel = b.chislo(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(3, 2, :f0, 2) "
                                             "returning ID_SP"),
                              {l.otdel});
    auto polz = [&](const QString &fio, const QString &parol, int poz) {
        const int id = b.chislo(QStringLiteral("insert into USERS(ROL, FIOKR, FIO, PAROL, PRAVA, DAT_IZM) "
                                               "values(4, :f0, :f1, :f2, 127, 0) returning ID_U"),
                                {fio, fio + QStringLiteral(" Иван"), parol});
        b.chislo(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0, :f1, :f2, 1) returning ID_SP"),
                 {uzel, poz, id});
        return id;
    };
    l.a = polz(QStringLiteral("Андреев"), QStringLiteral("a1"), 1);
    l.b = polz(QStringLiteral("Борисов"), QStringLiteral("b1"), 2);
    return l;
}

// An instrument of a user as another program would have saved it.
int pribor(Baza &b, const Lyudi &l, int user, const QString &imya)
{
    const int ns = b.chislo(QStringLiteral("insert into SPR(TIP, NAME, NOM, CVET, POKAZ, ID_COMP, DAT_IZM) "
                                           "values(0, :f0, 0, 0, 1, :f1, 1) returning ID"),
                            {imya, user});
    return b.chislo(QStringLiteral("insert into SI(ID_U, ID_M, ID_NS, DAT_SOZD, DAT_IZM, POKAZ, PERIOD, DAT_POV) "
                                   "values(:f0, :f1, :f2, 45000, 45000, 1, 12, 45000) returning ID_SI"),
                    {user, l.otdel, ns});
}

// Instruments of a user on the server with this name, live.
int naServere(Baza &b, int user, const QString &imya)
{
    return b.chislo(QStringLiteral("select count(*) from SI join SPR on SI.ID_NS=SPR.ID where SI.ID_U=:f0 and "
                                   "SPR.NAME=:f1 and SI.UDAL_DT is null"),
                    {user, imya});
}

bool klik(const ProgramRun &run, const QString &id, int x, int y) { return run.clickInWindow(id, x, y); }

// The program of a user in network mode on db: the login answered with the
// password (then the further answers), the main window's id in *glavnoe.
bool zapustit(ProgramRun &run, const PeerDatabase &db, int user, const QStringList &otvety, QString *glavnoe,
              const QString &host = {}, const std::function<void()> &esche = {})
{
    if (!run.writeNetworkSettings(db,
                                  [&] {
                                      ZapolnPolya();
                                      for (auto &d : SpisDan)
                                          if (d->Upr_Dan != 0)
                                              d->Upr_Dan = 1;
                                      IspParol = 1;
                                      IDPolz = user;
                                      Intelekt = 0;
                                      Pok_Pedpr = 0;
                                      if (esche)
                                          esche();
                                  },
                                  host)) {
        qWarning("settings not written");
        return false;
    }
    run.setAnswers(otvety);
    if (!run.start()) {
        qWarning("not started: %s", qPrintable(run.errorText()));
        return false;
    }
    return run.waitForWindow(QStringLiteral("Весталон 2.3"), 90000, glavnoe);
}

// Insert on the list, a name typed into the new card, Apply.
bool dobavit(const ProgramRun &run, const QString &glavnoe, const QString &imya)
{
    run.activate(glavnoe);
    if (!klik(run, glavnoe, 200, 130) || !run.key(QStringLiteral("Insert")))
        return false;
    QString karta;
    if (!run.waitForWindow(QStringLiteral("Добавить новое СИ"), 30000, &karta))
        return false;
    run.activate(karta);
    // Latin letters: xdotool's keymap switching may drop Cyrillic keys under load.
    if (!run.typeText(imya) || !klik(run, karta, -137, -22))
        return false;
    return run.waitForNoWindow(QStringLiteral("Добавить новое СИ"), 20000);
}

// The register the program saved in its local copy.
bool registr(const ProgramRun &run, RegistrDan &reg)
{
    QByteArray blob;
    return localfile::ReadLocalFile(run.path(QStringLiteral("danie.vn2")), &blob) == localfile::ReadResult::Ok
           && RazobratBlobDan(blob, reg) == RazborDan::Ok;
}

bool estVRegistre(const ProgramRun &run, int idSI)
{
    RegistrDan reg;
    if (!registr(run, reg))
        return false;
    return std::any_of(reg.si.begin(), reg.si.end(), [&](const auto &s) { return s->ID_SI == idSI; });
}

// Ctrl+S now and then until the program's local copy holds the instrument. The
// watcher's timer (15 s here) starts afresh after every save: each save comes only
// after a tick could have run.
// With est false: until it no longer holds it (deleted by another user).
bool dozhdatsyaSliyaniya(const ProgramRun &run, const QString &glavnoe, int idSI, bool est = true, int ms = 120000)
{
    return progtest::waitUntil([&] {
        progtest::waitUntil([] { return false; }, 17000);
        run.activate(glavnoe);
        run.key(QStringLiteral("ctrl+s"));
        return progtest::waitUntil([&] { return estVRegistre(run, idSI) == est; }, 4000);
    }, ms);
}

QString spisokOkon(const ProgramRun &run)
{
    QStringList n;
    for (const QString &id : run.windows())
        n << run.windowName(id);
    return n.join(QStringLiteral(" | ")) + QStringLiteral("\nboxes: ") + run.dialogs().join(QStringLiteral(" | "))
           + QStringLiteral("\n") + run.output();
}

} // namespace

class TestNetworkProgram : public QObject {
    Q_OBJECT

private slots:
    void vhodZagruzkaIPerezagruzka()
    {
        const PeerDatabase db = progtest::createPeerDatabase(QStringLiteral("prog_login"));
        PROGTEST_REQUIRE_DB(db);
        Baza baza(db, QStringLiteral("test_login"));
        QVERIFY2(baza.otkryta(), qPrintable(baza.oshibka()));
        const Lyudi l = zapolnit(baza);

        // The administrator with the initial password: the login lists the server's users.
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        {
            QString glavnoe;
            QVERIFY2(zapustit(run, db, 3, {QStringLiteral("admin")}, &glavnoe), qPrintable(spisokOkon(run)));
            const QStringList boxes = run.dialogs();
            QVERIFY2(!boxes.isEmpty() && boxes[0].contains(QStringLiteral("Ввод пароля"))
                         && boxes[0].contains(QStringLiteral("Администратор"))
                         && boxes[0].contains(QStringLiteral("Андреев  -  Отдел 1"))
                         && boxes[0].contains(QStringLiteral("Борисов  -  Отдел 1")),
                     qPrintable(boxes.join(QStringLiteral(" | "))));
            QCOMPARE(boxes.size(), 1);   // no error of any kind
            QVERIFY(run.screenshot(run.root() + QStringLiteral("/admin.png")));
            run.activate(glavnoe);
            QVERIFY(run.key(QStringLiteral("alt+F4")));
            QVERIFY(run.waitForExit(30000));
            QFile::remove(run.dialogLogPath());
        }

        // An editor's first start: no local copy, so the register comes from the server.
        const int pervyi = pribor(baza, l, l.a, QStringLiteral("Весы ВЛ-1"));
        QString glavnoe;
        // Reload asks whether to save first: No.
        QVERIFY2(zapustit(run, db, l.a, {QStringLiteral("a1"), QStringLiteral("no")}, &glavnoe),
                 qPrintable(spisokOkon(run)));
        QVERIFY(run.windowName(glavnoe).contains(QStringLiteral("Предприятие")));   // the title from the server
        const int vtoroi = pribor(baza, l, l.b, QStringLiteral("Термометр ТЛ-2"));
        // Файл > Перезагрузить данные: the item above the separator before Exit.
        run.activate(glavnoe);
        QVERIFY(klik(run, glavnoe, 24, 10));
        QVERIFY(run.key(QStringLiteral("Up")));
        QVERIFY(run.key(QStringLiteral("Up")));
        QVERIFY(run.key(QStringLiteral("Return")));
        QVERIFY2(run.waitForDialog(QStringLiteral("Сохранить изменения до перезагрузки данных?"), 20000),
                 qPrintable(spisokOkon(run)));
        // The Reload itself brought it: a save shows it.
        QVERIFY2(progtest::waitUntil([&] {
            run.activate(glavnoe);
            run.key(QStringLiteral("ctrl+s"));
            return progtest::waitUntil([&] { return estVRegistre(run, vtoroi); }, 4000);
        }, 30000), [&] {
            RegistrDan reg;
            QStringList ids;
            if (registr(run, reg))
                for (const auto &r : reg.si)
                    ids << QString::number(r->ID_SI);
            return qPrintable(QStringLiteral("ids %1, want %2; ").arg(ids.join(QLatin1Char(','))).arg(vtoroi) + spisokOkon(run));
        }());
        QVERIFY(estVRegistre(run, pervyi));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/reload.png")));

        // An instrument added through the card is saved into SI, under the editor.
        QVERIFY2(dobavit(run, glavnoe, QStringLiteral("Manometr MP-100")), qPrintable(spisokOkon(run)));
        run.activate(glavnoe);
        QVERIFY(run.key(QStringLiteral("ctrl+s")));
        QVERIFY2(progtest::waitUntil([&] { return naServere(baza, l.a, QStringLiteral("Manometr MP-100")) == 1; },
                                     30000),
                 qPrintable(spisokOkon(run)));
        QVERIFY(run.key(QStringLiteral("alt+F4")));
        QVERIFY(run.waitForExit(30000));
        QCOMPARE(run.exitCode(), 0);
    }

    // Two programs as two editors, the server named "localhost" (so stamps come from
    // the server's clock) and the first one's own clock 10 minutes ahead.
    void dvaRedaktoraSlivayutIPeredayut()
    {
        const PeerDatabase db = progtest::createPeerDatabase(QStringLiteral("prog_two"));
        PROGTEST_REQUIRE_DB(db);
        Baza baza(db, QStringLiteral("test_two"));
        QVERIFY2(baza.otkryta(), qPrintable(baza.oshibka()));
        const Lyudi l = zapolnit(baza);
        pribor(baza, l, l.a, QStringLiteral("Весы ВЛ-1"));
        const QString host = QStringLiteral("localhost");

        ProgramRun a, b;
        QVERIFY2(a.isValid() && b.isValid(), qPrintable(a.errorText() + b.errorText()));
        a.setEnv(QStringLiteral("VESTLN_CLOCK_SHIFT_MIN"), QStringLiteral("10"));
        QString glA, glB;
        // A: the login, then the hand-over's recipient.
        QVERIFY2(zapustit(a, db, l.a, {QStringLiteral("a1"), QStringLiteral("Борисов")}, &glA, host),
                 qPrintable(spisokOkon(a)));
        QVERIFY2(zapustit(b, db, l.b, {QStringLiteral("b1")}, &glB, host), qPrintable(spisokOkon(b)));

        // A adds an instrument; B's watcher brings it over.
        QVERIFY2(dobavit(a, glA, QStringLiteral("Manometr A")), qPrintable(spisokOkon(a)));
        a.activate(glA);
        QVERIFY(a.key(QStringLiteral("ctrl+s")));
        QVERIFY(progtest::waitUntil([&] { return naServere(baza, l.a, QStringLiteral("Manometr A")) == 1; }, 30000));
        const int otA = baza.chislo(QStringLiteral("select max(SI.ID_SI) from SI join SPR on SI.ID_NS=SPR.ID where "
                                                   "SPR.NAME='Manometr A'"));
        // Stamped by the server's clock (here this machine's), not by A's own, 10 minutes ahead.
        const double shtamp = baza.znachenie(QStringLiteral("select DAT_IZM from SI where ID_SI=:f0"), {otA}).toDouble();
        const double seichas = QDate(1899, 12, 30).daysTo(QDate::currentDate())
                               + QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
        QVERIFY2(qAbs(shtamp - seichas) < 2.0 / 1440, qPrintable(QString::number((shtamp - seichas) * 1440)));
        QVERIFY2(dozhdatsyaSliyaniya(b, glB, otA), qPrintable(spisokOkon(b)));
        // B's File > Save marked everything: nothing unchanged was written again.
        QCOMPARE(baza.chislo(QStringLiteral("select count(*) from SI_ARH where ID_SI=:f0"), {otA}), 0);

        // B adds one; A, whose clock is ahead, still merges it.
        QVERIFY2(dobavit(b, glB, QStringLiteral("Manometr B")), qPrintable(spisokOkon(b)));
        b.activate(glB);
        QVERIFY(b.key(QStringLiteral("ctrl+s")));
        QVERIFY(progtest::waitUntil([&] { return naServere(baza, l.b, QStringLiteral("Manometr B")) == 1; }, 30000));
        const int otB = baza.chislo(QStringLiteral("select max(SI.ID_SI) from SI join SPR on SI.ID_NS=SPR.ID where "
                                                   "SPR.NAME='Manometr B'"));
        QVERIFY2(dozhdatsyaSliyaniya(a, glA, otB), qPrintable(spisokOkon(a)));

        // A hands its instrument to B (Ctrl+A on its row, the first by name, B picked):
        // the row changes hands on the server and the message arrives.
        a.activate(glA);
        QVERIFY(klik(a, glA, 200, 130));
        QVERIFY(a.key(QStringLiteral("ctrl+a")));
        QVERIFY2(progtest::waitUntil([&] { return baza.chislo(QStringLiteral("select count(*) from SOOB")) == 1; }, 30000),
                 qPrintable(spisokOkon(a)));
        QCOMPARE(baza.chislo(QStringLiteral("select KTO from SOOB")), l.a);
        QCOMPARE(baza.chislo(QStringLiteral("select KOMU from SOOB")), l.b);
        QVERIFY(baza.znachenie(QStringLiteral("select TEXT from SOOB")).toString().startsWith(
            QStringLiteral("Передано СИ: <br><br>")));
        // One of A's two instruments (the first row) is B's now, its state before archived.
        const int peredan = baza.chislo(QStringLiteral("select first 1 ID_SI from SI_ARH where ID_U=:f0"), {l.a});
        QVERIFY(peredan > 0);
        QCOMPARE(baza.chislo(QStringLiteral("select ID_U from SI where ID_SI=:f0"), {peredan}), l.b);
        QCOMPARE(baza.chislo(QStringLiteral("select ID_M from SI where ID_SI=:f0"), {peredan}), l.otdel);
        QCOMPARE(baza.chislo(QStringLiteral("select count(*) from SI where ID_U=:f0"), {l.a}), 1);
        QVERIFY(a.dialogs().last().contains(QStringLiteral("Кому передать СИ")));
        QVERIFY(a.screenshot(a.root() + QStringLiteral("/handover.png")));

        // A deletes the first row of its list (Del) and saves: the row gets UDAL_DT from
        // the server's clock, no archive row, and B's watcher takes it out of B's register.
        // The watcher may rebuild the list between the click and the key (the selection
        // then goes): once more while nothing reached the server. A's list holds one
        // instrument, so a repeat never deletes a second one.
        int udalen = 0;
        for (int popytka = 0; popytka < 3 && udalen == 0; ++popytka) {
            a.activate(glA);
            QVERIFY(klik(a, glA, 200, 130));
            QVERIFY(a.key(QStringLiteral("Delete")));
            QVERIFY(a.key(QStringLiteral("ctrl+s")));
            progtest::waitUntil([&] {
                udalen = baza.chislo(QStringLiteral("select first 1 ID_SI from SI where UDAL_DT is not null"));
                return udalen > 0;
            }, 20000);
        }
        QVERIFY2(udalen > 0, qPrintable(spisokOkon(a)));
        const double udalDt = baza.znachenie(QStringLiteral("select UDAL_DT from SI where ID_SI=:f0"), {udalen}).toDouble();
        const double teper = QDate(1899, 12, 30).daysTo(QDate::currentDate())
                             + QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
        QVERIFY2(qAbs(udalDt - teper) < 2.0 / 1440, qPrintable(QString::number((udalDt - teper) * 1440)));
        QVERIFY(progtest::waitUntil([&] { return !estVRegistre(a, udalen); }, 20000));
        QVERIFY(estVRegistre(b, udalen));   // B held it before its watcher ran
        QVERIFY2(dozhdatsyaSliyaniya(b, glB, udalen, false), qPrintable(spisokOkon(b)));

        for (ProgramRun *r : {&a, &b}) {
            r->activate(r == &a ? glA : glB);
            QVERIFY(r->key(QStringLiteral("alt+F4")));
            QVERIFY(r->waitForExit(30000));
            QCOMPARE(r->exitCode(), 0);
        }
    }

    // A trial server of the project's script, stopped under a running program and
    // started again; then a start while it is down.
    // The hidden setting PometUdalSI: a network start gives every live instrument of
    // the user the deletion stamp of now; other users' instruments and ones deleted
    // before stay as they were.
    void pometkaUdalennyhPriStarte()
    {
        const PeerDatabase db = progtest::createPeerDatabase(QStringLiteral("prog_pomet"));
        PROGTEST_REQUIRE_DB(db);
        Baza baza(db, QStringLiteral("test_pomet"));
        QVERIFY2(baza.otkryta(), qPrintable(baza.oshibka()));
        const Lyudi l = zapolnit(baza);
        const int svoi = pribor(baza, l, l.a, QStringLiteral("Весы 1"));
        const int ranee = pribor(baza, l, l.a, QStringLiteral("Весы 2"));
        baza.chislo(QStringLiteral("update SI set UDAL_DT=44000 where ID_SI=:f0"), {ranee});
        const int chuzhoi = pribor(baza, l, l.b, QStringLiteral("Весы 3"));
        auto udalDt = [&](int id) { return baza.znachenie(QStringLiteral("select UDAL_DT from SI where ID_SI=:f0"), {id}); };

        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QString glavnoe;
        QVERIFY2(zapustit(run, db, l.a, {QStringLiteral("a1")}, &glavnoe, {}, [] { PometUdalSI = 1; }),
                 qPrintable(spisokOkon(run)));
        QVERIFY2(progtest::waitUntil([&] { return !udalDt(svoi).isNull(); }, 60000), qPrintable(spisokOkon(run)));
        const double segodnya = QDate(1899, 12, 30).daysTo(QDate::currentDate());
        const double stamp = udalDt(svoi).toDouble();
        QVERIFY2(stamp > segodnya - 1 && stamp < segodnya + 2, qPrintable(QString::number(stamp)));
        QCOMPARE(udalDt(ranee).toDouble(), 44000.0);
        QVERIFY(udalDt(chuzhoi).isNull());
        run.activate(glavnoe);
        QVERIFY(run.key(QStringLiteral("alt+F4")));
        QVERIFY(run.waitForExit(30000));
        QCOMPARE(run.exitCode(), 0);
    }

    void ostanovlennyiServer()
    {
        fbtest::Peer peer;
        if (!fbtest::peerFromEnv(peer) && !qEnvironmentVariableIsSet("CI"))
            QSKIP("no Firebird test peers (scripts/peers.sh)");
        QTemporaryDir papka;
        QString out;
        QVERIFY2(progtest::runServerScript({QStringLiteral("start"), papka.path()}, QString(), &out), qPrintable(out));
        struct Ostanov {
            QString papka;
            ~Ostanov() { progtest::runServerScript({QStringLiteral("stop"), papka}, QString()); }
        } ostanov{papka.path()};
        const auto port = QRegularExpression(QStringLiteral("Port:\\s+(\\d+)")).match(out);
        QVERIFY2(port.hasMatch(), qPrintable(out));
        PeerDatabase db;
        db.host = QStringLiteral("127.0.0.1");
        db.port = port.captured(1).toInt();
        db.path = papka.path() + QStringLiteral("/vestln.fdb");
        db.password = QStringLiteral("plovdinex");   // the script's trial server takes the program's default
        QVERIFY(out.contains(db.path));
        Lyudi l;
        {
            Baza baza(db, QStringLiteral("test_stop"));
            QVERIFY2(baza.otkryta(), qPrintable(baza.oshibka()));
            l = zapolnit(baza);
        }

        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QString glavnoe;
        QVERIFY2(zapustit(run, db, l.a, {QStringLiteral("a1")}, &glavnoe), qPrintable(spisokOkon(run)));
        QVERIFY2(dobavit(run, glavnoe, QStringLiteral("Manometr S")), qPrintable(spisokOkon(run)));

        // The server goes away: Ctrl+S says why, keeps the instrument and the program runs on.
        QVERIFY(progtest::runServerScript({QStringLiteral("stop"), papka.path()}, QString()));
        run.activate(glavnoe);
        QVERIFY(run.key(QStringLiteral("ctrl+s")));
        QVERIFY2(run.waitForDialog(QStringLiteral("Ошибка сохранения данных. Данные не сохранены."), 60000),
                 qPrintable(spisokOkon(run)));
        QVERIFY(!progtest::waitUntil([&] { return !run.running(); }, 2000));
        RegistrDan reg;
        QVERIFY(progtest::waitUntil([&] { return registr(run, reg); }, 20000));
        QCOMPARE(reg.si.size(), size_t(1));
        QCOMPARE(reg.si[0]->ID_SI, 0);   // not on the server yet: no local id either
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/server_down.png")));

        // Back again: the next save reopens the connection and the instrument reaches SI.
        QVERIFY2(progtest::runServerScript({QStringLiteral("start"), papka.path()}, QString(), &out), qPrintable(out));
        Baza baza(db, QStringLiteral("test_stop2"));
        QVERIFY2(baza.otkryta(), qPrintable(baza.oshibka()));
        QVERIFY2(progtest::waitUntil([&] {
            run.activate(glavnoe);
            run.key(QStringLiteral("ctrl+s"));
            return progtest::waitUntil([&] { return naServere(baza, l.a, QStringLiteral("Manometr S")) == 1; }, 5000);
        }, 40000),
                 qPrintable(spisokOkon(run)));
        run.activate(glavnoe);
        QVERIFY(run.key(QStringLiteral("alt+F4")));
        QVERIFY(run.waitForExit(30000));
        QCOMPARE(run.exitCode(), 0);

        // A start while the server is down: the reason in a box, then the refused login ends it.
        QVERIFY(progtest::runServerScript({QStringLiteral("stop"), papka.path()}, QString()));
        QFile::remove(run.dialogLogPath());
        QVERIFY(run.writeNetworkSettings(db, [&] {
            IspParol = 1;
            IDPolz = l.a;
        }));
        run.setAnswers({QStringLiteral("ok"), QStringLiteral("a1")});
        QVERIFY(run.start());
        QVERIFY2(run.waitForExit(60000), qPrintable(spisokOkon(run)));
        QCOMPARE(run.exitCode(), 0);
        const QStringList boxes = run.dialogs();
        QVERIFY2(!boxes.isEmpty() && boxes[0].contains(QStringLiteral("Соединение с Базой Данных сервера отсутствует."))
                     && !boxes[0].contains(QStringLiteral("Driver not loaded")),
                 qPrintable(boxes.join(QStringLiteral(" | "))));
    }
};

QTEST_GUILESS_MAIN(TestNetworkProgram)
#include "test_network_program.moc"
