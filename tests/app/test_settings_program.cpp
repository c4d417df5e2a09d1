// The settings dialog in the running program, driven from outside by keys: F9 opens
// it, a changed setting reaches nastr.ini after Apply and a save, Esc changes
// nothing; and the storage mode switched local -> network (upload into the server)
// and back (history and files from the server) with nothing lost on either side.
#include "support/program_run.h"

#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/local_file.h"
#include "core/settings.h"
#include "core/settings_file.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using progtest::PeerDatabase;
using progtest::ProgramRun;

namespace {

const QString kGlavnoe = QStringLiteral("Весталон 2.3");
const QString kNastroiki = QStringLiteral("Настройки");

// A register of named instruments with a range each, written as the program
// writes its data file.
bool zapisatRegistr(const ProgramRun &run, const QStringList &imena)
{
    SbrosSostoyaniya();
    ZapolnPolya();
    RolPolz = 4;
    PravaPolz = 63;
    int id = 0;
    auto spr = [&](int tip, const QString &name) {
        auto e = std::make_unique<AListSpr>();
        e->ID = ++id;
        e->tip = uint8_t(tip);
        e->NAME = name;
        const int r = e->ID;
        SpisSpr.push_back(std::move(e));
        return r;
    };
    const int param = spr(11, QStringLiteral("Давление"));
    const int ed = spr(12, QStringLiteral("МПа"));
    for (int i = 0; i < imena.size(); ++i) {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_NS = spr(0, imena[i]);
        r->ID_SI = 100 + i;
        r->Naim_SI = imena[i];
        r->ZAV_NOM = QStringLiteral("ZN-%1").arg(i);
        r->DAT_SOZD = r->DAT_IZM = 45000;
        r->DAT_POV = 45000;
        r->PERIOD = 12;
        AListIzmer m;
        m.ID_NP = param;
        m.ID_EI = ed;
        m.NAME_NP = QStringLiteral("Давление");
        m.NAME_EI = QStringLiteral("МПа");
        m.V_PREDEL = 10 + i;
        r->Izmer.push_back(m);
        if (i == 0) {
            // A document, kept in the program's files folder.
            AListSpisFl d;
            d.NAME = d.NameVR = QStringLiteral("pasport.pdf");
            d.SIZE = 700;
            d.DATAFL = 45000;
            QDir().mkpath(run.path(QStringLiteral("files")));
            QFile f(run.path(QStringLiteral("files/pasport.pdf")));
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(700, 'p')) != 700)
                return false;
            r->SpisFl.push_back(d);
        }
        SpisSI.push_back(std::move(r));
    }
    PoslIDSpr = id;
    PoslIDSI = 100 + int(imena.size());
    const bool ok = localfile::WriteLocalFile(run.path(QStringLiteral("danie.vn2")), BlobDan());
    SbrosSostoyaniya();
    return ok;
}

// The settings of an editor who fills the Apply checks.
void redaktor()
{
    ZapolnPolya();
    for (auto &d : SpisDan)
        if (d->Upr_Dan != 0)
            d->Upr_Dan = 1;
    IspParol = 0;
    Intelekt = 0;
    Pok_Pedpr = 0;
    FIOUser = QStringLiteral("Petrov Petr Petrovich");
    FIOUserKr = QStringLiteral("Petrov P.");
    M_Nazva = QStringLiteral("Zavod");
}

QString okna(const ProgramRun &run)
{
    QStringList n;
    for (const QString &id : run.windows())
        n << run.windowName(id);
    return n.join(QStringLiteral(" | ")) + QStringLiteral("\nboxes: ") + run.dialogs().join(QStringLiteral(" | "))
           + QStringLiteral("\n") + run.output();
}

// F9 on the main window; the dialog's id in *id.
bool otkrytNastroiki(const ProgramRun &run, const QString &glavnoe, QString *id)
{
    return progtest::waitUntil([&] {
        run.activate(glavnoe);
        run.key(QStringLiteral("F9"));
        return run.waitForWindow(kNastroiki, 5000, id);
    }, 60000);
}

// The page of the given number (0 "Общие" .. 5 "База Данных"): the dialog opens with
// the focus on its page tabs.
bool stranica(const ProgramRun &run, const QString &dialog, int n)
{
    run.activate(dialog);
    for (int i = 0; i < n; ++i)
        if (!run.key(QStringLiteral("Right")))
            return false;
    return true;
}

bool tab(const ProgramRun &run, int n)
{
    for (int i = 0; i < n; ++i)
        if (!run.key(QStringLiteral("Tab")))
            return false;
    return true;
}

