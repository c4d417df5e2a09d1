#include "support/program_run.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

using progtest::ProgramRun;

namespace {

QByteArray zapisLoga(double t, const QByteArray &comp, const QByteArray &polz, int kod)
{
    QByteArray b(8, 0);
    qToLittleEndian(t, b.data());
    for (const QByteArray &s : {comp, polz}) {
        char n[4];
        qToLittleEndian(qint32(s.size() + 1), n);
        b.append(n, 4);
        b.append(char(s.size()));
        b.append(s);
    }
    char k[4];
    qToLittleEndian(qint32(kod), k);
    b.append(k, 4);
    return b;
}

// The times of the records of a log file.
QList<double> vremenaLoga(const QString &put)
{
    QFile f(put);
    QList<double> v;
    if (!f.open(QIODevice::ReadOnly))
        return v;
    const QByteArray b = f.readAll();
    qsizetype p = 0;
    while (p + 8 <= b.size()) {
        v << qFromLittleEndian<double>(b.constData() + p);
        p += 8;
        for (int i = 0; i < 2 && p + 4 <= b.size(); ++i)
            p += 4 + qFromLittleEndian<qint32>(b.constData() + p);
        p += 4;
    }
    return v;
}

} // namespace

// File > Администратор of the real program in local mode: the window opens on the
// reference tab, and the clean-up ends the program through its normal shut-down.
class TestAdmin : public QObject {
    Q_OBJECT

    // The window of that exact name.
    static QString okno(const ProgramRun &run, const QString &name)
    {
        for (const QString &w : run.windows(name))
            if (run.windowName(w) == name)
                return w;
        return {};
    }
    static bool klik(const ProgramRun &run, const QString &w, int x, int y)
    {
        return run.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), w, QString::number(x),
                            QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }

private slots:
    void localCleanupEndsTheProgram()
    {
        ProgramRun run;
        QVERIFY2(run.isValid(), qPrintable(run.errorText()));
        // An event of 2010 that the clean-up drops.
        QFile lf(run.path(QStringLiteral("log.ini")));
        QVERIFY(lf.open(QIODevice::WriteOnly));
        lf.write(zapisLoga(40500.5, "OLD-PC", "Old", 0));
        lf.close();
        run.setAnswers({QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("ok")});
        QVERIFY2(run.start(), qPrintable(run.errorText()));
        QString glav;
        QVERIFY2(run.waitForWindow(QStringLiteral("Весталон 2.3"), 60000, &glav), qPrintable(run.output()));
        run.activate(glav);
        // File menu, then its fifth item.
        QVERIFY(klik(run, glav, 25, 12));
        QTest::qWait(500);
        QVERIFY(run.key(QStringLiteral("Down Down Down Down Down Return")));
        QVERIFY(progtest::waitUntil([&] { return !okno(run, QStringLiteral("Настройки Администратора")).isEmpty(); },
                                    30000));
        const QString adm = okno(run, QStringLiteral("Настройки Администратора"));
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/admin.png")));
        run.activate(adm);
        // "Глобальные настройки", the clean-up day, then its button.
        QVERIFY(klik(run, adm, 496, 21));
        QTest::qWait(300);
        QVERIFY(klik(run, adm, 368, 666));
        QVERIFY(run.key(QStringLiteral("Home")));
        QVERIFY(run.typeText(QStringLiteral("01012015")));
        QTest::qWait(300);
        QVERIFY(run.screenshot(run.root() + QStringLiteral("/cleanup.png")));
        QVERIFY(run.key(QStringLiteral("Tab space")));
        QVERIFY2(run.waitForDialog(QStringLiteral("Очистка Базы Данных окончена"), 30000),
                 qPrintable(run.dialogs().join(QStringLiteral("\n---\n"))));
        QVERIFY2(run.waitForExit(30000), "the program did not end after the local clean-up");
        QCOMPARE(run.exitCode(), 0);
        // The 2010 event is gone; the start and the exit of this run are there.
        const QList<double> t = vremenaLoga(run.path(QStringLiteral("log.ini")));
        QCOMPARE(t.size(), 2);
        QVERIFY(t[0] > 42000 && t[1] >= t[0]);
        QVERIFY(QFileInfo(run.path(QStringLiteral("nastr.ini"))).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "test_admin.moc"
