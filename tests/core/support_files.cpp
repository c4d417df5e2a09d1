/*
 * Prepares the surroundings of a local file test and builds expected file bytes by hand.
 * NovayaPapkaProgrammy resets the global state first, then puts the program on a new folder with a
 * fixed clock and a handler that records boxes. The Writer functions append to the caller's
 * buffer, so the order of their lines, and of the calls to them, is the byte layout.
 */
#include "support_files.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/lzss.h"
#include "core/settings_file.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using localfile::Writer;

QString DlinnyiTekst(const QString &base, int n)
{
    QString s = base;
    // Whole copies are added until n is reached, then the surplus is cut: "abc" with n = 7 grows
    // to 9 characters and ends as "abcabca". The base must not be empty when n is above 0, or the
    // loop never ends.
    while (s.size() < n)
        s += base;
    return s.left(n);
}

QByteArray ChitatFail(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PisatFail(const QString &path, const QByteArray &b)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

QByteArray Szhat(const QByteArray &blob)
{
    QByteArray s;
    return HS_LZSS_Compress().Compress(blob, s, 4) == 0 ? s : QByteArray();
}

void SMalymLimitomFaila(const std::function<void()> &f)
{
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; while it is ignored, a write past the limit returns an
    // error to the code under test instead.
    auto *prev = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops, so the saved value can be put back without privileges.
    small.rlim_cur = 20;
    setrlimit(RLIMIT_FSIZE, &small);
    f();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, prev);
}

void ZapisyvatOkna(QStringList &boxes)
{
    // The handler holds a reference, so boxes must live until another handler replaces this one.
    platform::setDialogHandler([&boxes](const platform::BoxRequest &r) {
        boxes << r.text.trimmed();
        return platform::Answer::Ok;
    });
}

QString NovayaPapkaProgrammy(const QString &koren, QStringList &boxes)
{
    const QString prog = koren + QStringLiteral("/t%1/").arg(QRandomGenerator::global()->generate());
    QDir().mkpath(prog);
    SbrosSostoyaniya();
    SbrosNastroek();
    UstTablicu(VstroennayaTablica(0));
    ZapolnPolya();
    PutProg = prog;
    UstIstochnikVremeni([] { return 45366.5; });
    boxes.clear();
    ZapisyvatOkna(boxes);
    return prog;
}

void wSpravkiSI(Writer &w, const AListSI &r)
{
    w.i32(r.ID_M);
    for (int v : {r.ID_NS, r.ID_TS, r.ID_KS, r.ID_GR, r.ID_KTS, r.ID_VI, r.ID_SP, r.ID_MU, r.ID_FR_OTV, r.ID_SS})
        w.i32(v);
    w.textCopy(r.PRIM, 299);
}

void wNomeraSI(Writer &w, const AListSI &r)
{
    for (const QString *t : {&r.ZAV_NOM, &r.PASPORT, &r.INV_NOM, &r.NOMEN_NOM})
        w.textCopy(*t, 29);
    w.i32(r.ID_M_IZG);
}

void wPoverkaRemontSI(Writer &w, const AListSI &r)
{
    w.i32(r.DAT_IZG);
    w.i32(r.DAT_EXPL);
    w.i32(r.DAT_ZAMEN);
    w.f64(r.NACH_STOIM);
    w.i32(r.DAT_POV);
    w.i32(r.PERIOD);
    w.f64(r.STOIM_POV);
    for (int v : {r.ID_M_POV, r.ID_VP, r.ID_MP, r.ID_FR_POV, r.ID_Z})
        w.i32(v);
    w.textCopy(r.N_PROTOKL, 29);
    w.i32(r.ID_VK);
    w.textCopy(r.N_KLEYMA, 49);
    w.i32(r.ID_PR);
    w.i32(r.DAT_REM);
    w.i32(r.ID_M_REM);
    w.f64(r.STOIM_REM);
    w.textCopy(r.OPIS_REM, 299);
    w.i32(r.ID_R1);
    w.i32(r.ID_R2);
    w.i32(r.ID_R3);
    w.u8(r.PROV_TO);
    // The six slots exist in the bytes only when the flag is nonzero, so the record's length
    // depends on it.
    if (r.PROV_TO)
        for (int i = 0; i < 6; ++i) {
            w.u8(r.ISP_TO[i]);
            w.i32(r.DAT_TO[i]);
            w.i32(r.PER_TO[i]);
            w.f64(r.OBEM_TO[i]);
            w.f64(r.STOIM_TO[i]);
        }
}

void wFotoSI(Writer &w, const AListSI &r, int limit)
{
    w.i32(r.ID_FOT);
    w.textCopy(r.NAME_fl, limit);
    w.textCopy(r.NameVR_fl, limit);
    w.i32(r.SIZE_fl);
}
