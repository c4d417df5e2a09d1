#include "installer/payload.h"
#include "installer/support_installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace setup;
using namespace insttest;

class TestPayload : public QObject {
    Q_OBJECT
private slots:
    void packedSlotsSplitBackIntoTheFiles()
    {
        QTemporaryDir dir;
        const QString inst = dir.filePath(QStringLiteral("Setup_Vestln"));
        const auto files = Soderzhimoe();
        QVERIFY(Upakovat(inst, files, 1000));
        QVERIFY(QFileInfo(inst).isExecutable());

        Paket p;
        QString error;
        QVERIFY2(ChitatPaket(inst, &p, &error), qPrintable(error));
        QCOMPARE(p.nachalo, uint64_t(1024));   // the image padded to 512
        const QByteArray all = Prochitat(inst);
        QCOMPARE(all.mid(1000, 24), QByteArray(24, '\0'));
        QCOMPARE(int(p.sloty.size()), kKolSlotov);
        for (int i = 0; i < kKolSlotov; ++i) {
            const Slot &s = p.sloty[size_t(i)];
            const QByteArray want = files.value(QLatin1String(kSloty[i].imya));
            QCOMPARE(s.imya, QLatin1String(kSloty[i].imya));
            QCOMPARE(s.razmer, uint64_t(want.size()));
            QCOMPARE(s.kolBlokov, (s.razmer + kRazmerBloka - 1) / kRazmerBloka);
            QCOMPARE(all.mid(qsizetype(p.smeshchenie(i)), want.size()), want);
        }
        // The fixture covers a short file, exactly one block and more than two.
        QCOMPARE(p.sloty[2].kolBlokov, uint64_t(1));
        QCOMPARE(p.sloty[2].razmer, uint64_t(kRazmerBloka));
        QCOMPARE(p.sloty[0].kolBlokov, uint64_t(3));
        QVERIFY(p.sloty[3].razmer < kRazmerBloka);

        // An image that already ends on the boundary gets no padding.
        QVERIFY(Upakovat(inst, files, 1024));
        QVERIFY(ChitatPaket(inst, &p, &error));
        QCOMPARE(p.nachalo, uint64_t(1024));
    }

    // What the build made: the last bytes of Setup_Vestln, split in slot order, are the
    // shipped files of build/payload, starting on a 512 boundary after the image.
    void theBuiltInstaller()
    {
        const QString build = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
        const QString inst = build + QStringLiteral("/installer/Setup_Vestln");
        Paket p;
        QString error;
        QVERIFY2(ChitatPaket(inst, &p, &error), qPrintable(error));
        QCOMPARE(p.nachalo % 512, uint64_t(0));
        const QByteArray all = Prochitat(inst);
        qsizetype konec = all.size() - kRazmerKontsovki;
        // The table and footer are the file's last bytes; the slots end where the table starts.
        const uint32_t tabl = qFromLittleEndian<uint32_t>(all.constData() + konec + 24);
        konec -= tabl;
        qsizetype pos = konec;
        for (int i = kKolSlotov - 1; i >= 0; --i) {
            const QByteArray file = Prochitat(build + QStringLiteral("/payload/") + QLatin1String(kSloty[i].imya));
            QVERIFY2(!file.isEmpty(), kSloty[i].imya);
            pos -= file.size();
            QVERIFY2(all.mid(pos, file.size()) == file, kSloty[i].imya);
        }
        QCOMPARE(uint64_t(pos), p.nachalo);
        QVERIFY(all.mid(0, 4) == "\x7f" "ELF");
        // The shipped program is the built one, without its debugging sections.
        QVERIFY(Prochitat(build + QStringLiteral("/payload/VestSI23_rus.lng")) ==
                Prochitat(build + QStringLiteral("/prog/VestSI23_rus.lng")));
    }

    void damagedInstallerIsRefused()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good"));
        QVERIFY(Upakovat(good, Soderzhimoe(), 700));
        const QByteArray bytes = Prochitat(good);
        const QString bad = dir.filePath(QStringLiteral("bad"));
        Paket p;
        QString error;

        // Cut short anywhere: no complete installer.
        for (qsizetype n : {qsizetype(0), qsizetype(10), qsizetype(512), bytes.size() / 2, bytes.size() - 33,
                            bytes.size() - 1}) {
            QVERIFY(Zapisat(bad, bytes.left(n)));
            QVERIFY2(!ChitatPaket(bad, &p, &error), qPrintable(QString::number(n)));
            QVERIFY(error.contains(QStringLiteral("повреждён")));
        }
        // The bare program image (no payload behind it).
        QVERIFY(Zapisat(bad, QByteArray(4096, '\x7f')));
        QVERIFY(!ChitatPaket(bad, &p, &error));

        // Every byte of the table and footer flipped: refused, or (a byte of no
        // meaning) still the same table.
        Paket orig;
        QVERIFY(ChitatPaket(good, &orig, &error));
        const qsizetype nachaloTabl = qsizetype(orig.smeshchenie(kKolSlotov));
        for (qsizetype i = nachaloTabl; i < bytes.size(); ++i) {
            QByteArray b = bytes;
            b[i] = char(b[i] ^ 0x5a);
            QVERIFY(Zapisat(bad, b));
            if (ChitatPaket(bad, &p, &error)) {
                QCOMPARE(p.nachalo, orig.nachalo);
                QCOMPARE(p.sloty.size(), orig.sloty.size());
                for (size_t s = 0; s < p.sloty.size(); ++s) {
                    // A flipped hash passes here; the copy checks it (see the install tests).
                    QCOMPARE(p.sloty[s].razmer, orig.sloty[s].razmer);
                    QCOMPARE(p.sloty[s].imya, orig.sloty[s].imya);
                }
            }
        }
    }

    void gauge_data()
    {
        QTest::addColumn<quint64>("done");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("no blocks at all") << quint64(0) << quint64(0) << 100;
        QTest::newRow("fewer blocks than 100") << quint64(1) << quint64(3) << 33;
        QTest::newRow("start") << quint64(0) << quint64(198254) << 0;
        QTest::newRow("whole percent") << quint64(198200) << quint64(198254) << 99;
        QTest::newRow("all") << quint64(198254) << quint64(198254) << 100;
        QTest::newRow("never above 100") << quint64(5) << quint64(4) << 100;
        QTest::newRow("huge") << (quint64(1) << 50) << (quint64(1) << 51) << 50;
    }
    void gauge()
    {
        QFETCH(quint64, done);
        QFETCH(quint64, total);
        QFETCH(int, percent);
        QCOMPARE(ProcentBlokov(done, total), percent);
    }
};

QTEST_MAIN(TestPayload)
#include "test_payload.moc"
