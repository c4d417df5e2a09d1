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
};

QTEST_MAIN(TestStartupBackup)
#include "test_startup_backup.moc"
