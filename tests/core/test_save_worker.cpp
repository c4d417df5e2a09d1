// File > Save of a large register: the blob goes to a worker's compressor piece by piece
// while it is built; the file holds exactly the stream of the whole blob.
#include "core/app_state.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/lzss.h"
#include "core/lzss_worker.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "platform/dialogs.h"
#include "support/as_windows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

class TestSaveWorker : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString prog_;
    QStringList boxes_;

    QString dan() const { return prog_ + QStringLiteral("danie.vn2"); }

    // Enough instruments for a blob of several pieces (a piece is a megabyte).
    static void registr(int n)
    {
        SpisSI.clear();
        rezerv::OtpustitIstochniki();   // a backup may still read the kept copies
        SpisSIIsh.clear();
        for (int i = 0; i < n; ++i)
            SpisSI.push_back(instrument(3 + 3 * i));
    }
    static std::unique_ptr<AListSI> instrument(int id)
    {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->ID_SI = id;
        r->Naim_SI = QStringLiteral("Манометр показывающий %1").arg(id % 97);
        r->ZAV_NOM = QStringLiteral("ZN-%1").arg(id * 7919 % 100003);
        r->PRIM = QStringLiteral("Примечание %1 ").repeated(1 + id % 11).arg(id);
        return r;
    }

    // The file must be the level-4 stream of the blob of the lists as they now are.
    void proveritFail()
    {
        QFile f(dan());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray stream = f.readAll();
        QByteArray ozhidaetsya;
        QCOMPARE(HS_LZSS_Compress().Compress(BlobDan(), ozhidaetsya, localfile::kUroven), 0);
        QCOMPARE(stream.size(), ozhidaetsya.size());
        QVERIFY(stream == ozhidaetsya);
        QCOMPARE(QDir(prog_).entryList({QStringLiteral(".danie.vn2.*")}, QDir::Files | QDir::Hidden), QStringList());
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
        HranIstr = 0;
        boxes_.clear();
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes_ << r.text.trimmed();
            return platform::Answer::Ok;
        });
    }
    void cleanup()
    {
        uiHooks().gaugeShag = nullptr;
        SbrosSostoyaniya();
        platform::setDialogHandler({});
    }

    void fileIsTheStreamOfTheWholeBlobAndEventsRunMeanwhile()
    {
        registr(6000);
        int shagi = 0;
        uiHooks().gaugeShag = [&shagi] { ++shagi; };
        int tiki = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&tiki] { ++tiki; });
        timer.start(1);
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        timer.stop();
        QVERIFY(boxes_.isEmpty());
        QVERIFY2(BlobDan().size() > 3 * (1 << 20), qPrintable(QString::number(BlobDan().size())));
        proveritFail();
        QVERIFY(shagi >= 90);   // the gauge moved through the save
        QVERIFY(tiki > 0);      // and the loop ran in the middle of it
    }

    // Events in the middle of the save change the list: what was handed over is not the
    // blob any more, and the file still holds the lists as written.
    void listChangedInTheMiddle_data()
    {
        QTest::addColumn<int>("kak");
        QTest::newRow("instrument added") << 0;
        QTest::newRow("instrument dropped ahead") << 1;
        QTest::newRow("entry emptied ahead") << 2;
    }
    void listChangedInTheMiddle()
    {
        QFETCH(int, kak);
        registr(6000);
        bool sdelano = false;
        uiHooks().gaugeShag = [&] {
            if (sdelano || GaugeValue < 50)
                return;
            sdelano = true;
            if (kak == 0)
                SpisSI.push_back(instrument(90001));
            else if (kak == 1)
                SpisSI.pop_back();
            else
                SpisSI[SpisSI.size() - 2].reset();
        };
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        QVERIFY(sdelano);
        QVERIFY(boxes_.isEmpty());
        proveritFail();
        QByteArray blob;
        QCOMPARE(localfile::ReadLocalFile(dan(), &blob), localfile::ReadResult::Ok);
        RegistrDan reg;
        QCOMPARE(RazobratBlobDan(blob, reg), RazborDan::Ok);
        QCOMPARE(int(reg.si.size()), kak == 0 ? 6001 : 5999);
    }

    void fileThatCannotBeWrittenIsReportedToTheCaller()
    {
        registr(3000);
        QVERIFY(QDir().mkpath(dan()));   // a folder where the file should go: rename fails
        QString soobshenie;
        QVERIFY(!SohrVse(true, &soobshenie));
        QVERIFY(boxes_.isEmpty());       // the save shows nothing itself
        QVERIFY2(soobshenie.startsWith(TekstYaz(391)) && soobshenie.contains(dan() + QStringLiteral(": ")),
                 qPrintable(soobshenie));
        QVERIFY(QFileInfo(dan()).isDir());
        // As the windows call it: the same text in one box.
        QVERIFY(!testsupport::SohrVseKakPrograma(true));
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0], soobshenie.trimmed());
    }
};

QTEST_MAIN(TestSaveWorker)
#include "test_save_worker.moc"
