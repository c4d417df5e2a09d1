// The start-up backup danie.res: built by the reader, compressed and written by a worker,
// its result back on the user-interface thread.
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/lzss_worker.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "support_files.h"
#include "support/as_windows.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <tuple>

namespace {

// The instruments' ids in a data file, or "unreadable".
QString idVFaile(const QString &path)
{
    QByteArray blob;
    if (localfile::ReadLocalFile(path, &blob) != localfile::ReadResult::Ok)
        return QStringLiteral("unreadable");
    RegistrDan reg;
    if (RazobratBlobDan(blob, reg) != RazborDan::Ok)
        return QStringLiteral("damaged");
    QStringList s;
    for (const auto &r : reg.si)
        s << QString::number(r->ID_SI);
    return s.join(QLatin1Char(','));
}

} // namespace

class TestStartupBackup : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString prog_;
    QStringList boxes_;
    QList<bool> naGlavnom_;   // each box shown on the user-interface thread

    QString dan() const { return prog_ + QStringLiteral("danie.vn2"); }
    QString res() const { return prog_ + QStringLiteral("danie.res"); }

    // The program's own danie.vn2 with instruments of these ids.
    void registr(std::initializer_list<int> ids)
    {
        SpisSI.clear();
        rezerv::OtpustitIstochniki();   // a backup may still read the kept copies
        SpisSIIsh.clear();
        for (int id : ids) {
            auto r = std::make_unique<AListSI>();
            NovSI(*r, false);
            r->ID_SI = id;
            r->Naim_SI = QStringLiteral("Прибор %1").arg(id);
            SpisSI.push_back(std::move(r));
        }
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        SpisSI.clear();
        rezerv::OtpustitIstochniki();   // a backup may still read the kept copies
        SpisSIIsh.clear();
    }

