// The data file of a large register: the load (read, decompress, parse, repairs, kept
// copies), the save (build, compress, write) and the local start (the load, then the
// backup handed to its worker), and the peak memory of each, measured in a child process
// of its own, turn by turn. References: zlib level 6 on the same blob for the save, the
// load alone for the local start.
#include "bench/support/register_gen.h"
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/local_file.h"
#include "core/lzss.h"
#include "core/lzss_worker.h"
#include "core/settings.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Figures a child hands back to the parent (a shared anonymous mapping).
struct Itogi {
    double sohr = 0, zlib = 0, zagr = 0, start = 0, startSRezervom = 0;
    long pikSohr = 0, pikZagr = 0, pikStart = 0;
};
Itogi *g_itogi = nullptr;

long pikMB()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

double sek(QElapsedTimer &t)
{
    const double s = t.nsecsElapsed() / 1e9;
    t.restart();
    return s;
}

// Child 1: build the register, then save it the way the program does; the peak is taken
// right after the save, the parts are timed again afterwards.
int sohranenie(int n, const QString &papka)
{
    PostroitRegistr(n);
    const long pamyatRegistra = pikMB();
    PutProg = papka;
    QElapsedTimer t;
    t.start();
    SohrVse(true);   // settings, data file: build, compress, temporary file, fsync, rename
    const double tSohr = sek(t);
    const long pik = pikMB();
    const QByteArray blob = BlobDan();
    const double tBlob = sek(t);
    QByteArray lz;
    if (HS_LZSS_Compress().Compress(blob, lz, 4) != 0)
        std::printf("compression failed\n");
    const double tSzhat = sek(t);
    // The reference: zlib level 6 on the same blob.
    QByteArray zb(qsizetype(compressBound(uLong(blob.size()))), Qt::Uninitialized);
    uLongf zlen = uLongf(zb.size());
    compress2(reinterpret_cast<Bytef *>(zb.data()), &zlen, reinterpret_cast<const Bytef *>(blob.constData()),
              uLong(blob.size()), 6);
    const double tZlib = sek(t);
    g_itogi->sohr = tSohr;
    g_itogi->zlib = tZlib;
    g_itogi->pikSohr = pik;
    std::printf("  save   : %.3f s = %.2f x zlib 6 [goal at most 1.3]; apart: build %.3f s, compress %.3f s\n",
                tSohr, tSohr / tZlib, tBlob, tSzhat);
    std::printf("           blob %.1f MB -> file %.1f MB; zlib level 6 compress %.3f s (LZSS/zlib %.2f)\n",
                blob.size() / 1e6, lz.size() / 1e6, tZlib, tSzhat / tZlib);
    std::printf("           peak memory %ld MB [goal < 500 MB]; the register alone %ld MB (%zu bytes a record)\n",
                pik, pamyatRegistra, sizeof(AListSI));
    return 0;
}

