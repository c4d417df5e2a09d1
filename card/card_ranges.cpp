// Measurement ranges and precious metals of the card.
#include "card/card_attach.h"
#include "card/card_form.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/calc_edit.h"
#include "platform/tag.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTableWidget>
#include <algorithm>

// Keeps the measurement ranges (Izmer) and precious metals (Metl) of the card's record in step
// with their two tables, and wires the buttons and lists of the card. The vectors hold the data
// and the tables are redrawn from them, so a table row number is also the vector index; after a
// change to a vector PokazatIzmerMetl must run before a row is selected. The combo boxes are the
// input: ListClickDan copies a row into them, and the add and edit handlers read them back. The
// editing handlers require role 4 and an open record, and end by reporting the change through
// Izmeneno. The free functions at the top work on plain vectors without the window.
QString TekstPredelaKart(double v)
{
    const QString t = FloatVStrT(v);
    return (v == kNetPredelChislo || t == FloatVStrT(kNetPredelChislo)) ? QStringLiteral("-") : t;
}

// A range counts as the same when both limits are exactly equal and the texts ei and kt match
// regardless of case. NAME_NP is not compared, so the same limits under another NAME_NP are still
// a duplicate. The result is the first matching index, or -1.
int NaitiIzmer(const std::vector<AListIzmer> &l, double n, double v, const QString &ei, const QString &kt)
{
    for (int i = 0; i < int(l.size()); ++i)
        if (l[i].N_PREDEL == n && l[i].V_PREDEL == v && l[i].NAME_EI.toUpper() == ei.toUpper() &&
            l[i].NAME_KT.toUpper() == kt.toUpper())
            return i;
    return -1;
}

// The weight plays no part: one metal name can be found once, whatever its grams.
int NaitiMetl(const std::vector<AListMetl> &l, const QString &imya)
{
    for (int i = 0; i < int(l.size()); ++i)
        if (l[i].NAME.toUpper() == imya.toUpper())
            return i;
    return -1;
}

// Builds the row without adding it. The record's id is taken over only in card mode 1; otherwise
// it stays 0. POZ is the size before the insertion, so call this before push_back: with three rows
// present the new one gets 3, its own index.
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

// v is the index the row has after the move, because it is applied once the row has been taken
// out. Moving 0 to 2 in A, B, C, D gives B, C, A, D. A target beyond the end, such as 9, is
// limited to 3, the last place. An invalid source index changes nothing.
void PeremestitIzmer(std::vector<AListIzmer> &l, int iz, int v)
{
    if (iz < 0 || iz >= int(l.size()))
        return;
    // The row is copied first, since erase destroys the element.
    AListIzmer x = l[iz];
    l.erase(l.begin() + iz);
    v = std::clamp(v, 0, int(l.size()));
    l.insert(l.begin() + v, x);
    // All rows are marked, because a move shifts its neighbours as well.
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
    // Values are compared in float precision: 0.1 and 0.1000000001 count as equal, and the stable
    // sort then keeps their present order.
    const float x = float(a), y = float(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// A sort touches every row: all become changed, as the comparisons mark them.
template <class T, class F> void sortirovat(std::vector<T> &l, bool obr, F sravn)
{
    // The descending order tests for c > 0 instead of reversing the finished list, so equal rows
    // keep their relative order in both directions.
    std::stable_sort(l.begin(), l.end(), [&](const T &a, const T &b) {
        const int c = sravn(a, b);
        return obr ? c > 0 : c < 0;
    });
    // A single row cannot move and therefore stays unmarked.
    if (l.size() > 1)
        for (T &x : l)
            x.Izm = true;
}

} // namespace

void SortIzmer(std::vector<AListIzmer> &l, int kol, bool obr)
{
    // Column 0 shows the running number, which PokazatIzmerMetl makes up while drawing, so there
    // is nothing to sort by.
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
    // The metals table has no number column, so its data starts at column 0 with the name,
    // followed by the weight.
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
    // The combo must exist under this name, since its pointer is used directly.
    return UdalKavychki(f->kombo(QString::fromLatin1(n))->currentText());
}

void pokazatStroki(QTableWidget *t, const QList<QStringList> &stroki)
{
    // Setting the row count also deletes surplus rows from the previous display. Cells beyond the
    // table's columns are left out below.
    t->setRowCount(int(stroki.size()));
    // The table takes ownership of each new item and deletes the one it replaces.
    for (int i = 0; i < int(stroki.size()); ++i)
        for (int k = 0; k < int(stroki[i].size()) && k < t->columnCount(); ++k)
            t->setItem(i, k, new QTableWidgetItem(stroki[i][k]));
}


int vybrannaya(QTableWidget *t)
{
    const QModelIndexList v = t->selectionModel() ? t->selectionModel()->selectedRows() : QModelIndexList();
    return v.isEmpty() ? -1 : v.first().row();
}

// Required fields of one group: an empty field with input rule 2 or 3 runs the card's
// field check; false when it refuses. `pustoe` says whether a field's text counts as empty.
bool obyazatelnye(TAForm2 *f, int ot, int po, const std::function<bool(int, const QString &)> &pustoe)
{
    // ot and po are field numbers, both included. The check stops at the first field that is
    // refused.
    for (int i = ot; i <= po; ++i) {
        const AListDan *d = PoleDan(i);
        if (!d || (d->Upr_Dan != 2 && d->Upr_Dan != 3))
            continue;
        QComboBox *c = nullptr;
        // A combo's Tag is its field number plus one, so field 50 belongs to the combo with Tag
        // 51. A field without such a combo is skipped.
        for (QComboBox *k : f->findChildren<QComboBox *>())
            if (platform::tagOf(k) == i + 1)
                c = k;
        if (!c)
            continue;
        const QString t = UdalKavychki(c->currentText());
        if (!pustoe(i, t))
            continue;
        // The main page comes to the front before the field check runs, so that the field in
        // question is in view.
        f->PageControl->setCurrentWidget(f->TabSheet_Osn);
        // A true result from ProvPole means refusal here, and the calling handler then stops
        // before it changes the record.
        if (f->ProvPole(i))
            return false;
    }
    return true;
}

bool neChislo(const QString &t)
{
    // Only the success flag matters; the parsed value is dropped.
    bool ok = false;
    platform::parseNumber(t, &ok);
    return !ok;
}

} // namespace

