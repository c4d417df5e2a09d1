/*
 * Sends due instrument owners their verification notices, once per run. ZapustitEmail claims
 * SostEmail, then PodgotovitEmail copies the settings and the due items into a job on the calling
 * thread, so the worker reads neither the settings nor the master list. The worker sorts the items
 * into mails, sends them one by one and, in network mode, stamps the server over its own
 * connection. Stamps for the master records are queued back to the thread that owns the worker
 * object. SostEmail goes from 0 to 5 at the start and to 50 at the end, also when the gate is
 * closed.
 */
#include "core/mail/email_notices.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/db/connection.h"
#include "core/db/notices_db.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/ui_hooks.h"


#include <algorithm>
#include <cmath>
#include <memory>

#include "core/common.h"

namespace {

QString Html(const QString &t) { return t.toHtmlEscaped(); }

void Dobavit(QString &t, int nomTeksta, const QString &razd, const QString &znach)
{
    if (znach.trimmed().isEmpty())
        return;
    t += QStringLiteral(" - ") + Html(TekstYaz(nomTeksta)) + razd + Html(znach);
}

// Owns the worker; resetting it runs the destructor, which stops the thread and waits for it.
std::unique_ptr<TThread_OtprEmail> g_potok;

} // namespace

void TekstEmailSI(const AListSI &r, QString &tekst)
{
    const QString dv = QStringLiteral(": ");
    const QString pr = QStringLiteral(" ");
    // Assigns rather than appends, so whatever the caller had in tekst is replaced; the Dobavit
    // calls then add only fields that are not blank.
    tekst = Html(r.Naim_SI);
    Dobavit(tekst, 82, pr, r.ZAV_NOM);
    Dobavit(tekst, 83, pr, r.PASPORT);
    Dobavit(tekst, 84, pr, r.INV_NOM);
    Dobavit(tekst, 78, dv, r.Mest_ust);
    Dobavit(tekst, 79, dv, r.Otvets);
    if (r.DatSl_Pov > 9999)
        Dobavit(tekst, 98, dv, DenVDatu(r.DatSl_Pov).toString(QStringLiteral("dd.MM.yyyy")));
}

QString TekstEmailSI(const AListSI &r)
{
    QString t;
    TekstEmailSI(r, t);
    return t;
}

bool EmailRazreshen()
{
    return PrekSIHozn && EmailPoverk && !PNLogin.isEmpty() && !PNParol.isEmpty() &&
           !PNEmail.trimmed().isEmpty() && !PNHost.trimmed().isEmpty() && (PravaPolz & 32) != 0;
}

// With today 45000, a stamp of 44998 to 45000 holds the notice back, while 44997 or a stamp later
// than today does not.
bool NuzhnoUvedomit(const AListSI &r, int segodnya, int kolDnPredPov)
{
    if (r.Udal || !r.Pokaz)
        return false;
    if (r.NmHoz.trimmed().isEmpty() || r.EmHoz.trimmed().isEmpty())
        return false;
    // Without a period or a next date nothing is due: such an instrument is not verified.
    if (r.PERIOD <= 0 || r.DatSl_Pov <= 9999)
        return false;
    // No second notice within three days.
    if (r.OTPEMAIL >= segodnya - 2 && r.OTPEMAIL <= segodnya)
        return false;
    // A next date of 45010 with 10 warning days is due from day 45000 on, and stays due once
    // overdue.
    return r.DatSl_Pov - kolDnPredPov <= segodnya;
}

void OtobratEmail(const SpisokSI &spis, int segodnya, int kolDnPredPov, Spisok<AListOEm> &out)
{
    for (size_t i = 0; i < spis.size(); ++i) {
        const AListSI &r = *spis[i];
        if (!NuzhnoUvedomit(r, segodnya, kolDnPredPov))
            continue;
        auto p = std::make_unique<AListOEm>();
        p->ID_SI = r.ID_SI;
        p->DTOEM = 0;
        p->PozLis = int(i);
        // Kept as an identity for ShtampEmailSI, which compares the address and does not read
        // through it.
        p->Zap = &r;
        p->Hozn = r.NmHoz;
        p->Email = r.EmHoz.trimmed();
        // The line is built here, while the master record may still be read; the worker uses only
        // this copy.
        p->Tekst = TekstEmailSI(r);
        out.push_back(std::move(p));
    }
}

