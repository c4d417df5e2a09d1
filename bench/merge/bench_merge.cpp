// Merging what another user changed, against the private Firebird server of the tests on
// loopback: one watcher pass over 1,000 changed instruments, and the first pass after a
// Reload over a register of N (default 100,000), both from the start of the pass to the
// change set applied on this thread. The reference: the same 1,000 read one instrument at
// a time (a row and its four child tables each). Then Reload itself over the register, both
// ways.
#include "core/app_state.h"
#include "core/db/connection.h"
#include "core/db/refresh.h"
#include "core/db/si_loading.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "support_netdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// One watcher pass as the timer starts it, until its set is applied.
double prohod()
{
    QElapsedTimer t;
    t.start();
    auto *w = new TThread_IzmSIvBD();
    while (!IzmSIvBDGotov.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const double s = t.nsecsElapsed() / 1e9;
    w->wait();
    delete w;
    return s;
}

int skolkoS(const QString &metka)
{
    int n = 0;
    for (const auto &s : SpisSI)
        n += s->ZAV_NOM.startsWith(metka + QLatin1Char('-')) && s->ZagrPol ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int bolshoi = argc > 1 ? std::atoi(argv[1]) : 100000;
    NetDb db;
    QString err;
    SbrosSostoyaniya();
    if (!SozdatSetevuyuBazu(db, QStringLiteral("benchmerge"), &err)) {
        std::printf("no database (%s); start the test peers first: source scripts/peers.sh && peers_start\n",
                    qPrintable(err));
        return 1;
    }
    ZapolnPolya();
    KakPolzovatel(db.userA, 4, 2147483647);
    IDMestaPolz = db.dept1;
    ZapuskGotov = true;
    PerezagrDannye(false, true, true, nullptr);   // lists the users; the register is empty
    prohod();                            // the first pass over nothing

    InstrumentyNaServere(db.userB, 1000, QStringLiteral("K"));
    const double tTysyacha = prohod();
    std::printf("1,000 changed instruments merged by one watcher pass: %.3f s [goal under 1 s], %d read whole\n",
                tTysyacha, skolkoS(QStringLiteral("K")));
    QElapsedTimer t;
    t.start();
    QSqlDatabase c = Soedinenie1();
    for (const auto &s : SpisSI) {
        AListSI odin;
        NovSI(odin, false);
        odin.ID_SI = s->ID_SI;
        ZagrSIIzm(odin, true, c);
    }
    const double tPoOdnomu = t.nsecsElapsed() / 1e9;
    std::printf("  the same read one instrument at a time: %.3f s (set / one at a time %.3f)\n", tPoOdnomu,
                tTysyacha / tPoOdnomu);

    // The rest of the large register, then the first pass after a Reload: nothing read
    // whole yet, the stamp at its start value.
    for (int gotovo = 1000; gotovo < bolshoi; gotovo += 10000)
        InstrumentyNaServere(db.userB, std::min(10000, bolshoi - gotovo), QStringLiteral("B%1").arg(gotovo));
    SpisSI.clear();
    DatIzmPolz = 42640.0;
    const double tPervyi = prohod();
    std::printf("first pass after a Reload over %zu instruments: %.3f s [goal under 30 s]\n", SpisSI.size(),
                tPervyi);

    // Reload itself: the quick way (rows, ranges and slots; the watcher's next pass reads
    // the rest) and the whole way.
    t.restart();
    PerezagrDannye(false, true, true);
    const double tBystro = t.nsecsElapsed() / 1e9;
    DatIzmPolz = 42640.0;
    const double tPosle = prohod();
    std::printf("Reload, the quick way: %.3f s for %zu instruments, then its first pass %.3f s\n", tBystro,
                SpisSI.size(), tPosle);
    t.restart();
    PerezagrDannye(false, true, false);
    std::printf("Reload, reading whole: %.3f s for %zu instruments\n", t.nsecsElapsed() / 1e9, SpisSI.size());
    ZakrSoedinenie();
    return 0;
}
