#pragma once
// The once-per-run e-mail notice pass: every owner gets one mail listing the
// instruments whose verification is due within the warning days or overdue.
// The selection runs on the user-interface thread over the master list; the
// worker only sends, stamps the server and hands the stamping of the master
// records back to the user-interface thread.
#include "core/email_records.h"
#include "core/records.h"
#include "core/mail/email_send.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// The notice line of one instrument (HTML; the record's texts are escaped).
void TekstEmailSI(const AListSI &r, QString &tekst);
QString TekstEmailSI(const AListSI &r);

// Mail settings complete and the user may send e-mail (right value 32).
bool EmailRazreshen();

// One instrument is due for a notice on day `segodnya`.
bool NuzhnoUvedomit(const AListSI &r, int segodnya, int kolDnPredPov);

// Appends one item per due instrument of `spis` to `out`, in list order.
void OtobratEmail(const SpisokSI &spis, int segodnya, int kolDnPredPov, Spisok<AListOEm> &out);

// List comparison by owner name, case-insensitive (<0, 0, >0).
int SravnHozn(const AListOEm &a, const AListOEm &b);

// One mail: the owner, its address and the positions of its items in the list.
struct PismoEmail {
    QString hozn;
    QString komu;
    std::vector<int> punkty;
};

// Sorts the list by owner and forms one mail per owner name and address, both
// compared exactly; owners that differ only in case stay separate mails.
std::vector<PismoEmail> SgruppirovatEmail(Spisok<AListOEm> &spis);

// The user's text, two line breaks, then each item's line with a line break.
QString TeloEmail(const QString &tekstEmail, const Spisok<AListOEm> &spis, const PismoEmail &p);

// User-interface thread: stamps the master record of a mailed item (the record
// the item was taken from, else the one with its id) and marks the data changed.
void ShtampEmailSI(const AListSI *zap, int idSI, double stamp, int segodnya);

// Everything the pass needs, taken on the user-interface thread.
struct ZadanieEmail {
    bool razresheno = false;
    double stamp = 0;
    int segodnya = 0;
    NastroikiPochty pochta;
    QString tema;
    QString tekstEmail;
    bool setevoi = false;
    int idPolzArh = 0;
    Spisok<AListOEm> punkty;
};

ZadanieEmail PodgotovitEmail(double stamp);

// Outcome of one mail, kept for the caller and the tests.
struct ItogPisma {
    QString komu;
    bool otpravleno = false;
    QString prichina;
};

class TThread_OtprEmail : public QThread {
    Q_OBJECT
public:
    explicit TThread_OtprEmail(ZadanieEmail z, QObject *parent = nullptr);
    ~TThread_OtprEmail() override;      // stops and waits; never hangs on a mail or a pause

    void Otmenit();                     // Esc: send no further mail
    void Ostanovit();                   // shut-down: also aborts the mail in flight

    int pauzaMs = 500;                  // between mails

    std::vector<ItogPisma> Itogi() const;

protected:
    void run() override;

private:
    bool Pauza(int ms);
    void Otpravit();

    ZadanieEmail z_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> otmena_{false};
    mutable std::mutex mx_;
    std::condition_variable cv_;
    std::vector<ItogPisma> itogi_;
};

// Pause between two mails of the pass, in ms.
inline int PauzaEmailMs = 500;
inline void SbrosPauzyEmail() { PauzaEmailMs = 500; }

// Starts the pass once per run (SostEmail 0 -> 5 at once); with the gate closed
// SostEmail becomes 50 and nothing starts. Returns the running thread or null.
TThread_OtprEmail *ZapustitEmail(double stamp);
TThread_OtprEmail *ZapustitEmail();
TThread_OtprEmail *TekPotokOEm();
void OtmenitEmail();                    // Esc in the main window while the pass runs
void OstanovitEmail();                  // shut-down: stop, wait, free
