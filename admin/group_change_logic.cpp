/*
 * Sets one field to one value in the instruments of SpisSI2 and in their masters in SpisSI.
 * VypolnitGrupIzm leads: it asks about an empty value, refreshes the lists, has the text read by
 * the kind of the field, and lets PrimenitGrupIzm take the master and copy pairs to
 * PrimenitGrupIzmKZapisi. The field number ties the steps together, so VidPolya and the big switch
 * must agree: the reading fills just the member of ZnachGrupIzm that belongs to the kind. Whether
 * something changed is judged by the master.
 */
#include "admin/group_change_logic.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/refresh.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/rights.h"

#include <cmath>
#include <limits>

namespace {

// The kind each field with a case is written in; -1 for no case. Taken from the
// field itself: the owner's descriptor says "whole number" though it holds a name.
int VidPolya(int pole)
{
    // These six fields have no case label of their own; the default branch of
    // PrimenitGrupIzmKZapisi handles them as dates.
    if (pole >= 58 && pole <= 63)
        return 2;
    switch (pole) {
    case 19: case 25: case 38: case 51: case 52: case 57:
        return 3;
    case 20: case 21: case 22: case 23: case 36:
        return 2;
    case 24: case 41: case 42: case 46:
        return 1;
    case 40: case 43: case 45: case 47: case 48: case 49: case 55:
        return -1;
    // What is not listed above counts as text up to 56, for example 44, 50 and 53. A new field of
    // another kind has to be listed, or its value would arrive in z.tekst while its case reads a
    // number.
    default:
        return (pole >= 0 && pole <= 56) ? 0 : -1;
    }
}

template <class T> bool Ust(T &pole, const T &z)
{
    // The comparison is exact, for numbers too; an equal value is not reported as a change.
    if (pole == z)
        return false;
    pole = z;
    return true;
}

// A text field with its reference id (nullptr when none): the id goes to 0 so the
// save finds the entry again by name.
bool UstTekst(QString &m, int *idM, QString &v, int *idV, const QString &z)
{
    // The copy is written even when the master already has the text, so a copy that lags behind
    // catches up. The master's id is cleared only on a real change, as it still fits an unchanged
    // name.
    v = z;
    if (idV)
        *idV = 0;
    if (m == z)
        return false;
    m = z;
    if (idM)
        *idM = 0;
    return true;
}

// Range and metal rows: changed when a master row differed; then every row of the copy too.
template <class Row, class F> bool UstStroki(std::vector<Row> &m, std::vector<Row> &v, F ust)
{
    bool izm = false;
    // The loop must not stop at the first difference, because each master row has to receive the
    // value. With rows "A" and "B" and the value "B", the first changes, the second reports
    // nothing, and the result is still true. No rows means no change.
    for (Row &r : m)
        if (ust(r))
            izm = true;
    if (!izm)
        return false;
    for (Row &r : v)
        ust(r);
    return true;
}

} // namespace

bool ProchitatZnachGrupIzm(int pole, const QString &tekst, ZnachGrupIzm &z)
{
    const int vid = VidPolya(pole);
    // Here z is left untouched; after a later failure it holds only its kind and the defaults.
    if (vid < 0)
        return false;
    const QString t = tekst.trimmed();
    z = ZnachGrupIzm{};
    z.tip = vid;
    switch (vid) {
    case 0:
        // Empty text is accepted for this kind, so a text field can be cleared for the whole list.
        // The other kinds refuse it.
        z.tekst = UdalKavychki(t);
        return true;
    case 1: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        // Read as 64 bits and then held to the range of int, because the fields take an int:
        // 3000000000 parses but is refused.
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        z.celoe = n;
        return true;
    }
    case 2: {
        const double d = StrVDatu(t);
        // Day 0 counts as no date. A time of day is cut off below, so 45000.75 gives 45000.
        if (d == 0 || !std::isfinite(d))
            return false;
        z.den = int(std::trunc(d));
        return true;
    }
    case 3: {
        if (t.isEmpty())
            return false;
        const double d = StrVFloat(t);
        // kNetPredelChislo stands for a missing number and so cannot be entered as a value.
        if (d == kNetPredelChislo || !std::isfinite(d))
            return false;
        z.chislo = d;
        return true;
    }
    }
    return false;
}