// Replaces the text of the focused edit.
bool vvesti(const ProgramRun &run, const QString &text)
{
    return run.key(QStringLiteral("ctrl+a")) && run.key(QStringLiteral("BackSpace")) && run.typeText(text);
}

// The settings and the register the program saved, read back here.
bool prochitat(ProgramRun &run)
{
    SbrosSostoyaniya();
    SbrosNastroek();
    ZapolnPolya();
    PutProg = run.progDir() + QLatin1Char('/');
    ChitNastr();
    return ZagrFailDan(run.path(QStringLiteral("danie.vn2")));
}

bool sohranitIZakryt(ProgramRun &run, const QString &glavnoe)
{
    run.activate(glavnoe);
    return run.key(QStringLiteral("ctrl+s")) && run.key(QStringLiteral("alt+F4")) && run.waitForExit(60000);
}

// The first column of the first row, on a connection of the test's own.
QVariant naServere(const PeerDatabase &db, const QString &sql, const QVariantList &p = {})
{
    const QString imya = QStringLiteral("test_settings_program");
    QVariant v;
    {
        QSqlDatabase c = progtest::openPeerDatabase(db, imya);
        if (!c.isOpen()) {
            qWarning("%s", qPrintable(c.lastError().text()));
        } else {
            QSqlQuery q(c);
            q.prepare(sql);
            for (int i = 0; i < p.size(); ++i)
                q.bindValue(i, p[i]);
            if (!q.exec())
                qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            else if (q.next())
                v = q.value(0);
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(imya);
    return v;
}

// The page "База Данных": the storage-mode radio buttons come first. Arrows click
// the neighbour in their direction, whichever of the two has the focus.
bool rezhim(const ProgramRun &run, const QString &dialog, bool seti)
{
    return stranica(run, dialog, 5) && tab(run, 1)
           && run.key(seti ? QStringLiteral("Left Right") : QStringLiteral("Right Left"));
}

} // namespace

class TestSettingsProgram : public QObject {
    Q_OBJECT

private slots:
    // F9, the user's full name changed on the page "Данные", Enter (Apply); a save
    // writes it into nastr.ini. Esc after a change keeps the setting.
    void izmenitINastroikuPrimenit()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(zapisatRegistr(run, {QStringLiteral("Весы ВЛ-1")}));
        QVERIFY(run.writeSettings(redaktor));
        run.setAnswers({QStringLiteral("ok")});
        QVERIFY(run.start());
        QString glavnoe, dialog;
        QVERIFY2(run.waitForWindow(kGlavnoe, 60000, &glavnoe), qPrintable(okna(run)));

        QVERIFY2(otkrytNastroiki(run, glavnoe, &dialog), qPrintable(okna(run)));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/nastroiki.png")));
        // "Данные", into the inner page "Пользователя", its first edit.
        QVERIFY(stranica(run, dialog, 1));
        QVERIFY(tab(run, 2));
        QVERIFY(vvesti(run, QStringLiteral("Sidorov Sergei Ivanovich")));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/dannye.png")));
        QVERIFY(run.key(QStringLiteral("Return")));
        QVERIFY2(run.waitForNoWindow(kNastroiki, 20000), qPrintable(okna(run)));

        // Esc discards a second change.
        QVERIFY2(otkrytNastroiki(run, glavnoe, &dialog), qPrintable(okna(run)));
        QVERIFY(stranica(run, dialog, 1));
        QVERIFY(tab(run, 2));
        QVERIFY(vvesti(run, QStringLiteral("Discarded Name Here")));
        QVERIFY(run.key(QStringLiteral("Escape")));
        QVERIFY2(run.waitForNoWindow(kNastroiki, 20000), qPrintable(okna(run)));

        QVERIFY(sohranitIZakryt(run, glavnoe));
        QVERIFY(prochitat(run));
        QCOMPARE(FIOUser, QStringLiteral("Sidorov Sergei Ivanovich"));
        QCOMPARE(SpisSI.size(), size_t(1));
        // Only the start's box: no check failed, nothing else was asked.
        QVERIFY2(run.dialogs().size() <= 1, qPrintable(run.dialogs().join(QStringLiteral(" | "))));
        SbrosSostoyaniya();
        SbrosNastroek();
    }

    // Local -> network: the server, port, file and password typed on the page
    // "База Данных", Apply, Yes to the upload, a save: the server holds the user
    // with both instruments, their ranges and the document. Network -> local: Yes to
    // the history and to the files, a save: the local file holds both instruments
    // and the document comes back from the server into files/.
    void smenaRezhimaTudaIObratno()
    {
        const PeerDatabase db = progtest::createPeerDatabase(QStringLiteral("prog_switch"));
        PROGTEST_REQUIRE_DB(db);
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(zapisatRegistr(run, {QStringLiteral("Весы ВЛ-1"), QStringLiteral("Термометр ТЛ-2")}));
        QVERIFY(run.writeSettings([] {
            redaktor();
            HranIstr = 1;
            // Network storage turns the password on: Apply then wants one.
            PAROLUser = QStringLiteral("parol1");
        }));
        run.setAnswers({QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes")});
        QVERIFY(run.start());
        QString glavnoe, dialog;
        QVERIFY2(run.waitForWindow(kGlavnoe, 60000, &glavnoe), qPrintable(okna(run)));

        QVERIFY2(otkrytNastroiki(run, glavnoe, &dialog), qPrintable(okna(run)));
        QVERIFY(rezhim(run, dialog, true));
        QVERIFY(tab(run, 1) && vvesti(run, db.host));
        QVERIFY(tab(run, 1) && vvesti(run, QString::number(db.port)));
        QVERIFY(tab(run, 1) && vvesti(run, db.path));
        QVERIFY(tab(run, 2) && vvesti(run, db.password));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/server.png")));
        QVERIFY(run.key(QStringLiteral("Return")));
        QVERIFY2(run.waitForNoWindow(kNastroiki, 60000), qPrintable(okna(run)));
        QVERIFY2(run.waitForDialog(QStringLiteral("Перезагрузить данные из файла в Базу Данных?"), 30000),
                 qPrintable(okna(run)));
        run.activate(glavnoe);
        QVERIFY(run.key(QStringLiteral("ctrl+s")));
        const QString zhivye = QStringLiteral("select count(*) from SI join USERS on USERS.ID_U=SI.ID_U where "
                                              "USERS.FIO='Petrov Petr Petrovich' and SI.UDAL_DT is null");
        QVERIFY2(progtest::waitUntil([&] { return naServere(db, zhivye).toInt() == 2; }, 60000), qPrintable(okna(run)));
        QCOMPARE(naServere(db, QStringLiteral("select count(*) from IZMEREN join SI on SI.ID_SI=IZMEREN.ID_SI join "
                                              "SPR on SPR.ID=IZMEREN.ID_NP where SPR.NAME='Давление' and "
                                              "SI.UDAL_DT is null"))
                     .toInt(),
                 2);
        QCOMPARE(naServere(db, QStringLiteral("select count(*) from FILES join FILE on FILE.ID_FL=FILES.ID_FL "
                                              "where FILE.SIZE=700"))
                     .toInt(),
                 1);
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/network.png")));

        // Back to local storage; the document must come from the server.
        QVERIFY(QFile::remove(run.path(QStringLiteral("files/pasport.pdf"))));
        QVERIFY2(otkrytNastroiki(run, glavnoe, &dialog), qPrintable(okna(run)));
        QVERIFY(rezhim(run, dialog, false));
        QVERIFY(run.key(QStringLiteral("Return")));
        QVERIFY2(run.waitForNoWindow(kNastroiki, 60000), qPrintable(okna(run)));
        QVERIFY2(progtest::waitUntil([&] { return QFileInfo(run.path(QStringLiteral("files/pasport.pdf"))).size() == 700; },
                                     60000),
                 qPrintable(okna(run)));
        QVERIFY(sohranitIZakryt(run, glavnoe));
        QVERIFY(prochitat(run));
        QCOMPARE(RezhimBD, uint8_t(0));
        QCOMPARE(SpisSI.size(), size_t(2));
        for (const auto &s : SpisSI) {
            QCOMPARE(s->Izmer.size(), size_t(1));
            QVERIFY(s->ID_SI > 0);
        }
        const QStringList boxes = run.dialogs();
        QVERIFY2(boxes.join(QLatin1Char('\n')).contains(QStringLiteral("Сохранить историю в файле?"))
                     && boxes.join(QLatin1Char('\n')).contains(QStringLiteral("Сохранить фотографии и документы")),
                 qPrintable(boxes.join(QStringLiteral(" | "))));
        SbrosSostoyaniya();
        SbrosNastroek();
    }
};

QTEST_GUILESS_MAIN(TestSettingsProgram)
#include "test_settings_program.moc"
