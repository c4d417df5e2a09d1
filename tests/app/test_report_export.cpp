// The real program exports the list report from its preview: the export menu of the main
// window, the preview, its export formats, the save chooser answered through the dialog
// seam; the file is read back by an independent reader.
#include "support/program_run.h"

#include "core/app_state.h"
#include "core/data_file.h"
#include "core/local_file.h"
#include "core/records.h"
#include "core/settings.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using progtest::ProgramRun;

namespace {

int den(int y, int m, int d) { return int(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

// A few instruments written with the program's own data writer.
bool writeRegister(const QString &path)
{
    struct Row {
        const char *name, *serial;
        int verified, period;
    } rows[] = {{"Манометр показывающий", "0123", den(2020, 1, 1), 12},
                {"Термометр стеклянный", "Т-5", den(2024, 3, 5), 24},
                {"Весы лабораторные", "В-210", den(2025, 11, 17), 6}};
    SpisSI.clear();
    SpisSpr.clear();
    int id = 3;
    for (const Row &r : rows) {
        AListSI s;
        NovSI(s, false);
        s.ID_SI = id += 3;
        s.Naim_SI = QString::fromUtf8(r.name);
        s.ZAV_NOM = QString::fromUtf8(r.serial);
        s.DAT_POV = r.verified;
        s.PERIOD = r.period;
        s.Izm = true;
        SpisSI.push_back(NovayaKopiyaSI(s));
    }
    const bool ok = localfile::WriteLocalFile(path, BlobDan());
    SpisSI.clear();
    return ok;
}

QString python(const QString &code, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), code} + args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAll()).trimmed();
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT

private slots:
    void listReportExportsFromThePreview()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeSettings([] { IspParol = 0; }));
        QVERIFY(run.writeLanguage(0));   // Russian, whatever the program folder was left with
        QVERIFY(writeRegister(run.path(QStringLiteral("danie.vn2"))));
        const QString out = run.root() + QStringLiteral("/exported.xlsx");
        run.setAnswers({out});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        QString wid;
        QVERIFY2(run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &wid), qPrintable(run.output()));
        run.activate(wid);
        // The main menu from the keyboard: Alt, along to "Экспортировать", its first item.
        QVERIFY(run.key(QStringLiteral("alt"), wid));
        QVERIFY(run.key(QStringLiteral("Right Right Right Down Return")));
        QString pv;
        QVERIFY2(run.waitForWindow(QStringLiteral("Предварительный просмотр"), 30000, &pv),
                 qPrintable(run.windows().join(QLatin1Char('|')) + run.dialogs().join(QLatin1Char('|'))));
        QVERIFY2(run.windowName(pv).contains(QStringLiteral("Список средств измерения на")), qPrintable(run.windowName(pv)));
        run.activate(pv);
        // VESTLN_KEEP_RENDER keeps a screenshot of the preview for a look by eye.
        if (qEnvironmentVariableIsSet("VESTLN_KEEP_RENDER"))
            QVERIFY(run.screenshot(qEnvironmentVariable("VESTLN_KEEP_RENDER") + QStringLiteral("preview.png")));
        // The formats: PDF, HTML, CSV, Text, JPEG, RTF, XLSX ...
        QVERIFY(run.key(QStringLiteral("ctrl+e"), pv));
        QVERIFY(run.key(QStringLiteral("Down Down Down Down Down Down Down Return")));
        QVERIFY2(progtest::waitUntil([&] { return QFileInfo(out).size() > 0; }, 30000), qPrintable(run.dialogs().join(QLatin1Char('|'))));
        // The chooser proposed the list's name, as every format does.
        QVERIFY2(run.dialogs().join(QLatin1Char('\n')).contains(QStringLiteral("Список средств измерения.xlsx")),
                 qPrintable(run.dialogs().join(QLatin1Char('|'))));
        // Dates and periods come back typed: the program declares its data set's fields.
        const QString got = python(QStringLiteral("import sys,openpyxl,datetime\n"
                                                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                                  "row=next((r for r in ws.iter_rows() if any(c.value=='0123' for c in r)),None)\n"
                                                  "if row is None: print([c.value for r in ws.iter_rows() for c in r if c.value]); sys.exit()\n"
                                                  "v=[c.value for c in row]\n"
                                                  "print(datetime.datetime(2020,1,1) in v, 12 in v, '0123' in v)"),
                                   {out});
        if (got.contains(QStringLiteral("No module named")) && qEnvironmentVariable("CI") != QLatin1String("true"))
            QSKIP("openpyxl is not installed");
        QVERIFY2(got == QStringLiteral("True True True"), qPrintable(got));
        run.activate(pv);
        QVERIFY(run.key(QStringLiteral("Escape")));
        QVERIFY(run.waitForNoWindow(QStringLiteral("Предварительный просмотр"), 20000));
        run.terminate();
    }
};

QTEST_GUILESS_MAIN(TestReportExport)
#include "test_report_export.moc"
