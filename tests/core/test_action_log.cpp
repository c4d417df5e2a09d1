/*
 * Checks the local action log from both sides: ZapisLog appends events to log.ini and ChitatLog
 * reads them back, also from torn, oversized and randomly changed files. All tests share one
 * temporary folder, so init resets the state, removes the old log and fixes the clock before each.
 * Tests that damage a file compare the events found with the ones written, and some also check the
 * reader's report of where it lost its place.
 */
#include "core/action_log.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "support_files.h"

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
    // An empty source takes the fixed clock away again after each test.
    void cleanup() { UstIstochnikVremeni({}); }

    void cp1251RoundTrip()
    {
        const QString s = QStringLiteral("Ёлка ёж АЯ ая Ґ № abc");
        QCOMPARE(IzCp1251(VCp1251(s)), s);
        QCOMPARE(VCp1251(QStringLiteral("Я")), QByteArray("\xDF"));
        // A character that cp1251 lacks becomes a question mark, so such text does not survive the
        // round trip.
        QCOMPARE(VCp1251(QStringLiteral("中")), QByteArray("?"));
    }

    void localEventLayoutAndNames()
    {
        ImyaComp = QStringLiteral("PC1");
        FIOUser = QStringLiteral("Иванов Иван");
        ZapisLog(0);
        FIOUserKr = QStringLiteral("Иванов И.");
        // The record still has a single 4-byte code at its end, so the second argument, 77, adds
        // nothing to the local file.
        ZapisLog(8, 77);
        QFile f(PutProg + "log.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // time, 4 + 1 + 3 computer, 4 + 1 + 11 user, code
        QCOMPARE(b.size(), 8 + 8 + 16 + 4 + 8 + 8 + 14 + 4);
        // The 4-byte length counts the length byte too: 1 + 3 letters gives 4 for "PC1".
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
        // The letter takes one byte in cp1251, so 300 of them exceed what a one-byte length can
        // hold, and 255 remain.
        FIOUser = QString(300, QChar(0x0416));
        ZapisLog(1);
        const auto z = ChitatLog(PutProg + "log.ini");
        QCOMPARE(int(z.size()), 1);
        QCOMPARE(z[0].polz, QString(255, QChar(0x0416)));
    }

    void damagedRecordHidesNothingAfterIt()
    {
        // Four events; the second one torn in the middle (a write cut short in an old file).
        FIOUser = QStringLiteral("Петров");
        QByteArray b;
        std::vector<qsizetype> nachala;
        for (int i = 0; i < 4; ++i) {
            nachala.push_back(b.size());
            b += ZapisLogBaity(ZapisSobytiya{46000.0 + i, QStringLiteral("PC%1").arg(i), FIOUser, i});
        }
        // By the layout checked above each record here takes 8 + 8 + 11 + 4 = 31 bytes, so they
        // start at 0, 31, 62 and 93. Half of the second, 15 bytes, stays, and the third now begins
        // at 46. The reader must report damage at 31, skip 15 bytes and go on from there.
        const qsizetype dlina = nachala[2] - nachala[1];
        QByteArray porvan = b.left(nachala[1] + dlina / 2) + b.mid(nachala[2]);
        const QString p = PutProg + "log.ini";
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(porvan);
        f.close();
        ItogChteniyaLoga itog;
        const auto z = ChitatLog(p, &itog);
        QCOMPARE(int(z.size()), 3);
        QCOMPARE(z[0].kod, 0);
        QCOMPARE(z[1].kod, 2);
        QCOMPARE(z[2].kod, 3);
        QCOMPARE(z[2].comp, QStringLiteral("PC3"));
        QCOMPARE(itog.povrezhdeniya, std::vector<qint64>{nachala[1]});
        QCOMPARE(itog.propushcheno, dlina / 2);

        // A torn last record: every whole one before it, and where it stopped.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Three bytes less leaves the last record's code incomplete, so damage is expected at 93.
        // The same itog is passed again, which also requires ChitatLog to drop the earlier
        // findings.
        f.write(b.left(b.size() - 3));
        f.close();
        QCOMPARE(int(ChitatLog(p, &itog).size()), 3);
        QCOMPARE(itog.povrezhdeniya, std::vector<qint64>{nachala[3]});
    }

    void shortWriteIsTakenBack()
    {
        // A file size limit cuts the write of the first event: nothing torn stays behind,
        // and the next event lands whole.
        FIOUser = QStringLiteral("Петров");
        // Even with an empty computer name the record needs 8 + 5 + 11 + 4 = 28 bytes, more than
        // the limit of 20, so it cannot be written whole.
        SMalymLimitomFaila([] { ZapisLog(0); });
        QCOMPARE(QFileInfo(PutProg + "log.ini").size(), qint64(0));
        ZapisLog(1);
        ItogChteniyaLoga itog;
        const auto z = ChitatLog(PutProg + "log.ini", &itog);
        QCOMPARE(int(z.size()), 1);
        QCOMPARE(z[0].kod, 1);
        QVERIFY(itog.povrezhdeniya.empty());
    }

    void oversizedLogIsReadFromItsEnd()
    {
        // A log far beyond the limit (sparse): only its end is read, with its latest events.
        const QString p = PutProg + "log.ini";
        {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Extending by resize fills the file with zeros, and the two events land after them.
            // The part that is read thus begins among zeros, which must not be taken for events.
            QVERIFY(f.resize(MaxRazmerLoga() + (qint64(16) << 20)));
        }
        FIOUser = QStringLiteral("Петров");
        ZapisLog(4);
        ZapisLog(5);
        ItogChteniyaLoga itog;
        const auto z = ChitatLog(p, &itog);
        QCOMPARE(int(z.size()), 2);
        QCOMPARE(z[1].kod, 5);
        QCOMPARE(itog.nachalo, QFileInfo(p).size() - MaxRazmerLoga());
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
        // Every cut length from 0 to one byte short of the whole is tried. Damage may lose events
        // but must not produce more than the three written.
        for (int n = 0; n < good.size(); ++n) {
            write(good.left(n));
            QVERIFY(ChitatLog(p).size() <= 3);
        }
        // The fixed seed repeats the same 300 one-byte changes on each run, so a failure can be
        // reproduced.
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
