/*
 * Builds the filter panel of the second tab and keeps the filtered list SpisSI2 in step with it.
 * Control signals lead to small handlers that decide whether to filter now; PrimFiltr then takes a
 * snapshot of the panel, has the list rebuilt and corrects the remembered row in FiltrSost[0]. The
 * boxes get their items from a background thread, which is stopped before a new one is created.
 * PosleSohr refreshes the current tab while keeping its selected row.
 */
#include "mainwin/filter.h"

#include "core/app_state.h"
#include "core/combo_threads.h"
#include "core/common.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "platform/icons.h"
#include "platform/check_combo.h"
#include "platform/date_edit.h"
#include "platform/tag.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct OpisKorobki {
    const char *suffix;      // Combo_<s>, Button_<s>
    const char *label;       // the caption label's name
    int tekst;
    const char *zapas;
};
// Tag order 1..15.
constexpr OpisKorobki kKorobki[15] = {
    {"Namm", "Label_Namm", 72, "Наименование СИ"},
    {"Katg", "Label_Katg", 75, "Категория СИ"},
    {"Vid_Izm", "Label_Vid_Izm", 76, "Вид измерения"},
    {"SferPrim", "Label_SferPrim", 77, "Сфера применения"},
    {"Sost", "Label_Sost", 80, "Состояние СИ"},
    {"Mest", "Label_Mest", 78, "Место нахождения"},
    {"Otvets", "Label_Otvets", 79, "Ответственный"},
    {"M_Pov", "Label_M_Prov", 101, "Место поверки"},
    {"FIOpover", "Label_FIOpover", 104, "ФИО поверителя"},
    {"Zakl", "Label_Zakl", 105, "Заключение"},
    {"TOv", "Label_TOv", 544, "ТО"},
    {"Hozn", "Label_Hozn", 54, "Владелец"},
    {"Rez1", "Label_Rez1", 570, "Резерв 1"},
    {"Rez2", "Label_Rez2", 571, "Резерв 2"},
    {"Rez3", "Label_Rez3", 590, "Резерв 3"},
};

struct OpisDaty {
    const char *suffix;      // Check_<s>, Date_<s>, and the "_po" twins
    int tekst;
    const char *zapas;
    bool s458;               // caption + " " + text 458
};
// The order is the range number i used by the handlers and by the date arrays in FiltrPanel.
constexpr OpisDaty kDaty[kDatFiltrov] = {
    {"Dat_Axp", 88, "Дата ввода в эксплуатацию", true},
    {"Prov", 96, "Дата последней поверки", true},
    {"Sl_Pov", 98, "Дата очередной поверки", true},
    {"Remont", 110, "Дата ремонта", true},
    {"Posl_TO", 551, "Дата последнего ТО", false},
    {"Bliz_TO", 552, "Дата ближайшего ТО", false},
};

// Image indexes of the all-on/all-off buttons: 8 after "check all", 6 after "uncheck all".
constexpr int kKartinkaUst = platform::kKartinkaVseVkl;
constexpr int kKartinkaUbr = platform::kKartinkaVseVykl;

QString tekst(int n, const char *zapas)
{
    const QString t = TekstYaz(n);
    return t.isEmpty() ? QString::fromUtf8(zapas) : t;
}

// The picture doubles as the button's state and the tooltip tells what the next click will do.
// FiltrPoPolyu reads the state back from the ImageIndex property.
void ustKartinku(QToolButton *b, int nomer)
{
    platform::ustKartinku(b, nomer);
    b->setText(nomer == kKartinkaUbr ? QStringLiteral("✖") : QStringLiteral("✔"));
    b->setToolTip(QLatin1Char(' ') +
                  (nomer == kKartinkaUbr ? tekst(428, "Убрать все отметки") : tekst(427, "Установить все отметки")) +
                  QLatin1Char(' '));
}

} // namespace

