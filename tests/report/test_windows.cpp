/*
 * Checks the report preview, its export menu, the print path and the template designer by driving
 * the real widgets without a user. The tests find buttons, labels and boxes by object name,
 * trigger them and compare the state of the window or report afterwards. Message boxes, save-file
 * questions, previewing and printing go through process-wide handlers that a test replaces with
 * recorders and clears again before it ends. Reports come from the support register or the
 * fixture, and must be prepared before a PreviewWindow is built on them.
 */
#include "report/designer.h"
#include "report/preview.h"
#include "report/render.h"
#include "report/report.h"
#include "report/texts.h"
#include "platform/dialog_windows.h"
#include "support_fixture.h"
#include "support_register.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Size of the page image as drawn now: the preview keeps it as the pixmap of a label inside its
// scroll area. Call it again after each change of zoom or size, as the result is a copy.
QSize shownPage(report::PreviewWindow &w)
{
    auto *l = qobject_cast<QLabel *>(w.findChild<QScrollArea *>()->widget());
    return l->pixmap().size();
}
// Runs a format of the preview's export menu.
void exportFromMenu(report::PreviewWindow &w, report::ExportFormat f)
{
    // The action is found by its title among the menus of all tool buttons. A format without an
    // entry triggers nothing, which then shows as a name missing from the caller's list.
    for (QToolButton *b : w.findChildren<QToolButton *>())
        if (b->menu())
            for (QAction *a : b->menu()->actions())
                if (a->text() == report::exportTitle(f)) a->trigger();
}
} // namespace

