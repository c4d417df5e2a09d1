#include "support/program_run.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/data_file.h"
#include "core/language.h"
#include "core/records.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using progtest::ProgramRun;

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A new file: the run's folder holds hard links into the build's program folder,
// which writing in place would change for every later run.
bool writeBytes(const QString &path, const QByteArray &b)
{
    QFile::remove(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

// Starts the program and waits for its main window; the window's id in *wid.
bool startAndWait(ProgramRun &run, QString *wid)
{
    if (!run.start())
        return false;
    return run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, wid);
}

// Searches for a text that no instrument has: the "not found" box shows texts of
// the table in use (text 19 as its caption, text 398 in its text).
bool searchNothing(ProgramRun &run, const QString &wid)
{
    run.activate(wid);
    const QStringList before = run.windows();
    if (!run.key(QStringLiteral("ctrl+f")))
        return false;
    QString dialog;
    progtest::waitUntil([&] {
        for (const QString &w : run.windows())
            if (!before.contains(w))
                dialog = w;
        return !dialog.isEmpty();
    }, 30000);
    if (dialog.isEmpty())
        return false;
    run.activate(dialog);
    return run.typeText(QStringLiteral("zqzq")) && run.key(QStringLiteral("Return")) &&
           run.waitForDialog(QStringLiteral("не найдено."), 30000);
}

} // namespace

// The real program from a copy of its program folder: the help it opens, the
// language file and the language fallbacks it applies, the import sample it reads.
class TestLanguageHelp : public QObject {
    Q_OBJECT

private slots:
    void f1RequestsTheHelpBesideTheProgram()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        const QString log = run.root() + QStringLiteral("/shell.log");
        run.setEnv(QStringLiteral("VESTLN_SHELL_LOG"), log);
        QString wid;
        QVERIFY2(startAndWait(run, &wid), qPrintable(run.output()));
        run.activate(wid);
        QVERIFY(run.key(QStringLiteral("F1")));
        QVERIFY(progtest::waitUntil([&] { return !readText(log).isEmpty(); }, 30000));
        QCOMPARE(readText(log), run.path(QStringLiteral("Vest_help23.html")) + QLatin1Char('\n'));
        QVERIFY(QFileInfo(run.path(QStringLiteral("Vest_help23.html"))).size() > 100000);
        run.terminate();
    }

    void languageFileBesideTheProgramIsUsed()
    {
        // yazik.txt as the program writes it, naming the laid-out Russian file: it
        // loads without a complaint and the program speaks from it.
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(writeBytes(run.path(QStringLiteral("yazik.txt")), TekstYazikTxt(0, QStringLiteral("VestSI23_rus.lng"))));
        run.setAnswers({QStringLiteral("ok")});
        QString wid;
        QVERIFY2(startAndWait(run, &wid), qPrintable(run.output()));
        QVERIFY2(searchNothing(run, wid), qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
        QVERIFY2(!run.dialogs().join(QString()).contains(QStringLiteral("Ошибка доступа к файлу")),
                 qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
        QVERIFY(run.dialogs().last().startsWith(QStringLiteral("Поиск\n")));
        run.terminate();
    }

    void damagedLanguageFileFallsBackToTheBuiltInTable()
    {
        // The same file cut after line 200: one box naming the first missing line,
        // then the built-in texts of its language.
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QFile f(run.path(QStringLiteral("VestSI23_rus.lng")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray cut = f.readAll();
        f.close();
        qsizetype pos = 2;
        for (int line = 0; line < 200; ++line)
            pos = cut.indexOf(QByteArray("\n\0", 2), pos) + 2;
        cut.truncate(pos);
        QVERIFY(writeBytes(run.path(QStringLiteral("my.lng")), cut));
        QVERIFY(writeBytes(run.path(QStringLiteral("yazik.txt")), TekstYazikTxt(0, QStringLiteral("my.lng"))));
        run.setAnswers({QStringLiteral("ok")});
        QString wid;
        QVERIFY2(startAndWait(run, &wid), qPrintable(run.output()));
        QVERIFY(run.waitForDialog(QStringLiteral("Ошибка доступа к файлу. Строка 201"), 60000));
        QVERIFY2(searchNothing(run, wid), qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
        run.terminate();
    }

    void installerLanguage4WithoutFileSpeaksRussian()
    {
        // The installer may write 4 or 5, which need a language file: without one the
        // program falls back to Russian rather than to empty captions and messages.
        for (int n : {4, 5}) {
            ProgramRun run;
            QVERIFY2(run.isValid(), qPrintable(run.errorText()));
            QVERIFY(run.writeLanguage(n));
            QString wid;
            QVERIFY2(startAndWait(run, &wid), qPrintable(run.output()));
            QVERIFY2(searchNothing(run, wid), qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
            QVERIFY(run.dialogs().last().startsWith(QStringLiteral("Поиск\n")));
            run.terminate();
        }
    }

    void importsTheSampleWorkbook()
    {
        // File > Import from Excel with primer.xls from the program folder, then save:
        // the data file holds the sample's rows.
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        run.setAnswers({run.path(QStringLiteral("primer.xls")), QStringLiteral("ok")});
        QString wid;
        QVERIFY2(startAndWait(run, &wid), qPrintable(run.output()));
        run.activate(wid);
        QVERIFY(run.click(30, 8));     // the File menu
        QTest::qWait(500);
        QVERIFY(run.click(110, 73));   // Import from Excel
        QVERIFY2(run.waitForDialog(QStringLiteral("Импорт данных окончен."), 30000),
                 qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
        run.activate(wid);
        QVERIFY(run.key(QStringLiteral("ctrl+s")));
        QVERIFY(progtest::waitUntil([&] { return QFileInfo(run.path(QStringLiteral("danie.vn2"))).size() > 0; }, 20000));
        run.activate(wid);
        QVERIFY(run.key(QStringLiteral("alt+F4")));
        QVERIFY(run.waitForExit(30000));

        SbrosSostoyaniya();
        PutProg = run.progDir() + QLatin1Char('/');
        QVERIFY(ZagrFailDan(run.path(QStringLiteral("danie.vn2"))));
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {qEnvironmentVariable("VESTLN_SOURCE_DIR") + QStringLiteral("/resources/sample/make_primer.py"),
                 QStringLiteral("--json")});
        QVERIFY(p.waitForFinished(30000));
        const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        QCOMPARE(SpisSI.size(), size_t(rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonArray r = rows[i].toArray();
            const AListSI &a = *SpisSI[size_t(i)];
            QCOMPARE(a.Naim_SI, r[0].toString());
            QCOMPARE(a.ZAV_NOM, r[7].toString());
            QCOMPARE(a.DAT_POV, VDen(QDate::fromString(r[18].toObject().value("date").toString(), Qt::ISODate)));
            QCOMPARE(a.PERIOD, r[19].toInt());
            QCOMPARE(a.PRIM, r[31].isNull() ? QString() : r[31].toString());
        }
    }
};

QTEST_GUILESS_MAIN(TestLanguageHelp)
#include "test_language_help.moc"
