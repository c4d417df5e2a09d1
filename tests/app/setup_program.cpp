// Setup_Vestln as a user runs it: the wizard's pages by keyboard under Xvfb, the
// installed program started from its desktop entry, Uninstall_Vestln from its menu
// entry. HOME and the XDG folders are the run's own.
#include "support/program_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using progtest::ProgramRun;

namespace {

const QString kProdukt = QStringLiteral("Весталон 2.3");

QByteArray prochitat(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The key=value lines of a desktop entry with the string escapes undone.
QMap<QString, QString> zapis(const QString &path)
{
    QMap<QString, QString> m;
    for (const QString &l : QString::fromUtf8(prochitat(path)).split(QLatin1Char('\n'))) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QString v;
        const QString raw = l.mid(eq + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar n = raw.at(++i);
                v += n == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : n == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : n;
            } else {
                v += raw.at(i);
            }
        }
        m.insert(l.left(eq), v);
    }
    return m;
}

// Starts what a desktop entry starts, where it starts it.
bool zapustitZapis(ProgramRun &run, const QString &entry)
{
    const auto e = zapis(entry);
    QStringList argv;
    if (!progtest::RazobratExec(e.value(QStringLiteral("Exec")), &argv))
        return false;
    return run.startProgram(argv.takeFirst(), argv, e.value(QStringLiteral("Path")));
}

// Everything under a folder with contents, to compare before and after.
QMap<QString, QByteArray> snimok(const QString &papka)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(papka, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        m.insert(p, QFileInfo(p).isDir() ? QByteArray("/") : prochitat(p));
    }
    return m;
}

} // namespace

class TestSetupProgram : public QObject {
    Q_OBJECT
private slots:
    void installStartUninstall()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        const QString shellLog = run.root() + QStringLiteral("/shell.log");
        run.setEnv(QStringLiteral("VESTLN_SHELL_LOG"), shellLog);
        run.setAnswers({});   // a box nobody expects is logged and answered, never waited on
        QVERIFY2(run.startProgram(QStringLiteral(VESTLN_SETUP), {}, run.root()), qPrintable(run.errorText()));
        QString w;
        QVERIFY(run.waitForWindow(QStringLiteral("Установка - Весталон 2.3"), 60000, &w));
        run.activate(w);

        // Description, agreement ticked, a folder typed, the group as proposed, install,
        // Uzbek, finish with the program started. Each key is handled before the next.
        const QString base = run.homeDir() + QStringLiteral("/Programs");
        QVERIFY(run.key(QStringLiteral("Return")));
        QVERIFY(run.key(QStringLiteral("space")));
        QVERIFY(run.key(QStringLiteral("Return")));
        QVERIFY(run.key(QStringLiteral("ctrl+a")));
        QVERIFY(run.typeText(base));
        QVERIFY(run.key(QStringLiteral("Return Return Return")));
        const QString ss = base + QLatin1Char('/') + kProdukt;
        QVERIFY(progtest::waitUntil([&] { return QFileInfo::exists(ss + QStringLiteral("/nastr.ini")); }, 60000));
        QVERIFY(run.key(QStringLiteral("Down Down Return")));
        QVERIFY(run.waitForExit(60000));
        QCOMPARE(run.exitCode(), 0);
        QVERIFY2(run.dialogs().isEmpty(), qPrintable(run.dialogs().join(QLatin1Char('\n'))));

