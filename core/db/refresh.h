#pragma once
// Network mode: merging what other users changed on the server into the
// register, synchronously (ObnovSI) or by the change watcher on the second
// connection, which hands its change set to the user-interface thread.
#include "core/db/merge_lock.h"
#include "core/records.h"

#include <QSqlDatabase>
#include <QThread>
#include <memory>
#include <unordered_map>
#include <vector>

// Rows stamped up to this long (days) before the previous pass's start are read
// again: a writer may stamp before that start and commit after the pass's
// query. Merging by id makes the second sight of a row harmless.
inline constexpr double kOknoPerekrytiya = 5.0 / 1440.0;

// What a pass reads, taken on the user-interface thread when it starts.
struct ParamObnov {
    double since = 0;        // DatIzmPolz
    double datObnovSI = 0;   // DatObnovSI
    int idPolz = 0;
    bool tolkoSvoi = false;
    bool prekHozn = false;
    int pokolenie = 0;
    std::vector<int> polz;   // ids of SpisPolzSI
    struct Snimok {
        double datIzm = 0;
        bool zagrPol = false;
        bool izm = false;
    };
    std::unordered_map<int, Snimok> reg;   // the register's stamps by ID_SI
};
ParamObnov ParamTekushie(double since);

// What a pass found.
struct NaborIzmenenii {
    double now = 0;
    int pokolenie = 0;
    std::vector<AListSpr> spr;     // changed reference entries
    bool hoznVkl = false;          // the owner tab was in use
    std::vector<AListHozn> hozn;   // changed owners
    struct Stroka {
        int id = 0;
        double datIzm = 0;
        std::unique_ptr<AListSI> zap;   // read completely
    };
    std::vector<Stroka> si;
    std::vector<int> udal;         // deleted, or handed to a user outside the list
};

// Reads the change set on db (no shared state touched). Throws OshibkaBD.
void SobratIzmeneniya(QSqlDatabase db, const ParamObnov &p, NaborIzmenenii &n,
                      const std::function<bool()> &stop = {});
// Applies it on the user-interface thread; the ObnovSI result for `watched`.
// A set gathered before a reload, or during one, is dropped.
bool PrimenitIzmeneniya(NaborIzmenenii &n, int watched);

// One synchronous pass on the first connection.
bool ObnovSI(bool full, int watched, double since);
bool ObnovSpr(NaborIzmenenii &n);    // the reference part of an applied set
bool ObnovHozn(NaborIzmenenii &n);   // the owner part
int SravImen(const AListHozn &a, const AListHozn &b);
// Reads one instrument completely into rec (only when its ZagrPol is clear);
// false when the row is gone.
bool ZagrSIIzm(AListSI &rec, bool full, QSqlDatabase db);

// The change watcher: created by the timer, started at once, all its
// statements on its own second connection.
class TThread_IzmSIvBD : public QThread {
    Q_OBJECT
public:
    TThread_IzmSIvBD();
    ~TThread_IzmSIvBD() override;

protected:
    void run() override;

private:
    ParamObnov param_;
    void primenit(std::shared_ptr<NaborIzmenenii> n);
};