bool PrimenitGrupIzmKZapisi(AListSI &m, AListSI &v, int pole, const ZnachGrupIzm &z)
{
    const QString &s = z.tekst;
    // The narrowing loses nothing for a value from ProchitatZnachGrupIzm, which has checked the
    // range. The locals of the other kinds simply hold defaults.
    const int n = int(z.celoe);
    const int den = z.den;
    // Used for the cost fields 19, 25 and 38; range limits and metal weights take z.chislo as it
    // was read.
    const double den2 = Okrugl2F(z.chislo);
    bool izm = false;
    // Pointers to members let one call treat the same field and id in both records. A null id
    // marks a text without a reference entry.
    auto tekst = [&](QString AListSI::*f, int AListSI::*id) {
        izm = UstTekst(m.*f, id ? &(m.*id) : nullptr, v.*f, id ? &(v.*id) : nullptr, s);
    };
    // The copy is written without a test, while the result comes from the master alone.
    auto znach = [&](auto AListSI::*f, auto val) {
        v.*f = val;
        izm = Ust(m.*f, val);
    };
    switch (pole) {
    case 0: tekst(&AListSI::Naim_SI, &AListSI::ID_NS); break;
    case 1: tekst(&AListSI::Tip_SI, &AListSI::ID_TS); break;
    case 2: tekst(&AListSI::Reserv1, &AListSI::ID_R1); break;
    case 3: tekst(&AListSI::Kod_SI, &AListSI::ID_KS); break;
    case 4: tekst(&AListSI::GosR, &AListSI::ID_GR); break;
    case 5: tekst(&AListSI::Kat_SI, &AListSI::ID_KTS); break;
    case 6: tekst(&AListSI::Vid_SI, &AListSI::ID_VI); break;
    case 7: tekst(&AListSI::Sfer_Prim, &AListSI::ID_SP); break;
    case 8: tekst(&AListSI::Mest_ust, &AListSI::ID_MU); break;
    case 9: tekst(&AListSI::Otvets, &AListSI::ID_FR_OTV); break;
    case 10: tekst(&AListSI::Sost_SI, &AListSI::ID_SS); break;
    case 11: tekst(&AListSI::PRIM, nullptr); break;
    case 12: tekst(&AListSI::ZAV_NOM, nullptr); break;
    case 13: tekst(&AListSI::PASPORT, nullptr); break;
    case 14: tekst(&AListSI::INV_NOM, nullptr); break;
    case 15: tekst(&AListSI::NOMEN_NOM, nullptr); break;
    case 16: tekst(&AListSI::Mest_Izg, &AListSI::ID_M_IZG); break;
    case 17: tekst(&AListSI::Strih, nullptr); break;
    case 18: tekst(&AListSI::Reserv3, &AListSI::ID_R3); break;
    case 19: znach(&AListSI::NACH_STOIM, den2); break;
    case 20: znach(&AListSI::DAT_EXPL, den); break;
    case 21: znach(&AListSI::DAT_IZG, den); break;
    case 22: znach(&AListSI::DAT_ZAMEN, den); break;
    case 23: znach(&AListSI::DAT_POV, den); break;
    case 24: znach(&AListSI::PERIOD, n); break;
    case 25: znach(&AListSI::STOIM_POV, den2); break;
    case 26: tekst(&AListSI::Mest_Pov, &AListSI::ID_M_POV); break;
    case 27: tekst(&AListSI::VidPov, &AListSI::ID_VP); break;
    case 28: tekst(&AListSI::MetodPov, &AListSI::ID_MP); break;
    case 29: tekst(&AListSI::FIO_Pov, &AListSI::ID_FR_POV); break;
    case 30: tekst(&AListSI::Zakl_Pov, &AListSI::ID_Z); break;
    case 31: tekst(&AListSI::N_PROTOKL, nullptr); break;
    case 32: tekst(&AListSI::VidKleym, &AListSI::ID_VK); break;
    case 33: tekst(&AListSI::N_KLEYMA, nullptr); break;
    case 34: tekst(&AListSI::Reserv2, &AListSI::ID_R2); break;
    case 35: tekst(&AListSI::Prich_Rem, &AListSI::ID_PR); break;
    case 36: znach(&AListSI::DAT_REM, den); break;
    case 37: tekst(&AListSI::Mest_Rem, &AListSI::ID_M_REM); break;
    case 38: znach(&AListSI::STOIM_REM, den2); break;
    case 39: tekst(&AListSI::OPIS_REM, nullptr); break;
    case 41: znach(&AListSI::Cvet, uint32_t(n)); break;
    case 42: znach(&AListSI::Pokaz, n != 0); break;
    case 44: tekst(&AListSI::NmHoz, &AListSI::ID_H); break;
    case 46: znach(&AListSI::PROV_TO, n != 0); break;
    case 50:
        // Returns whether the row differed, as UstStroki expects, and sets Izm on just the rows
        // that changed.
        izm = UstStroki(m.Izmer, v.Izmer, [&](AListIzmer &r) {
            if (r.NAME_NP == s) return false;
            r.NAME_NP = s; r.ID_NP = 0; r.Izm = true; return true;
        });
        // The record's own Nam_Parm follows the rows, but only when a master row changed.
        if (izm) { m.Nam_Parm = s; v.Nam_Parm = s; }
        break;
    case 51:
    case 52: {
        const double x = z.chislo;
        // Fields 51 and 52 differ only in the member they write, first in the rows and then,
        // through g, in the record.
        auto f = pole == 51 ? &AListIzmer::N_PREDEL : &AListIzmer::V_PREDEL;
        izm = UstStroki(m.Izmer, v.Izmer, [&](AListIzmer &r) {
            if (r.*f == x) return false;
            r.*f = x; r.Izm = true; return true;
        });
        if (izm) {
            auto g = pole == 51 ? &AListSI::N_predel : &AListSI::V_predel;
            m.*g = x; v.*g = x;
        }
        break;
    }
    case 53:
    case 54: {
        auto f = pole == 53 ? &AListIzmer::NAME_EI : &AListIzmer::NAME_KT;
        auto id = pole == 53 ? &AListIzmer::ID_EI : &AListIzmer::ID_KT;
        izm = UstStroki(m.Izmer, v.Izmer, [&](AListIzmer &r) {
            if (r.*f == s) return false;
            r.*f = s; r.*id = 0; r.Izm = true; return true;
        });
        if (izm) {
            // Field 53 goes to Ed_Izm and 54 to Klass, so the record shows the same text as its
            // rows.
            auto g = pole == 53 ? &AListSI::Ed_Izm : &AListSI::Klass;
            m.*g = s; v.*g = s;
        }
        break;
    }
    case 56:
        izm = UstStroki(m.Metl, v.Metl, [&](AListMetl &r) {
            if (r.NAME == s) return false;
            r.NAME = s; r.ID_MI = 0; r.Izm = true; return true;
        });
        break;
    case 57:
        izm = UstStroki(m.Metl, v.Metl, [&](AListMetl &r) {
            if (r.GRAM == z.chislo) return false;
            r.GRAM = z.chislo; r.Izm = true; return true;
        });
        break;
    default:
        if (pole >= 58 && pole <= 63) {
            const size_t k = size_t(pole - 58);
            // Field 60, for instance, gives k = 2. A slot whose period is 0 is passed over, since
            // no next date can be worked out from it. The test looks at the master alone, and its
            // next date is given to both records.
            if (m.DAT_TO[k] != den && m.PER_TO[k] != 0) {
                const int sled = SledDataPovDen(m.PER_TO[k], den);
                for (AListSI *r : {&m, &v}) {
                    r->DAT_TO[k] = den;
                    r->DatSl_TO[k] = sled;
                    r->ISP_TO[k] = true;
                    r->PROV_TO = true;
                }
                izm = true;
            }
        }
        break;
    }
    // Has to follow the switch, which may just have set DAT_POV or PERIOD. It runs even when the
    // master did not change.
    if (pole == 23 || pole == 24) {
        // Through the text form, as the card shows it.
        QString t;
        SledDataPov(m.PERIOD, t, m.DAT_POV);
        m.DatSl_Pov = int(std::trunc(StrVDatu(t)));
        v.DatSl_Pov = m.DatSl_Pov;
    }
    return izm;
}

