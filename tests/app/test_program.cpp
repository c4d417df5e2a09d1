#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Starts the real program offscreen with its boxes logged and answered.
class TestProgram : public QObject {
    Q_OBJECT

    QProcessEnvironment env(const QTemporaryDir &runtime, const QString &log)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path() + QStringLiteral("/config"));
        e.insert(QStringLiteral("XDG_DATA_HOME"), runtime.path() + QStringLiteral("/data"));
        e.insert(QStringLiteral("VESTLN_DIALOG_LOG"), log);
        e.insert(QStringLiteral("VESTLN_DIALOG_ANSWERS"), QStringLiteral("ok"));
        return e;
    }

    // True when a process holds a lock on the file. Read from /proc/locks: a probe
    // that took the lock itself would, at the wrong moment, make the starting
    // program see "another instance" and end.
    static bool zablokirovan(const QString &path)
    {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return false;
        QFile f(QStringLiteral("/proc/locks"));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray id = QString::asprintf("%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                                                   (unsigned long long)st.st_ino).toLatin1();
        for (const QByteArray &line : f.readAll().split('\n')) {
            // "1: FLOCK  ADVISORY  WRITE 4711 08:01:123456 0 EOF"
            const QList<QByteArray> p = line.simplified().split(' ');
            if (p.size() >= 6 && p.at(1) == "FLOCK" && p.at(5) == id)
                return true;
        }
        return false;
    }

    static QString readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void secondStartOfSameUserEndsWithMessage()
    {
        QTemporaryDir runtime, work;
        const QString log1 = runtime.filePath(QStringLiteral("log1")), log2 = runtime.filePath(QStringLiteral("log2"));
        QProcess first;
        first.setProcessEnvironment(env(runtime, log1));
        first.setWorkingDirectory(work.path());
        first.start(QStringLiteral(VESTLN_EXE), {});
        QVERIFY(first.waitForStarted());
        // Wait until the first one holds the lock.
        QTRY_VERIFY_WITH_TIMEOUT(zablokirovan(runtime.filePath(QStringLiteral("vestln23edinstvennyizapusk"))), 60000);

        QProcess second;
        second.setProcessEnvironment(env(runtime, log2));
        second.setWorkingDirectory(work.path());
        second.start(QStringLiteral(VESTLN_EXE), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        const QString pad(15, QLatin1Char(' '));
        QVERIFY2(readAll(log2).contains(pad + QStringLiteral("Программа уже запущена") + pad + QLatin1Char('\r')),
                 qPrintable(readAll(log2)));
        QCOMPARE(first.state(), QProcess::Running);   // the first one is untouched

        // Another user's session (its own runtime folder) runs.
        QTemporaryDir other;
        QProcess third;
        third.setProcessEnvironment(env(other, other.filePath(QStringLiteral("log3"))));
        third.setWorkingDirectory(work.path());
        third.start(QStringLiteral(VESTLN_EXE), {});
        QVERIFY(third.waitForStarted());
        QVERIFY(!third.waitForFinished(1500));
        third.terminate();
        QVERIFY(third.waitForFinished(10000));
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
