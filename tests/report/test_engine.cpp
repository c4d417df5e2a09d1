/*
 * Tests the report engine from template bytes to prepared pages. The first group reads, writes and
 * damages templates, checking that a round trip changes nothing and that a refused load leaves the
 * old template in place. The second group sets variables, attaches data sets, calls prepare() and
 * inspects the resulting items by name, text and position. Each test builds its own reports and
 * data, so the tests do not depend on their order.
 */
#include "report/engine.h"
#include "report/report.h"
#include "support_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {
// Component names with a built-in template; the round-trip test walks this list, so a name added
// here is covered by it.
const char *const kReports[] = {"frxReport_SpisSI", "frxReport_KartSI", "frxReport_GrafPov", "frxReport_GrafTO",
                                "frxReport_DOA", "frxReport_DOA_New", "frxReport_Log"};

// Encodes a real image in memory, so the picture item carries genuine PNG bytes, including ones
// that are not printable text.
QByteArray smallPng()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Finds the nth item of that name, counting from 0, or returns nullptr if there are too few. The
// counter drops only on a name match because && stops early: nth = 1 skips the first match and
// returns the second. The pointer leads into the page and is valid only while its items stay
// unchanged.
const PreparedItem *item(const PreparedPage &p, const QString &name, int nth = 0)
{
    for (const PreparedItem &i : p.items)
        if (i.name == name && nth-- == 0) return &i;
    return nullptr;
}
} // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void builtInTemplatesLoadAndRoundTrip()
    {
        for (const char *n : kReports) {
            ReportObject r{QString::fromLatin1(n)};
            QByteArray raw = ReportObject::builtInTemplate(QLatin1String(n));
            QVERIFY2(!raw.isEmpty(), n);
            Template t;
            QString err;
            QVERIFY2(readTemplate(raw, &t, &err), qPrintable(err));
            QVERIFY(r.storeInForm());
            QByteArray a = r.saveToBytes();
            // The copy gets another name, so equal bytes below also show that the component name
            // does not affect what is saved.
            ReportObject r2(QStringLiteral("copy"));
            QVERIFY(r2.loadFromBytes(a, &err));
            QCOMPARE(r2.saveToBytes(), a);
            QVERIFY(r2.tmpl() == r.tmpl());
            // The lookup must return this very object, not an equal one.
            QVERIFY(ReportObject::find(QLatin1String(n)) == &r);
        }
        // Each report went out of scope at the end of its round, so a lookup that still found one
        // would return a dangling pointer.
        QVERIFY(ReportObject::find(QStringLiteral("frxReport_SpisSI")) == nullptr);
    }

    // Puts unusual values into many properties at once, then compares the template after writing
    // and reading. A property lost on the way shows up only if its value here differs from its
    // default, so give new properties a non-default value.
    void everyFeatureSurvivesRoundTrip()
    {
        Template t = fixtureTemplate();
        ReportItem &m = t.pages[0].bands[2].items[1];
        // Carriage returns, tabs, quotes, ampersands and angle brackets are what XML escapes or
        // normalises; a bare carriage return, for one, would be read back as a line feed.
        m.text = QStringLiteral("Строка 1\rстрока 2 'кавычки' \"двойные\" & <теги>\tтаб");
        m.font = {QStringLiteral("DejaVu Serif"), 11.5, true, true, true};
        m.hAlign = HAlign::Right;
        m.vAlign = VAlign::Bottom;
        m.frame = FrameLeft | FrameBottom;
        m.frameWidth = 0.35;
        m.fill = QColor(0xEE, 0xEE, 0xFF);
        m.color = QColor(0x33, 0, 0);
        m.wordWrap = false;
        m.stretch = StretchMode::MaxHeight;
        m.maxLength = 17;
        ReportItem pic;
        pic.kind = ObjectKind::Picture;
        pic.name = QStringLiteral("Logo");
        pic.width = pic.height = 10;
        pic.picture = smallPng();
        pic.keepAspect = false;
        ReportItem line;
        line.kind = ObjectKind::Line;
        line.name = QStringLiteral("Rule");
        line.width = 190;
        line.frameWidth = 0.5;
        ReportItem rect;
        rect.kind = ObjectKind::Rect;
        rect.name = QStringLiteral("Box");
        rect.width = 20;
        // One third has no finite decimal form, so it tests the precision with which sizes are
        // written.
        rect.height = 1.0 / 3;
        t.pages[0].bands[0].items.insert(t.pages[0].bands[0].items.end(), {pic, line, rect});
        t.pages[0].landscape = true;
        t.variables.emplace_back(QStringLiteral("Multi"), QStringLiteral("a\rb\nc\td 'e' \"f\" <g>"));
        // The indexes follow the band order of fixtureTemplate(): 3 is the detail, 2 the master, 1
        // the header.
        t.pages[0].bands[3].visible = false;
        t.pages[0].bands[2].startNewPage = true;
        t.pages[0].bands[1].reprintOnNewPage = false;
        QByteArray a = writeTemplate(t);
        Template back;
        QString err;
        QVERIFY2(readTemplate(a, &back, &err), qPrintable(err));
        // The narrow comparisons come before the whole one so that a failure points to the text or
        // the title band first.
        QCOMPARE(back.pages[0].bands[2].items[1].text, t.pages[0].bands[2].items[1].text);
        QVERIFY(back.pages[0].bands[0] == t.pages[0].bands[0]);
        QVERIFY(back == t);
        // Writing the result again must give the same bytes, which also catches differences that
        // operator== might overlook.
        QCOMPARE(writeTemplate(back), a);
    }

    void emptyTemplateIsOverHundredBytes()
    {
        ReportObject r(QStringLiteral("frxReport_DOA_New"));
        QVERIFY(r.saveToBytes().size() > 100);
        // The second size check measures a template without the built-in content, where falling
        // under the limit is most likely.
        r.setTemplate(Template::empty());
        QVERIFY(r.saveToBytes().size() > 100);
    }

    void fileSaveAndLoad()
    {
        QTemporaryDir dir;
        ReportObject r(QStringLiteral("frxReport_KartSI"));
        QString path = dir.filePath(QStringLiteral("kart.fr3"));
        QString err;
        QVERIFY(r.saveToFile(path, &err));
        ReportObject other(QStringLiteral("other"));
        QVERIFY(other.loadFromFile(path, &err));
        QVERIFY(other.tmpl() == r.tmpl());
        // Both refusals run on a report that already holds a good template, which the last check
        // needs.
        QVERIFY(!other.loadFromFile(dir.path(), &err));   // a folder is no template
        QVERIFY(!other.loadFromFile(dir.filePath(QStringLiteral("missing.fr3")), &err));
        QVERIFY(!err.isEmpty());
        QVERIFY(other.tmpl() == r.tmpl());   // a failed load keeps the template
    }

    // Each row pairs bad input with a fragment that the error message must contain, so a template
    // refused for the wrong reason also fails the test.
    void foreignAndDamagedTemplatesAreCleanErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fastreport") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
                                                  "<TfrxReport Version=\"5.6\" DotMatrixReport=\"False\"><TfrxReportPage Name=\"Page1\"/></TfrxReport>")
                                    << "another report engine";
        // The explicit length is needed because the data begins with a zero byte; without it the
        // array would end there and repeat the empty case. It counts seven leading bytes plus the
        // seven letters of the word.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02PK\x03\x04garbage", 14) << "damaged";
        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("other xml") << QByteArray("<html><body/></html>") << "not a report template";
        QTest::newRow("no page") << QByteArray("<VestlnReport version=\"1\"/>") << "no page";
        // The page is valid, which leaves the version as the only reason to refuse.
        QTest::newRow("version") << QByteArray("<VestlnReport version=\"9\"><Page paperWidth=\"210\" paperHeight=\"297\"/></VestlnReport>") << "version";
        QTest::newRow("nan size") << QByteArray("<VestlnReport version=\"1\"><Page paperWidth=\"nan\" paperHeight=\"297\"/></VestlnReport>") << "paperWidth";
        // Margins of 200 and 20 add up to more than the paper width of 210, leaving no printable
        // area.
        QTest::newRow("margins") << QByteArray("<VestlnReport version=\"1\"><Page paperWidth=\"210\" paperHeight=\"297\" marginLeft=\"200\" marginRight=\"20\"/></VestlnReport>") << "margins";
        QTest::newRow("band type") << QByteArray("<VestlnReport version=\"1\"><Page paperWidth=\"210\" paperHeight=\"297\"><Band type=\"Cross\" height=\"5\"/></Page></VestlnReport>") << "band type";
        QTest::newRow("picture") << QByteArray("<VestlnReport version=\"1\"><Page paperWidth=\"210\" paperHeight=\"297\"><Band type=\"MasterData\" height=\"5\">"
                                              "<Picture left=\"0\" top=\"0\" width=\"1\" height=\"1\">@@@</Picture></Band></Page></VestlnReport>") << "picture";
        // The report element itself is complete, so the reader notices the junk only if it goes on
        // to the end of the input.
        QTest::newRow("trailing junk") << QByteArray("<VestlnReport version=\"1\"><Page paperWidth=\"210\" paperHeight=\"297\"/></VestlnReport><x/>") << "damaged";
    }
    void foreignAndDamagedTemplatesAreCleanErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // A built-in template is loaded first; with an empty one the final comparison would hardly
        // show that the old content survived.
        ReportObject r(QStringLiteral("frxReport_SpisSI"));
        Template before = r.tmpl();
        QString err;
        QVERIFY(!r.loadFromBytes(bytes, &err));
        QVERIFY2(err.contains(reason, Qt::CaseInsensitive), qPrintable(err));
        QVERIFY(r.tmpl() == before);
    }

    // Truncations and byte flips of a valid template end in an error or a usable template.
    void mutatedTemplatesNeverCrash()
    {
        QByteArray good = ReportObject::builtInTemplate(QStringLiteral("frxReport_KartSI"));
        // The fixed seed repeats the same sequence of damage in every run, so a failing round can
        // be reproduced.
        QRandomGenerator rng(12345);
        Fixture fx(3);
        int loaded = 0, refused = 0;
        for (int round = 0; round < 600; ++round) {
            QByteArray b = good;
            // The first 200 rounds shorten the template by at least one byte, since the bound is
            // exclusive. The other 400 overwrite one to six random bytes, and a byte may happen to
            // receive its old value.
            if (round < 200) b.truncate(int(rng.bounded(good.size())));
            else
                for (int k = 0, n = 1 + int(rng.bounded(6)); k < n; ++k) b[int(rng.bounded(b.size()))] = char(rng.bounded(256));
            ReportObject r(QStringLiteral("m"));
            QString err;
            if (r.loadFromBytes(b, &err)) {
                ++loaded;
                // The fixture is declared outside the loop and therefore outlives every report it
                // is attached to.
                fx.attach(r);
                r.prepare(&err);   // either pages or an error, never a crash
            } else {
                ++refused;
                QVERIFY(!err.isEmpty());
            }
        }
        // Truncation accounts for at most 200 refusals, so exceeding that number proves that some
        // overwritten templates were refused too. No bound is set on how many load, because damage
        // inside a text can leave a template valid.
        QVERIFY(refused > 200);
        Q_UNUSED(loaded);
    }

    void findObjectsAndVisibility()
    {
        ReportObject r(QStringLiteral("frxReport_SpisSI"));
        QVERIFY(r.hasObject(QStringLiteral("DetailData1")));
        // Object names are found regardless of case.
        QVERIFY(r.hasObject(QStringLiteral("detaildata2")));
        // The band exists but starts hidden, so existence and visibility have to be asked
        // separately.
        QVERIFY(!r.isObjectVisible(QStringLiteral("DetailData1")));
        QVERIFY(r.setObjectVisible(QStringLiteral("DetailData1"), true));
        QVERIFY(r.isObjectVisible(QStringLiteral("DetailData1")));
        QVERIFY(!r.hasObject(QStringLiteral("DetailData3")));
        QVERIFY(!r.isObjectVisible(QStringLiteral("DetailData3")));   // missing counts as not visible
        ReportObject d(QStringLiteral("frxReport_DOA"));
        QVERIFY(!d.hasObject(QStringLiteral("DetailData1")));
    }

    void variablesAndQuotedConstants()
    {
        ReportObject r(QStringLiteral("v"));
        // The expression form takes a quoted constant: quoted() doubles the inner apostrophe and
        // variable() must return the plain text again.
        r.setVariableExpr(QStringLiteral("FIOUser"), ReportObject::quoted(QStringLiteral("О'Брайен")));
        QCOMPARE(ReportObject::quoted(QStringLiteral("О'Брайен")), QStringLiteral("'О''Брайен'"));
        QCOMPARE(r.variable(QStringLiteral("fiouser")), QStringLiteral("О'Брайен"));
        r.setVariableExpr(QStringLiteral("GodTO"), QStringLiteral("2025"));
        QCOMPARE(r.variable(QStringLiteral("GodTO")), QStringLiteral("2025"));
        // Unlike setVariableExpr, this takes the plain value. The different case must replace the
        // existing variable rather than add a second one.
        r.setVariable(QStringLiteral("GODTO"), QStringLiteral("2026"));
        QCOMPARE(r.variable(QStringLiteral("GodTO")), QStringLiteral("2026"));
    }

    void expandsFieldsVariablesAndSystemValues()
    {
        PrepareInput in;
        DataSet ds(QStringLiteral("frxUserDataSet_SI"));
        ds.rowCount = 1;
        ds.getValue = [](const QString &f) -> QVariant {
            if (f == QLatin1String("DAT")) return QDate(2024, 3, 5);
            // In binary floating point this sum is slightly above 0.3, so the expected text shows
            // that numbers are rounded for printing.
            if (f == QLatin1String("NUM")) return 0.1 + 0.2;
            return QStringLiteral("x");
        };
        in.dataSets = {&ds};
        in.variables.insert(QStringLiteral("A"), QStringLiteral("альфа"));
        // After the input come the page, the page total, the line and the running line, as the
        // expected text 2/7 3 9 shows.
        ExpandContext c{&in, 2, 7, 3, 9};
        QCOMPARE(expandText(QStringLiteral("[A]-[a] [Page]/[TotalPages] [Line] [Line#]"), c), QStringLiteral("альфа-альфа 2/7 3 9"));
        // The short and the full data set name must both resolve. An unknown data set and an unset
        // variable expand to nothing, so the two spaces before them remain at the end of the
        // expected text.
        QCOMPARE(expandText(QStringLiteral("[SI.\"DAT\"] [frxUserDataSet_SI.\"NUM\"] [Nobody.\"F\"] [Unset]"), c),
                 QStringLiteral("05.03.2024 0.3  "));
        // Brackets that hold no known form, or are never closed, stay in the text as written.
        QCOMPARE(expandText(QStringLiteral("[1 + 2] [не закрыта"), c), QStringLiteral("[1 + 2] [не закрыта"));
    }

    // Checks the printed fixture item by item. The counters run on across page breaks, so a row
    // lost, repeated or moved at a break upsets the expected text of what follows.
    void preparesMasterDetailWithPagesAndLines()
    {
        ReportObject r(QStringLiteral("fixture"));
        r.setTemplate(fixtureTemplate());
        Fixture fx(12, 2);
        fx.attach(r);
        // Owner comes from the template and Ver from the report, so the title needs both sources.
        r.setVariable(QStringLiteral("Ver"), QStringLiteral("2.3"));
        QString err;
        QVERIFY2(r.prepare(&err), qPrintable(err));
        const auto &pages = r.prepared().pages;
        // With a single page the repeated header and the page breaks would go untested.
        QVERIFY(pages.size() >= 2);
        const int total = int(pages.size());
        // Title: variable from the template, CR as a line break, stretched to two lines.
        const PreparedItem *title = item(pages[0], QStringLiteral("Title"));
        QVERIFY(title);
        QCOMPARE(title->text, QStringLiteral("Список для образец\nверсия 2.3"));
        QVERIFY(title->rect.height() > 8);
        // Every page has its footer with the total and a header row on top.
        int masters = 0, checks = 0;
        for (int p = 0; p < total; ++p) {
            const PreparedItem *foot = item(pages[p], QStringLiteral("Foot"));
            QVERIFY(foot);
            QCOMPARE(foot->text, QStringLiteral("Страница %1 из %2").arg(p + 1).arg(total));
            // The paper is 148 high and the bottom margin takes 10; the small tolerance absorbs
            // floating-point rounding.
            QVERIFY(foot->rect.bottom() <= 148 - 10 + 1e-6);
            QVERIFY(item(pages[p], QStringLiteral("Head")));
            for (const PreparedItem &i : pages[p].items) {
                QVERIFY2(i.rect.bottom() <= 148 - 10 + 1e-6, qPrintable(i.name));
                if (i.name == QLatin1String("Name")) {
                    ++masters;
                    QCOMPARE(i.text, QStringLiteral("Манометр %1").arg(masters));
                }
                // Num precedes Name in the band, so masters has not yet counted this row, hence
                // the + 1. All and Serial come after Name and compare without it. Reordering the
                // items in the fixture would break these checks.
                if (i.name == QLatin1String("Num")) QCOMPARE(i.text, QString::number(masters + 1));
                if (i.name == QLatin1String("All")) QCOMPARE(i.text, QString::number(masters));
                if (i.name == QLatin1String("Serial")) QCOMPARE(i.text, QStringLiteral("ЗН-%1").arg(masters));
                if (i.name == QLatin1String("Check")) {
                    ++checks;
                    // Each master has two checks, so the remainder tells which one this is. The
                    // fourth check has k = 1 under master 2 and must read "2: 11.02.2024"; its
                    // line number restarts with every master.
                    int k = (checks - 1) % 2;
                    QCOMPARE(i.text, QStringLiteral("%1: %2.0%3.2024").arg(k + 1).arg(10 + k).arg((masters - 1) % 9 + 1));
                }
            }
        }
        QCOMPARE(masters, 12);
        QCOMPARE(checks, 24);
        const PreparedItem *sum = item(pages.back(), QStringLiteral("Sum"));
        QVERIFY(sum);
        // The summary stands on the last page, where the page number equals the total.
        QCOMPARE(sum->text, QStringLiteral("Итого %1 / %1").arg(total));
    }

    void stretchGrowsBandAndMaxHeightFollows()
    {
        Template t = Template::empty();
        Band b{BandType::MasterData, QStringLiteral("MasterData1"), 5};
        // Without a data set the band prints by its own row count, here twice, which gives the
        // grown row a successor to measure against.
        b.rowCount = 2;
        ReportItem a;
        a.name = QStringLiteral("Long");
        a.width = 30;
        a.height = 5;
        a.text = QStringLiteral("очень длинный текст, который не помещается в одну строку узкой ячейки таблицы");
        a.stretch = StretchMode::Actual;
        a.frame = FrameAll;
        // The other two cells start as copies, so they share size and frame and differ only in
        // what is set below.
        ReportItem c = a;
        c.name = QStringLiteral("Short");
        c.left = 30;
        c.text = QStringLiteral("коротко");
        c.stretch = StretchMode::MaxHeight;
        ReportItem cut = a;
        cut.name = QStringLiteral("Cut");
        cut.left = 60;
        cut.stretch = StretchMode::None;
        cut.maxLength = 7;
        b.items = {a, c, cut};
        t.pages[0].bands.push_back(b);
        ReportObject r(QStringLiteral("s"));
        r.setTemplate(t);
        QVERIFY(r.prepare());
        const PreparedPage &p = r.prepared().pages[0];
        const PreparedItem *l0 = item(p, QStringLiteral("Long")), *s0 = item(p, QStringLiteral("Short"));
        const PreparedItem *l1 = item(p, QStringLiteral("Long"), 1), *cut0 = item(p, QStringLiteral("Cut"));
        QVERIFY(l0 && s0 && l1 && cut0);
        // More than twice the designed height of 5 means that the text really wrapped onto several
        // lines.
        QVERIFY(l0->rect.height() > 10);
        QCOMPARE(s0->rect.height(), l0->rect.height());
        QCOMPARE(l1->rect.top(), l0->rect.bottom());   // the next row starts below the grown one
        // Seven characters are kept, with the space counted as one.
        QCOMPARE(cut0->text, QStringLiteral("очень д"));
        // A cell without stretching keeps its own height although its row has grown.
        QCOMPARE(cut0->rect.height(), 5.0);
    }

    // A data set that never reports its end would keep preparation running and pages piling up, so
    // the engine has to stop by itself and return an error.
    void runawayCursorDataSetIsAnError()
    {
        Template t = Template::empty();
        // Tall rows fill pages quickly, so a limit counted in pages is reached after fewer
        // records.
        Band b{BandType::MasterData, QStringLiteral("MasterData1"), 20};
        b.dataSet = QStringLiteral("Endless");
        t.pages[0].bands.push_back(b);
        DataSet ds(QStringLiteral("Endless"));
        ds.checkEof = [] { return false; };
        ReportObject r(QStringLiteral("e"));
        r.setTemplate(t);
        r.addDataSet(&ds);
        QString err;
        QVERIFY(!r.prepare(&err));
        QVERIFY(err.contains(QLatin1String("pages")));
    }

    // Runs the built-in card with four separate data sets and different row counts, so each master
    // band must walk its own set.
    void cardTemplateRunsSeveralMasterBands()
    {
        ReportObject r(QStringLiteral("frxReport_KartSI"));
        DataSet si(QStringLiteral("frxUserDataSet_SI")), izm(QStringLiteral("frxUserDataSet_Izmer")),
            pov(QStringLiteral("frxUserDataSet_Pov")), rem(QStringLiteral("frxUserDataSet_Rem"));
        si.rowCount = 1;
        si.getValue = [](const QString &f) -> QVariant { return f.toUpper() == QLatin1String("NAIM_SI") ? QStringLiteral("Термометр") : QVariant(); };
        izm.rowCount = 2;
        // Echoing the field name with the record number makes each cell show what was asked for
        // and when: NAME_NP1 is that field on the second record.
        izm.getValue = [&](const QString &f) -> QVariant { return f + QString::number(izm.recNo()); };
        pov.rowCount = 3;
        pov.getValue = [&](const QString &f) -> QVariant { return f.startsWith(QLatin1String("Dat_Pov")) ? QStringLiteral("P%1").arg(pov.recNo()) : QVariant(); };
        rem.rowCount = 1;
        rem.getValue = [](const QString &f) -> QVariant { return f == QLatin1String("Opis_Rem") ? QStringLiteral("замена пружины") : QVariant(); };
        for (DataSet *d : {&si, &izm, &pov, &rem}) r.addDataSet(d);
        r.setVariable(QStringLiteral("TekMes"), QStringLiteral("марта"));
        QVERIFY(r.prepare());
        QStringList all;
        for (const auto &p : r.prepared().pages) all << pageTexts(p);
        QVERIFY(all.contains(QStringLiteral("Термометр")));
        QVERIFY(all.contains(QStringLiteral("NAME_NP0")) && all.contains(QStringLiteral("NAME_NP1")));
        // Record 2 is the last of three, and each date column starting with Dat_Pov prints P2, so
        // three hits mean three such columns in one row.
        QCOMPARE(all.count(QStringLiteral("P2")), 3);
        QVERIFY(all.contains(QStringLiteral("замена пружины")));
        // The list lookup matches whole texts only, while the month stands inside a longer one, so
        // the texts are joined and searched as a single string.
        QVERIFY(all.join(QLatin1Char('|')).contains(QStringLiteral("марта")));
    }
};

// QTEST_MAIN supplies main(). The moc output has to be included as well, because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TestEngine)
#include "test_engine.moc"