// Child 2: start empty and load the file the first child wrote, as the start-up does in
// network mode (no backup written after it); the parts are timed again afterwards.
int zagruzka(const QString &papka)
{
    PutProg = papka;
    const QString path = papka + QStringLiteral("danie.vn2");
    RezhimBD = 2;
    QElapsedTimer t;
    t.start();
    if (!ZagrFailDan(path))
        std::printf("load failed\n");
    const double tVse = sek(t);
    const long pik = pikMB();
    g_itogi->zagr = tVse;
    g_itogi->pikZagr = pik;
    const size_t n = SpisSI.size();
    SbrosSostoyaniya();
    t.restart();
    QByteArray blob;
    if (localfile::ReadLocalFile(path, &blob) != localfile::ReadResult::Ok)
        std::printf("read failed\n");
    const double tChit = sek(t);
    {
        RegistrDan reg;
        if (RazobratBlobDan(blob, reg) != RazborDan::Ok)
            std::printf("parse failed\n");
    }
    const double tRazbor = sek(t);
    // The reference: zlib level 6 decompression of the same blob.
    QByteArray zb(qsizetype(compressBound(uLong(blob.size()))), Qt::Uninitialized);
    uLongf zlen = uLongf(zb.size());
    compress2(reinterpret_cast<Bytef *>(zb.data()), &zlen, reinterpret_cast<const Bytef *>(blob.constData()),
              uLong(blob.size()), 6);
    QByteArray zback(blob.size(), Qt::Uninitialized);
    t.restart();
    uLongf outLen = uLongf(zback.size());
    uncompress(reinterpret_cast<Bytef *>(zback.data()), &outLen, reinterpret_cast<const Bytef *>(zb.constData()),
               zlen);
    const double tZlib = sek(t);
    std::printf("  load   : %.3f s = read and decompress %.3f s + parse %.3f s + repairs and "
                "kept copies\n",
                tVse, tChit, tRazbor);
    std::printf("           %zu instruments; zlib level 6 decompress %.3f s (LZSS/zlib %.2f)\n", n, tZlib,
                tChit / tZlib);
    std::printf("           peak memory %ld MB [goal < 500 MB]\n", pik);
    return 0;
}

// Child 3: a local start, which writes the backups danie.res and nastr.res after reading:
// the window is usable when the reader returns; the worker goes on with danie.res.
int lokalnyiStart(const QString &papka)
{
    PutProg = papka;
    QElapsedTimer t;
    t.start();
    ZagrFailDan(papka + QStringLiteral("danie.vn2"));
    g_itogi->start = t.nsecsElapsed() / 1e9;
    rezerv::Dozhdatsya();
    g_itogi->startSRezervom = t.nsecsElapsed() / 1e9;
    g_itogi->pikStart = pikMB();
    return 0;
}

int vDocheri(const std::function<int()> &f)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int rc = f();
        std::fflush(stdout);
        _exit(rc);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 1;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<int> razmery;
    int hody = 3;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "-n" && i + 1 < argc)
            hody = std::max(1, std::atoi(argv[++i]));
        else
            razmery.push_back(std::atoi(argv[i]));
    }
    if (razmery.empty())
        razmery = {20000, 100000};
    g_itogi = static_cast<Itogi *>(
        mmap(nullptr, sizeof(Itogi), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ZapolnPolya();
    RolPolz = 4;
    HranIstr = 0;
    for (int n : razmery) {
        QTemporaryDir dir;
        // VESTLN_BENCH_KEEP=1 keeps the generated program folder for a look.
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("VESTLN_BENCH_KEEP"));
        const QString papka = dir.path() + QLatin1Char('/');
        std::vector<double> sohrZlib, startZagr;
        long pikStart = 0;
        for (int h = 0; h < hody; ++h) {
            std::printf("register of %d instruments, turn %d\n", n, h + 1);
            *g_itogi = Itogi{};
            vDocheri([&] { return sohranenie(n, papka); });
            vDocheri([&] { return zagruzka(papka); });
            vDocheri([&] { return lokalnyiStart(papka); });
            const Itogi &i = *g_itogi;
            std::printf("  local start: usable after %.3f s = %.2f x the load alone [goal at most 1.2]; "
                        "backup written after %.3f s; peak memory %ld MB [goal < 500 MB]\n",
                        i.start, i.start / i.zagr, i.startSRezervom, i.pikStart);
            sohrZlib.push_back(i.sohr / i.zlib);
            startZagr.push_back(i.start / i.zagr);
            pikStart = std::max(pikStart, i.pikStart);
        }
        std::printf("%d instruments, medians of %d turns: save / zlib 6 %.2f, local start / load %.2f; "
                    "highest start peak %ld MB\n\n",
                    n, hody, mediana(sohrZlib), mediana(startZagr), pikStart);
    }
    munmap(g_itogi, sizeof(Itogi));
    return 0;
}