        // The files as shipped, with run bits on the two programs only.
        for (const QString &f : QDir(QStringLiteral(VESTLN_PAYLOAD_DIR)).entryList(QDir::Files)) {
            QVERIFY2(prochitat(ss + QLatin1Char('/') + f) == prochitat(QStringLiteral(VESTLN_PAYLOAD_DIR "/") + f), qPrintable(f));
            const bool programma = f == QLatin1String("Vestln") || f == QLatin1String("Uninstall_Vestln");
            QCOMPARE(QFileInfo(ss + QLatin1Char('/') + f).isExecutable(), programma);
        }
        QCOMPARE(prochitat(ss + QStringLiteral("/yazik.txt")), QByteArray("\x02\0\0\0", 4));
        QCOMPARE(QString::fromUtf8(prochitat(shellLog)),
                 QStringLiteral("http://zorvalin.ru/vestalon23.html\n") + ss + QStringLiteral("/Vestln\n"));
        const QByteArray record = prochitat(run.configDir() + QStringLiteral("/vestln/registry.ini"));
        QVERIFY(record.contains(("UninstallString=" + ss + "/Uninstall_Vestln\n").toUtf8()));
        QVERIFY(record.contains("Nazva_Papki=Весталон 2.3\n"));
        const QString gruppa = run.dataDir() + QStringLiteral("/applications/") + kProdukt;
        const QString stol = run.homeDir() + QStringLiteral("/Desktop/") + kProdukt + QStringLiteral(".desktop");
        QCOMPARE(QDir(gruppa).entryList(QDir::Files).size(), 3);
        QVERIFY(QFileInfo::exists(stol));

        // The installed program starts from its desktop entry, in its folder, with the
        // language the installer wrote and no box.
        QVERIFY2(zapustitZapis(run, stol), qPrintable(run.errorText()));
        QVERIFY2(run.waitForWindow(kProdukt, 60000, &w), qPrintable(run.output()));
        QVERIFY(run.running());
        QVERIFY2(run.dialogs().isEmpty(), qPrintable(run.dialogs().join(QLatin1Char('\n'))));
        run.activate(w);
        QVERIFY(run.key(QStringLiteral("alt+F4")));
        QVERIFY(run.waitForExit(60000));
        // It ran in its own folder: its event log is there.
        QVERIFY(QFileInfo::exists(ss + QStringLiteral("/log.ini")));

        // The uninstaller from its menu entry: No changes nothing, Yes removes the
        // entries and the record and leaves the program folder as it is.
        const QString udalenie = gruppa + QStringLiteral("/Uninstall Весталон 2.3.desktop");
        const auto vse = snimok(run.root());
        run.setAnswers({QStringLiteral("no")});
        QVERIFY(zapustitZapis(run, udalenie));
        QVERIFY(run.waitForExit(60000));
        QCOMPARE(run.dialogs().size(), 1);
        QCOMPARE(run.dialogs().at(0), QStringLiteral("Внимание \nУдалить Весталон 2.3?") + QString(17, QLatin1Char(' ')));
        auto teper = snimok(run.root());
        teper.remove(run.dialogLogPath());
        auto bylo = vse;
        bylo.remove(run.dialogLogPath());
        QVERIFY(teper == bylo);

        const auto papka = snimok(ss);
        run.setAnswers({QStringLiteral("yes")});
        QVERIFY(zapustitZapis(run, udalenie));
        QVERIFY(run.waitForExit(60000));
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(run.dialogs().size(), 2);
        QVERIFY(!QFileInfo::exists(gruppa));
        QVERIFY(!QFileInfo::exists(stol));
        QVERIFY(!prochitat(run.configDir() + QStringLiteral("/vestln/registry.ini")).contains("Vestln 2.3"));
        QVERIFY(snimok(ss) == papka);
    }

    void damagedInstallerSaysSo()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        const QByteArray all = prochitat(QStringLiteral(VESTLN_SETUP));
        const QString cut = run.root() + QStringLiteral("/Setup_Vestln");
        QFile f(cut);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(all.left(all.size() - 100));
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        run.setAnswers({});
        QVERIFY(run.startProgram(cut, {}, run.root()));
        QVERIFY(run.waitForExit(60000));
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(run.dialogs().size(), 1);
        QVERIFY(run.dialogs().at(0).contains(QStringLiteral("Установщик повреждён")));
        QVERIFY(QDir(run.homeDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSetupProgram)
#include "setup_program.moc"
