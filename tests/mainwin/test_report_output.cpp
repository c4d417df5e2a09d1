// The main window's reports end to end: menu command -> report layer -> PDF, read
// back with pdftotext for titles, rows and variables.
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/settings.h"
#include "mainwin/main_window.h"
#include "mainwin/report_variables.h"
#include "mainwin/reports.h"
#include "platform/dialogs.h"
#include "support/dialog_recorder.h"
#include "report/exports.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using report::ReportObject;

namespace {

int den(int y, int m, int d) { return VDen(QDate(y, m, d)); }

// Exports the report to the file and returns what pdftotext prints for it. A failed export comes
// back as a text in angle brackets, so the caller's next search fails and QVERIFY2 shows the
// reason. If pdftotext cannot be started the result is empty. The wait is limited to 60 seconds.
QString pdfText(ReportObject &r, const QString &file)
{
    QString err;
    if (!r.exportTo(report::ExportFormat::PDF, file, &err))
        return QStringLiteral("<export failed: ") + err + QLatin1Char('>');
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Adds an instrument to the master list SpisSI and returns it for further filling. The list holds
// pointers, so the reference stays valid when more instruments are added. A next verification date
// follows from datPov plus period months: 20.03.2025 with 12 gives 20.03.2026.
AListSI &pribor(int id, const QString &name, const QString &zav, int datPov, int period)
{
    auto r = std::make_unique<AListSI>();
    r->ID_SI = id;
    r->Naim_SI = name;
    r->Tip_SI = QStringLiteral("МП-%1").arg(id);
    r->ZAV_NOM = zav;
    r->DAT_POV = datPov;
    r->PERIOD = period;
    r->N_predel = 0;
    r->V_predel = 10;
    // Stored as the digit zero and a letter; the reports are expected to print it as "°С".
    r->Ed_Izm = QStringLiteral("0С");
    // Taken before the push, so it is the index the record is about to get: 0 for the first, 1 for
    // the second.
    r->PozLis = int(SpisSI.size());
    SpisSI.push_back(std::move(r));
    return *SpisSI.back();
}

// Puts a copy of a master record into the list behind a tab. PozLis keeps the index in SpisSI,
// which is what ties the row to its master when the tab is in another order.
void vVid(SpisokSI &vid, int master)
{
    auto c = NovayaKopiyaSI(*SpisSI[size_t(master)]);
    c->PozLis = master;
    vid.push_back(std::move(c));
}

// Template for the additional reports with both kinds of placeholder: the title uses the variables
// NameList and NAZVAMest, the data row uses fields of the SI set. One printed page thus shows
// whether variables and records both reached the report.
report::Template dopShablon()
{
    report::Template t = report::Template::empty();
    t.name = QStringLiteral("dop");
    report::Band title{report::BandType::ReportTitle, QStringLiteral("ReportTitle1"), 10};
    report::ReportItem m;
    m.name = QStringLiteral("T");
    m.width = 180;
    m.height = 8;
    m.text = QStringLiteral("Отчёт: [NameList] для [NAZVAMest]");
    title.items.push_back(m);
    report::Band data{report::BandType::MasterData, QStringLiteral("MasterData1"), 6};
    data.dataSet = QStringLiteral("SI");
    // push_back copied the title item, so the same object can be renamed and reused for the row;
    // its width and height carry over.
    m.name = QStringLiteral("R");
    m.text = QStringLiteral("строка [SI.\"ZAV_NOM\"] [SI.\"Ed_Izm\"]");
    data.items.push_back(m);
    t.pages[0].bands = {title, data};
    return t;
}

} // namespace

// Each test fills the global lists, triggers a menu action by its object name and then looks at
// what the preview hook recorded. No preview window is needed: the hook receives the finished
// report, exports it to PDF and keeps the extracted text. The window, the hooks and the clock are
// set up anew for every test, because the reports work on global state.
class TestReportOutput : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    testsupport::DialogRecorder zapis;
    QList<platform::BoxRequest> &boxes = zapis.boxes;
    // Held by pointer so that init can build a fresh window and cleanup can destroy it at a chosen
    // moment.
    std::unique_ptr<TAForm1> w;
    // What the preview showed: report name, its text, its buttons, the PDF export name.
    QStringList shown;
    // Replaced by each preview, while shown grows. Checks on the text belong right after the
    // trigger they are about.
    QString text;
    int buttons = 0;
    QString exportName;