// The steps go from cheap to final: both limits must be readable, then the required fields are
// checked, then duplicates are sought, and only then is the row added. A failure at any of them
// returns with the list unchanged.
void TAForm2::SpeedButton_IzmerAddClik()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    QComboBox *cn = kombo(QStringLiteral("Combo_NP")), *cv = kombo(QStringLiteral("Combo_VP"));
    const double n = StrVFloat(cn->currentText());
    // kNetPredelChislo stands for no limit, so this text gives no usable number; the focus moves
    // to the field without a message.
    if (n == kNetPredelChislo) {
        cn->setFocus();
        return;
    }
    const double v = StrVFloat(cv->currentText());
    if (v == kNetPredelChislo) {
        cv->setFocus();
        return;
    }
    // Fields 51 and 52 are also treated as empty when their text is not a number; for 50, 53 and
    // 54 only an empty text counts.
    if (!obyazatelnye(this, 50, 54, [](int i, const QString &t) {
            return t.isEmpty() || ((i == 51 || i == 52) && neChislo(t));
        }))
        return;
    const QString ei = tekstKombo(this, "Combo_EI"), kt = tekstKombo(this, "Combo_KT");
    AListSI &r = *RabZapSI;
    const int d = NaitiIzmer(r.Izmer, n, v, ei, kt);
    // The existing row is selected and named in the message instead of a second one being added.
    if (d >= 0) {
        ListView_Izmer->selectRow(d);
        Okno_mbOk(TekstYaz(447) + QLatin1Char(' ') + r.Izmer[d].NAME_EI + QLatin1Char(' ') + TekstYaz(448) +
                      QStringLiteral(": (") + TekstPredelaKart(n) + QStringLiteral(" - ") + TekstPredelaKart(v) +
                      QStringLiteral(")."),
                  true);
        return;
    }
    r.Izmer.push_back(NovIzmer(r, RezhimKart, tekstKombo(this, "Combo_NamPar"), n, v, ei, kt));
    PokazatIzmerMetl();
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
    // A weight of zero or less counts as an empty field 57. This matters only if the field's input
    // rule is 2 or 3, as obyazatelnye passes over other fields.
    if (!obyazatelnye(this, 56, 57, [ves](int i, const QString &t) {
            return t.isEmpty() || (i == 57 && (neChislo(t) || ves <= 0));
        }))
        return;
    const QString imya = tekstKombo(this, "Combo_M");
    AListSI &r = *RabZapSI;
    // Adding a metal that is already listed does not sum the weights. The message shows the stored
    // weight, not the one just typed.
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
    PokazatIzmerMetl();
    Izmeneno();
    Zvuk();
}