void PostroitPanelFiltrov(TAForm1 *w)
{
    auto *p = new PanelFiltrov;
    w->Filtry = p;
    // PanelFiltrov is a plain struct without a QObject parent, so it is freed here. By the time
    // destroyed is emitted the TAForm1 part of w is gone, so the lambda must use only p.
    QObject::connect(w, &QObject::destroyed, [p] { delete p; });

    auto *grid = new QGridLayout(w->Panelv2);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    for (int i = 0; i < 15; ++i) {
        const OpisKorobki &o = kKorobki[i];
        const int tag = i + 1;
        auto *lab = new QLabel(tekst(o.tekst, o.zapas));
        lab->setObjectName(QString::fromLatin1(o.label));
        auto *box = new platform::CheckCombo;
        box->setObjectName(QStringLiteral("Combo_") + QLatin1String(o.suffix));
        platform::setTag(box, tag);
        box->setMinimumWidth(90);
        auto *btn = new QToolButton;
        btn->setObjectName(QStringLiteral("Button_") + QLatin1String(o.suffix));
        platform::setTag(btn, tag);
        btn->setAutoRaise(true);
        ustKartinku(btn, kKartinkaUst);
        w->FiltrCombo[size_t(i)] = box;
        p->knopki[size_t(i)] = btn;
        p->nadpisi[size_t(i)] = lab;

        auto *cell = new QWidget;
        auto *v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(lab);
        auto *h = new QHBoxLayout;
        h->setSpacing(1);
        h->addWidget(box, 1);
        h->addWidget(btn);
        v->addLayout(h);
        // Eight cells to a row: index 7 ends row 0, index 8 starts row 1 and index 14 lands in row
        // 1, column 6. Row 2 is left for the dates.
        grid->addWidget(cell, i / 8, i % 8);

        QObject::connect(box, &platform::CheckCombo::itemToggled, w, [] { Combo_NammChange(); });
        QObject::connect(box, &platform::CheckCombo::closedUp, w, [] { Combo_NammCloseUp(); });
        QObject::connect(btn, &QToolButton::clicked, w, [btn, box] { FiltrPoPolyu(btn, box); });
    }
    // Combo_Hozn only matters when instruments have owners.
    if (!PrekSIHozn)
        for (QWidget *x : {static_cast<QWidget *>(w->FiltrCombo[11]), static_cast<QWidget *>(p->knopki[11]),
                           static_cast<QWidget *>(p->nadpisi[11])})
            x->setEnabled(false);

    auto *daty = new QWidget;
    daty->setObjectName(QStringLiteral("Panel_Daty"));
    auto *dg = new QGridLayout(daty);
    dg->setContentsMargins(0, 2, 0, 0);
    dg->setHorizontalSpacing(4);
    dg->setVerticalSpacing(1);
    for (int i = 0; i < kDatFiltrov; ++i) {
        const OpisDaty &o = kDaty[i];
        const QString s = QLatin1String(o.suffix);
        auto *cOt = new QCheckBox(o.s458 ? tekst(o.tekst, o.zapas) + QLatin1Char(' ') + tekst(458, "с")
                                         : tekst(o.tekst, o.zapas));
        cOt->setObjectName(QStringLiteral("Check_") + s);
        auto *dOt = new platform::DateEdit;
        dOt->setObjectName(QStringLiteral("Date_") + s);
        auto *cPo = new QCheckBox(tekst(459, "по"));
        cPo->setObjectName(QStringLiteral("Check_") + s + QStringLiteral("_po"));
        auto *dPo = new platform::DateEdit;
        dPo->setObjectName(QStringLiteral("Date_") + s + QStringLiteral("_po"));
        dOt->setEnabled(false);
        dPo->setEnabled(false);
        p->checkOt[size_t(i)] = cOt;
        p->checkPo[size_t(i)] = cPo;
        p->dataOt[size_t(i)] = dOt;
        p->dataPo[size_t(i)] = dPo;
        // Each range takes a block of two rows and three columns plus a stretching spacer column.
        // Range 4 gets column 4 and row 2: its caption spans columns 4 to 6 and its edits are in
        // row 3.
        const int col = (i % 3) * 4;
        const int row = (i / 3) * 2;
        dg->addWidget(cOt, row, col, 1, 3);
        dg->addWidget(dOt, row + 1, col);
        dg->addWidget(cPo, row + 1, col + 1);
        dg->addWidget(dPo, row + 1, col + 2);
        for (bool po : {false, true}) {
            QCheckBox *c = po ? cPo : cOt;
            platform::DateEdit *d = po ? dPo : dOt;
            // clicked reports only the user's clicks, so setting a check from code does not start
            // the filter.
            QObject::connect(c, &QCheckBox::clicked, w, [i, po] { Check_DatClick(i, po); });
            QObject::connect(d, &platform::DateEdit::changed, w, [i, po] { Check_DatClick(i, po); });
            QObject::connect(d, &platform::DateEdit::doubleClicked, w, [i, po] { Date_DatDblClick(i, po); });
        }
    }
    dg->setColumnStretch(3, 1);
    dg->setColumnStretch(7, 1);
    dg->setColumnStretch(11, 1);
    grid->addWidget(daty, 2, 0, 1, 8);
    // Read once, when the panel is built; a later change of ZapuskGotov has to enable the panel
    // elsewhere.
    w->Panelv2->setEnabled(ZapuskGotov);
}

