// The program's own locks and temporary files live only where no other user can reach:
// never a shared folder, never written through a planted link.
#include "platform/private_folder.h"
#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Reads the mode of the path itself, since lstat does not follow a link. A failed call gives
// 07777, which matches neither the 0700 nor the 0600 expected below, so a missing path fails the
// comparison instead of passing unnoticed.
mode_t rezhim(const QString &p)
{
    struct stat st;
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(07777);
}

// A file that cannot be opened reads as empty. The comparisons below expect non-empty content, so
// a missing file fails them too.
QByteArray chitat(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// home_ lasts for the whole run, so files put there stay for later tests, while cache_ gets a new
// name before each test.
class TestPrivateFolder : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QString cache_;

private slots:
    void init()
    {
        // The folder is named but not made here, so a test starts without a cache folder unless it
        // makes one itself.
        cache_ = home_.path() + QStringLiteral("/cache%1").arg(QRandomGenerator::global()->generate());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_));
        // The first test leaves this variable set to its own folder; clearing it here puts the
        // next test back on the cache folder.
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void cleanupTestCase()
    {
        qunsetenv("XDG_CACHE_HOME");
    }

    void runtimeFolderOnlyWhenItIsTheUsersOwn()
    {
        QTemporaryDir rt;
        QVERIFY(::chmod(QFile::encodeName(rt.path()).constData(), 0700) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(rt.path()));
        QCOMPARE(privateUserFolder(), rt.path());

        // Open to others (a shared folder such as /tmp), or another user's: not used.
        for (const char *shared : {"/tmp", "/var/tmp"}) {
            qputenv("XDG_RUNTIME_DIR", shared);
            QCOMPARE(privateUserFolder(), cache_ + QStringLiteral("/vestln"));
        }
        // The mode stays 0700, so the owner is the one thing that differs from the accepted case
        // above. Giving a folder to another user needs root rights; without them the test stops
        // here.
        QVERIFY(::chown(QFile::encodeName(rt.path()).constData(), 65534, 65534) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(rt.path()));
        QCOMPARE(privateUserFolder(), cache_ + QStringLiteral("/vestln"));
        QCOMPARE(rezhim(cache_ + QStringLiteral("/vestln")), mode_t(0700));
    }

    void cacheFolderOfAnotherUserIsRefused()
    {
        // Another user made the folder first: it is not taken, the lock is not held there.
        QDir().mkpath(cache_ + QStringLiteral("/vestln"));
        const QByteArray p = QFile::encodeName(cache_ + QStringLiteral("/vestln"));
        // The mode is opened while the folder is still ours. It stays 0777 through both changes of
        // owner, so the 0700 seen at the end must come from privateUserFolder.
        QVERIFY(::chmod(p.constData(), 0777) == 0);
        QVERIFY(::chown(p.constData(), 65534, 65534) == 0);
        QCOMPARE(privateUserFolder(), QString());
        // Having no usable folder counts as no other instance, so the program may still start.
        QVERIFY(!anotherInstanceRuns(QStringLiteral("vestlntestchuzhaya")));
        QVERIFY(!QFileInfo::exists(cache_ + QStringLiteral("/vestln/vestlntestchuzhaya")));
        // One of ours left open is closed again.
        QVERIFY(::chown(p.constData(), ::geteuid(), ::getegid()) == 0);
        QCOMPARE(privateUserFolder(), cache_ + QStringLiteral("/vestln"));
        QCOMPARE(rezhim(cache_ + QStringLiteral("/vestln")), mode_t(0700));
    }

    void lockWithoutRuntimeFolderIsPrivateAndFollowsNoLink()
    {
        // No XDG_RUNTIME_DIR: the lock goes to the private cache folder, not /tmp.
        const QString name = QStringLiteral("vestlntest%1").arg(QCoreApplication::applicationPid());
        QCOMPARE(instanceLockFolder(), cache_ + QStringLiteral("/vestln"));
        QVERIFY(!anotherInstanceRuns(name));
        QProcess p;
        // flock -n does not wait: it exits with an error if the lock is taken, and otherwise runs
        // true and exits with 0. A non-zero code therefore shows that anotherInstanceRuns still
        // holds the lock after returning.
        p.start(QStringLiteral("flock"), {QStringLiteral("-n"), instanceLockFolder() + '/' + name, QStringLiteral("true")});
        QVERIFY(p.waitForFinished(5000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(!QFileInfo::exists(QDir::tempPath() + QStringLiteral("/vestln-0/") + name));

        // A link where the lock should be: never followed (its target is not created).
        const QString target = home_.path() + QStringLiteral("/zhertva");
        QVERIFY(QFile::link(target, instanceLockFolder() + QStringLiteral("/ssylka")));
        QVERIFY(!anotherInstanceRuns(QStringLiteral("ssylka")));
        QVERIFY(!QFileInfo::exists(target));
    }

    void processFolderIsFreshAndPrivate()
    {
        const QString p = processTempFolder();
        QVERIFY(!p.isEmpty());
        QVERIFY(p.startsWith(privateUserFolder() + QStringLiteral("/dok-")));
        QCOMPARE(rezhim(p), mode_t(0700));
        // A second call gives the same folder again, so one process does not collect several.
        QCOMPARE(processTempFolder(), p);
    }

    void writesNeverFollowAPlantedLink()
    {
        const QString p = processTempFolder();
        const QString zhertva = home_.path() + QStringLiteral("/zhertva.txt");
        QFile z(zhertva);
        QVERIFY(z.open(QIODevice::WriteOnly));
        z.write("do not touch");
        z.close();
        const QString imya = p + QStringLiteral("/dok.txt");
        QVERIFY(QFile::link(zhertva, imya));
        QVERIFY(writeFileNoFollow(imya, "document"));
        QCOMPARE(chitat(zhertva), QByteArray("do not touch"));
        QVERIFY(!QFileInfo(imya).isSymLink());
        QCOMPARE(chitat(imya), QByteArray("document"));
        QCOMPARE(rezhim(imya), mode_t(0600));

        // QFile::link does not replace an existing name, so the file left by the first write must
        // go before the link is planted again.
        QFile::remove(imya);
        QVERIFY(QFile::link(zhertva, imya));
        const QString iz = home_.path() + QStringLiteral("/iz.txt");
        QFile f(iz);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 3 << 20 is 3145728 bytes, so the copy is checked on far more than the eight bytes
        // written above.
        f.write(QByteArray(3 << 20, 'q'));
        f.close();
        QVERIFY(copyFileNoFollow(iz, imya));
        QCOMPARE(chitat(zhertva), QByteArray("do not touch"));
        QCOMPARE(chitat(imya), QByteArray(3 << 20, 'q'));
    }
};

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "test_private_folder.moc"