// Both tables are rebuilt in vector order, which keeps row number and index equal for the handlers
// that use the selected row. The number in the first column starts at 1, so index 0 shows as 1.
void TAForm2::PokazatIzmerMetl()
{
    if (!RabZapSI)
        return;
    QList<QStringList> s;
    int n = 0;
    for (const AListIzmer &i : RabZapSI->Izmer)
        s.append({QString::number(++n), i.NAME_NP, TekstPredelaKart(i.N_PREDEL), TekstPredelaKart(i.V_PREDEL),
                  i.NAME_EI, i.NAME_KT});
    pokazatStroki(ListView_Izmer, s);
    s.clear();
    for (const AListMetl &m : RabZapSI->Metl)
        s.append({m.NAME, TekstPredelaKart(m.GRAM)});
    pokazatStroki(ListView_Metl, s);
}

void TAForm2::SpeedButton_IzmerRedClick()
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
    // Fields 51 and 52 are left out, because both limits have already been read as numbers above.
    if (!obyazatelnye(this, 50, 54, [](int i, const QString &t) { return i != 51 && i != 52 && t.isEmpty(); }))
        return;
    const int s = vybrannaya(ListView_Izmer);
    if (s >= 0 && s < int(RabZapSI->Izmer.size())) {
        AListIzmer &i = RabZapSI->Izmer[s];
        i.NAME_NP = tekstKombo(this, "Combo_NamPar");
        i.NAME_EI = tekstKombo(this, "Combo_EI");
        i.NAME_KT = tekstKombo(this, "Combo_KT");
        // The ids are zeroed along with the new names, so that none of them still refers to the
        // name it had before.
        i.ID_NP = i.ID_EI = i.ID_KT = 0;
        i.N_PREDEL = n;
        i.V_PREDEL = v;
        i.Izm = true;
    }
    PokazatIzmerMetl();
    Izmeneno();
    Zvuk();
}

void TAForm2::SpeedButton_IzmerDelClick()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    const int s = vybrannaya(ListView_Izmer);
    if (s < 0 || s >= int(RabZapSI->Izmer.size()))
        return;
    // This reference is for the question only; the erase below ends its validity.
    const AListIzmer &i = RabZapSI->Izmer[s];
    // The question appears only while Pok_Pedpr is set; otherwise the row goes at once.
    if (Pok_Pedpr && !Okno_mbYes_No(TekstYaz(292) + QLatin1Char(' ') + TekstPredelaKart(i.N_PREDEL) +
                                        QStringLiteral(" - ") + TekstPredelaKart(i.V_PREDEL) + QLatin1Char(' ') +
                                        i.NAME_EI + QStringLiteral(" ?"),
                                    true))
        return;
    for (const char *n : {"Combo_NamPar", "Combo_NP", "Combo_VP", "Combo_EI", "Combo_KT"})
        kombo(QString::fromLatin1(n))->setEditText(QString());
    RabZapSI->Izmer.erase(RabZapSI->Izmer.begin() + s);
    // The counter has 16 bits, so the size is limited first: 70000 rows would give 65535, where a
    // plain cast would wrap to 4464.
    RabZapSI->Kol_Izmr = uint16_t(std::min<size_t>(RabZapSI->Izmer.size(), 65535));
    PokazatIzmerMetl();
    KartIzmen = true;
    Izmeneno();
    Zvuk();
}

void TAForm2::SpeedButton_MetlRedClick()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    QComboBox *cves = kombo(QStringLiteral("Combo_Ves"));
    const double ves = StrVFloat(cves->currentText());
    if (ves == kNetPredelChislo) {
        cves->setFocus();
        return;
    }
    if (!obyazatelnye(this, 56, 57, [](int i, const QString &t) { return t.isEmpty() || (i == 57 && neChislo(t)); }))
        return;
    const int s = vybrannaya(ListView_Metl);
    if (s >= 0 && s < int(RabZapSI->Metl.size())) {
        AListMetl &m = RabZapSI->Metl[s];
        m.NAME = tekstKombo(this, "Combo_M");
        m.GRAM = ves;
        // As with the ranges, the id of the former metal name must not stay beside the new name.
        m.ID_MI = 0;
        m.Izm = true;
    }
    PokazatIzmerMetl();
    Izmeneno();
    Zvuk();
}