// Copies the state of the controls, so the filter itself needs no widgets. A box that does not
// exist leaves its slot at the default.
FiltrPanel SnimokPaneli(TAForm1 *w)
{
    FiltrPanel f;
    for (int i = 0; i < 15; ++i) {
        platform::CheckCombo *c = w->FiltrCombo[size_t(i)];
        if (!c)
            continue;
        // Slots go by tag, 1 to 15, while FiltrCombo counts from 0.
        FiltrKorobka &b = f.box[size_t(i + 1)];
        b.items = c->items();
        b.checked.resize(size_t(b.items.size()));
        for (int j = 0; j < b.items.size(); ++j)
            b.checked[size_t(j)] = c->isChecked(j);
    }
    if (PanelFiltrov *p = w->Filtry)
        for (int i = 0; i < kDatFiltrov; ++i) {
            f.daty.otVkl[size_t(i)] = p->checkOt[size_t(i)]->isChecked();
            f.daty.poVkl[size_t(i)] = p->checkPo[size_t(i)]->isChecked();
            f.daty.ot[size_t(i)] = p->dataOt[size_t(i)]->text();
            f.daty.po[size_t(i)] = p->dataPo[size_t(i)]->text();
        }
    return f;
}

void PrimFiltr()
{
    TAForm1 *w = AForm1();
    if (!w)
        return;
    // Painting is held back while SpisSI2 and the row count are out of step, so the view does not
    // draw rows that are gone.
    w->ListView2->setUpdatesEnabled(false);
    PrimFiltrSpisok(SnimokPaneli(w), w->FiltrSost);
    const int n = int(SpisSI2.size());
    UstKolichestvoStrok(2, n);
    w->ListView2->setUpdatesEnabled(true);
    // Keeps the remembered row inside the shortened list: row 40 with 12 rows left becomes 11, and
    // an empty list gives -1.
    if (w->FiltrSost[0] >= n)
        w->FiltrSost[0] = n - 1;
}

void Combo_NammChange()
{
    TAForm1 *w = AForm1();
    if (!w)
        return;
    // The size of the whole register decides, not that of the filtered list: 9999 instruments
    // filter at once, 10000 wait for Combo_NammCloseUp. Until then the status text below still
    // shows the old count.
    if (SpisSI.size() < size_t(kBolshoiRegistr))
        PrimFiltr();
    if (w->StatusPanel1)
        w->StatusPanel1->setText(tekst(327, "Строка") + QStringLiteral(" 0 ") + tekst(328, "из") +
                                 QLatin1Char(' ') + QString::number(SpisSI2.size()));
}

void Combo_NammCloseUp()
{
    TAForm1 *w = AForm1();
    if (!w)
        return;
    // The opposite test to Combo_NammChange, so a large register is filtered once per closing. A
    // small one is already up to date and only gets its row selected again.
    if (SpisSI.size() >= size_t(kBolshoiRegistr))
        PrimFiltr();
    VibrStroku(w->FiltrSost[0], 2, false);
}

void Check_DatClick(int i, bool po)
{
    TAForm1 *w = AForm1();
    if (!w || !w->Filtry || i < 0 || i >= kDatFiltrov)
        return;
    QCheckBox *c = po ? w->Filtry->checkPo[size_t(i)] : w->Filtry->checkOt[size_t(i)];
    platform::DateEdit *d = po ? w->Filtry->dataPo[size_t(i)] : w->Filtry->dataOt[size_t(i)];
    d->setEnabled(c->isChecked());
    // A date that StrVDatu turns into 0 leaves the list as it is, so ticking a box beside such a
    // date only enables the edit. With a usable date, both ticking and unticking filter again.
    if (StrVDatu(d->text()) != 0)
        PrimFiltr();
}