using namespace report;

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a button set, the buttons that must exist and those that must not. The names
    // are the object names that hasButton() looks up.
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
        // pbEdit alone lacks pbNoClose, so the close button appears although no flag asks for it.
        // The two named sets carry pbNoClose and have no btnClose.
        QTest::newRow("close and edit") << int(pbEdit) << QStringList{"btnClose", "btnEdit"} << QStringList{"btnPrint", "btnExport"};
    }
    void previewButtonSets()
    {
        QFETCH(int, set);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Pins the flags behind both named sets. Without this a flag moved in or out would show
        // only if one of the listed buttons depended on it.
        QCOMPARE(PreviewButtonsExport, pbPrint | pbExport | pbZoom | pbPageSetup | pbNavigator | pbExportQuick | pbNoClose);
        QCOMPARE(PreviewButtonsNoExport, pbPrint | pbZoom | pbPageSetup | pbNavigator | pbNoClose);
        ReportObject r(QStringLiteral("frxReport_Log"));
        r.previewButtons = set;
        QVERIFY(r.prepare());
        PreviewWindow w(&r);
        for (const QString &b : present) QVERIFY2(w.hasButton(b), qPrintable(b));
        for (const QString &b : absent) QVERIFY2(!w.hasButton(b), qPrintable(b));
    }

    // Steps through a report of several pages. With 3 pages the current page goes 0, then 2 on
    // last, stays 2 on next, and becomes 1 on prior.
    void previewNavigatesPages()
    {
        ReportObject r(QStringLiteral("fx"));
        r.setTemplate(fixtureTemplate());
        Fixture fx(20);
        fx.attach(r);
        QVERIFY(r.prepare());
        PreviewWindow w(&r);
        // At least three pages are needed so that the page before the last differs from the first
        // one, where the test began.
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

    // The page fits the window by width (at first) or whole; a fixed zoom leaves fitting.
    void previewFitsThePage()
    {
        Register reg(6);
        auto r = reg.report(QStringLiteral("frxReport_SpisSI"));
        QVERIFY(r->prepare());
        PreviewWindow w(r.get());
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.fit(), PreviewWindow::Fit::Width);
        // The viewport is the space the page may use, without the window's buttons and frame.
        const QSize room = w.findChild<QScrollArea *>()->viewport()->size();
        QSize shown = shownPage(w);
        // Fitting by width may leave a small margin but no more than a tenth: in a viewport 880
        // wide the image must be wider than 792 and at most 880.
        QVERIFY2(shown.width() <= room.width() && shown.width() > room.width() * 0.9, qPrintable(QStringLiteral("%1 in %2").arg(shown.width()).arg(room.width())));
        w.setFit(PreviewWindow::Fit::Page);
        shown = shownPage(w);
        QVERIFY(shown.height() <= w.findChild<QScrollArea *>()->viewport()->height());
        QVERIFY(shown.width() <= room.width());
        w.resize(600, 500);   // fitting follows the window
        // The resize reaches the preview through events, so the check is retried. The height must
        // also drop below the earlier one, otherwise an image not yet redrawn could pass.
        QTRY_VERIFY(shownPage(w).height() <= w.findChild<QScrollArea *>()->viewport()->height() && shownPage(w).height() < shown.height());
        w.setZoom(1.0);
        QCOMPARE(w.fit(), PreviewWindow::Fit::None);
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("zoomBox"))->currentText(), QStringLiteral("100%"));
        QVERIFY(w.pageWarning().isEmpty());
    }

    // Turning the landscape list to portrait cuts columns off on paper: the preview says so.
    void portraitPageThatDoesNotFitSaysSo()
    {
        Register reg(6);
        auto r = reg.report(QStringLiteral("frxReport_SpisSI"));
        QVERIFY(r->prepare());
        PreviewWindow w(r.get());
        QStringList boxes;
        platform::setDialogHandler([&](const platform::BoxRequest &b) {
            boxes << b.text;
            return platform::Answer::Ok;
        });
        // The page setup dialog blocks inside trigger(), so its answer is queued first. The timer
        // fires in the dialog's own event loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [] {
            QWidget *d = QApplication::activeModalWidget();
            QVERIFY(d);
            d->findChild<QComboBox *>()->setCurrentIndex(0);   // portrait
            qobject_cast<QDialog *>(d)->accept();
        });
        w.findChild<QAction *>(QStringLiteral("btnPageSetup"))->trigger();
        // The handler refers to the local list boxes, so it must not outlive this function.
        platform::setDialogHandler({});
        QVERIFY(!r->tmpl().pages[0].landscape);
        QVERIFY2(w.pageWarning().contains(QStringLiteral("87 мм")), qPrintable(w.pageWarning()));   // content to 287 mm, the margin at 200 mm
        // The preview was never shown here, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the label would appear along with its window.
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("pageWarning"))->isVisibleTo(&w));
        // The warning comes once as a box and stays in the label with the same text.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0], w.pageWarning());
    }

    // Every format proposes the same name: the report's title when its command gave none,
    // the command's name otherwise; what a format could not keep is said after the export.
    void exportsProposeOneName()
    {
        QTemporaryDir dir;
        Register reg(2);
        QStringList proposed, boxes;
        // Answers in place of the file dialog: the proposed name arrives in the folder field, is
        // noted and is turned into a path in the temporary folder, so the exports write real
        // files.
        platform::setSaveFileHandler([&](const platform::SaveFileRequest &req, QString *path) {
            proposed << req.folder;
            *path = dir.filePath(req.folder);
            return true;
        });
        platform::setDialogHandler([&](const platform::BoxRequest &b) {
            boxes << b.caption + QLatin1Char('|') + b.text;
            return platform::Answer::Ok;
        });
        {
            auto card = reg.report(QStringLiteral("frxReport_KartSI"));
            QVERIFY(card->prepare());
            PreviewWindow w(card.get());
            for (ExportFormat f : {ExportFormat::DOCX, ExportFormat::PDF, ExportFormat::XLSX, ExportFormat::DBF}) exportFromMenu(w, f);
        }
        // Set between the two reports: the card's four exports run without a given name and fall
        // back to the title, while the list's two take this one.
        UstImyaEksporta(QStringLiteral("Список средств измерения"));
        {
            auto list = reg.report(QStringLiteral("frxReport_SpisSI"));
            QVERIFY(list->prepare());
            PreviewWindow w(list.get());
            for (ExportFormat f : {ExportFormat::XML, ExportFormat::RTF}) exportFromMenu(w, f);
        }
        platform::setSaveFileHandler({});
        platform::setDialogHandler({});
        // The order follows the two loops above, so a skipped or repeated export shows as well as
        // a wrong name.
        QCOMPARE(proposed, (QStringList{"Карточка средства измерения.docx", "Карточка средства измерения.pdf", "Карточка средства измерения.xlsx",
                                        "Карточка средства измерения.dbf", "Список средств измерения.xml", "Список средств измерения.rtf"}));
        for (const QString &f : proposed) QVERIFY2(QFileInfo(dir.filePath(f)).size() > 0, qPrintable(f));
        // Six exports give a single box, so a format that kept everything must stay silent.
        QCOMPARE(boxes.size(), 1);   // the card's DBF: the note cut and "ҳ" lost
        QVERIFY2(boxes[0].startsWith(tr_(Txt::ExportNotes)) && boxes[0].contains(QStringLiteral("ҳ")), qPrintable(boxes[0]));
    }

    // Three calls to output() walk the paths: a failed print opens the preview as well (1 print, 1
    // preview), a good print opens none (2 and 1), and output(true) previews without printing (2
    // and 2).
    void outputFallsBackToPreviewOnPrintError()
    {
        ReportObject r(QStringLiteral("frxReport_Log"));
        int previews = 0, prints = 0;
        size_t pagesSeen = 0;
        ReportObject::setPreviewHook([&](ReportObject &rep) {
            ++previews;
            pagesSeen = rep.prepared().pages.size();
        });
        // Returning false with a text stands for a failed print; the text must come back through
        // lastError().
        ReportObject::setPrintHook([&](ReportObject &, QString *e) {
            ++prints;
            *e = QStringLiteral("paper jam");
            return false;
        });
        r.output(false);
        QCOMPARE(prints, 1);
        QCOMPARE(previews, 1);
        // output() was called without prepare(), so a page seen in the hook shows that it prepares
        // the report itself.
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
        // The hooks are static and hold references to this function's locals; left in place they
        // would be called with dead variables by a later test.
        ReportObject::setPreviewHook({});
        ReportObject::setPrintHook({});
    }

    // A printer name unknown to the system must end in false with a text, and not in a silent
    // change to another printer.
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
        // A copy, so that later edits of the report's template cannot change the value compared
        // against.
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
        // The block edited bands and items and then rejected, so the designer must work on a
        // template of its own until apply().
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
        // The editor separates lines with a line feed, the template with a carriage return: "a\nb"
        // is stored as "a\rb".
        QCOMPARE(r.tmpl().pages[0].bands[0].items[0].text, QStringLiteral("a\rb"));
        QVERIFY(r.saveToBytes().size() > 100);
    }

    // The design view draws the template itself: each band under a heading and expressions as
    // written, with no data put in their place.
    void designViewShowsBandsAndObjects()
    {
        ReportObject r(QStringLiteral("frxReport_KartSI"));
        PreparedPage v = DesignerWindow::designView(r.tmpl().pages[0]);
        QStringList t = pageTexts(v);
        QVERIFY(t.contains(QStringLiteral("MasterData: MasterData1 [SI]")));
        QVERIFY(t.contains(QStringLiteral("[SI.\"Naim_SI\"]")));
        // For looking at the result by eye. The variable is a plain prefix: "/tmp/r/" gives
        // "/tmp/r/design.png", so a folder needs its closing slash.
        if (qEnvironmentVariableIsSet("VESTLN_KEEP_RENDER"))
            renderPageImage(v, 80).save(qEnvironmentVariable("VESTLN_KEEP_RENDER") + QStringLiteral("design.png"));
    }

    // The language is chosen by file name and holds for the whole process, so the test ends on
    // Russian, the language the other tests' texts are in.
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