void TAForm2::SpeedButton_MetlDelClick()
{
    if (RolPolz != 4 || !RabZapSI)
        return;
    const int s = vybrannaya(ListView_Metl);
    if (s < 0 || s >= int(RabZapSI->Metl.size()))
        return;
    // The name and weight for the question are read before the row is erased.
    const AListMetl &m = RabZapSI->Metl[s];
    if (Pok_Pedpr && !Okno_mbYes_No(TekstYaz(451) + QLatin1Char(' ') + m.NAME + QLatin1Char(' ') + TekstYaz(452) +
                                        QLatin1Char(' ') + TekstPredelaKart(m.GRAM) + QLatin1Char(' ') +
                                        TekstYaz(450) + QStringLiteral(" ?"),
                                    true))
        return;
    kombo(QStringLiteral("Combo_M"))->setEditText(QString());
    kombo(QStringLiteral("Combo_Ves"))->setEditText(QString());
    RabZapSI->Metl.erase(RabZapSI->Metl.begin() + s);
    PokazatIzmerMetl();
    Izmeneno();
    Zvuk();
}

// Selects a row and copies its data into the input fields, for clicks as well as for calls after
// sorting or moving. The row number is limited to the table: with four rows, 10 selects row 3 and
// -1 selects row 0. An empty table leaves the fields as they are.
void TAForm2::ListClickDan(int stroka, QTableWidget *spisok)
{
    if (!RabZapSI || !spisok || spisok->rowCount() == 0)
        return;
    stroka = std::clamp(stroka, 0, spisok->rowCount() - 1);
    spisok->selectRow(stroka);
    if (QTableWidgetItem *it = spisok->item(stroka, 0))
        spisok->scrollToItem(it);
    auto k = [this](const char *n, const QString &t) { kombo(QString::fromLatin1(n))->setEditText(t); };
    // The index is tested against the vector too, because the row was limited only by the table's
    // length.
    if (spisok == ListView_Izmer && stroka < int(RabZapSI->Izmer.size())) {
        const AListIzmer &i = RabZapSI->Izmer[stroka];
        // An empty name leaves the combo's present text in place, while the limits are written in
        // any case, with a dash for no limit.
        if (!i.NAME_NP.isEmpty())
            k("Combo_NamPar", i.NAME_NP);
        k("Combo_NP", TekstPredelaKart(i.N_PREDEL));
        k("Combo_VP", TekstPredelaKart(i.V_PREDEL));
        if (!i.NAME_EI.isEmpty())
            k("Combo_EI", i.NAME_EI);
        if (!i.NAME_KT.isEmpty())
            k("Combo_KT", i.NAME_KT);
    } else if (spisok == ListView_Metl && stroka < int(RabZapSI->Metl.size())) {
        k("Combo_M", RabZapSI->Metl[stroka].NAME);
        k("Combo_Ves", TekstPredelaKart(RabZapSI->Metl[stroka].GRAM));
    } else if (spisok == ListView_SpisFl && stroka < int(RabZapSI->SpisFl.size())) {
        edit(QStringLiteral("Edit_DokSI"))->setText(RabZapSI->SpisFl[stroka].NAME);
        edit(QStringLiteral("Edit_OpisDokSI"))->setText(RabZapSI->SpisFl[stroka].OPIS);
    }
}

// Meant to run once for a window: a second run would add the connections again, and each click
// would be handled twice.
void TAForm2::svyazatVlozheniya()
{
    auto knopka = [this](const char *n, void (TAForm2::*f)()) {
        // A button missing from the window is passed over.
        if (auto *b = findChild<QToolButton *>(QString::fromLatin1(n)))
            connect(b, &QToolButton::clicked, this, [this, f] { (this->*f)(); });
    };
    knopka("SpeedButton_IzmerAdd", &TAForm2::SpeedButton_IzmerAddClik);
    knopka("SpeedButton_IzmerRed", &TAForm2::SpeedButton_IzmerRedClick);
    knopka("SpeedButton_IzmerDel", &TAForm2::SpeedButton_IzmerDelClick);
    knopka("SpeedButton_MetlAdd", &TAForm2::SpeedButton_MetlAddClik);
    knopka("SpeedButton_MetlRed", &TAForm2::SpeedButton_MetlRedClick);
    knopka("SpeedButton_MetlDel", &TAForm2::SpeedButton_MetlDelClick);
    knopka("Button_FotoSI", &TAForm2::Button_FotoSIClick);
    knopka("SpeedButton_DelFotoSI", &TAForm2::SpeedButton_DelFotoSIClick);
    knopka("Button_DokSI", &TAForm2::Button_DokSIClick);
    knopka("SpeedButton_RedDokSI", &TAForm2::SpeedButton_RedDokSIClick);
    knopka("SpeedButton_DelDokSI", &TAForm2::SpeedButton_DelDokSIClick);
    // The two add buttons pass true to ask for the success message; the forms without an argument
    // pass false.
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SpeedButton_AddFotoSI")))
        connect(b, &QToolButton::clicked, this, [this] { SpeedButton_AddFotoSIClik(true); });
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SpeedButton_AddDokSI")))
        connect(b, &QToolButton::clicked, this, [this] { SpeedButton_AddDokSIClik(true); });
    for (QTableWidget *t : {ListView_Izmer, ListView_Metl, ListView_SpisFl})
        connect(t, &QTableWidget::cellClicked, this, [this, t](int r, int) { ListClickDan(r, t); });
    connect(ListView_Izmer->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int k) { ListView_IzmerColumnClick(k); });
    connect(ListView_Metl->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int k) { ListView_MetlColumnClick(k); });
    connect(ListView_SpisFl->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int k) { ListView_SpisFlColumnClick(k); });
    connect(ListView_SpisFl, &QTableWidget::cellDoubleClicked, this, [this] { ListView_SpisFlDblClick(); });
    // The photograph is loaded when its page is first opened, not with the card. PokazFoto sets
    // FotoKartZagr, and while it is set further visits do not load again.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == TabSheet_File && !FotoKartZagr)
            PokazFoto();
    });
}