void Date_DatDblClick(int i, bool po)
{
    TAForm1 *w = AForm1();
    if (!w || !w->Filtry || i < 0 || i >= kDatFiltrov)
        return;
    platform::DateEdit *kuda = po ? w->Filtry->dataPo[size_t(i)] : w->Filtry->dataOt[size_t(i)];
    platform::DateEdit *otkuda = po ? w->Filtry->dataOt[size_t(i)] : w->Filtry->dataPo[size_t(i)];
    // PrimFiltr is not called here; filtering depends on the edit's changed signal reaching
    // Check_DatClick.
    kuda->setText(otkuda->text());
}

void FiltrPoPolyu(QToolButton *button, platform::CheckCombo *box)
{
    TAForm1 *w = AForm1();
    if (!w || !button || !box)
        return;
    // Any picture but the "uncheck all" one means the next click checks everything, which is how a
    // new button starts.
    if (button->property("ImageIndex").toInt() != kKartinkaUbr) {
        ustKartinku(button, kKartinkaUbr);
        box->checkAll(true);
    } else {
        ustKartinku(button, kKartinkaUst);
        box->checkAll(false);
    }
    box->update();
    // Filters whatever the register size, since no drop-down closes after this click to do it
    // later.
    PrimFiltr();
    VibrStroku(w->FiltrSost[0], 2, true);
    Zvuk();
}

void PosleSohr()
{
    TAForm1 *w = AForm1();
    if (!w)
        return;
    IstorPolnaya = false;
    // Both selections are read before the lists are rebuilt. A list with nothing selected gives a
    // negative row, and its remembered one is kept.
    const int s1 = VybrannayaStroka(w->ListView1);
    const int s2 = VybrannayaStroka(w->ListView2);
    if (s1 >= 0)
        VybrStroka[0] = s1;
    if (s2 >= 0)
        w->FiltrSost[0] = s2;
    if (w->PageControl->currentIndex() == 0) {
        ZapolnSpisok1(false);
        PoiskTek = VybrannayaStroka(w->ListView1);
    } else {
        // The panel is brought up to date before the list that depends on it, and the row is
        // selected last, when the list has its final length.
        UstPanelv2();
        ObnovSpisok2(false);
        VibrStroku(w->FiltrSost[0], 2, false);
        PoiskTek = VybrannayaStroka(w->ListView2);
    }
    ObnovStatus();
    if (ProvStrih())
        if (QWidget *e = w->findChild<QWidget *>(QStringLiteral("Edit_Strih")))
            e->setFocus();
}

// --- the filter-combo thread ---

void OstanovitZagrComboC(TAForm1 *w)
{
    if (!w)
        return;
    if (auto *t = qobject_cast<PotokCombo *>(w->PotokZagrComboC.data())) {
        // Waiting comes before delete in both branches, because destroying a QThread that is still
        // running aborts the program.
        t->ostanovitIZhdat();
        delete t;
    } else if (QThread *q = w->PotokZagrComboC.data()) {
        q->requestInterruption();
        q->wait();
        delete q;
    }
    w->PotokZagrComboC = nullptr;
}

void ZapuskZagrComboC(TAForm1 *w, int zapros)
{
    if (!w)
        return;
    // The old thread must be finished first, since the pointer below is overwritten and two
    // threads could fill the same boxes.
    OstanovitZagrComboC(w);
    // The window may be gone when a result arrives; the QPointer is then null and the result is
    // dropped.
    QPointer<TAForm1> okno(w);
    auto priem = [okno](const SpisokCombo &s) {
        if (!okno || s.cel < 0 || s.cel > 14)
            return;
        if (platform::CheckCombo *c = okno->FiltrCombo[size_t(s.cel)])
            c->setItems(s.items);
    };
    // The snapshot is taken here, in the calling thread, before the new thread object exists.
    w->PotokZagrComboC = new TThread_ZagrComboC(zapros, SnimokDlyaCombo(zapros, QString()), w, priem);
}
