// Measurement ranges and precious metals of the card.
#include "card/card_attach.h"
#include "card/card_form.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/tag.h"

#include <QComboBox>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

QString TekstPredelaKart(double v)
{
    const QString t = FloatVStrT(v);
    return (v == kNetPredelChislo || t == FloatVStrT(kNetPredelChislo)) ? QStringLiteral("-") : t;
}

int NaitiIzmer(const std::vector<AListIzmer> &l, double n, double v, const QString &ei, const QString &kt)
{
    for (int i = 0; i < int(l.size()); ++i)
        if (l[i].N_PREDEL == n && l[i].V_PREDEL == v && l[i].NAME_EI.toUpper() == ei.toUpper() &&
            l[i].NAME_KT.toUpper() == kt.toUpper())
            return i;
    return -1;
}

int NaitiMetl(const std::vector<AListMetl> &l, const QString &imya)
{
    for (int i = 0; i < int(l.size()); ++i)
        if (l[i].NAME.toUpper() == imya.toUpper())
            return i;
    return -1;
}

AListIzmer NovIzmer(const AListSI &r, int rezhimKart, const QString &np, double n, double v, const QString &ei,
                    const QString &kt)
{
    AListIzmer i;
    i.ID_SI = rezhimKart == 1 ? r.ID_SI : 0;
    i.POZ = int(r.Izmer.size());
    i.NAME_NP = np;
    i.N_PREDEL = n;
    i.V_PREDEL = v;
    i.NAME_EI = ei;
    i.NAME_KT = kt;
    i.Izm = true;
    return i;
}

AListMetl NovMetl(const AListSI &r, int rezhimKart, const QString &imya, double gram)
{
    AListMetl m;
    m.ID_SI = rezhimKart == 1 ? r.ID_SI : 0;
    m.NAME = imya;
    m.GRAM = gram;
    m.Izm = true;
    return m;
}

void PeremestitIzmer(std::vector<AListIzmer> &l, int iz, int v)
{
    if (iz < 0 || iz >= int(l.size()))
        return;
    AListIzmer x = l[iz];
    l.erase(l.begin() + iz);
    v = std::clamp(v, 0, int(l.size()));
    l.insert(l.begin() + v, x);
    for (AListIzmer &i : l)
        i.Izm = true;
}

