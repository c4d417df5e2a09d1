#pragma once
// What the administrator's statements share: a transaction that rolls back unless
// committed, and the conversion of a database error into the bool + message form
// their routines report.
#include "core/db/connection.h"

#include <QString>
#include <exception>

// A transaction on the first connection (the shared one, which VypolnitZapros
// honours); rolled back when it goes away uncommitted. When the shared
// transaction is already open, the outer owner decides and this one does nothing.
class TranzakciyaBD {
public:
    explicit TranzakciyaBD(QSqlDatabase db)
    {
        if (db.connectionName() != kFDConnection1)
            throw OshibkaBD("transactions run on the first connection");
        if (VTranzakcii())
            return;
        NachatTranzakciyu();
        svoya_ = true;
    }
    ~TranzakciyaBD()
    {
        if (svoya_ && !gotova_)
            OtkatitTranzakciyu();
    }
    TranzakciyaBD(const TranzakciyaBD &) = delete;
    TranzakciyaBD &operator=(const TranzakciyaBD &) = delete;
    void podtverdit()
    {
        if (svoya_ && !gotova_) {
            gotova_ = true;
            PodtverditTranzakciyu();
        }
    }

private:
    bool svoya_ = false;
    bool gotova_ = false;
};

// The text of a caught error as the user reads it: the server's reason, never the
// statement (that goes to the log).
inline QString TekstOshibkiBD(const std::exception &e)
{
    if (const auto *o = dynamic_cast<const OshibkaBD *>(&e)) {
        qWarning("database: %s", e.what());
        return o->prichina();
    }
    return QString::fromUtf8(e.what());
}

// Runs f; false with the error's text in *oshibka when it throws.
template <class F> bool ZashchitaBD(QString *oshibka, F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        if (oshibka)
            *oshibka = TekstOshibkiBD(e);
        return false;
    }
}
