// Nothing lost: a file the program could not read completely is never written over nor
// taken for the good copy; oversized files and allocation failures count as unreadable;
// interrupted saves leave nothing behind; one box per failed save.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/history_file.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/local_file_guard.h"
#include "core/lzss.h"
#include "core/lzss_worker.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/dialogs.h"
#include "core/db/connection.h"
#include "support_files.h"
#include "support_netdb.h"
#include "support/as_windows.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VESTLN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESTLN_ASAN 1
#endif
#endif

namespace {

AListSI pribor(int id, const QString &naim)
{
    AListSI r;
    NovSI(r, false);
    r.ID_SI = id;
    r.Naim_SI = naim;
    r.ZAV_NOM = QStringLiteral("З%1").arg(id);
    return r;
}

QStringList imena(const SpisokSI &l)
{
    QStringList s;
    for (const auto &r : l)
        s << r->Naim_SI;
    return s;
}

// The instruments' names in a data file, or "unreadable".
QStringList imenaVFaile(const QString &path)
{
    QByteArray blob;
    if (localfile::ReadLocalFile(path, &blob) != localfile::ReadResult::Ok)
        return {QStringLiteral("unreadable")};
    RegistrDan reg;
    if (RazobratBlobDan(blob, reg) != RazborDan::Ok)
        return {QStringLiteral("damaged")};
    QStringList s;
    for (const auto &r : reg.si)
        s << QString::number(r->ID_SI);
    return s;
}

// A sparse file of the size (no disk space taken).
void razrezhennyi(const QString &path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.resize(size));
}

qint64 pikPamyati()
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return qint64(ru.ru_maxrss) * 1024;
}

} // namespace

class TestFileGuard : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString prog_;
    QStringList boxes_;

    QString dan() const { return prog_ + QStringLiteral("danie.vn2"); }
    QString res() const { return prog_ + QStringLiteral("danie.res"); }
    QString ini() const { return prog_ + QStringLiteral("nastr.ini"); }
    QString ist() const { return prog_ + QStringLiteral("istoriy.ini"); }

    // A start as the program makes it: settings, then the data file with its backup.
    void start()
    {
        SpisSI.clear();
        rezerv::OtpustitIstochniki();   // a backup may still read the kept copies
        SpisSIIsh.clear();
        SpisSpr.clear();
        SpisIstor.clear();
        testsupport::ChitNastrKakPrograma();
        rezerv::Dozhdatsya();   // the backup is written by a worker
    }

    // A register of three instruments written by the program itself.
    void registr()
    {
        SpisSI.clear();
        rezerv::OtpustitIstochniki();   // a backup may still read the kept copies
        SpisSIIsh.clear();
        for (int i = 0; i < 3; ++i)
            SpisSI.push_back(NovayaKopiyaSI(pribor(0, QStringLiteral("Прибор %1").arg(i))));
        QVERIFY(testsupport::SohrVseKakPrograma(true));
    }

