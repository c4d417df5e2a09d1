// Nothing lost, tried on the real program from outside: a damaged data file over two
// starts, files another user owns or nobody may read, a read-only program folder, an
// oversized sparse file, a lost key file, and a lock folder planted in a shared place.
#include "support/program_run.h"

#include "core/app_state.h"
#include "core/data_file.h"
#include "core/local_file.h"
#include "core/records.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using progtest::ProgramRun;

namespace {

constexpr uint kNobody = 65534;

QByteArray chitat(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void pisat(const QString &p, const QByteArray &b)
{
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(b), b.size());
}

// A register of three instruments written as the program writes it.
QByteArray registr()
{
    SpisSI.clear();
    for (int i = 0; i < 3; ++i) {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = 3 + 3 * i;
        r->ZAV_NOM = QStringLiteral("ЗН-%1").arg(i);
        SpisSI.push_back(std::move(r));
    }
    const QByteArray blob = BlobDan();
    SpisSI.clear();
    return blob;
}

mode_t rezhim(const QString &p, uid_t *uid = nullptr)
{
    struct stat st{};
    ::lstat(QFile::encodeName(p).constData(), &st);
    if (uid)
        *uid = st.st_uid;
    return st.st_mode & 07777;
}

int skolko(const QStringList &boxes, const QString &text)
{
    int n = 0;
    for (const QString &b : boxes)
        n += b.contains(text) ? 1 : 0;
    return n;
}

const QString kOknoProgrammy = QStringLiteral("Весталон 2.3");

} // namespace

class TestNothingLost : public QObject {
    Q_OBJECT

    // Waits for the main window, then ends the program the user's way (Alt+F4): the
    // shut-down with its save runs.
    void zakryt(ProgramRun &run)
    {
        QString wid;
        QVERIFY2(run.waitForWindow(kOknoProgrammy, 60000, &wid),
                 qPrintable(run.output() + run.dialogs().join(QStringLiteral("\n---\n"))));
        run.activate(wid);
        QVERIFY(run.key(QStringLiteral("alt+F4"), wid));
        QVERIFY2(run.waitForExit(30000), "still running after Alt+F4");
        QCOMPARE(run.exitCode(), 0);
    }

    void nachat(ProgramRun &run)
    {
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeSettings([] { IspParol = 0; }));
        QVERIFY(run.writeLanguage(0));
        run.setAnswers({QStringLiteral("ok")});     // every box answered, none left open
        QVERIFY(localfile::WriteLocalFile(run.path(QStringLiteral("danie.vn2")), registr()));
    }