    // Finds the action in the window by object name and runs it; the hook has filled the fields by
    // the time this returns. A missing action is recorded as a failure, but the check leaves only
    // this helper and the calling test goes on.
    void trigger(const char *name)
    {
        QAction *a = w->findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(a, name);
        a->trigger();
    }

private slots:
    void init()
    {
        // The reset comes first, otherwise it could undo the settings made below.
        SbrosSostoyaniya();
        RezhimBD = 0;
        // 1 sends reports to the preview; the print test sets 0.
        NaEkran = 1;
        KolPovStroka = 3;
        KorDTPov = 0;
        UstNetPredel();
        M_Nazva = QStringLiteral("ООО Эталон");
        FIOUser = QStringLiteral("Сидоров");
        FailSpis.clear();
        FailKart.clear();
        FailGrafPov.clear();
        FailGrafTO.clear();
        // File names are appended to this directly, hence the closing slash.
        PutProg = dir.path() + QLatin1Char('/');
        // Fixes today at 5 March 2026. The expected texts depend on it: this month is March, next
        // month April, this year 2026 and next year 2027. The fraction is a part of the day and
        // does not change the date.
        UstIstochnikVremeni([] { return double(den(2026, 3, 5)) + 0.4; });
        boxes.clear();
        zapis.install();
        shown.clear();
        text.clear();
        // Runs in place of the preview window. The export name is global and set per report, so it
        // is read here, while this report is being shown. The PDF file is the same each time and
        // is overwritten.
        ReportObject::setPreviewHook([this](ReportObject &r) {
            shown << r.objectName();
            buttons = r.previewButtons;
            exportName = report::exportFileName(report::ExportFormat::PDF);
            text = pdfText(r, dir.filePath(QStringLiteral("out.pdf")));
            if (qEnvironmentVariableIsSet("VESTLN_SHOW_REPORT_TEXT"))   // to read the pages by eye
                qDebug().noquote() << text;
        });
        w = std::make_unique<TAForm1>();
        // The templates and then the button rights are applied to the report objects once the
        // window exists.
        ZagrShablony(w.get());
        UstPravaPredprosmotra(w.get());
    }
    void cleanup()
    {
        // The window goes first, while the hooks and the clock it may use are still in place.
        w.reset();
        ReportObject::setPreviewHook({});
        ReportObject::setPrintHook({});
        UstIstochnikVremeni({});
        platform::setDialogHandler({});
    }