private slots:
    void init()
    {
        prog_ = NovayaPapkaProgrammy(dir_.path(), boxes_);
        PutFiles = prog_ + QStringLiteral("files");
        TekPapka = prog_;
        ImyaComp = QStringLiteral("ST-1");
        Isp_zvuk = 0;
        IspParol = 0;
        danHooks() = DanHooks{};
        nastrHooks() = NastrHooks{};
    }
    void cleanup()
    {
        platform::setDialogHandler({});
        UstIstochnikVremeni({});
        nastrHooks() = NastrHooks{};
        SbrosSostoyaniya();
    }

    void damagedFileThenTwoStartsKeepTheBackup()
    {
        registr();
        start();                                   // a good start writes the backup
        QCOMPARE(imena(SpisSI).size(), 3);
        const QStringList zhdem = imenaVFaile(dan());
        QCOMPARE(imenaVFaile(res()), zhdem);
        const QByteArray rezerv = ChitatFail(res());

        // The data file gets damaged (a byte in the middle of the stream).
        QByteArray plohoi = ChitatFail(dan());
        plohoi.truncate(plohoi.size() - 20);
        PisatFail(dan(), plohoi);

        for (int n = 1; n <= 2; ++n) {
            boxes_.clear();
            start();
            QVERIFY(SpisSI.empty());
            QCOMPARE(boxes_.size(), 1);
            QVERIFY2(boxes_[0].contains(dan()) && boxes_[0].contains(dan() + ".bad"), qPrintable(boxes_[0]));
            // The user looks around, then closes: the exit save.
            testsupport::SohrVseKakPrograma(true);
            QCOMPARE(ChitatFail(dan()), plohoi);
            QCOMPARE(ChitatFail(dan() + ".bad"), plohoi);
            QCOMPARE(ChitatFail(res()), rezerv);
        }
        QCOMPARE(imenaVFaile(res()), zhdem);
        QVERIFY(!RezervDopuskaetsya());
        QVERIFY(!RezervRazreshen(dan(), false));
        QVERIFY(!RezervRazreshen(prog_ + QStringLiteral("drugoi.vn2"), true));
        QVERIFY(RezervRazreshen(dan(), true));
    }

    void mutationsThroughTheStartSaveRestartCycle()
    {
        // Truncations and byte flips of a good data file, each through two starts with
        // their exit saves: a file that does not read whole is kept byte for byte and the
        // backup still holds the register; one that reads is the register from then on.
        registr();
        start();
        const QByteArray dobryi = ChitatFail(dan());
        const QByteArray rezerv = ChitatFail(res());
        QCOMPARE(imenaVFaile(res()).size(), 3);
        QRandomGenerator rng(41);
        std::vector<QByteArray> mutacii;
        for (int k = 0; k < 12; ++k)
            mutacii.push_back(dobryi.left(int(rng.bounded(qint64(dobryi.size())))));
        for (int k = 0; k < 18; ++k) {
            QByteArray m = dobryi;
            m[int(rng.bounded(qint64(m.size())))] = char(rng.bounded(256));
            mutacii.push_back(m);
        }
        int otkazov = 0;
        for (const QByteArray &m : mutacii) {
            PisatFail(dan(), m);
            PisatFail(res(), rezerv);
            for (const QString &f : QDir(prog_).entryList({QStringLiteral("*.bad*")}, QDir::Files))
                QFile::remove(prog_ + f);
            start();
            const bool prochitan = !localfile::ZapisZapreshena(dan());
            testsupport::SohrVseKakPrograma(true);
            start();
            testsupport::SohrVseKakPrograma(true);
            if (prochitan) {
                // Read whole: the backup is that register, as the data file now is.
                QCOMPARE(imenaVFaile(res()), imenaVFaile(dan()));
                continue;
            }
            ++otkazov;
            QCOMPARE(ChitatFail(dan()), m);
            QCOMPARE(ChitatFail(res()), rezerv);
            QVERIFY(SpisSI.empty());
        }
        QVERIFY(otkazov > 20);
    }

    void settingsAndHistoryMutationsThroughTheCycle()
    {
        registr();
        HranIstr = 1;
        SpisSI[0]->Naim_SI = QStringLiteral("изменён");
        SpisSI[0]->Izm = true;
        start();
        SpisSI[0]->Izm = true;
        QVERIFY(testsupport::SohrVseKakPrograma(true));                    // settings with history on, one state
        const QByteArray nastr = ChitatFail(ini());
        const QByteArray istoriya = ChitatFail(ist());
        const QByteArray dannye = ChitatFail(dan());
        QVERIFY(!istoriya.isEmpty());
        QRandomGenerator rng(43);
        auto mutaciya = [&rng](const QByteArray &b) {
            QByteArray m = b;
            if (rng.bounded(2))
                return m.left(int(rng.bounded(qint64(m.size()))));
            m[int(rng.bounded(qint64(m.size())))] = char(rng.bounded(256));
            return m;
        };
        int otkazov = 0;
        for (int k = 0; k < 12; ++k) {
            // The settings: a file not read whole stays as it was through both exits.
            const QByteArray m = mutaciya(nastr);
            PisatFail(ini(), m);
            QFile::remove(prog_ + QStringLiteral("nastr.res"));
            // Only a start that lets the user in ends with a save, as in the program.
            start();
            const bool prochitan = !localfile::ZapisZapreshena(ini());
            if (VhodRazreshen)
                testsupport::SohrVseKakPrograma(true);
            start();
            if (VhodRazreshen)
                testsupport::SohrVseKakPrograma(true);
            if (!prochitan) {
                ++otkazov;
                QCOMPARE(ChitatFail(ini()), m);
                QVERIFY(!QFileInfo::exists(prog_ + QStringLiteral("nastr.res")));
            }
        }
        PisatFail(ini(), nastr);
        PisatFail(dan(), dannye);
        for (int k = 0; k < 12; ++k) {
            // The history, read by a save that has a state to add: kept when not read whole.
            const QByteArray m = mutaciya(istoriya);
            PisatFail(ist(), m);
            start();
            QCOMPARE(SpisSI.size(), size_t(3));
            SpisSI[1]->Naim_SI = QStringLiteral("снова %1").arg(k);
            SpisSI[1]->Izm = true;
            testsupport::SohrVseKakPrograma(true);
            if (localfile::ZapisZapreshena(ist())) {
                ++otkazov;
                QCOMPARE(ChitatFail(ist()), m);
            }
        }
        QVERIFY(otkazov > 12);
    }

    void anotherRegisterReplacesABarredFile()
    {
        // The user's way on: File > Open of another (good) file, then a save. The damaged
        // file is set aside first; a copy was kept, so the bar lifts.
        registr();
        const QString drugoi = prog_ + QStringLiteral("drugoi.vn2");
        QVERIFY(QFile::rename(dan(), drugoi));
        PisatFail(dan(), QByteArray(60, 'x'));
        start();
        QVERIFY(localfile::ZapisZapreshena(dan()));
        QVERIFY(testsupport::ZagrFailDanKakPrograma(drugoi));
        QVERIFY(!QFileInfo::exists(res()));        // never the backup of another file
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        QCOMPARE(imenaVFaile(dan()), imenaVFaile(drugoi));
        QCOMPARE(ChitatFail(dan() + ".bad"), QByteArray(60, 'x'));

        // No copy can be made of what cannot be read (here a folder in its place): the
        // file itself is renamed aside before the register takes its name.
        QFile::remove(dan());
        QFile::remove(dan() + ".bad");
        QVERIFY(QDir().mkpath(dan() + QStringLiteral("/inside")));
        boxes_.clear();
        start();
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_[0].contains(QStringLiteral("Файл оставлен как есть.")), qPrintable(boxes_[0]));
        SpisSI.push_back(NovayaKopiyaSI(pribor(0, QStringLiteral("новый"))));
        FlagIzmen = true;
        boxes_.clear();
        QVERIFY(!testsupport::SohrVseKakPrograma(true));                   // no other file chosen: not written
        QCOMPARE(boxes_.size(), 1);
        QVERIFY(QFileInfo(dan()).isDir());
        QVERIFY(testsupport::ZagrFailDanKakPrograma(drugoi));
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        QVERIFY(QFileInfo(dan() + QStringLiteral(".bad/inside")).isDir());
        QCOMPARE(imenaVFaile(dan()), imenaVFaile(drugoi));
    }

    void networkModeLeavesABarredLocalCopy()
    {
        // In network mode danie.vn2 is the local copy: one that could not be read stays as
        // it is, while the server still gets the changes.
        fbtest::Peer peer;
        VESTLN_REQUIRE_FIREBIRD(peer);
        NetDb db;
        QString err;
        QVERIFY2(SozdatSetevuyuBazu(db, QStringLiteral("guard"), &err), qPrintable(err));
        registr();
        PisatFail(dan(), QByteArray(70, 'z'));
        start();
        RezhimBD = 2;
        NastroitSoedinenie(db);
        KakPolzovatel(db.userA, 4, 2147483647);
        ZapuskGotov = true;
        SpisSI.push_back(NovayaKopiyaSI(pribor(0, QStringLiteral("новый"))));
        SpisSI.back()->ID_SI = 0;
        SpisSI.back()->ID_M = db.dept1;
        FlagIzmen = true;
        boxes_.clear();
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.join(QLatin1Char('\n'))));
        QVERIFY(SpisSI.back()->ID_SI > 0);
        QSqlQuery q(Soedinenie1());
        QVERIFY(q.exec(QStringLiteral("select count(*) from SI where ID_SI=%1").arg(SpisSI.back()->ID_SI)) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        ZakrSoedinenie();
        QCOMPARE(ChitatFail(dan()), QByteArray(70, 'z'));
        QVERIFY(!QFileInfo::exists(res()));
    }

    void oversizedFilesAreRefusedBeforeReading()
    {
        // Sparse files far beyond any the program writes: refused at once, nothing read
        // into memory, nothing copied, nothing written over.
        const qint64 pik = pikPamyati();
        razrezhennyi(dan(), qint64(4) << 30);
        razrezhennyi(ini(), qint64(2) << 30);
        start();
        QVERIFY(pikPamyati() - pik < (qint64(200) << 20));
        QCOMPARE(boxes_.size(), 2);
        for (const QString &b : std::as_const(boxes_))
            QVERIFY2(b.contains(QStringLiteral("слишком велик")), qPrintable(b));
        QVERIFY(boxes_[0].contains(ini()) && boxes_[1].contains(dan()));
        QVERIFY(!QFileInfo::exists(dan() + ".bad"));
        SpisSI.push_back(NovayaKopiyaSI(pribor(0, QStringLiteral("новый"))));
        FlagIzmen = true;
        testsupport::SohrVseKakPrograma(true);
        QCOMPARE(QFileInfo(dan()).size(), qint64(4) << 30);
        QCOMPARE(QFileInfo(ini()).size(), qint64(2) << 30);

        // A small file whose header states more than its tokens could ever give: refused
        // as damaged before the decoder allocates the stated size.
        QByteArray lozh("LZSS");
        for (int sh : {24, 16, 8, 0})
            lozh.append(char(uint32_t(400) << 20 >> sh));
        lozh.append(char(14)).append(char(4)).append(QByteArray(100, '\0'));
        QByteArray blob;
        QString prichina;
        QCOMPARE(localfile::ReadLocalFile(dan() + "x", &blob, &prichina), localfile::ReadResult::Missing);
        PisatFail(dan() + "x", lozh);
        QCOMPARE(localfile::ReadLocalFile(dan() + "x", &blob, &prichina), localfile::ReadResult::BadStream);
        QVERIFY(!prichina.isEmpty());
    }

    void oversizedHistoryStillLetsTheDataSave()
    {
        // A 4 GB history on the exit save: the data is saved, the history is kept and the
        // one box of the save names it.
        registr();
        start();
        HranIstr = 1;
        razrezhennyi(ist(), qint64(4) << 30);
        SpisSI[0]->Naim_SI = QStringLiteral("изменён");
        SpisSI[0]->Izm = true;
        boxes_.clear();
        QVERIFY(!testsupport::SohrVseKakPrograma(true));
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_[0].startsWith(TekstYaz(391)) && boxes_[0].contains(ist()), qPrintable(boxes_[0]));
        QVERIFY(!boxes_[0].contains(dan()));
        QCOMPARE(QFileInfo(ist()).size(), qint64(4) << 30);
        QByteArray blob;
        QCOMPARE(localfile::ReadLocalFile(dan(), &blob), localfile::ReadResult::Ok);
        RegistrDan reg;
        QCOMPARE(RazobratBlobDan(blob, reg), RazborDan::Ok);
        QCOMPARE(reg.si[0]->ID_NS, SpisSI[0]->ID_NS);
    }

    void allocationFailureCountsAsUnreadable()
    {
#ifdef VESTLN_ASAN
        QSKIP("an address-space limit cannot coexist with the sanitizer's shadow memory");
#else
        // A stream that states 300 MB (possible for its widths) while the address space has
        // no room for it: the data file counts as unreadable, never as an empty register.
        registr();
        start();
        QCOMPARE(SpisSI.size(), size_t(3));
        QByteArray lozh("LZSS");
        const uint32_t st = 300u << 20;
        for (int sh : {24, 16, 8, 0})
            lozh.append(char(st >> sh));
        lozh.append(char(0)).append(char(16)).append(QByteArray(16 * 1024, char(0xFF)));
        PisatFail(dan(), lozh);
        boxes_.clear();
        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const qint64 vm = statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
        struct rlimit saved;
        getrlimit(RLIMIT_AS, &saved);
        struct rlimit tesno = saved;
        tesno.rlim_cur = rlim_t(vm + (qint64(120) << 20));
        setrlimit(RLIMIT_AS, &tesno);
        const bool prochitan = testsupport::ZagrFailDanKakPrograma(dan());
        setrlimit(RLIMIT_AS, &saved);
        QVERIFY(!prochitan);
        QCOMPARE(SpisSI.size(), size_t(3));       // the register in memory stays
        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_[0].contains(QStringLiteral("не хватило памяти")), qPrintable(boxes_[0]));
        QVERIFY(localfile::ZapisZapreshena(dan()));
        testsupport::SohrVseKakPrograma(true);
        QCOMPARE(ChitatFail(dan()), lozh);
