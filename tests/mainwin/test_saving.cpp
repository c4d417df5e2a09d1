// The save commands, the guarded save and File > Open of another data file, on the
// real main window.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "mainwin/main_window.h"
#include "mainwin/saving.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include "core/ui_hooks.h"
#include "support/as_windows.h"

#include <QtTest>

namespace {

AListSI pribor(int id, const QString &naim)
{
    AListSI r;
    NovSI(r, false);
    r.ID_SI = id;
    r.Naim_SI = naim;
    r.ZAV_NOM = QStringLiteral("№%1").arg(id);
    return r;
}

// Writes a register of instruments through the program's own save, then forgets it.
void zapisatRegistr(const QString &path, const std::vector<AListSI> &si)
{
    SpisSI.clear();
    for (const auto &r : si) {
        SpisSI.push_back(NovayaKopiyaSI(r));
        SpisSI.back()->Izm = true;
    }
    SpisSpr.clear();
    const QByteArray blob = BlobDan();
    QVERIFY(localfile::WriteLocalFile(path, blob));
    SpisSI.clear();
    SpisSpr.clear();
}

} // namespace

class TestSaving : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString prog_;
    std::unique_ptr<TAForm1> w_;
    QStringList boxes_;
    std::vector<platform::OpenFileRequest> zaprosy_;
    QString otvet_;

    QString dan() const { return prog_ + QStringLiteral("danie.vn2"); }
    QToolButton *sohranF() const { return w_->knopka(QStringLiteral("SohranF")); }
    QAction *mSohranit() const { return w_->punkt(QStringLiteral("M_Sohranit")); }