int SravnHozn(const AListOEm &a, const AListOEm &b)
{
    return a.Hozn.toUpper().compare(b.Hozn.toUpper());
}

std::vector<PismoEmail> SgruppirovatEmail(Spisok<AListOEm> &spis)
{
    // The loop below compares an item with the last mail only, so items of one mail must be
    // adjacent. Sorting by upper case alone could leave "Lab", "LAB", "Lab" interleaved and give
    // three mails; the exact name and then the address as further keys give two. Stability keeps
    // the list order within a mail.
    std::stable_sort(spis.begin(), spis.end(), [](const auto &a, const auto &b) {
        if (const int c = SravnHozn(*a, *b))
            return c < 0;
        if (const int c = a->Hozn.compare(b->Hozn))
            return c < 0;
        return a->Email.compare(b->Email) < 0;
    });
    std::vector<PismoEmail> out;
    for (size_t i = 0; i < spis.size(); ++i) {
        const AListOEm &p = *spis[i];
        if (out.empty() || out.back().hozn != p.Hozn || out.back().komu != p.Email)
            out.push_back(PismoEmail{p.Hozn, p.Email, {}});
        // Positions refer to the list as sorted here, so it must not be reordered while the mails
        // are in use.
        out.back().punkty.push_back(int(i));
    }
    return out;
}

QString TeloEmail(const QString &tekstEmail, const Spisok<AListOEm> &spis, const PismoEmail &p)
{
    QString t = tekstEmail + QStringLiteral("<br><br>");
    for (int i : p.punkty)
        t += spis[size_t(i)]->Tekst + QStringLiteral("<br>");
    return t;
}

void ShtampEmailSI(const AListSI *zap, int idSI, double stamp, int segodnya)
{
    AListSI *r = nullptr;
    // The record may have been deleted since the job was made, so zap is only compared with live
    // records. The id must match too, in case a new record took the old address.
    for (auto &p : SpisSI)
        if (p.get() == zap && p->ID_SI == idSI) {
            r = p.get();
            break;
        }
    if (!r && idSI > 0)
        for (auto &p : SpisSI)
            if (p->ID_SI == idSI) {
                r = p.get();
                break;
            }
    // The record is gone: nothing is stamped and the data is not marked changed.
    if (!r)
        return;
    r->DAT_IZM = stamp;
    r->OTPEMAIL = segodnya;
    Izmeneno();
}

ZadanieEmail PodgotovitEmail(double stamp)
{
    ZadanieEmail z;
    z.stamp = stamp;
    // The whole part of the stamp is the day: 45000.75 gives 45000.
    z.segodnya = int(std::floor(stamp));
    z.razresheno = EmailRazreshen();
    if (!z.razresheno)
        return z;
    z.pochta = TekNastroikiPochty();
    z.tema = TekstYaz(70);
    z.tekstEmail = TekstEmail;
    z.setevoi = RezhimBD == 2;
    z.idPolzArh = 0;   // the archive call always gets 0 as its user
    OtobratEmail(SpisSI, z.segodnya, KolDnPredPov, z.punkty);
    return z;
}

TThread_OtprEmail::TThread_OtprEmail(ZadanieEmail z, QObject *parent)
    : QThread(parent), z_(std::move(z))
{
}

TThread_OtprEmail::~TThread_OtprEmail()
{
    Ostanovit();
    wait();
}

void TThread_OtprEmail::Otmenit()
{
    {
        // Set under the mutex so that Pauza cannot test the flag, miss this notification and then
        // sleep its full time.
        std::lock_guard<std::mutex> l(mx_);
        otmena_ = true;
    }
    cv_.notify_all();
}

void TThread_OtprEmail::Ostanovit()
{
    {
        std::lock_guard<std::mutex> l(mx_);
        otmena_ = true;
        // PoslatPismo watches stop_, so this breaks off the transfer in progress, while otmena_
        // ends the pause and the loop.
        stop_ = true;
    }
    cv_.notify_all();
}

std::vector<ItogPisma> TThread_OtprEmail::Itogi() const
{
    std::lock_guard<std::mutex> l(mx_);
    return itogi_;
}