#endif
    }

    void historyFollowsOnlyAWrittenDataFile()
    {
        registr();
        start();
        HranIstr = 1;
        testsupport::SohrVseKakPrograma(true);
        const QByteArray istoriya = ChitatFail(ist());
        SpisSI[1]->Naim_SI = QStringLiteral("изменён");
        SpisSI[1]->Izm = true;
        boxes_.clear();
        bool ok = true;
        SMalymLimitomFaila([&ok] { ok = testsupport::SohrVseKakPrograma(true); });
        QVERIFY(!ok);
        QCOMPARE(ChitatFail(ist()), istoriya);     // no states for a save that did not happen
        QCOMPARE(boxes_.size(), 1);
        // The next save that works writes the state it made.
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        QVERIFY(ChitatFail(ist()) != istoriya);
        QCOMPARE(SpisIstor.size(), size_t(1));
    }

    void oneBoxPerFailedSave()
    {
        // A folder that takes no writes: the start's backup and the exit save each say so once.
        registr();
        SMalymLimitomFaila([this] {
            start();
            QCOMPARE(boxes_.size(), 1);
            SpisSI[0]->Izm = true;
            HranIstr = 1;
            testsupport::SohrVseKakPrograma(true);
        });
        QCOMPARE(boxes_.size(), 2);
        for (const QString &b : std::as_const(boxes_))
            QVERIFY2(b.startsWith(TekstYaz(391)), qPrintable(b));
        QVERIFY(boxes_[0].contains(prog_ + "nastr.res: ") && boxes_[0].contains(res() + ": "));
        QVERIFY(boxes_[1].contains(ini() + ": ") && boxes_[1].contains(dan() + ": "));
        QVERIFY(!boxes_[1].contains(ist()));       // the history waits for the data
    }

    void leftoverTemporaryFilesGoAtStart()
    {
        // What interrupted saves left: removed at the next start; a save still writing
        // (it holds its lock) and files of other names are left alone.
        registr();
        const QStringList ostatki = {".danie.vn2.a1B2c3", ".nastr.ini.Zz9yX8", ".istoriy.ini.000000", ".danie.res.qwerty"};
        for (const QString &n : ostatki)
            PisatFail(prog_ + n, QByteArray(1000, 'o'));
        const QStringList chuzhie = {".danie.vn2.toolong1", "danie.vn2.abcdef", ".primer.xls.abcdef"};
        for (const QString &n : chuzhie)
            PisatFail(prog_ + n, "x");
        const QString pishetsya = prog_ + QStringLiteral(".danie.vn2.Lock01");
        PisatFail(pishetsya, "x");
        const int fd = ::open(QFile::encodeName(pishetsya).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        QVERIFY(::symlink("/etc/passwd", QFile::encodeName(prog_ + ".danie.res.link01").constData()) == 0);
        start();
        for (const QString &n : ostatki)
            QVERIFY2(!QFileInfo::exists(prog_ + n), qPrintable(n));
        for (const QString &n : chuzhie)
            QVERIFY2(QFileInfo::exists(prog_ + n), qPrintable(n));
        QVERIFY(QFileInfo::exists(pishetsya));
        QVERIFY(QFileInfo(prog_ + ".danie.res.link01").isSymLink());
        ::close(fd);
        QCOMPARE(localfile::UdalitOstatkiSohraneniya(prog_), 1);
        QCOMPARE(SpisSI.size(), size_t(3));
    }

    void rewrittenFileNeverShutsItsOwnerOut()
    {
        registr();
        QVERIFY(::chmod(QFile::encodeName(dan()).constData(), 0) == 0);
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(dan()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0600, mode_t(0600));
        QVERIFY(::chmod(QFile::encodeName(dan()).constData(), 0640) == 0);
        QVERIFY(testsupport::SohrVseKakPrograma(true));
        QCOMPARE(::stat(QFile::encodeName(dan()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0640));
    }
};

QTEST_MAIN(TestFileGuard)
#include "test_file_guard.moc"