// A click on the current sort column reverses the order, another column sorts ascending.
static void novayaKolonka(uint8_t &kolonka, uint8_t &obr, int kol)
{
    // The old column must still be in kolonka for this test, so it is overwritten last. From
    // column 2 ascending, a click on 2 sets obr to 1, and a following click on 3 sets it back to
    // 0.
    if (kolonka == kol)
        obr = obr ? 0 : 1;
    else
        obr = 0;
    kolonka = uint8_t(kol);
}

void TAForm2::ListView_IzmerColumnClick(int kol)
{
    if (!RabZapSI || RabZapSI->Izmer.empty() || vybrannaya(ListView_Izmer) < 0)
        return;
    // A copy, not a reference: the sort moves the elements, and an index or reference would then
    // point to another row.
    const AListIzmer byl = RabZapSI->Izmer[vybrannaya(ListView_Izmer)];
    novayaKolonka(SortKolonka, SortIzmObr, kol);
    SortIzmer(RabZapSI->Izmer, kol, SortIzmObr != 0);
    PokazatIzmerMetl();
    // The first row is the fallback selection; the loop replaces it with the row that was selected
    // before, found again by its unit text and limits.
    ListClickDan(0, ListView_Izmer);
    for (int i = 0; i < int(RabZapSI->Izmer.size()); ++i) {
        const AListIzmer &x = RabZapSI->Izmer[i];
        if (x.NAME_EI == byl.NAME_EI && x.N_PREDEL == byl.N_PREDEL && x.V_PREDEL == byl.V_PREDEL) {
            ListClickDan(i, ListView_Izmer);
            break;
        }
    }
}

void TAForm2::ListView_MetlColumnClick(int kol)
{
    if (!RabZapSI || RabZapSI->Metl.empty())
        return;
    // Unlike the ranges, the metals can be sorted without a selected row. The selection is then
    // not restored, which the s >= 0 test in the loop ensures.
    const int s = vybrannaya(ListView_Metl);
    const QString byl = s >= 0 ? RabZapSI->Metl[s].NAME : QString();
    novayaKolonka(SortKolonka, SortIzmObr, kol);
    SortMetl(RabZapSI->Metl, kol, SortIzmObr != 0);
    PokazatIzmerMetl();
    for (int i = 0; i < int(RabZapSI->Metl.size()); ++i)
        if (s >= 0 && RabZapSI->Metl[i].NAME == byl) {
            ListClickDan(i, ListView_Metl);
            break;
        }
}

void TAForm2::ListView_IzmerDragDrop(int iz, int k)
{
    if (RolPolz != 4 || !RabZapSI || iz < 0 || iz >= int(RabZapSI->Izmer.size()))
        return;
    const int n = int(RabZapSI->Izmer.size());
    // A drop outside the rows means the end of the list: with three rows, k = -1 gives cel = 2.
    // Keeping cel within 0 to n - 1 makes it the row's final index, so it can also be used for the
    // selection below.
    const int cel = (k < 0 || k >= n) ? n - 1 : k;
    PeremestitIzmer(RabZapSI->Izmer, iz, cel);
    KartIzmen = true;
    // The table must be redrawn before the selection, or ListClickDan would select a row that
    // still shows the old order.
    PokazatIzmerMetl();
    ListClickDan(cel, ListView_Izmer);
    Izmeneno();
}
