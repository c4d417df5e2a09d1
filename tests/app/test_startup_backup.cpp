// The start-up backup danie.res, on the real program from outside: complete when the
// program has ended, however soon that is, and a failure to write it said in a box.
#include "support/program_run.h"

#include "core/app_state.h"
#include "core/data_file.h"
#include "core/local_file.h"
#include "core/records.h"
#include "core/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using progtest::ProgramRun;

namespace {

// A register of n instruments written as the program writes it; none is due for
// verification, so the start shows no warning.
QByteArray registr(int n)
{
    SpisSI.clear();
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = 3 + 3 * i;
        r->ZAV_NOM = QStringLiteral("ЗН-%1").arg(i);
        r->PRIM = QStringLiteral("Прибор на линии %1, проверить крепление").arg(i % 40);
        SpisSI.push_back(std::move(r));
    }
    const QByteArray blob = BlobDan();
    SpisSI.clear();
    return blob;
}

const QString kOknoProgrammy = QStringLiteral("Весталон 2.3");

} // namespace

class TestStartupBackup : public QObject {
    Q_OBJECT

private slots:
    void backupIsCompleteWhenTheProgramEndsAtOnce()
    {
        // Auto-close: nothing overdue, so the program ends right after its start, while
        // the backup of a register of some thousands of instruments is still being written.
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeSettings([] {
            IspParol = 0;
            AutoCloseProg = 1;
        }));
        run.setAnswers({QStringLiteral("ok")});
        const QString dan = run.path(QStringLiteral("danie.vn2"));
        QVERIFY(localfile::WriteLocalFile(dan, registr(30000)));
        QVERIFY(run.start());
        QVERIFY2(run.waitForExit(120000), "the program did not end by itself");
        QCOMPARE(run.exitCode(), 0);
        const QString ids = progtest::idsInDataFile(dan);
        QVERIFY(!ids.isEmpty());
        QCOMPARE(progtest::idsInDataFile(run.path(QStringLiteral("danie.res"))), ids);
        QCOMPARE(QDir(run.progDir()).entryList({QStringLiteral(".danie.res.*")}, QDir::Files | QDir::Hidden),
                 QStringList());
        QVERIFY2(run.dialogs().isEmpty(), qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
    }

    void backupThatCannotBeWrittenIsSaid()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeSettings([] { IspParol = 0; }));
        run.setAnswers({QStringLiteral("ok")});
        QVERIFY(localfile::WriteLocalFile(run.path(QStringLiteral("danie.vn2")), registr(3)));
        const QString res = run.path(QStringLiteral("danie.res"));
        QVERIFY(QDir().mkpath(res));   // a folder in the way: the worker cannot put the file there
        QVERIFY(run.start());
        QString wid;
        QVERIFY2(run.waitForWindow(kOknoProgrammy, 60000, &wid), qPrintable(run.output()));
        QVERIFY2(run.waitForDialog(res + QStringLiteral(": "), 60000), qPrintable(run.dialogs().join('\n')));
        const QString box = run.dialogs().constLast();
        QVERIFY2(box.contains(QStringLiteral("Ошибка сохранения данных. Данные не сохранены.")), qPrintable(box));
        // The program goes on and ends the user's way.
        run.activate(wid);
        QVERIFY(run.key(QStringLiteral("alt+F4"), wid));
        QVERIFY2(run.waitForExit(30000), "still running after Alt+F4");
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(QFileInfo(res).isDir());
    }
};

QTEST_GUILESS_MAIN(TestStartupBackup)
#include "test_startup_backup.moc"
