/*
 * Small calculations behind the structure tree and the employee form, holding no state between
 * calls. Numbers, flags and rows come in as arguments, and masks, image numbers or parent indexes
 * go back; the two text functions also report through an out parameter.
 */
#include "admin/structure_logic.h"

#include "platform/password_hash.h"

#include <unordered_map>

int PravaIzBoksov(int rolIliId, bool nachalnik, const std::array<bool, 7> &boksy)
{
    // Tested first, so id 3 keeps every right even with nachalnik set.
    if (rolIliId == 3)
        return kPravaVse;
    if (nachalnik)
        return boksy[5] ? 32 : 0;
    int p = 0;
    // Box i sets bit i: boxes 0, 2 and 5 ticked give 1 + 4 + 32 = 37.
    for (int i = 0; i < 7; ++i)
        if (boksy[size_t(i)])
            p |= 1 << i;
    return p;
}

VidimostPrav VidimostBoksov(bool rol4, int rol)
{
    VidimostPrav v;
    v.metka = rol4 || rol == 5;
    v.email = v.metka;
    v.drugie = rol4;
    return v;
}

std::vector<int> RoditeliStrok(const std::vector<StrokaStruktury> &rows)
{
    std::vector<int> r(rows.size(), -1);
    std::unordered_map<int, int> poId;   // ID_SP -> first row with it
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].rIdSP != 0) {
            const auto it = poId.find(rows[i].rIdSP);
            r[i] = it != poId.end() ? it->second : int(i) - 1;
        }
        // Added after the lookup, so a row never finds itself; emplace leaves the first entry of a
        // repeated ID_SP in place.
        poId.emplace(rows[i].idSP, int(i));
    }
    return r;
}

int IkonkaUzla(int priznak, bool verhnii, int rol, bool novyi)
{
    if (priznak == 2)
        return verhnii ? (novyi ? 19 : 3) : (novyi ? 20 : 4);
    if (rol == 3)
        return 0;
    if (rol == 4)
        return novyi ? 17 : 1;
    return novyi ? 18 : 2;
}

int ProveritNovogoRabotnika(const QString &fioKr, const QString &fio, const QString &parol, int *pole)
{
    int p = -1, t = 0;
    if (fioKr.size() < 5)
        p = 0, t = 306;
    else if (fio.size() < 10)
        p = 1, t = 306;
    else if (parol.size() < 4)
        p = 2, t = 525;
    if (pole)
        *pole = p;
    return t;
}

bool HranimyiParol(const QString &vvedennyi, const QString &hranimyi, QString &out)
{
    out.clear();
    QString p;
    if (!vvedennyi.isEmpty())
        p = XeshParolya(vvedennyi);
    else if (hranimyi.isEmpty() || hranimyi.startsWith(QLatin1String("$argon2")))
        return out = hranimyi, true;
    else
        p = XeshParolya(hranimyi);
    // out was cleared above, so a failed hash leaves it empty.
    if (p.isEmpty())
        return false;
    out = p;
    return true;
}
