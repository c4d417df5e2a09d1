#include "support/program_run.h"

#include <QFile>
#include <QtTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using progtest::ProgramRun;

// The single-instance rule of the real program, started offscreen.
class TestProgram : public QObject {
    Q_OBJECT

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

private slots:
    void secondStartOfSameUserEndsWithMessage()
    {
        // Each start has a program folder of its own; the lock is the user's, so the
        // second start shares the first one's runtime folder.
        ProgramRun first, second, third;
        QVERIFY2(first.isValid() && second.isValid() && third.isValid(), qPrintable(first.errorText()));
        for (ProgramRun *r : {&first, &second, &third})
            r->setAnswers({QStringLiteral("ok")});
        const QString rt = first.root() + QStringLiteral("/rt");
        second.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), rt);

        QVERIFY2(first.start({}, ProgramRun::Display::Offscreen), qPrintable(first.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(zablokirovan(rt + QStringLiteral("/vestln23edinstvennyizapusk")), 60000);

        QVERIFY(second.start({}, ProgramRun::Display::Offscreen));
        QVERIFY(second.waitForExit(20000));
        QCOMPARE(second.exitCode(), 0);
        const QString pad(15, QLatin1Char(' '));
        const QString boxes = second.dialogs().join(QLatin1Char('\n'));
        QVERIFY2(boxes.contains(pad + QStringLiteral("Программа уже запущена") + pad + QLatin1Char('\r')),
                 qPrintable(boxes));
        QVERIFY(first.running());   // the first one is untouched

        // Another user's session (its own runtime folder) runs.
        QVERIFY(third.start({}, ProgramRun::Display::Offscreen));
        QTRY_VERIFY_WITH_TIMEOUT(zablokirovan(third.root() + QStringLiteral("/rt/vestln23edinstvennyizapusk")), 60000);
        QVERIFY(third.running());
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
