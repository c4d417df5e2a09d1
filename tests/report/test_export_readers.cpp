// The exports of the built-in reports read back by independent readers of each format
// (openpyxl, xlrd, python-docx, dbfread, LibreOffice, poppler): cell values and types
// against the data, merged titles, page set-up, titles, page counts.
#include "report/exports.h"
#include "report/render.h"
#include "report/report.h"
#include "support_register.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

const char *const kReports[][2] = {{"spis", "frxReport_SpisSI"}, {"kart", "frxReport_KartSI"}, {"grafpov", "frxReport_GrafPov"},
                                   {"grafto", "frxReport_GrafTO"}, {"log", "frxReport_Log"}};

bool underCi() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

// Runs the readers' script; 77 means a reader is not installed.
int runChecker(const QString &dir, const QString &mode, QString *out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"),
            {qEnvironmentVariable("VESTLN_SOURCE_DIR") + QStringLiteral("/tests/report/check_exports.py"), dir, mode});
    if (!p.waitForStarted(10000)) return 77;
    p.waitForFinished(300000);
    *out = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestExportReaders : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    Register reg{40};
    QJsonObject notes, reports;

    void verdict(const QString &mode)
    {
        QString out;
        const int rc = runChecker(dir.path(), mode, &out);
        if (rc == 77) {
            if (underCi()) QFAIL(qPrintable(QStringLiteral("a reader is missing under CI: ") + out));
            QSKIP(qPrintable(QStringLiteral("a reader is not installed: ") + out.trimmed()));
        }
        QVERIFY2(rc == 0, qPrintable(out));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // VESTLN_KEEP_EXPORTS keeps the files for a look by eye.
        if (qEnvironmentVariableIsSet("VESTLN_KEEP_EXPORTS")) {
            dir.setAutoRemove(false);
            qInfo("exports in %s", qPrintable(dir.path()));
        }
        for (const auto &rp : kReports) {
            auto r = reg.report(QLatin1String(rp[1]));
            QString err;
            QVERIFY2(r->prepare(&err), qPrintable(err));
            const PreparedReport &p = r->prepared();
            reports[QLatin1String(rp[0])] = QJsonObject{{QStringLiteral("title"), p.title}, {QStringLiteral("pages"), int(p.pages.size())}};
            for (int f = 0; f < ExportFormatCount; ++f) {
                const auto fmt = ExportFormat(f);
                QStringList n;
                const QString file = dir.filePath(QLatin1String(rp[0]) + QLatin1Char('.') + exportExtension(fmt));
                QVERIFY2(r->exportTo(fmt, file, &err, nullptr, &n), qPrintable(file + QStringLiteral(": ") + err));
                if (!n.isEmpty()) notes[QFileInfo(file).fileName()] = QJsonArray::fromStringList(n);
            }
        }
        QJsonObject meta{{QStringLiteral("expect"), reg.expectations()}, {QStringLiteral("reports"), reports}, {QStringLiteral("notes"), notes}};
        QFile f(dir.filePath(QStringLiteral("meta.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(meta).toJson());
    }

    // The document titles are the reports' own, never the components' names.
    void titlesAreTheReportsOwn()
    {
        QCOMPARE(reports[QStringLiteral("spis")].toObject()[QStringLiteral("title")].toString(),
                 QStringLiteral("Список средств измерения на 5 марта 2026 года"));
        QCOMPARE(reports[QStringLiteral("kart")].toObject()[QStringLiteral("title")].toString(), QStringLiteral("Карточка средства измерения"));
        QCOMPARE(reports[QStringLiteral("grafpov")].toObject()[QStringLiteral("title")].toString(),
                 QStringLiteral("График поверки средств измерений на 2026 год"));
        QCOMPARE(reports[QStringLiteral("log")].toObject()[QStringLiteral("title")].toString(), QStringLiteral("Журнал событий"));
    }

    // The DBF of the card cuts the 299-character note and lacks "ҳ": the export says both.
    void dbfSaysWhatItCouldNotKeep()
    {
        const QStringList n = notes[QStringLiteral("kart.dbf")].toVariant().toStringList();
        QVERIFY2(n.size() == 2, qPrintable(n.join(QLatin1Char('|'))));
        QVERIFY(n[0].contains(QStringLiteral("254")));
        QVERIFY(n[1].contains(QStringLiteral("ҳ")));
        QVERIFY(!notes.contains(QStringLiteral("spis.dbf")) || !notes[QStringLiteral("spis.dbf")].toString().contains(QStringLiteral("254")));
    }

    // Readers of each format: values and types, merged cells, page set-up, titles.
    void readersFindTheData() { verdict(QStringLiteral("readers")); }

    // LibreOffice lays the DOCX and RTF of the list, the card and both schedules out on as
    // many pages as the PDF has.
    void wordProcessorPageCountsMatchThePdf()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
            if (underCi()) QFAIL("LibreOffice is missing under CI");
            QSKIP("LibreOffice is not installed");
        }
        verdict(QStringLiteral("office"));
    }
};

QTEST_MAIN(TestExportReaders)
#include "test_export_readers.moc"