namespace {

int sravnTekst(const QString &a, const QString &b)
{
    return QString::compare(a.toUpper(), b.toUpper(), Qt::CaseInsensitive);
}

int sravnChislo(double a, double b)
{
    const float x = float(a), y = float(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// A sort touches every row: all become changed, as the comparisons mark them.
template <class T, class F> void sortirovat(std::vector<T> &l, bool obr, F sravn)
{
    std::stable_sort(l.begin(), l.end(), [&](const T &a, const T &b) {
        const int c = sravn(a, b);
        return obr ? c > 0 : c < 0;
    });
    if (l.size() > 1)
        for (T &x : l)
            x.Izm = true;
}

} // namespace

void SortIzmer(std::vector<AListIzmer> &l, int kol, bool obr)
{
    if (kol < 1 || kol > 5)
        return;
    sortirovat(l, obr, [kol](const AListIzmer &a, const AListIzmer &b) {
        switch (kol) {
        case 1: return sravnTekst(a.NAME_NP, b.NAME_NP);
        case 2: return sravnChislo(a.N_PREDEL, b.N_PREDEL);
        case 3: return sravnChislo(a.V_PREDEL, b.V_PREDEL);
        case 4: return sravnTekst(a.NAME_EI, b.NAME_EI);
        default: return sravnTekst(a.NAME_KT, b.NAME_KT);
        }
    });
}

void SortMetl(std::vector<AListMetl> &l, int kol, bool obr)
{
    if (kol < 0 || kol > 1)
        return;
    sortirovat(l, obr, [kol](const AListMetl &a, const AListMetl &b) {
        return kol == 0 ? sravnTekst(a.NAME, b.NAME) : sravnChislo(a.GRAM, b.GRAM);
    });
}

// --- the window side ---

namespace {

QString tekstKombo(TAForm2 *f, const char *n)
{
    return UdalKavychki(f->kombo(QString::fromLatin1(n))->currentText());
}

void pokazatStroki(QTableWidget *t, const QList<QStringList> &stroki)
{
    t->setRowCount(int(stroki.size()));
    for (int i = 0; i < int(stroki.size()); ++i)
        for (int k = 0; k < int(stroki[i].size()) && k < t->columnCount(); ++k)
            t->setItem(i, k, new QTableWidgetItem(stroki[i][k]));
}

void pokazatIzmer(TAForm2 *f)
{
    QList<QStringList> s;
    int n = 0;
    for (const AListIzmer &i : f->RabZapSI->Izmer)
        s.append({QString::number(++n), i.NAME_NP, TekstPredelaKart(i.N_PREDEL), TekstPredelaKart(i.V_PREDEL), i.NAME_EI,
                  i.NAME_KT});
    pokazatStroki(f->ListView_Izmer, s);
}

void pokazatMetl(TAForm2 *f)
{
    QList<QStringList> s;
    for (const AListMetl &m : f->RabZapSI->Metl)
        s.append({m.NAME, TekstPredelaKart(m.GRAM)});
    pokazatStroki(f->ListView_Metl, s);
}

// Required fields of one group: an empty field with input rule 2 or 3 runs the card's
// field check; false when it refuses. `pustoe` says whether a field's text counts as empty.
bool obyazatelnye(TAForm2 *f, int ot, int po, const std::function<bool(int, const QString &)> &pustoe)
{
    for (int i = ot; i <= po; ++i) {
        const AListDan *d = PoleDan(i);
        if (!d || (d->Upr_Dan != 2 && d->Upr_Dan != 3))
            continue;
        QComboBox *c = nullptr;
        for (QComboBox *k : f->findChildren<QComboBox *>())
            if (platform::tagOf(k) == i + 1)
                c = k;
        if (!c)
            continue;
        const QString t = UdalKavychki(c->currentText());
        if (!pustoe(i, t))
            continue;
        f->PageControl->setCurrentWidget(f->TabSheet_Osn);
        if (f->ProvPole(i))
            return false;
    }
    return true;
}

bool neChislo(const QString &t)
{
    bool ok = false;
    QLocale().toDouble(t.trimmed(), &ok);
    if (!ok)
        QLocale::c().toDouble(t.trimmed(), &ok);
    return !ok;
}

} // namespace

void TAForm2::SpeedButton_IzmerAddClik()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    QComboBox *cn = kombo(QStringLiteral("Combo_NP")), *cv = kombo(QStringLiteral("Combo_VP"));
    const double n = StrVFloat(cn->currentText());
    if (n == kNetPredelChislo) {
        cn->setFocus();
        return;
    }
    const double v = StrVFloat(cv->currentText());
    if (v == kNetPredelChislo) {
        cv->setFocus();
        return;
    }
    if (!obyazatelnye(this, 50, 54, [](int i, const QString &t) {
            return t.isEmpty() || ((i == 51 || i == 52) && neChislo(t));
        }))
        return;
    const QString ei = tekstKombo(this, "Combo_EI"), kt = tekstKombo(this, "Combo_KT");
    AListSI &r = *RabZapSI;
    const int d = NaitiIzmer(r.Izmer, n, v, ei, kt);
    if (d >= 0) {
        ListView_Izmer->selectRow(d);
        Okno_mbOk(TekstYaz(447) + QLatin1Char(' ') + r.Izmer[d].NAME_EI + QLatin1Char(' ') + TekstYaz(448) +
                      QStringLiteral(": (") + TekstPredelaKart(n) + QStringLiteral(" - ") + TekstPredelaKart(v) +
                      QStringLiteral(")."),
                  true);
        return;
    }
    r.Izmer.push_back(NovIzmer(r, RezhimKart, tekstKombo(this, "Combo_NamPar"), n, v, ei, kt));
    pokazatIzmer(this);
    Izmeneno();
    Zvuk();
}

void TAForm2::SpeedButton_MetlAddClik()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    QComboBox *cves = kombo(QStringLiteral("Combo_Ves"));
    const double ves = StrVFloat(cves->currentText());
    if (ves == kNetPredelChislo) {
        cves->setFocus();
        return;
    }
    if (!obyazatelnye(this, 56, 57, [ves](int i, const QString &t) {
            return t.isEmpty() || (i == 57 && (neChislo(t) || ves <= 0));
        }))
        return;
    const QString imya = tekstKombo(this, "Combo_M");
    AListSI &r = *RabZapSI;
    const int d = NaitiMetl(r.Metl, imya);
    if (d >= 0) {
        ListView_Metl->selectRow(d);
        Okno_mbOk(TekstYaz(449) + QLatin1Char(' ') + r.Metl[d].NAME + QLatin1Char(' ') + TekstYaz(448) +
                      QStringLiteral(": (") + TekstPredelaKart(r.Metl[d].GRAM) + QLatin1Char(' ') + TekstYaz(450) +
                      QStringLiteral(")."),
                  true);
        return;
    }
    r.Metl.push_back(NovMetl(r, RezhimKart, imya, ves));
    pokazatMetl(this);
    Izmeneno();
    Zvuk();
}