bool TThread_OtprEmail::Pauza(int ms)
{
    std::unique_lock<std::mutex> l(mx_);
    // True when the full pause has passed, false when cancelled; a cancel made before the call
    // returns at once.
    return !cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return otmena_.load(); });
}

void TThread_OtprEmail::run()
{
    try {
        if (z_.razresheno)
            Otpravit();
    } catch (...) {
        // A fault inside the pass ends it; what was sent is already stamped.
    }
    // Reached after a fault as well, so SostEmail cannot stay at 5 once the pass is over.
    z_.punkty.clear();
    SostEmail = 50;
}

void TThread_OtprEmail::Otpravit()
{
    // Network mode: the second connection, opened in this thread when the first
    // mail needs its stamp, closed when the pass ends.
    std::unique_ptr<Soedinenie2> soed;
    bool bdOtkryta = false;
    const std::vector<PismoEmail> pisma = SgruppirovatEmail(z_.punkty);
    for (size_t k = 0; k < pisma.size(); ++k) {
        if (otmena_)
            break;
        const PismoEmail &p = pisma[k];
        ItogPisma itog;
        itog.komu = p.komu;
        // Given stop_ and not otmena_: Esc lets the current mail finish, and its items still get
        // their stamps.
        itog.otpravleno = PoslatPismo(z_.pochta, z_.tema, TeloEmail(z_.tekstEmail, z_.punkty, p),
                                      p.komu, &itog.prichina, &stop_);
        {
            std::lock_guard<std::mutex> l(mx_);
            itogi_.push_back(itog);
        }
        if (itog.otpravleno) {
            for (int i : p.punkty) {
                AListOEm &e = *z_.punkty[size_t(i)];
                e.DTOEM = z_.segodnya;
                if (z_.setevoi && e.ID_SI > 0 && !stop_) {
                    if (!bdOtkryta) {
                        // Set before the attempt, so a failed connection is not retried for each
                        // item; the master records are still stamped.
                        bdOtkryta = true;
                        try {
                            soed = std::make_unique<Soedinenie2>();
                        } catch (const std::exception &ex) {
                            qWarning("e-mail notices: %s", ex.what());
                        }
                    }
                    if (soed) {
                        QSqlDatabase db = soed->db();
                        ShtampEmailBD(db, e.ID_SI, z_.stamp, z_.segodnya, z_.idPolzArh);
                    }
                }
                const AListSI *zap = e.Zap;
                const int id = e.ID_SI;
                const double stamp = z_.stamp;
                const int den = z_.segodnya;
                // The thread object lives in the thread that created it, so the call runs in that
                // thread's event loop. The values are captured by copy because z_ is cleared when
                // the pass ends. Calls still queued when the object is deleted are discarded.
                QMetaObject::invokeMethod(
                    this, [zap, id, stamp, den] { ShtampEmailSI(zap, id, stamp, den); },
                    Qt::QueuedConnection);
            }
        }
        // No pause follows the last mail.
        if (k + 1 < pisma.size() && !Pauza(pauzaMs))
            break;
    }
}

TThread_OtprEmail *ZapustitEmail(double stamp)
{
    uint8_t nol = 0;
    // Only the change from 0 succeeds, so a second call during or after the pass returns null.
    if (!SostEmail.compare_exchange_strong(nol, 5))
        return nullptr;
    g_potok.reset();
    ZadanieEmail z = PodgotovitEmail(stamp);
    if (!z.razresheno) {
        SostEmail = 50;
        return nullptr;
    }
    g_potok = std::make_unique<TThread_OtprEmail>(std::move(z));
    // Must be set before start, since the worker reads it without a lock.
    g_potok->pauzaMs = PauzaEmailMs;
    g_potok->start();
    return g_potok.get();
}

TThread_OtprEmail *ZapustitEmail() { return ZapustitEmail(TekVremya()); }

TThread_OtprEmail *TekPotokOEm() { return g_potok.get(); }

void OtmenitEmail()
{
    if (g_potok)
        g_potok->Otmenit();
}

void OstanovitEmail()
{
    if (!g_potok)
        return;
    g_potok->Ostanovit();
    g_potok->wait();
    g_potok.reset();
}

