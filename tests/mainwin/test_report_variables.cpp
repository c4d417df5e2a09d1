// Report variables, template loading and the card report's history rows.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/history_file.h"
#include "core/settings.h"
#include "mainwin/report_variables.h"
#include "platform/dialogs.h"
#include "report/report.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the value of the first variable with this name. The "<unset>" text keeps a variable that
// was never added apart from one that was added empty, and the tests rely on that difference.
QString var(const PeremennyeOtcheta &v, const QString &name)
{
    for (const auto &[n, t] : v)
        if (n == name)
            return t;
    return QStringLiteral("<unset>");
}

// The smallest record the history code needs: an id, a verification date as a day number and a
// period in months. A date of 0 means there was no verification.
std::unique_ptr<AListSI> instrument(int id, int datPov, int period = 12)
{
    auto r = std::make_unique<AListSI>();
    r->ID_SI = id;
    r->DAT_POV = datPov;
    r->PERIOD = period;
    return r;
}

int den(int y, int m, int d) { return VDen(QDate(y, m, d)); }

// Replaces the file's contents; the file is closed on return, so it can be read at once. A failed
// open is recorded as a test failure, but only this helper is left early.
void writeFile(const QString &path, const QByteArray &b)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

} // namespace

// Calls the variable, template and history functions directly, with no main window. Their input is
// global: the settings, the archive SpisIstor and the fixed clock. The collected rows land in
// SpisPov and SpisRem, so every test starts from a full reset.
class TestReportVariables : public QObject {
    Q_OBJECT
    QList<platform::BoxRequest> boxes;
    // Shared by all tests of the class, which is why init has to delete the history file another
    // test may have left.
    QTemporaryDir papka;

private slots:
    void init()
    {
        SbrosSostoyaniya();
        RezhimBD = 0;
        KolPovStroka = 3;
        KorDTPov = 0;
        UstNetPredel();
        // No history file unless a test writes one.
        PutProg = papka.path() + QLatin1Char('/');
        QFile::remove(PutProg + QStringLiteral("istoriy.ini"));
        boxes.clear();
        // Records each message and answers Ok at once, so nothing waits for a user.
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r;
            return platform::Answer::Ok;
        });
        UstIstochnikVremeni([] { return double(VDen(QDate(2026, 3, 5))) + 0.5; });
    }
    void cleanup() { UstIstochnikVremeni({}); }

    void commonVariables()
    {
        FIOUser = QStringLiteral("О'Брайен Иван");
        M_Nazva = QStringLiteral("ООО «Весы»");
        M_Prim = QStringLiteral("примечание");
        GodGraf = 2027;
        // A null list means a report without records: the common variables are still composed, the
        // sums are not.
        const PeremennyeOtcheta v = SostavPeremOtcheta(static_cast<const SpisokSI *>(nullptr));
        QCOMPARE(var(v, QStringLiteral("FIOUser")), FIOUser);
        QCOMPARE(var(v, QStringLiteral("NAZVAMest")), M_Nazva);
        QCOMPARE(var(v, QStringLiteral("PRIMMest")), M_Prim);
        QCOMPARE(var(v, QStringLiteral("GodPoverki")), QStringLiteral("2027"));
        QCOMPARE(var(v, QStringLiteral("GodTO")), QStringLiteral("2027"));
        QCOMPARE(var(v, QStringLiteral("TekDen")), QStringLiteral("05"));
        QCOMPARE(var(v, QStringLiteral("TekMes")), QStringLiteral("марта"));
        QCOMPARE(var(v, QStringLiteral("TekGod")), QStringLiteral("2026"));
        // Next year is counted from the clock, 2026 + 1, and not from GodGraf, which has the same
        // value here.
        QCOMPARE(var(v, QStringLiteral("BudGod")), QStringLiteral("2027"));
        // The owner variables are set even without a list, only empty, so a template that names
        // them finds them.
        QCOMPARE(var(v, QStringLiteral("Kl_KratNn")), QString());
        // Without a list the sums are not set at all.
        QCOMPARE(var(v, QStringLiteral("SUM_STOIM_POV")), QStringLiteral("<unset>"));

        // The apostrophe reaches the report unchanged through the quoted constant.
        report::ReportObject r(QStringLiteral("frxReport_KartSI"));
        UstPeremOtcheta(r, static_cast<const SpisokSI *>(nullptr));
        QCOMPARE(r.variable(QStringLiteral("FIOUser")), FIOUser);
    }

    void ownerOfFirstRecord_data()
    {
        QTest::addColumn<QString>("nmHoz");
        QTest::addColumn<QString>("kratNn");
        QTest::addColumn<QString>("inn");
        // The owner is found by an exact match of the short name. A difference in case counts as
        // no match and leaves the fields empty.
        QTest::newRow("exact") << "Завод" << "Завод" << "7701";
        QTest::newRow("case differs") << "завод" << "" << "";
        QTest::newRow("no owner text") << "" << "" << "";
        QTest::newRow("unknown") << "Фабрика" << "" << "";
    }
    void ownerOfFirstRecord()
    {
        QFETCH(QString, nmHoz);
        QFETCH(QString, kratNn);
        QFETCH(QString, inn);
        auto h = std::make_unique<AListHozn>();
        h->KratNn = QStringLiteral("Завод");
        h->INN = QStringLiteral("7701");
        h->Prim = QStringLiteral("п");
        SpisHozn.push_back(std::move(h));
        // A second owner with the same short name: the first in the list must win, so "second" may
        // not appear as the INN.
        auto h2 = std::make_unique<AListHozn>();
        h2->KratNn = QStringLiteral("Завод");
        h2->INN = QStringLiteral("second");
        SpisHozn.push_back(std::move(h2));
        SpisokSI list;
        list.push_back(instrument(1, 0));
        list.back()->NmHoz = nmHoz;
        list.back()->STOIM_POV = 100.5;
        list.back()->NACH_STOIM = 10;
        list.push_back(instrument(2, 0));
        // Only the first record decides the owner, so this name is ignored, but the record's costs
        // still count in the sums.
        list.back()->NmHoz = QStringLiteral("Фабрика");
        list.back()->STOIM_POV = 0.25;
        list.back()->STOIM_REM = 3;
        const PeremennyeOtcheta v = SostavPeremOtcheta(&list);
        QCOMPARE(var(v, QStringLiteral("Kl_KratNn")), kratNn);
        QCOMPARE(var(v, QStringLiteral("Kl_INN")), inn);
        // 100.5 + 0.25, printed without padding; the whole sums below appear as plain "3" and
        // "10".
        QCOMPARE(var(v, QStringLiteral("SUM_STOIM_POV")), QStringLiteral("100.75"));
        QCOMPARE(var(v, QStringLiteral("SUM_STOIM_REM")), QStringLiteral("3"));
        QCOMPARE(var(v, QStringLiteral("SUM_NACH_STOIM")), QStringLiteral("10"));
        int kl = 0;
        for (const auto &[n, t] : v)
            kl += n.startsWith(QLatin1String("Kl_"));
        // The number of owner variables is the same in every data row, whether an owner was found
        // or not.
        QCOMPARE(kl, 23);
    }

    void emptyListGivesZeroSums()
    {
        SpisokSI list;
        const PeremennyeOtcheta v = SostavPeremOtcheta(&list);
        // An empty list is not the same as a null one: here the sums exist and are zero.
        QCOMPARE(var(v, QStringLiteral("SUM_STOIM_REM")), QStringLiteral("0"));
    }

    void templateLoading_data()
    {
        QTest::addColumn<QString>("setting");     // with %1 for the program folder
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("expectName");  // template name after the call
        QTest::addColumn<int>("storeInForm");     // 1, 0, or -1 untouched (starts at 0)
        QTest::newRow("bare name in program folder") << "mine.fr3" << 0 << false << "Mine" << 0;
        QTest::newRow("full path") << "%1mine.fr3" << 0 << false << "Mine" << 0;
        QTest::newRow("bare name missing") << "gone.fr3" << 0 << false << "frxReport_SpisSI" << 1;
        QTest::newRow("empty local") << "" << 0 << false << "frxReport_SpisSI" << 1;
        // In network mode an empty setting is not a reason to fall back to the form's template, so
        // the flag is left alone.
        QTest::newRow("empty network") << "" << 2 << false << "frxReport_SpisSI" << -1;
        QTest::newRow("skip") << "mine.fr3" << 0 << true << "frxReport_SpisSI" << -1;
        // The path exists but is a folder, and it is treated like a missing file.
        QTest::newRow("a folder") << "%1" << 0 << false << "frxReport_SpisSI" << 1;
    }
    void templateLoading()
    {
        QFETCH(QString, setting);
        QFETCH(int, mode);
        QFETCH(bool, skip);
        QFETCH(QString, expectName);
        QFETCH(int, storeInForm);
        QTemporaryDir dir;
        PutProg = dir.path() + QLatin1Char('/');
        report::Template t = report::Template::empty();
        t.name = QStringLiteral("Mine");
        writeFile(PutProg + QStringLiteral("mine.fr3"), report::writeTemplate(t));
        RezhimBD = uint8_t(mode);
        report::ReportObject r(QStringLiteral("frxReport_SpisSI"));
        // Starts at false so that an expected 1 proves the call set the flag, and -1 proves it did
        // not.
        r.setStoreInForm(false);
        ZagrOk = 0;
        // A missing file and a skipped load also return true; false is kept for a template that is
        // there but cannot be read. The folder is inserted only where %1 occurs, since arg() warns
        // when it finds no marker.
        QVERIFY(ZagrShabl(QStringLiteral("SPIS"), setting.contains(QLatin1String("%1")) ? setting.arg(PutProg) : setting,
                          r, skip));
        // The counter goes up by one on each of these paths, including the skipped one.
        QCOMPARE(ZagrOk, 1);
        QCOMPARE(r.tmpl().name, expectName);
        if (storeInForm >= 0)
            QCOMPARE(r.storeInForm(), storeInForm == 1);
        else
            QVERIFY(!r.storeInForm());
        QVERIFY(boxes.isEmpty());
    }

    void damagedTemplateKeepsBuiltInAndSaysSo()
    {
        QTemporaryDir dir;
        PutProg = dir.path() + QLatin1Char('/');
        // Well-formed XML with the wrong root element, so it is the template reader that has to
        // refuse it and not the XML parser.
        writeFile(PutProg + QStringLiteral("bad.fr3"), QByteArray("<?xml version=\"1.0\"?><Other/>"));
        report::ReportObject r(QStringLiteral("frxReport_KartSI"));
        const report::Template before = r.tmpl();
        QVERIFY(!ZagrShabl(QStringLiteral("KART"), QStringLiteral("bad.fr3"), r, false));
        // A copy was taken before the call, and the whole template is compared, so a partly
        // applied file would be noticed.
        QVERIFY(r.tmpl() == before);
        QVERIFY(r.storeInForm());
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(QLatin1String("bad.fr3")));
    }

    void templateColumnsAreTheFourOnly()
    {
        for (const char *n : {"SPIS", "KART", "GRAF", "GRAFTO"})
            QVERIFY(ImyaKolonkiShablona(QString::fromLatin1(n)));
        // The match is exact: other columns, a name with more SQL text after it, lower case and
        // the empty string are all refused.
        for (const char *n : {"PAROL", "SPIS = null, PAROL", "spis", ""})
            QVERIFY(!ImyaKolonkiShablona(QString::fromLatin1(n)));
    }

    // --- the card's verification history ---

    void historyRows_data()
    {
        QTest::addColumn<QList<int>>("archive");     // DAT_POV of the archived states, oldest first
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<QList<QList<int>>>("rows"); // expected dates per printed row
        const int a = den(2015, 1, 10), b = den(2016, 1, 10), c = den(2017, 1, 10), d = den(2018, 1, 10),
                  e = den(2019, 1, 10), f = den(2020, 1, 10), g = den(2021, 1, 10), cur = den(2022, 1, 10);
        QTest::newRow("nothing") << QList<int>{} << 0 << 3 << QList<QList<int>>{};
        QTest::newRow("current only") << QList<int>{} << cur << 3 << QList<QList<int>>{{cur}};
        // Archived dates go in from the newest to the oldest, three to a row: g f e, then d c b,
        // then a. The current verification takes the next free slot after them, so the last row is
        // a, cur.
        QTest::newRow("seven and current, 3 a row")
            << QList<int>{a, b, c, d, e, f, g} << cur << 3
            << QList<QList<int>>{{g, f, e}, {d, c, b}, {a, cur}};
        // Neighbouring states with one date fold into one slot, because a state may be archived
        // again without a new verification. The next case shows that only neighbours are compared.
        QTest::newRow("same date twice in a row is one slot")
            << QList<int>{a, a, b} << cur << 3 << QList<QList<int>>{{b, a, cur}};
        QTest::newRow("a date coming back is a new slot")
            << QList<int>{a, b, a} << cur << 3 << QList<QList<int>>{{a, b, a}, {cur}};
        // The current date is printed from the instrument itself, so the archived copy of it is
        // dropped and does not appear twice.
        QTest::newRow("archive state of the current date is left out")
            << QList<int>{a, cur} << cur << 3 << QList<QList<int>>{{a, cur}};
        // A setting above the slots a row has must not run past them.
        QTest::newRow("9 a row is kept to 6")
            << QList<int>{a, b, c, d, e, f, g} << cur << 9
            << QList<QList<int>>{{g, f, e, d, c, b}, {a, cur}};
        QTest::newRow("0 a row is kept to 1") << QList<int>{a} << cur << 0 << QList<QList<int>>{{a}, {cur}};
    }
    void historyRows()
    {
        QFETCH(QList<int>, archive);
        QFETCH(int, current);
        QFETCH(int, perRow);
        QFETCH(QList<QList<int>>, rows);
        KolPovStroka = uint8_t(perRow);
        for (int dt : archive) {
            SpisIstor.push_back(instrument(7, dt));
            SpisIstor.back()->Zakl_Pov = QStringLiteral("годен %1").arg(dt);
        }
        // Has another id and a date of its own, so it would show up in the rows if the archive
        // were not filtered by instrument.
        SpisIstor.push_back(instrument(8, den(2019, 5, 5)));   // another instrument
        auto rec = instrument(7, current);
        rec->Zakl_Pov = QStringLiteral("текущая");
        SobratPov(*rec);
        QCOMPARE(int(SpisPov.size()), int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const TPov &p = *SpisPov[size_t(i)];
            QCOMPARE(p.ID_SI, 7);
            // Slots are numbered from 1, while the expected lists start at 0. All slots are
            // checked, not just the filled ones, so anything left in an unused slot is caught.
            for (int s = 1; s <= kSlotovPov; ++s) {
                const int want = s <= rows[i].size() ? rows[i][s - 1] : 0;
                QCOMPARE(p.Dat[size_t(s)], want);
            }
        }
        if (!rows.isEmpty() && current > 0) {
            const TPov &last = *SpisPov.back();
            // The current verification sits in the last filled slot of the last row: for a, cur
            // the row size is 2, so it is slot 2.
            QCOMPARE(last.Zakl[size_t(rows.back().size())], QStringLiteral("текущая"));
            // The next date is the verification date plus the 12 months of the period: 10.01.2022
            // gives 10.01.2023.
            QCOMPARE(last.DatSl_Pov[size_t(rows.back().size())], VDen(DenVDatu(current).addMonths(12)));
        }
    }

    void historyLoadedOnceAndNetworkCollectsNothing()
    {
        // The history file holds one earlier state of the instrument.
        SpisIstor.push_back(instrument(7, den(2020, 2, 2)));
        SpisIstor.back()->DAT_REM = den(2020, 3, 3);
        QVERIFY(SohrIstor(true));
        // The state was only added to be saved; with the list emptied, the collection below has to
        // read it from the file.
        SpisIstor.clear();
        auto rec = instrument(7, den(2021, 2, 2));
        rec->DAT_REM = den(2021, 4, 4);
        SobratPov(*rec);
        QCOMPARE(int(SpisIstor.size()), 1);
        // Loaded once: the states read stay for the next collection.
        QVERIFY(QFile::remove(PutProg + QStringLiteral("istoriy.ini")));
        // The file is gone now, so the earlier repair can come only from the states kept in
        // memory.
        SobratRem(*rec);
        QCOMPARE(int(SpisIstor.size()), 1);
        QCOMPARE(int(SpisPov.size()), 1);
        // The archived repair of 03.03.2020 and the instrument's own of 04.04.2021. The two
        // verifications share a single row above, as there are three slots in it.
        QCOMPARE(int(SpisRem.size()), 2);

        SpisPov.clear();
        SpisRem.clear();
        // The archive still holds the state at this point, so the empty results come from the mode
        // and not from a lack of data.
        RezhimBD = 2;
        SobratPov(*rec);
        SobratRem(*rec);
        QVERIFY(SpisPov.empty());
        QVERIFY(SpisRem.empty());
    }

    void repairs()
    {
        const int r1 = den(2018, 1, 1), r2 = den(2019, 1, 1), own = den(2020, 1, 1);
        // Covers a repeated date, a state without a repair (0), which is skipped, and an archived
        // state with the date of the instrument's own repair.
        for (int d : {r1, r1, 0, r2, own}) {
            SpisIstor.push_back(instrument(5, 0));
            SpisIstor.back()->DAT_REM = d;
            SpisIstor.back()->Mest_Rem = QStringLiteral("мастерская");
            SpisIstor.back()->STOIM_REM = 12.5;
        }
        auto rec = instrument(5, 0);
        rec->DAT_REM = own;
        rec->Prich_Rem = QStringLiteral("поломка");
        SobratRem(*rec);
        // Repeated dates fold into one row; the instrument's own repair comes last.
        QCOMPARE(int(SpisRem.size()), 4);
        QCOMPARE(SpisRem[0]->Dat_Rem, r1);
        QCOMPARE(SpisRem[1]->Dat_Rem, r2);
        QCOMPARE(SpisRem[2]->Dat_Rem, own);
        QCOMPARE(SpisRem[2]->Mest_Rem, QStringLiteral("мастерская"));
        QCOMPARE(SpisRem[3]->Prich_Rem, QStringLiteral("поломка"));
    }

    void copyAndClearSlots()
    {
        TPov src;
        src.ID_SI = 4;
        src.Dat[2] = 40000;
        src.Fio[2] = QStringLiteral("Петров");
        src.Stoim[2] = 7;
        TPov dst;
        // The target slot comes first, then the source slot: slot 2 of src goes to slot 5 of dst,
        // together with the instrument id.
        KopirIstor(dst, src, 5, 2);
        QCOMPARE(dst.ID_SI, 4);
        QCOMPARE(dst.Dat[5], 40000);
        QCOMPARE(dst.Fio[5], QStringLiteral("Петров"));
        QCOMPARE(dst.Stoim[5], 7.0);
        // 7 is above the last slot, 6, so no slot may be written.
        KopirIstor(dst, src, 7, 2);   // outside the slots: nothing but the id
        // Clears the id as well as the slots, so the record can be filled for another instrument.
        OchistIstor(dst);
        QCOMPARE(dst.ID_SI, 0);
        QCOMPARE(dst.Dat[5], 0);
        QVERIFY(dst.Fio[5].isEmpty());
    }
};

QTEST_MAIN(TestReportVariables)
#include "test_report_variables.moc"
