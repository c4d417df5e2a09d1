#include "report/designer.h"
#include "report/preview.h"
#include "report/render.h"
#include "report/report.h"
#include "report/texts.h"
#include "support_fixture.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace report;

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void previewButtonSets_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("7321 export allowed") << PreviewButtonsExport
                                             << QStringList{"btnPrint", "btnExport", "btnZoom", "btnPageSetup", "btnFirst", "btnNext", "btnLast", "btnQuickExport"}
                                             << QStringList{"btnClose", "btnEdit"};
        QTest::newRow("5265 no export") << PreviewButtonsNoExport << QStringList{"btnPrint", "btnZoom", "btnPageSetup", "btnPrior", "btnNext"}
                                        << QStringList{"btnExport", "btnQuickExport", "btnClose", "btnEdit"};
        QTest::newRow("close and edit") << int(pbEdit) << QStringList{"btnClose", "btnEdit"} << QStringList{"btnPrint", "btnExport"};
    }
    void previewButtonSets()
    {
        QFETCH(int, set);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QCOMPARE(PreviewButtonsExport, pbPrint | pbExport | pbZoom | pbPageSetup | pbNavigator | pbExportQuick | pbNoClose);
        QCOMPARE(PreviewButtonsNoExport, pbPrint | pbZoom | pbPageSetup | pbNavigator | pbNoClose);
        ReportObject r(QStringLiteral("frxReport_Log"));
        r.previewButtons = set;
        QVERIFY(r.prepare());
        PreviewWindow w(&r);
        for (const QString &b : present) QVERIFY2(w.hasButton(b), qPrintable(b));
        for (const QString &b : absent) QVERIFY2(!w.hasButton(b), qPrintable(b));
    }

    void previewNavigatesPages()
    {
        ReportObject r(QStringLiteral("fx"));
        r.setTemplate(fixtureTemplate());
        Fixture fx(20);
        fx.attach(r);
        QVERIFY(r.prepare());
        PreviewWindow w(&r);
        QVERIFY(w.pageCount() >= 3);
        QCOMPARE(w.currentPage(), 0);
        w.findChild<QAction *>(QStringLiteral("btnLast"))->trigger();
        QCOMPARE(w.currentPage(), w.pageCount() - 1);
        w.findChild<QAction *>(QStringLiteral("btnNext"))->trigger();
        QCOMPARE(w.currentPage(), w.pageCount() - 1);
        w.findChild<QAction *>(QStringLiteral("btnPrior"))->trigger();
        QCOMPARE(w.currentPage(), w.pageCount() - 2);
        w.setZoom(2.0);
        QCOMPARE(w.zoom(), 2.0);
    }

    void outputFallsBackToPreviewOnPrintError()
    {
        ReportObject r(QStringLiteral("frxReport_Log"));
        int previews = 0, prints = 0;
        size_t pagesSeen = 0;
        ReportObject::setPreviewHook([&](ReportObject &rep) {
            ++previews;
            pagesSeen = rep.prepared().pages.size();
        });
        ReportObject::setPrintHook([&](ReportObject &, QString *e) {
            ++prints;
            *e = QStringLiteral("paper jam");
            return false;
        });
        r.output(false);
        QCOMPARE(prints, 1);
        QCOMPARE(previews, 1);
        QCOMPARE(pagesSeen, size_t(1));
        QCOMPARE(r.lastError(), QStringLiteral("paper jam"));
        ReportObject::setPrintHook([&](ReportObject &, QString *) {
            ++prints;
            return true;
        });
        r.output(false);
        QCOMPARE(prints, 2);
        QCOMPARE(previews, 1);
        r.output(true);
        QCOMPARE(prints, 2);
        QCOMPARE(previews, 2);
        ReportObject::setPreviewHook({});
        ReportObject::setPrintHook({});
    }

    void printingOnMissingPrinterIsAnError()
    {
        ReportObject r(QStringLiteral("frxReport_Log"));
        r.printerName = QStringLiteral("Нет такого принтера");
        r.copies = 2;
        QVERIFY(r.prepare());
        QString err;
        QVERIFY(!r.print(&err));
        QVERIFY(!err.isEmpty());
    }

    void designerEditsAndApplies()
    {
        ReportObject r(QStringLiteral("frxReport_DOA_New"));
        Template before = r.tmpl();
        {
            DesignerWindow d(&r);
            d.select(0);
            d.addBand(BandType::MasterData);
            d.addItem(ObjectKind::Memo);
            auto *text = d.findChild<QPlainTextEdit *>(QStringLiteral("memoText"));
            QVERIFY(text);
            text->setPlainText(QStringLiteral("[SI.\"Naim_SI\"]\nвторая строка"));
            d.addItem(ObjectKind::Line);
            d.deleteSelected();
            d.reject();
        }
        QVERIFY(r.tmpl() == before);   // cancel keeps the template
        DesignerWindow d(&r);
        d.select(0);
        d.addBand(BandType::MasterData);
        d.addItem(ObjectKind::Memo);
        d.findChild<QPlainTextEdit *>(QStringLiteral("memoText"))->setPlainText(QStringLiteral("a\nb"));
        d.apply();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(r.tmpl().pages[0].bands.size(), size_t(1));
        QCOMPARE(r.tmpl().pages[0].bands[0].items.size(), size_t(1));
        QCOMPARE(r.tmpl().pages[0].bands[0].items[0].text, QStringLiteral("a\rb"));
        QVERIFY(r.saveToBytes().size() > 100);
    }

    void designViewShowsBandsAndObjects()
    {
        ReportObject r(QStringLiteral("frxReport_KartSI"));
        PreparedPage v = DesignerWindow::designView(r.tmpl().pages[0]);
        QStringList t = pageTexts(v);
        QVERIFY(t.contains(QStringLiteral("MasterData: MasterData1 [SI]")));
        QVERIFY(t.contains(QStringLiteral("[SI.\"Naim_SI\"]")));
        if (qEnvironmentVariableIsSet("VESTLN_KEEP_RENDER"))
            renderPageImage(v, 80).save(qEnvironmentVariable("VESTLN_KEEP_RENDER") + QStringLiteral("design.png"));
    }

    void engineLanguage()
    {
        setEngineLanguageFile(QStringLiteral("Ukrainian.frc"));
        QCOMPARE(tr_(Txt::Print), QStringLiteral("Друк"));
        setEngineLanguageFile(QStringLiteral("Russian.frc"));
        QCOMPARE(tr_(Txt::Print), QStringLiteral("Печать"));
    }
};

QTEST_MAIN(TestWindows)
#include "test_windows.moc"
