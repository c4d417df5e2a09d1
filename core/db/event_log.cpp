/*
 * Reads the event log and the list of user names. The log is read in two passes: the first copies
 * the joined rows into out and sets their DOP numbers aside, the second turns those numbers into
 * names through a cache that lives for one load. Query errors travel as exceptions up to
 * ZashchitaBD, which makes them false with a reason.
 */
#include "core/db/event_log.h"

#include "core/db/guard.h"

#include <QHash>
#include <QSqlRecord>

bool ChitatImenaPolzovatelei(QSqlDatabase db, QStringList &out, QString *oshibka)
{
    QStringList v;
    const bool ok = ZashchitaBD(oshibka, [&] {
        QSqlQuery q = VypolnitZapros(db, QStringLiteral("select FIOKR from USERS order by FIOKR"));
        while (q.next())
            v << q.value(0).toString();
    });
    // Assigned only after a full read, so a failure halfway leaves the caller's list as it was.
    if (ok)
        out = v;
    return ok;
}

namespace {

// The name a DOP value stands for, by code; looked up once per load and id.
class ImenaDop {
public:
    explicit ImenaDop(QSqlDatabase db) : db_(db) {}

    QString imya(int kod, int dop)
    {
        // The event code decides which table DOP points into: 1 is USERS, 2 is SI, 3 is HOZN; for
        // other codes nothing is looked up.
        const int vid = kod == 2 || kod == 4 ? 1 : kod == 5 ? 2 : kod == 8 ? 3 : 0;
        if (!vid)
            return {};
        // The table number fills the high half, as one id can occur in several tables: code 5 with
        // DOP 7 gives 2 * 2^32 + 7 = 8589934599. Without the quint32 cast a negative DOP would
        // overwrite that half.
        const qint64 klyuch = (qint64(vid) << 32) | quint32(dop);
        const auto it = kesh_.constFind(klyuch);
        if (it != kesh_.constEnd())
            return *it;
        QString n;
        if (vid == 1) {
            QSqlQuery q = VypolnitZapros(db_, QStringLiteral("select FIO, FIOKR from USERS where ID_U=:f0"), {dop});
            if (q.next()) {
                n = q.value(1).toString();
                if (n.isEmpty())
                    n = q.value(0).toString();
            }
        } else if (vid == 2) {
            n = ZnachenieZaprosa(db_,
                                 QStringLiteral("select SPR.NAME from SI left join SPR on SPR.ID=SI.ID_NS "
                                                "where SI.ID_SI=:f0"),
                                 {dop})
                    .toString();
        } else {
            n = ZnachenieZaprosa(db_, QStringLiteral("select KRATNN from HOZN where ID_H=:f0"), {dop}).toString();
        }
        // An id without a row is kept too, as an empty name, and not queried again.
        kesh_.insert(klyuch, n);
        return n;
    }

private:
    QSqlDatabase db_;
    QHash<qint64, QString> kesh_;
};

}  // namespace

bool ChitatLogBD(QSqlDatabase db, bool filtr, const QString &polz, std::vector<StrokaLogaBD> &out,
                 QString *oshibka)
{
    return ZashchitaBD(oshibka, [&] {
        QString sql = QStringLiteral(
            "select LOG.*, COMPI.NAMECOMP, USERS.FIOKR, USERS.FIO from LOG left join COMPI on LOG.COMP=COMPI.ID "
            "left join USERS on LOG.IDUSER=USERS.ID_U");
        QVariantList p;
        if (filtr) {
            // This condition also drops rows whose user is missing from USERS.
            sql += QStringLiteral(" where USERS.FIOKR=:f0");
            p << polz;
        }
        sql += QStringLiteral(" order by LOG.VREM");
        std::vector<int> dop;
        {
            QSqlQuery q = VypolnitZapros(db, sql, p);
            while (q.next()) {
                const QSqlRecord r = q.record();
                StrokaLogaBD s;
                s.vrem = r.value(QStringLiteral("VREM")).toDouble();
                s.namecomp = r.value(QStringLiteral("NAMECOMP")).toString();
                s.fiokr = r.value(QStringLiteral("FIOKR")).toString();
                if (s.fiokr.isEmpty())
                    s.fiokr = r.value(QStringLiteral("FIO")).toString();
                s.kod = r.value(QStringLiteral("DEYSTV")).toInt();
                dop.push_back(r.value(QStringLiteral("DOP")).toInt());
                out.push_back(s);
            }
        }
        // The names after the walk: a lookup never runs while the log query is open.
        ImenaDop imena(db);
        // Rows are appended to out: with 10 there before and 3 read, nachalo is 13 - 3 = 10.
        const size_t nachalo = out.size() - dop.size();
        for (size_t i = 0; i < dop.size(); ++i)
            out[nachalo + i].imyaDop = imena.imya(out[nachalo + i].kod, dop[i]);
    });
}