private slots:
    void damagedDataFileThenTwoStartsKeepTheBackup()
    {
        ProgramRun run;
        nachat(run);
        const QString dan = run.path(QStringLiteral("danie.vn2"));
        const QString res = run.path(QStringLiteral("danie.res"));
        // A good start: the backup holds the register.
        QVERIFY(run.start());
        zakryt(run);
        QCOMPARE(progtest::idsInDataFile(res), QStringLiteral("3,6,9"));
        const QByteArray rezerv = chitat(res);

        // The data file is damaged (its end cut off), then the program starts twice.
        QByteArray plohoi = chitat(dan);
        plohoi.chop(30);
        pisat(dan, plohoi);
        for (int n = 1; n <= 2; ++n) {
            QVERIFY(run.start());
            QVERIFY2(run.waitForDialog(dan + QStringLiteral(".bad"), 60000), qPrintable(run.dialogs().join('\n')));
            zakryt(run);
            QCOMPARE(skolko(run.dialogs(), dan), n);
            QCOMPARE(chitat(dan), plohoi);
        }
        QCOMPARE(chitat(res), rezerv);
        QCOMPARE(progtest::idsInDataFile(res), QStringLiteral("3,6,9"));
        QCOMPARE(chitat(dan + QStringLiteral(".bad")), plohoi);
        const QString box = run.dialogs().last();
        QVERIFY2(box.contains(QStringLiteral("Причина: файл повреждён")), qPrintable(box));
    }

    void fileTheUserCannotReadIsNeverReplaced()
    {
        // As an ordinary user: a data file of another user (mode 0600), then one of the
        // user's own with mode 000. Both are said, neither is replaced nor copied.
        for (const bool svoi : {false, true}) {
            ProgramRun run;
            nachat(run);
            QVERIFY2(run.runAs(kNobody, kNobody), qPrintable(run.errorText()));
            const QString dan = run.path(QStringLiteral("danie.vn2"));
            const QByteArray bylo = chitat(dan);
            if (svoi) {
                QCOMPARE(::chmod(QFile::encodeName(dan).constData(), 0), 0);
            } else {
                QCOMPARE(::lchown(QFile::encodeName(dan).constData(), 0, 0), 0);
                QCOMPARE(::chmod(QFile::encodeName(dan).constData(), 0600), 0);
            }
            QVERIFY(run.start());
            QVERIFY2(run.waitForDialog(QStringLiteral("не читается"), 60000), qPrintable(run.dialogs().join('\n')));
            zakryt(run);
            const QString box = run.dialogs().join('\n');
            QVERIFY2(box.contains(dan) && box.contains(QStringLiteral("Файл оставлен как есть.")), qPrintable(box));
            uid_t uid = 0;
            QCOMPARE(rezhim(dan, &uid), svoi ? mode_t(0) : mode_t(0600));
            QCOMPARE(uid, svoi ? uid_t(kNobody) : uid_t(0));
            QCOMPARE(chitat(dan), bylo);
            QVERIFY(!QFileInfo::exists(dan + QStringLiteral(".bad")));
            QVERIFY(!QFileInfo::exists(run.path(QStringLiteral("danie.res"))));
            // The settings of the session are still saved.
            QVERIFY(QFileInfo(run.path(QStringLiteral("nastr.ini"))).size() > 50);
        }
    }

    void readOnlyFolderSaysItOncePerSave()
    {
        ProgramRun run;
        nachat(run);
        QVERIFY2(run.runAs(kNobody, kNobody), qPrintable(run.errorText()));
        // The program folder is not the user's: nothing can be written there.
        QCOMPARE(::lchown(QFile::encodeName(run.progDir()).constData(), 0, 0), 0);
        QCOMPARE(::chmod(QFile::encodeName(run.progDir()).constData(), 0755), 0);
        QVERIFY(run.start());
        zakryt(run);
        // The start's backup and the exit save: one box each, naming every file.
        QCOMPARE(skolko(run.dialogs(), run.path(QStringLiteral("nastr."))), 2);
        QCOMPARE(skolko(run.dialogs(), run.path(QStringLiteral("danie.res: "))), 1);
        QCOMPARE(skolko(run.dialogs(), run.path(QStringLiteral("danie.vn2: "))), 1);
        QVERIFY2(run.dialogs().last().contains(run.path(QStringLiteral("danie.vn2"))), qPrintable(run.dialogs().last()));
    }

    void oversizedSparseFileIsRefusedAtOnce()
    {
        ProgramRun run;
        nachat(run);
        const QString dan = run.path(QStringLiteral("danie.vn2"));
        {
            QFile f(dan);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(f.resize(qint64(4) << 30));
        }
        QVERIFY(run.start());
        QVERIFY2(run.waitForDialog(QStringLiteral("слишком велик"), 60000), qPrintable(run.dialogs().join('\n')));
        QVERIFY(run.waitForWindow(kOknoProgrammy, 60000));
        // Nothing of it was read into memory.
        QFile status(QStringLiteral("/proc/%1/status").arg(run.pid()));
        QVERIFY(status.open(QIODevice::ReadOnly));
        const QString s = QString::fromLatin1(status.readAll());
        const qint64 pikKb = s.section(QStringLiteral("VmHWM:"), 1).trimmed().section(QLatin1Char(' '), 0, 0).toLongLong();
        QVERIFY2(pikKb > 0 && pikKb < 600 * 1024, qPrintable(QString::number(pikKb)));
        zakryt(run);
        QCOMPARE(QFileInfo(dan).size(), qint64(4) << 30);
        QVERIFY(!QFileInfo::exists(dan + QStringLiteral(".bad")));
        QVERIFY(!QFileInfo::exists(run.path(QStringLiteral("danie.res"))));
    }

    void lostKeyFileRefusesTheLogin()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        QVERIFY(run.writeSettings([] {
            IspParol = 1;
            PAROLUser = QStringLiteral("секрет");
            PNParol = QStringLiteral("smtp-пароль");
        }));
        const QString ini = run.path(QStringLiteral("nastr.ini"));
        const QByteArray bylo = chitat(ini);
        const QString key = run.configDir() + QStringLiteral("/vestln/secret.key");
        QVERIFY(QFile::remove(key));
        // The login gets the empty password the lost values read as: refused, and the
        // program ends without touching its settings or making a new key.
        run.setAnswers({QStringLiteral("ok")});
        QVERIFY(run.start({}, ProgramRun::Display::Offscreen));
        QVERIFY2(run.waitForExit(60000), qPrintable(run.dialogs().join('\n')));
        const QString boxes = run.dialogs().join('\n');
        QVERIFY2(boxes.contains(QStringLiteral("нет файла ключа")) && boxes.contains(key), qPrintable(boxes));
        QCOMPARE(chitat(ini), bylo);
        QVERIFY(!QFileInfo::exists(key));
    }

    void lockFolderPlantedInASharedPlaceIsNotUsed()
    {
        // No runtime folder; another user made the old shared lock folder first and holds
        // the lock in it. The program still starts: its lock lives in the user's own cache.
        ProgramRun run;
        nachat(run);
        const QString shared = run.root() + QStringLiteral("/shared-tmp");
        QVERIFY(QDir().mkpath(shared + QStringLiteral("/vestln-%1").arg(kNobody)));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared + QStringLiteral("/vestln-%1").arg(kNobody)).constData(), 0777), 0);
        const QString lock = shared + QStringLiteral("/vestln-%1/vestln23edinstvennyizapusk").arg(kNobody);
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0666);
        QVERIFY(fd >= 0);
        QCOMPARE(::fchmod(fd, 0666), 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        QVERIFY2(run.runAs(kNobody, kNobody), qPrintable(run.errorText()));
        QCOMPARE(::lchown(QFile::encodeName(shared).constData(), 0, 0), 0);
        QCOMPARE(::lchown(QFile::encodeName(shared + QStringLiteral("/vestln-%1").arg(kNobody)).constData(), 0, 0), 0);
        QCOMPARE(::lchown(QFile::encodeName(lock).constData(), 0, 0), 0);
        run.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
        run.setEnv(QStringLiteral("TMPDIR"), shared);
        QVERIFY(run.start());
        zakryt(run);
        ::close(fd);
        QVERIFY2(!run.dialogs().join('\n').contains(QStringLiteral("Программа уже запущена")),
                 qPrintable(run.dialogs().join('\n')));
        uid_t uid = 0;
        QCOMPARE(rezhim(run.root() + QStringLiteral("/cache/vestln"), &uid), mode_t(0700));
        QCOMPARE(uid, uid_t(kNobody));
        QVERIFY(QFileInfo::exists(run.root() + QStringLiteral("/cache/vestln/vestln23edinstvennyizapusk")));
    }
};

QTEST_GUILESS_MAIN(TestNothingLost)
#include "test_nothing_lost.moc"