private slots:
    void init()
    {
        prog_ = dir_.path() + QStringLiteral("/t%1/").arg(QRandomGenerator::global()->generate());
        QDir().mkpath(prog_);
        SbrosSostoyaniya();
        SbrosNastroek();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        UstNazvPolei();
        UstIstochnikVremeni([] { return 45366.5; });
        w_ = std::make_unique<TAForm1>();
        PutProg = prog_;
        PutDan = dir_.path();
        ImyaComp = QStringLiteral("PC");
        Isp_zvuk = 1;
        ZapuskGotov = true;
        boxes_.clear();
        zaprosy_.clear();
        otvet_.clear();
        platform::resetBeepCount();
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes_ << r.text.trimmed();
            return platform::Answer::Ok;
        });
        platform::setOpenFileHandler([this](const platform::OpenFileRequest &r, QString *path) {
            zaprosy_.push_back(r);
            if (otvet_.isEmpty())
                return false;
            *path = otvet_;
            return true;
        });
    }
    void cleanup()
    {
        platform::setDialogHandler({});
        platform::setOpenFileHandler({});
        UstIstochnikVremeni({});
        w_.reset();
        SbrosSostoyaniya();
    }

    void fileSaveMarksEverythingAndKeepsHistory()
    {
        zapisatRegistr(dan(), {pribor(5, QStringLiteral("Весы")), pribor(8, QStringLiteral("Гиря"))});
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        QCOMPARE(SpisSI1.size(), size_t(2));   // the reader rebuilt the first list
        QVERIFY(SpisIstor.empty());
        SpisSI[0]->Naim_SI = QStringLiteral("Весы");   // names are not stored: typed again
        // During the save (its gauge runs) both commands are off.
        int proverok = 0;
        uiHooks().gaugeStart = [&](int) {
            ++proverok;
            QVERIFY(!sohranF()->isEnabled());
            QVERIFY(!mSohranit()->isEnabled());
            QVERIFY(SohrIdet);
        };
        FlagIzmen = true;
        mSohranit()->trigger();
        QCOMPARE(proverok, 1);
        QVERIFY(sohranF()->isEnabled());
        QVERIFY(mSohranit()->isEnabled());
        QVERIFY(!SohrIdet);
        QVERIFY(!FlagIzmen);
        QVERIFY(!ObnovVseSpr);
        QCOMPARE(platform::beepCount(), 1);
        // One state per instrument with a kept copy; names resolved again.
        QCOMPARE(SpisIstor.size(), size_t(2));
        QVERIFY(SpisSI[0]->ID_NS > 0);
        QVERIFY(!SpisSI[0]->Izm);
        QVERIFY(SpisSI[0]->IzmToch[12]);
        QVERIFY(QFileInfo::exists(prog_ + QStringLiteral("istoriy.ini")));
        QVERIFY(QFileInfo::exists(prog_ + QStringLiteral("nastr.ini")));
        QCOMPARE(mSohranit()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    }

    void buttonTimerAndGuard()
    {
        SpisSI.push_back(NovayaKopiyaSI(pribor(0, QStringLiteral("Новый"))));
        // Changed data shows the button pressed; the save takes it back.
        Izmeneno();
        QVERIFY(sohranF()->isChecked());
        sohranF()->click();
        QVERIFY(!sohranF()->isChecked());
        QVERIFY(QFileInfo::exists(dan()));
        QCOMPARE(SpisSI[0]->ID_SI, 5);
        QCOMPARE(platform::beepCount(), 1);

        // The autosave: timers off around it, back on after.
        AutoSohr = 1;
        w_->UstTaimery();
        QVERIFY(w_->TimerAutoSohr->isActive());
        QFile::remove(dan());
        bool vykl = false;
        uiHooks().gaugeStart = [&](int) { vykl = !w_->TimerAutoSohr->isActive(); };
        QMetaObject::invokeMethod(w_->TimerAutoSohr, "timeout", Qt::DirectConnection);
        QVERIFY(vykl);
        QVERIFY(w_->TimerAutoSohr->isActive());
        QVERIFY(QFileInfo::exists(dan()));
        QCOMPARE(platform::beepCount(), 2);

        // A request while a save runs is turned away.
        QFile::remove(dan());
        SohrIdet = true;
        SohrVseP();
        QVERIFY(!QFileInfo::exists(dan()));
        SohrIdet = false;

        // A save that ends by an exception still ends the guard.
        uiHooks().gaugeStart = [](int) { throw std::runtime_error("sboi"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SohrVseP());
        QVERIFY(!SohrIdet);
        QVERIFY(sohranF()->isEnabled());
        QVERIFY(mSohranit()->isEnabled());
    }

    void openAnotherDataFile()
    {
        const QString drugoi = dir_.path() + QStringLiteral("/Drugoi.VN2");
        zapisatRegistr(drugoi, {pribor(11, QStringLiteral("А")), pribor(14, QStringLiteral("Б")),
                                pribor(17, QStringLiteral("В"))});
        SpisSI.push_back(NovayaKopiyaSI(pribor(5, QStringLiteral("Было"))));
        SpisSI2.push_back(NovayaKopiyaSI(*SpisSI[0]));
        w_->PageControl->setCurrentIndex(1);
        VybrStroka[0] = 7;

        // Only the editor with the add right, after the start-up.
        otvet_ = drugoi;
        for (auto [rol, prava, gotov] :
             std::initializer_list<std::tuple<int, int, bool>>{{5, 1, true}, {4, 2, true}, {4, 1, false}}) {
            RolPolz = uint8_t(rol);
            PravaPolz = prava;
            ZapuskGotov = gotov;
            M_OtkrFDClick(w_.get());
        }
        QVERIFY(zaprosy_.empty());
        RolPolz = 4;
        PravaPolz = 1;
        ZapuskGotov = true;

        // Cancelled: nothing.
        otvet_.clear();
        w_->punkt(QStringLiteral("M_OtkrFD"))->trigger();
        QCOMPARE(zaprosy_.size(), size_t(1));
        QCOMPARE(zaprosy_[0].caption, TekstYaz(421));
        QVERIFY(zaprosy_[0].filter.startsWith(TekstYaz(422)));
        QVERIFY(zaprosy_[0].filter.contains(QStringLiteral("*.vn2")));
        QCOMPARE(zaprosy_[0].folder, dir_.path());
        QCOMPARE(SpisSI.size(), size_t(1));

        // Not a .vn2 file: not read.
        const QString txt = dir_.path() + QStringLiteral("/sub/dannye.txt");
        QDir().mkpath(dir_.path() + QStringLiteral("/sub"));
        QFile::copy(drugoi, txt);
        otvet_ = txt;
        M_OtkrFDClick(w_.get());
        QCOMPARE(SpisSI.size(), size_t(1));
        QCOMPARE(PutDan, dir_.path() + QStringLiteral("/sub"));

        // A 40-byte file: text 394, the register kept.
        const QString korotkii = dir_.path() + QStringLiteral("/k.vn2");
        {
            QFile f(korotkii);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(40, 'z'));
        }
        otvet_ = korotkii;
        M_OtkrFDClick(w_.get());
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_[0].startsWith(TekstYaz(394)) && boxes_[0].contains(korotkii), qPrintable(boxes_[0]));
        QCOMPARE(SpisSI.size(), size_t(1));
        QVERIFY(!FlagIzmen);

        // A file that cannot be opened is said too, not passed over in silence.
        boxes_.clear();
        otvet_ = dir_.path() + QStringLiteral("/papka.vn2");
        QDir().mkpath(otvet_);
        M_OtkrFDClick(w_.get());
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_[0].contains(otvet_), qPrintable(boxes_[0]));
        QCOMPARE(SpisSI.size(), size_t(1));

        // Capital letters in the extension: read; the register counts as changed.
        otvet_ = drugoi;
        M_OtkrFDClick(w_.get());
        QCOMPARE(SpisSI.size(), size_t(3));
        QCOMPARE(SpisSIIsh.size(), size_t(3));
        QCOMPARE(SpisSI[0]->ID_SI, 11);
        QVERIFY(SpisSI2.empty());
        QCOMPARE(VybrStroka[0], 0);
        QCOMPARE(w_->FiltrSost[0], 0);
        QCOMPARE(w_->PageControl->currentIndex(), 0);
        QVERIFY(FlagIzmen);
        QCOMPARE(platform::beepCount(), 3);   // the two boxes and the row selection
        // The backup is made only of the program's own danie.vn2, never of another file;
        // the next save writes danie.vn2.
        QVERIFY(!QFileInfo::exists(prog_ + QStringLiteral("danie.res")));
        QVERIFY(!QFileInfo::exists(dan()));
        SohrVseP();
        QVERIFY(testsupport::ZagrFailDanKakPrograma(dan()));
        QCOMPARE(SpisSI.size(), size_t(3));
    }
};

QTEST_MAIN(TestSaving)
#include "test_saving.moc"