int PrimenitGrupIzm(int pole, const ZnachGrupIzm &z)
{
    const bool tolkoSvoi = EstPravo(kPravoSvoi);
    int izmeneno = 0;
    for (auto &vp : SpisSI2) {
        if (!vp)
            continue;
        // A copy whose master is gone (a refresh may have shortened SpisSI) is left alone.
        if (vp->PozLis < 0 || size_t(vp->PozLis) >= SpisSI.size() || !SpisSI[size_t(vp->PozLis)])
            continue;
        AListSI &m = *SpisSI[size_t(vp->PozLis)];
        // A refresh can put another instrument at the same position, so the id is compared before
        // anything is written.
        if (m.ID_SI != vp->ID_SI)
            continue;
        if (tolkoSvoi && m.ID_U != IDPolz)
            continue;
        // The copy is brought up to date in each call, but the mark and the count are only for
        // masters that changed.
        if (PrimenitGrupIzmKZapisi(m, *vp, pole, z)) {
            PometIzmPole(m, pole);
            ++izmeneno;
        }
    }
    // Called once after the loop, also when no master changed.
    Izmeneno();
    return izmeneno;
}

IshodGrupIzm VypolnitGrupIzm(bool vybran, const QString &param, const QString &znach,
                             const std::function<void()> &obnovit)
{
    if (!vybran)
        return IshodGrupIzm::Nichego;
    // Asked before the refresh, so going back to the value has touched no data yet. A true answer
    // returns to the field; otherwise the empty value is carried on.
    if (znach.isEmpty() && Okno_mbYes_No(TekstYaz(530), true))
        return IshodGrupIzm::KZnacheniyu;
    const int i = IndeksPolya(param);
    if (i < 0)
        return IshodGrupIzm::Nichego;
    // The refresh comes before the change so that the value is applied to current masters. It may
    // move or shorten SpisSI, which the position and id checks in PrimenitGrupIzm allow for.
    if (obnovit)
        obnovit();
    else
        ObnovSI(true, 0, DatIzmPolz);
    ZnachGrupIzm z;
    const int vid = VidPolya(i);
    // ProchitatZnachGrupIzm also gives false for a field without a case, so vid is tested first to
    // keep that apart from unreadable text.
    if (vid >= 0 && !ProchitatZnachGrupIzm(i, znach, z)) {
        Okno_mbOk(TekstYaz(529), true);
        return IshodGrupIzm::KZnacheniyu;
    }
    if (vid >= 0)
        PrimenitGrupIzm(i, z);
    else
        Izmeneno();   // a parameter without a case: nothing marked, still reported
    return IshodGrupIzm::Gotovo;
}

bool TolkoIzSpiska(int pole)
{
    const AListDan *d = PoleDan(pole);
    if (!d)
        return false;
    // Goes by the descriptor's own kind, which can differ from what VidPolya says for the same
    // field. A field without a descriptor may be typed freely.
    return ZaprDopSprA != 0 && d->Tip != 2 && d->Tip != 3;
}
