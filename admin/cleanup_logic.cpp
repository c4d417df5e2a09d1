/*
 * Tells when the clean-up and the restore may run and carries out the clean-up's passes over data
 * in memory and over the action log. The two history passes shrink the given list in place and
 * keep the order of what stays. UdalitNenuzhnyeSpr takes its references from the register and
 * history it is handed, so an entry used only by an old history state goes only if the history was
 * thinned first. The log pass relies on RazobratLogIni for the byte range of each record.
 */
#include "admin/cleanup_logic.h"

#include "admin/eventlog_logic.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

// Both bounds are strict: with sejchas = 45000.6 the limit is trunc(44997.6) = 44997, so day 44996
// passes and 44997 does not.
bool MozhnoOchistit(int d, double sejchas) { return d > 10 && d < std::trunc(sejchas - 3.0); }

bool MozhnoVosstanovit(int d) { return d > 40000; }

void UdalitChuzhuyuIstoriyu(SpisokSI &istor, const SpisokSI &si)
{
    std::unordered_set<int> ids;
    for (const auto &r : si)
        if (r)
            ids.insert(r->ID_SI);
    // Null entries go too, and an empty register empties the whole history.
    istor.erase(std::remove_if(istor.begin(), istor.end(), [&](const auto &h) { return !h || !ids.count(h->ID_SI); }),
                istor.end());
}

void SzhatIstoriyu(SpisokSI &istor, const SpisokSI &si, int d)
{
    // Each instrument walks only its own entries, from the last to the first; the
    // result is that of a walk over the whole list, without its cost.
    std::unordered_map<int, std::vector<size_t>> poId;
    // Counting down makes each list run from the last entry to the first. Null entries get no
    // index here, so they survive the pass.
    for (size_t i = istor.size(); i-- > 0;)
        if (istor[i])
            poId[istor[i]->ID_SI].push_back(i);
    std::vector<bool> udalit(istor.size(), false);
    for (const auto &r : si) {
        if (!r)
            continue;
        const auto it = poId.find(r->ID_SI);
        if (it == poId.end())
            continue;
        int tek = r->DAT_POV;
        for (size_t i : it->second) {
            // An ID_SI that stands twice in the register walks the same list again; entries
            // already marked must count as gone.
            if (udalit[i])
                continue;
            const AListSI &h = *istor[i];
            // With d = 100 and tek = 50, walking back: an entry of DAT_POV 50 changed on 90 goes,
            // DAT_POV 40 stays and becomes tek, and a further 40 changed on 70 goes. An equal
            // DAT_POV changed after d stays and leaves tek alone.
            if (h.DAT_IZM <= d && h.DAT_POV == tek)
                udalit[i] = true;
            else if (h.DAT_POV != tek)
                tek = h.DAT_POV;
        }
    }
    // j never passes i, so the kept entries slide down without overwriting one that is still to be
    // looked at.
    size_t j = 0;
    for (size_t i = 0; i < istor.size(); ++i)
        if (!udalit[i])
            istor[j++] = std::move(istor[i]);
    istor.resize(j);
}

bool PerepisatLog(const QString &path, int d, QString *oshibka)
{
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (oshibka)
            *oshibka = f.errorString();
        return false;
    }
    const QByteArray b = f.readAll();
    // The handle is released before the commit, because Windows does not replace a file that is
    // held open.
    f.close();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (oshibka)
            *oshibka = out.errorString();
        return false;
    }
    // The stamp has a day fraction: with d = 45000 a record at 45000.25 stays and one at exactly
    // 45000.0 goes. The raw bytes are copied, so nothing is encoded anew.
    for (const ZapisLogIni &r : RazobratLogIni(b))
        if (r.z.vremya > d)
            out.write(b.constData() + r.nachalo, r.dlina);
    // commit also fails after a failed write, so the writes above are not checked one by one.
    if (!out.commit()) {
        if (oshibka)
            *oshibka = out.errorString();
        return false;
    }
    return true;
}

namespace {

// (kind, id) of every reference a record holds.
void sobratSsylki(const AListSI &r, std::set<std::pair<int, int>> &s)
{
    // The position in the array is the kind compared with AListSpr::tip, so the order must not
    // change. Slots 11 to 14 hold -1 because those kinds come from the range and metal rows below.
    const int polya[] = {r.ID_NS,    r.ID_TS,  r.ID_KS, r.ID_GR,     r.ID_KTS, r.ID_VI, r.ID_SP, r.ID_MU,
                         r.ID_FR_OTV, r.ID_SS, r.ID_M_IZG, -1, -1,    -1,       -1,      r.ID_M_POV,
                         r.ID_VP,    r.ID_MP,  r.ID_FR_POV, r.ID_Z,  r.ID_VK,  r.ID_PR, r.ID_M_REM,
                         r.ID_R1,    r.ID_R2,  r.ID_R3};
    for (int k = 0; k < 26; ++k)
        if (polya[k] >= 0)
            s.insert({k, polya[k]});
    for (const AListIzmer &z : r.Izmer) {
        s.insert({11, z.ID_NP});
        s.insert({12, z.ID_EI});
        s.insert({13, z.ID_KT});
    }
    for (const AListMetl &m : r.Metl)
        s.insert({14, m.ID_MI});
}

} // namespace

void UdalitNenuzhnyeSpr(Spisok<AListSpr> &spr, const SpisokSI &si, const SpisokSI &istor)
{
    std::set<std::pair<int, int>> ssylki;
    for (const auto &r : si)
        if (r)
            sobratSsylki(*r, ssylki);
    for (const auto &r : istor)
        if (r)
            sobratSsylki(*r, ssylki);
    // An entry of kind 3 with ID 7, for example, stays as long as one record has ID_GR equal to 7.
    spr.erase(std::remove_if(spr.begin(), spr.end(),
                             [&](const auto &e) {
                                 if (!e)
                                     return true;
                                 if (e->tip == 4 || e->tip == 5 || e->tip == 6 || e->tip > 25)
                                     return false;
                                 return !ssylki.count({e->tip, e->ID});
                             }),
              spr.end());
}
