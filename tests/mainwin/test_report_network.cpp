// Network mode of the reports against the Firebird peer: templates stored per user
// in USERS and read back at start, and additional reports run from DOP_OTCH.
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/settings.h"
#include "support/firebird_peer.h"
#include "mainwin/main_window.h"
#include "mainwin/report_variables.h"
#include "mainwin/reports.h"
#include "platform/dialogs.h"
#include "support/dialog_recorder.h"
#include "report/exports.h"

#include <QAction>
#include <QtTest>

using report::ReportObject;

namespace {

// Returns a serialized template whose single band prints one row per record of the SI data set.
// The name is used twice, as the template name and as the start of each row's text, so a check can
// tell which stored template was loaded.
QByteArray shablon(const QString &name)
{
    report::Template t = report::Template::empty();
    t.name = name;
    report::Band data{report::BandType::MasterData, QStringLiteral("MasterData1"), 6};
    data.dataSet = QStringLiteral("SI");
    report::ReportItem m;
    m.name = QStringLiteral("R");
    m.width = 150;
    m.height = 6;
    m.text = name + QStringLiteral(": [SI.\"ZAV_NOM\"]");
    data.items.push_back(m);
    t.pages[0].bands = {data};
    return report::writeTemplate(t);
}

} // namespace

// One database and one connection serve the whole class, while init and cleanup reset the
// application state around each test. Rows written by a test therefore stay in the tables for the
// tests that follow.
class TestReportNetwork : public QObject {
    Q_OBJECT
    fbtest::Peer peer;
    QString path;
    testsupport::DialogRecorder zapis;
    // Refers to the recorder's own list, so it is declared after zapis, and clearing it clears the
    // recorder.
    QList<platform::BoxRequest> &boxes = zapis.boxes;
    // One entry per preview, "object name|template name", added by the hook that init installs.
    QStringList shown;

    void run(const QString &sql, const QVariantList &p = {}) { VypolnitZapros(Soedinenie1(), sql, p); }

private slots:
    void initTestCase()
    {
        VESTLN_REQUIRE_FIREBIRD(peer);
        QString err;
        path = fbtest::createSchemaDatabase(peer, QStringLiteral("reports"), &err);
        QVERIFY2(!path.isEmpty(), qPrintable(err));
        // OtkrSoedinenie takes no arguments, so the database has to be selected before it is
        // called.
        fbtest::useDatabase(peer, path);
        OtkrSoedinenie();
        QVERIFY(Soedinenie1().isOpen());
        // Templates are stored in the row of an existing user; this is the one the tests act as.
        run(QStringLiteral("insert into USERS (ID_U, ROL, FIO) values (10, 4, 'Пользователь')"));
    }
    void init()
    {
        SbrosSostoyaniya();
        RezhimBD = 2;
        // With these flags at zero no shared template replaces the user's own. A test that wants
        // the shared one raises its flag after this.
        IspSpisA = IspKartA = IspGrafA = IspGrafTOA = 0;
        FailSpis.clear();
        FailKart.clear();
        FailGrafPov.clear();
        FailGrafTO.clear();
        boxes.clear();
        shown.clear();
        zapis.install();
        ReportObject::setPreviewHook([this](ReportObject &r) {
            shown << r.objectName() + QLatin1Char('|') + r.tmpl().name;
        });
    }
    // The preview hook captures this object, so it is taken away after each test.
    void cleanup()
    {
        ReportObject::setPreviewHook({});
        platform::setDialogHandler({});
    }
    void cleanupTestCase()
    {
        // initTestCase can end early at a failed check, before the connection was opened.
        if (Soedinenie1().isOpen())
            ZakrSoedinenie();
    }