    void listOfTheActiveTab()
    {
        pribor(1, QStringLiteral("Манометр"), QStringLiteral("ЗН-101"), den(2025, 3, 20), 12);
        pribor(2, QStringLiteral("Термометр"), QStringLiteral("ЗН-202"), den(2025, 4, 20), 12);
        // 12 months after 1 March 2025 is 1 March 2026, already past on the fixed date of 5 March.
        // It still belongs in the list for March, which goes by the month and not by the days
        // left.
        pribor(3, QStringLiteral("Весы"), QStringLiteral("ЗН-303"), den(2025, 3, 1), 12);
        for (int i = 0; i < 3; ++i)
            vVid(SpisSI1, i);
        vVid(SpisSI2, 2);

        trigger("M_Spis_SI");
        QCOMPARE(shown, QStringList{QStringLiteral("frxReport_SpisSI")});
        QVERIFY2(text.contains(QStringLiteral("Список средств измерения на 5 марта 2026 года")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ООО Эталон")));
        QVERIFY(text.contains(QStringLiteral("Сидоров")));
        for (const char *z : {"ЗН-101", "ЗН-202", "ЗН-303"})
            QVERIFY(text.contains(QString::fromUtf8(z)));
        QVERIFY(text.contains(QStringLiteral("°С")));
        // The command was M_Spis_SI, yet the export name is the caption of the matching EM_
        // action.
        QCOMPARE(exportName, w->findChild<QAction *>(QStringLiteral("EM_Spisok_SI"))->text());
        QVERIFY(SpisOtchet.empty());

        // The second tab prints its own rows only; the month list the ones due in March.
        w->PageControl->setCurrentIndex(1);
        trigger("EM_Spisok_SI");
        QVERIFY(text.contains(QStringLiteral("ЗН-303")));
        QVERIFY(!text.contains(QStringLiteral("ЗН-101")));
        // Back to the first tab, whose list holds all three instruments; the second has only
        // ЗН-303 and could not show the filter at work.
        w->PageControl->setCurrentIndex(0);
        trigger("M_Spis_TM");
        QVERIFY2(text.contains(QStringLiteral("необходимых поверить в марте 2026 года")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ЗН-101")) && text.contains(QStringLiteral("ЗН-303")));
        QVERIFY(!text.contains(QStringLiteral("ЗН-202")));
        trigger("M_Spis_SM");
        QVERIFY(text.contains(QStringLiteral("в апреле 2026 года")));
        QVERIFY(text.contains(QStringLiteral("ЗН-202")) && !text.contains(QStringLiteral("ЗН-101")));
        // Two plain lists and two month lists, one preview for each trigger.
        QCOMPARE(shown.size(), 4);
        QVERIFY(boxes.isEmpty());
    }

    void listWithHistoryRowsUnderEachInstrument()
    {
        pribor(1, QStringLiteral("Манометр"), QStringLiteral("ЗН-1"), den(2025, 3, 20), 12);
        pribor(2, QStringLiteral("Термометр"), QStringLiteral("ЗН-2"), den(2025, 4, 21), 12);
        // An archived state is a full copy of the instrument with the same ID_SI, which is how it
        // is matched; only the verification date differs.
        SpisIstor.push_back(NovayaKopiyaSI(*SpisSI[0]));
        SpisIstor.back()->DAT_POV = den(2024, 3, 19);
        vVid(SpisSI1, 0);
        vVid(SpisSI1, 1);
        // The history rows are printed by this detail band, so the test turns it on explicitly.
        Otchety().frxReport_SpisSI->setObjectVisible(QStringLiteral("DetailData1"), true);
        trigger("M_Spis_SI");
        const qsizetype a = text.indexOf(QStringLiteral("ЗН-1")), b = text.indexOf(QStringLiteral("ЗН-2"));
        const qsizetype h = text.indexOf(QStringLiteral("19.03.2024"));
        // The order in the text proves the nesting: the archived date stands after its own
        // instrument and before the next one. The count below then shows it was not repeated under
        // the second.
        QVERIFY2(a >= 0 && b > a && h > a && h < b, qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("19.03.2024")), 1);
        QVERIFY(text.indexOf(QStringLiteral("21.04.2025"), b) > b);
        // The month list gathers its own rows: nothing left over from the list before.
        trigger("M_Spis_SM");
        QVERIFY2(text.contains(QStringLiteral("ЗН-2")) && !text.contains(QStringLiteral("ЗН-1")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("19.03.2024")));
        // April holds only ЗН-2, due 21.04.2026, and its single known verification makes one row.
        // Rows left from the list before would raise the count.
        QCOMPARE(int(SpisPov.size()), 1);
    }

    void emptyListSaysSo()
    {
        trigger("M_Spis_SI");
        QVERIFY(shown.isEmpty());
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(QStringLiteral("Список пуст")));
        // Another page of the tab control: nothing at all.
        w->PageControl->addTab(new QWidget, QStringLiteral("x"));
        // The new page lands at index 2, after the two tabs that have lists.
        w->PageControl->setCurrentIndex(2);
        trigger("M_Spis_SI");
        QCOMPARE(boxes.size(), 1);
    }

    void cardOfTheSelectedRow()
    {
        AListSI &r = pribor(4, QStringLiteral("Калибратор"), QStringLiteral("ЗН-404"), den(2025, 6, 1), 12);
        r.PRIM = QStringLiteral("в работе");
        AListIzmer z;
        z.NAME_NP = QStringLiteral("давление");
        z.N_PREDEL = 0;
        z.V_PREDEL = 16;
        z.NAME_EI = QStringLiteral("МПа");
        r.Izmer.push_back(z);
        r.DAT_REM = den(2025, 1, 15);
        r.Prich_Rem = QStringLiteral("течь");
        r.STOIM_REM = 250;
        // Copied after the repair fields were filled, so the archived state carries the same
        // repair; only its verification date and conclusion are changed afterwards.
        SpisIstor.push_back(NovayaKopiyaSI(r));
        SpisIstor.back()->DAT_POV = den(2024, 6, 3);
        SpisIstor.back()->Zakl_Pov = QStringLiteral("годен");
        pribor(5, QStringLiteral("Другой"), QStringLiteral("ЗН-505"), 0, 0);
        // The tab is filled in reverse: row 0 is master 1 and row 1 is master 0. Selecting row 1
        // must print ЗН-404, while code that took the row number for a master index would print
        // ЗН-505.
        vVid(SpisSI1, 1);
        vVid(SpisSI1, 0);
        // The view needs a model to have a current row. Its cells stay empty, since the card is
        // taken from the lists.
        QStandardItemModel model(2, 1);
        w->ListView1->setModel(&model);
        w->ListView1->setCurrentIndex(model.index(1, 0));
        trigger("PM_KartSI1");
        QCOMPARE(VybrStroka[0], 1);
        QCOMPARE(shown, QStringList{QStringLiteral("frxReport_KartSI")});
        for (const char *s : {"Калибратор", "ЗН-404", "давление", "МПа", "03.06.2024", "годен", "01.06.2025",
                              "15.01.2025", "течь", "250.00", "марта", "2026"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        QVERIFY(!text.contains(QStringLiteral("ЗН-505")));
        QVERIFY(SpisOtchet.empty());
        // The model is local to the test and the window outlives it, so the view lets go of it
        // here.
        w->ListView1->setModel(nullptr);
    }

    void printFailureFallsBackToThePreview()
    {
        pribor(1, QStringLiteral("Манометр"), QStringLiteral("ЗН-1"), den(2025, 3, 20), 12);
        NaEkran = 0;
        KolCopChek = 2;
        ImyaPrintera = QStringLiteral("нет такого");
        int printed = 0, copies = 0;
        QString printer;
        // Stands in for the printer and reports failure. It keeps the copies and the printer name
        // at the moment of printing, which shows that the settings were already passed to the
        // report. It refers to locals of this test, so cleanup has to remove it.
        ReportObject::setPrintHook([&](ReportObject &r, QString *e) {
            ++printed;
            copies = r.copies;
            printer = r.printerName;
            if (e)
                *e = QStringLiteral("no printer");
            return false;
        });
        PechatKartSI(*SpisSI[0]);
        QCOMPARE(printed, 1);
        QCOMPARE(copies, 2);
        QCOMPARE(printer, ImyaPrintera);
        // The failed print is followed by one preview of the same card.
        QCOMPARE(shown, QStringList{QStringLiteral("frxReport_KartSI")});
        // init does not set these two itself, so they are put back here.
        KolCopChek = 1;
        ImyaPrintera.clear();
    }

    void schedules()
    {
        pribor(1, QStringLiteral("Манометр"), QStringLiteral("ЗН-1"), den(2025, 3, 20), 12);
        pribor(2, QStringLiteral("Манометр"), QStringLiteral("ЗН-2"), den(2025, 3, 25), 12);
        AListSI &c = pribor(3, QStringLiteral("Вольтметр"), QStringLiteral("ЗН-3"), den(2025, 8, 2), 12);
        c.Vid_SI = QStringLiteral("Электрические");
        c.PROV_TO = true;
        c.ISP_TO[1] = true;
        // Maintenance kind 1 was last done on 10.01.2026 and repeats every 3 months, so 2026 gets
        // 10.04, 10.07 and 10.10; the next one falls on 10.01.2027. Three events of volume 2 give
        // the total of 6 checked below.
        c.DAT_TO[1] = den(2026, 1, 10);
        c.PER_TO[1] = 3;
        c.OBEM_TO[1] = 2;
        AListSI &d = pribor(4, QStringLiteral("Весы"), QStringLiteral("ЗН-4"), den(2025, 6, 1), 24);   // due 2027
        d.Vid_SI = QStringLiteral("Масса");
        for (int i = 0; i < 4; ++i)
            vVid(SpisSI1, i);

        trigger("M_Graf_Pov_TekGod");
        QCOMPARE(GodGraf, 2026);
        QCOMPARE(shown.last(), QStringLiteral("frxReport_GrafPov"));
        QVERIFY2(text.contains(QStringLiteral("2026")), qPrintable(text));
        // ЗН-1 and ЗН-2 come due in March and ЗН-3 on 02.08.2026. ЗН-4 has a period of 24 months,
        // falls on 01.06.2027 and must be absent.
        QVERIFY(text.contains(QStringLiteral("03.2026")) && text.contains(QStringLiteral("08.2026")));
        QVERIFY(text.contains(QStringLiteral("ЗН-3")));
        QVERIFY(!text.contains(QStringLiteral("ЗН-4")));
        QVERIFY(text.contains(QStringLiteral("ООО Эталон")));
        QCOMPARE(exportName, w->findChild<QAction *>(QStringLiteral("EM_Graf_Pov_TekGod"))->text());
        QVERIFY(SpisGP.empty());

        trigger("M_Graf_Pov_BudGod");
        QCOMPARE(GodGraf, 2027);
        QVERIFY(text.contains(QStringLiteral("2027")));

        trigger("M_Graf_TO_TekGod");
        QCOMPARE(shown.last(), QStringLiteral("frxReport_GrafTO"));
        QVERIFY2(text.contains(QStringLiteral("Вольтметр")), qPrintable(text));
        // The two manometers have no maintenance switched on, so the maintenance schedule leaves
        // them out although they are in the tab.
        QVERIFY(!text.contains(QStringLiteral("Манометр")));
        QVERIFY(text.contains(NazvTO(1)));
        QVERIFY(text.contains(Okrugl2(6)));   // three events of volume 2

        // Nothing due next year in maintenance: the list is empty.
        SpisSI1.clear();
        // The only instrument left in the tab has no maintenance, so the schedule has no rows for
        // any year.
        vVid(SpisSI1, 0);
        trigger("EM_Graf_TO_BudGod");
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(QStringLiteral("Список пуст")));
    }

    void additionalReports()
    {
        pribor(1, QStringLiteral("Манометр"), QStringLiteral("ЗН-1"), den(2025, 3, 20), 12);
        vVid(SpisSI1, 0);
        auto a = std::make_unique<TDOA>();
        a->ID = 5;
        a->ISP = true;
        a->NAME = QStringLiteral("Паспорт");
        a->EXPORT = false;
        auto b = std::make_unique<TDOA>();
        b->ID = 6;
        b->ISP = true;
        b->NAME = QStringLiteral("Опись");
        b->EXPORT = true;
        auto gone = std::make_unique<TDOA>();
        gone->ID = 7;
        gone->ISP = true;
        gone->NAME = QStringLiteral("Нет файла");
        SpisDOA.push_back(std::move(a));
        SpisDOA.push_back(std::move(b));
        SpisDOA.push_back(std::move(gone));
        // An additional report is looked up as its NAME plus .fr3 in the program folder. The third
        // one gets no file on purpose. Each file is closed at the end of its pass, so it is
        // complete before a report reads it.
        for (const char *n : {"Паспорт", "Опись"}) {
            QFile f(PutProg + QString::fromUtf8(n) + QStringLiteral(".fr3"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(report::writeTemplate(dopShablon()));
        }
        // The actions are made from SpisDOA and named by ID, so the list has to be filled first.
        DopOtchetyVMenu(w.get());

        trigger("MenDopOtchM_5");
        QCOMPARE(shown, QStringList{QStringLiteral("frxReport_DOA")});
        QVERIFY2(text.contains(QStringLiteral("Отчёт: Паспорт для ООО Эталон")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("строка ЗН-1 °С")));
        QCOMPARE(buttons, report::PreviewButtonsNoExport);
        QCOMPARE(exportName, QStringLiteral("Паспорт"));
        // The first run keeps the template bytes in the list entry. The third run below depends on
        // this, because the file is deleted by then.
        QVERIFY(!SpisDOA[0]->Shablon.isEmpty());

        trigger("MenDopOtch_6");
        QCOMPARE(buttons, report::PreviewButtonsExport);
        QCOMPARE(exportName, QStringLiteral("Опись"));
        // Run again from the kept template: the export name is its own again.
        QFile::remove(PutProg + QStringLiteral("Паспорт.fr3"));
        trigger("MenDopOtch_5");
        QCOMPARE(shown.size(), 3);
        QVERIFY(text.contains(QStringLiteral("Отчёт: Паспорт")));
        // The run before left "Опись" as the export name; each run has to set its own.
        QCOMPARE(exportName, QStringLiteral("Паспорт"));

        // A report without its file ends silently.
        trigger("MenDopOtch_7");
        QCOMPARE(shown.size(), 3);
        QVERIFY(boxes.isEmpty());
        QVERIFY(SpisOtchet.empty());
    }

    void previewButtonsFollowTheExportRights()
    {
        RazExprtKartA = 0;
        // The rights are copied to the reports only by this call, so a changed flag has no effect
        // until it is made again.
        UstPravaPredprosmotra(w.get());
        QCOMPARE(Otchety().frxReport_KartSI->previewButtons, report::PreviewButtonsNoExport);
        QCOMPARE(Otchety().frxReport_SpisSI->previewButtons, report::PreviewButtonsExport);
        RazExprtKartA = 1;
    }

    void aBadTemplateFileLeavesTheOthersLoading()
    {
        QFile bad(PutProg + QStringLiteral("bad.fr3"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a template");
        // Closing writes the buffered bytes out; the loader opens the file by name.
        bad.close();
        report::Template t = dopShablon();
        t.name = QStringLiteral("моя карточка");
        QFile good(PutProg + QStringLiteral("kart.fr3"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(report::writeTemplate(t));
        good.close();
        FailSpis = QStringLiteral("bad.fr3");
        FailKart = QStringLiteral("kart.fr3");
        // init has already loaded once with empty settings; this second pass picks up the two file
        // names.
        ZagrShablony(w.get());
        // One message for the damaged list template, and none for the card that loaded.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(Otchety().frxReport_SpisSI->tmpl().name, QStringLiteral("frxReport_SpisSI"));
        QCOMPARE(Otchety().frxReport_KartSI->tmpl().name, QStringLiteral("моя карточка"));
        // A template read from a file is not marked as stored in the form.
        QVERIFY(!Otchety().frxReport_KartSI->storeInForm());
    }
};

QTEST_MAIN(TestReportOutput)
#include "test_report_output.moc"
