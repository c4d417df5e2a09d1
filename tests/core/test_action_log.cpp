#include "core/action_log.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/cp1251.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

class TestActionLog : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
private slots:
    void init()
    {
        SbrosSostoyaniya();
        PutProg = dir.path() + '/';
        QFile::remove(PutProg + "log.ini");
        UstIstochnikVremeni([] { return 46000.5; });
    }
    void cleanup() { UstIstochnikVremeni({}); }

    void cp1251RoundTrip()
    {
        const QString s = QStringLiteral("Ёлка ёж АЯ ая Ґ № abc");
        QCOMPARE(IzCp1251(VCp1251(s)), s);
        QCOMPARE(VCp1251(QStringLiteral("Я")), QByteArray("\xDF"));
        QCOMPARE(VCp1251(QStringLiteral("中")), QByteArray("?"));
    }

    void localEventLayoutAndNames()
    {
        ImyaComp = QStringLiteral("PC1");
        FIOUser = QStringLiteral("Иванов Иван");
        ZapisLog(0);
        FIOUserKr = QStringLiteral("Иванов И.");
        ZapisLog(8, 77);
        QFile f(PutProg + "log.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // time, 4 + 1 + 3 computer, 4 + 1 + 11 user, code
        QCOMPARE(b.size(), 8 + 8 + 16 + 4 + 8 + 8 + 14 + 4);
        QCOMPARE(b.mid(8, 8), QByteArray("\x04\x00\x00\x00\x03PC1", 8));
        const auto z = ChitatLog(PutProg + "log.ini");
        QCOMPARE(int(z.size()), 2);
        QCOMPARE(z[0].vremya, 46000.5);
        QCOMPARE(z[0].polz, QStringLiteral("Иванов Иван"));   // no short name: the full one
        QCOMPARE(z[1].polz, QStringLiteral("Иванов И."));
        QCOMPARE(z[1].kod, 8);
    }

    void networkModeWritesNothing()
    {
        RezhimBD = 2;
        ZapisLog(1);
        QVERIFY(!QFile::exists(PutProg + "log.ini"));
    }

    void longNameKeepsFirst255()
    {
        FIOUser = QString(300, QChar(0x0416));
        ZapisLog(1);
        const auto z = ChitatLog(PutProg + "log.ini");
        QCOMPARE(int(z.size()), 1);
        QCOMPARE(z[0].polz, QString(255, QChar(0x0416)));
    }

    void damagedLogNeverCrashes()
    {
        FIOUser = QStringLiteral("Петров");
        for (int i = 0; i < 3; ++i)
            ZapisLog(i);
        QFile f(PutProg + "log.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray good = f.readAll();
        f.close();
        const QString p = PutProg + "bad.ini";
        auto write = [&](const QByteArray &b) {
            QFile g(p);
            QVERIFY(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
            g.write(b);
        };
        for (int n = 0; n < good.size(); ++n) {
            write(good.left(n));
            QVERIFY(ChitatLog(p).size() <= 3);
        }
        QRandomGenerator rng(7);
        for (int k = 0; k < 300; ++k) {
            QByteArray b = good;
            b[rng.bounded(int(b.size()))] = char(rng.bounded(256));
            write(b);
            QVERIFY(ChitatLog(p).size() <= 3);
        }
    }
};

QTEST_GUILESS_MAIN(TestActionLog)
#include "test_action_log.moc"