private slots:
    void init()
    {
        prog_ = dir_.path() + QStringLiteral("/t%1/").arg(QRandomGenerator::global()->generate());
        QDir().mkpath(prog_);
        SbrosSostoyaniya();
        ZapolnPolya();
        ZagrYazik();
        PutProg = prog_;
        RezhimBD = 0;
        RolPolz = 4;
        boxes_.clear();
        naGlavnom_.clear();
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes_ << r.text.trimmed();
            naGlavnom_ << (QThread::currentThread() == qApp->thread());
            return platform::Answer::Ok;
        });
    }
    void cleanup()
    {
        SbrosSostoyaniya();
        platform::setDialogHandler({});
    }

    void backupIsWrittenInTheBackground()
    {
        registr({3, 6, 9});
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        // The reader has handed the blob over; the worker writes it while the loop runs.
        QTRY_VERIFY(!rezerv::Idet());
        QCOMPARE(idVFaile(res()), QStringLiteral("3,6,9"));
        QVERIFY(boxes_.isEmpty());
        // No temporary file of the worker is left behind.
        QCOMPARE(QDir(prog_).entryList({QStringLiteral(".danie.res.*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void failureComesBackOnTheInterfaceThreadWithText391()
    {
        registr({3, 6});
        QVERIFY(QDir().mkpath(res()));   // a folder where the backup should go: rename fails
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        QTRY_COMPARE(boxes_.size(), 1);  // through the event loop
        QVERIFY2(boxes_[0].startsWith(TekstYaz(391)) && boxes_[0].contains(res() + QStringLiteral(": ")),
                 qPrintable(boxes_[0]));
        QCOMPARE(naGlavnom_, QList<bool>{true});
        QVERIFY(QFileInfo(res()).isDir());
    }

    void waitingDeliversTheResultWhenNoLoopRuns()
    {
        // The program's end: the loop has stopped; the wait still brings the box.
        registr({3});
        QVERIFY(QDir().mkpath(res()));
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        rezerv::Dozhdatsya();
        QCOMPARE(boxes_.size(), 1);
        QVERIFY(!rezerv::Idet());
        // Delivered once: the queued call that comes later finds nothing left.
        QTest::qWait(50);
        QCOMPARE(boxes_.size(), 1);
    }

    void twoBackupsLandInTheOrderAsked()
    {
        // The same file read twice in a row (File > Open of danie.vn2): the later backup stays.
        registr({3, 6, 9});
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        registr({12});
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        rezerv::Dozhdatsya();
        QCOMPARE(idVFaile(res()), QStringLiteral("12"));
        QVERIFY(boxes_.isEmpty());
    }

    void blobIsTheRegisterAsRead()
    {
        // What the worker writes is what the reader built: the same bytes a full save
        // of the register just read gives.
        registr({5, 9, 13});
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        rezerv::Dozhdatsya();
        QByteArray rezervBlob;
        QCOMPARE(localfile::ReadLocalFile(res(), &rezervBlob), localfile::ReadResult::Ok);
        QCOMPARE(rezervBlob, BlobDan());
    }

    void blobOfAFullRegisterIsTheRegisterAsRead()
    {
        // Reference entries the load sorts, owners, children, maintenance slots and texts:
        // the worker builds its blob from the copies kept at the load, which must give the
        // bytes a build from the repaired records gives.
        SpisSI.clear();
        for (const auto &[id, tip, imya] : {std::tuple{40, 0, "Яблоко"}, {41, 0, "Амперметр"}, {42, 11, "Ток"},
                                            {43, 12, "А"}, {44, 14, "Золото"}}) {
            auto e = std::make_unique<AListSpr>();
            e->ID = id;
            e->tip = uint8_t(tip);
            e->NAME = QString::fromUtf8(imya);
            SpisSpr.push_back(std::move(e));
        }
        auto h = std::make_unique<AListHozn>();
        h->ID_H = 8;
        h->KratNn = QStringLiteral("Цех 1");
        h->Email = QStringLiteral("ceh@example.org");
        SpisHozn.push_back(std::move(h));
        for (int id : {21, 24, 27}) {
            auto r = std::make_unique<AListSI>();
            NovSI(*r, false);
            r->ID_SI = id;
            r->ID_NS = id == 24 ? 40 : 41;
            r->ID_H = 8;
            r->NmHoz = QStringLiteral("Цех 1");
            r->ZAV_NOM = QStringLiteral("З-%1").arg(id);
            r->PRIM = QStringLiteral("примечание ") + QString(id, QLatin1Char('x'));
            AListIzmer d;
            d.ID_IS = id + 1;
            d.ID_SI = id;
            d.ID_NP = 42;
            d.N_PREDEL = 0.5;
            d.V_PREDEL = 10.5;
            d.ID_EI = 43;
            r->Izmer.push_back(d);
            AListMetl m;
            m.ID_MT = id + 2;
            m.ID_SI = id;
            m.ID_MI = 44;
            m.GRAM = 0.25;
            r->Metl.push_back(m);
            AListSpisFl f;
            f.ID_FL = id + 3;
            f.DATAFL = 45000.5;
            f.NAME = QStringLiteral("паспорт.pdf");
            f.OPIS = QStringLiteral("опись");
            r->SpisFl.push_back(f);
            r->PROV_TO = true;
            r->ISP_TO[1] = true;
            r->DAT_TO[1] = 45100;
            r->PER_TO[1] = 12;
            SpisSI.push_back(std::move(r));
        }
        QVERIFY(SohrVse(true));
        SbrosSostoyaniya();
        ZapolnPolya();
        PutProg = prog_;
        RezhimBD = 0;
        RolPolz = 4;
        QVERIFY(ZagrFailDan(dan()));
        const QByteArray kakProchitano = BlobDan();
        // A save right after the start (its history states change the kept copies) waits
        // for the worker to finish reading them; the backup stays the register as read.
        HranIstr = 1;
        SpisSI[0]->PRIM = QStringLiteral("изменено");
        SpisSI[0]->Izm = true;
        QVERIFY(SohrVse(true));
        rezerv::Dozhdatsya();
        QByteArray rezervBlob;
        QCOMPARE(localfile::ReadLocalFile(res(), &rezervBlob), localfile::ReadResult::Ok);
        QCOMPARE(rezervBlob, kakProchitano);
        QCOMPARE(SpisSIIsh[0]->PRIM, QStringLiteral("изменено"));
        QVERIFY(boxes_.isEmpty());
    }

    void instrumentsWithoutIdsGetThemInTheBackup()
    {
        // A data file left by network mode with an instrument the server never took (id
        // 0): the backup gives it a local id, as a save would.
        SpisSI.clear();
        for (int id : {0, 7}) {
            auto r = std::make_unique<AListSI>();
            NovSI(*r, false);
            r->ID_SI = id;
            SpisSI.push_back(std::move(r));
        }
        QVERIFY(localfile::WriteLocalFile(dan(), BlobDan()));
        SpisSI.clear();
        QVERIFY(ZagrFailDan(dan()));
        rezerv::Dozhdatsya();
        QVERIFY(SpisSI[0]->ID_SI > 7);
        QCOMPARE(idVFaile(res()), QStringLiteral("%1,7").arg(SpisSI[0]->ID_SI));
        QByteArray rezervBlob;
        QCOMPARE(localfile::ReadLocalFile(res(), &rezervBlob), localfile::ReadResult::Ok);
        QCOMPARE(rezervBlob, BlobDan());
    }
};

QTEST_MAIN(TestStartupBackup)
#include "test_startup_backup.moc"