    void templatesStoredPerUserAndReadBackAtStart()
    {
        report::ReportObject r(QStringLiteral("probe"));
        QVERIFY(r.loadFromBytes(shablon(QStringLiteral("общая карточка"))));
        QVERIFY(SohrShablvBD(QStringLiteral("KART"), r, 3));
        QVERIFY(r.loadFromBytes(shablon(QStringLiteral("мой список"))));
        QVERIFY(SohrShablvBD(QStringLiteral("SPIS"), r, 10));
        QVERIFY(r.loadFromBytes(shablon(QStringLiteral("моя карточка"))));
        // Two cards now exist, user 3's and user 10's, so the later check shows which one wins.
        QVERIFY(SohrShablvBD(QStringLiteral("KART"), r, 10));
        // Only the four template columns can be named.
        QString prichina;
        QVERIFY(!SohrShablvBD(QStringLiteral("PAROL"), r, 10, &prichina));
        QVERIFY(!prichina.isEmpty());
        // The refused call must also leave the user's row as it was.
        QCOMPARE(ZnachenieZaprosa(Soedinenie1(), QStringLiteral("select FIO from USERS where ID_U=10")).toString(),
                 QStringLiteral("Пользователь"));

        TAForm1 w;
        // The user and the shared flag are set before ZagrShablony, which chooses the templates by
        // them.
        IDPolz = 10;
        IspKartA = 1;   // the administrator's shared card
        ZagrShablony(&w);
        OtchetyOkna &o = Otchety();
        QCOMPARE(o.frxReport_SpisSI->tmpl().name, QStringLiteral("мой список"));
        // User 10 has a card of his own, yet with IspKartA at 1 the one stored for user 3 is used.
        QCOMPARE(o.frxReport_KartSI->tmpl().name, QStringLiteral("общая карточка"));
        // Nothing was stored in GRAF, so the built-in template stays, named after its report
        // object.
        QCOMPARE(o.frxReport_GrafPov->tmpl().name, QStringLiteral("frxReport_GrafPov"));
        QVERIFY(o.frxReport_GrafPov->storeInForm());
        QVERIFY(boxes.isEmpty());

        // A damaged stored template leaves the report as it was.
        run(QStringLiteral("update USERS set GRAF = :f0 where ID_U=10"), {QByteArray("garbage")});
        QVERIFY(!ZagrShablIzBD(QStringLiteral("GRAF"), *o.frxReport_GrafPov, 10));
        QCOMPARE(o.frxReport_GrafPov->tmpl().name, QStringLiteral("frxReport_GrafPov"));
    }

    void additionalReportFromTheDatabase()
    {
        run(QStringLiteral("insert into DOP_OTCH (ID, ISP, NAME, EXPRT, OTCH) values (9, 1, 'Из базы', 1, :f0)"),
            {shablon(QStringLiteral("из базы"))});
        auto si = std::make_unique<AListSI>();
        si->ID_SI = 1;
        si->ZAV_NOM = QStringLiteral("ЗН-9");
        SpisSI.push_back(std::move(si));
        auto c = NovayaKopiyaSI(*SpisSI[0]);
        c->PozLis = 0;
        SpisSI1.push_back(std::move(c));
        // Both reports are in the menu list, but only 9 has a row in DOP_OTCH; 11 covers the
        // missing template.
        for (int id : {9, 11}) {
            auto d = std::make_unique<TDOA>();
            d->ID = id;
            d->ISP = true;
            d->NAME = id == 9 ? QStringLiteral("Из базы") : QStringLiteral("Пропал");
            SpisDOA.push_back(std::move(d));
        }
        TAForm1 w;
        ZagrShablony(&w);
        DopOtchetyVMenu(&w);
        w.findChild<QAction *>(QStringLiteral("MenDopOtch_9"))->trigger();
        QCOMPARE(shown, QStringList{QStringLiteral("frxReport_DOA|из базы")});
        // The export name comes from the report's NAME, "Из базы", and not from the template's "из
        // базы".
        QCOMPARE(report::exportFileName(report::ExportFormat::PDF), QStringLiteral("Из базы"));
        // No stored template: said so, nothing shown.
        w.findChild<QAction *>(QStringLiteral("MenDopOtchM_11"))->trigger();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(QStringLiteral("Пропал")));
        QVERIFY(SpisOtchet.empty());
    }
};

QTEST_MAIN(TestReportNetwork)
#include "test_report_network.moc"
