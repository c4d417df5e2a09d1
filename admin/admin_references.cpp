// The reference tab: one kind of reference entries at a time, added singly or as a
// group, renamed, deleted when unused, or replaced throughout the register.
#include "admin/admin_window.h"

#include "admin/admin_link.h"
#include "admin/admin_state.h"
#include "admin/color_box.h"
#include "admin/list_model.h"
#include "admin/references_logic.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/reference_lists.h"
#include "core/language.h"
#include "core/messages.h"
#include "platform/colorref.h"
#include "platform/dialog_windows.h"
#include "platform/spin_edit.h"

#include <climits>

#include <QTabWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The descriptor a kind caption names; nullptr when none has a reference kind.
AListDan *opisanie(const QString &caption)
{
    // The caption is compared exactly, case included, and the first match wins. Descriptors with a
    // negative TIP_SPR have no reference entries and are passed over. The result still belongs to
    // SpisDan.
    for (const auto &d : SpisDan)
        if (d && d->TIP_SPR >= 0 && d->Name == caption)
            return d.get();
    return nullptr;
}

// Gives -1 when no row is current; the commands below test for it before they index SpisSprAdm.
int stroka(QTableView *v) { return v->currentIndex().isValid() ? v->currentIndex().row() : -1; }

// Finds the row of an entry in the opened table. An unknown ID gives 0, so the caller then selects
// the first row.
int strokaID(int id)
{
    for (size_t i = 0; i < SpisSprAdm.size(); ++i)
        if (SpisSprAdm[i]->ID == id)
            return int(i);
    return 0;
}

// Makes either of the two lists with the same behaviour: whole rows, one at a time, no editing in
// place. The headers are clickable because a click on them sorts.
QTableView *spisok(QWidget *parent, const char *name, ModelSpiska *m)
{
    auto *v = new QTableView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setModel(m);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setSectionsClickable(true);
    v->horizontalHeader()->setStretchLastSection(true);
    v->setColumnWidth(0, 60);
    v->setColumnWidth(1, 260);
    return v;
}

} // namespace

// Builds the tab around two lists of the same entries. The left one names the entry to edit,
// delete or be replaced; the right one names the replacement. Nothing is loaded until a kind is
// chosen or OtkrTab is called.
void TAForm5::postroitSpravochniki()
{
    Tab_Spravochn = new QWidget(PageControl);
    Tab_Spravochn->setObjectName(QStringLiteral("Tab_Spravochn"));
    PageControl->addTab(Tab_Spravochn, QString());
    auto *v = new QVBoxLayout(Tab_Spravochn);

    ComboBox_TipSpr = new QComboBox(Tab_Spravochn);
    ComboBox_TipSpr->setObjectName(QStringLiteral("ComboBox_TipSpr"));
    ComboBox_TipSpr->setEditable(false);
    ComboBox_TipSpr->setMaxVisibleItems(30);
    v->addWidget(ComboBox_TipSpr);

    auto *h = new QHBoxLayout;
    SpinEdit_Nom = new platform::SpinEdit(0, 99, Tab_Spravochn);
    SpinEdit_Nom->setObjectName(QStringLiteral("SpinEdit_Nom"));
    // The number box is hidden until ComboBox_TipSprChange meets a kind whose descriptor has
    // Nom_Tabl set.
    SpinEdit_Nom->hide();
    Edit_SprName = new QLineEdit(Tab_Spravochn);
    Edit_SprName->setObjectName(QStringLiteral("Edit_SprName"));
    Check_Pokaz = new QCheckBox(Tab_Spravochn);
    Check_Pokaz->setObjectName(QStringLiteral("Check_Pokaz"));
    Check_Pokaz->setChecked(true);
    Color_SI = new ColorBox(Tab_Spravochn);
    Color_SI->setObjectName(QStringLiteral("Color_SI"));
    h->addWidget(SpinEdit_Nom);
    h->addWidget(Edit_SprName, 1);
    h->addWidget(Check_Pokaz);
    h->addWidget(Color_SI);
    auto knopka = [&](const char *name, const QString &text, void (TAForm5::*fn)()) {
        auto *b = new QToolButton(Tab_Spravochn);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        connect(b, &QToolButton::clicked, this, fn);
        h->addWidget(b);
        return b;
    };
    SpeedButton_SprAdd = knopka("SpeedButton_SprAdd", QStringLiteral("+"), &TAForm5::SpeedButton_SprAddClick);
    SpeedButton_SprAdds = knopka("SpeedButton_SprAdds", QStringLiteral("++"), &TAForm5::SpeedButton_SprAddsClick);
    SpeedButton_SprRed = knopka("SpeedButton_SprRed", QStringLiteral("✎"), &TAForm5::SpeedButton_SprRedClick);
    SpeedButton_SprDel = knopka("SpeedButton_SprDel", QStringLiteral("−"), &TAForm5::SpeedButton_SprDelClick);
    SpeedButton_SprZamen = knopka("SpeedButton_SprZamen", QStringLiteral("⇄"), &TAForm5::SpeedButton_SprZamenClick);
    v->addLayout(h);

    // One cell function serves both models. It captures this rather than the value of
    // SprNumerovannyi, so the text follows the kind opened last.
    auto yacheika = [this](int row, int col, int role) -> QVariant {
        // This guards against a view asking for a row that SpisSprAdm no longer has.
        if (size_t(row) >= SpisSprAdm.size())
            return {};
        const AListSpr &e = *SpisSprAdm[size_t(row)];
        if (role == Qt::DisplayRole)
            return TekstSprAdm(e, col, SprNumerovannyi);
        // A colour of 0 means none, and the cell keeps the usual background.
        if (role == Qt::BackgroundRole && e.Cvet > 0)
            return platform::colorFromRef(e.Cvet);
        return {};
    };
    auto schet = [] { return int(SpisSprAdm.size()); };
    const QStringList zag{QStringLiteral("ID"), QStringLiteral("Наименование"), QStringLiteral("ФИО")};
    // Both models read the one SpisSprAdm, so each change of that list must be followed by
    // obnovit() on both of them.
    ModelSpr = new ModelSpiska(zag, schet, yacheika, this);
    ModelSpr2 = new ModelSpiska(zag, schet, yacheika, this);

    SplitterSpr = new QSplitter(Tab_Spravochn);
    SplitterSpr->setObjectName(QStringLiteral("SplitterSpr"));
    GroupBox_Spr = new QGroupBox(SplitterSpr);
    GroupBox_Spr->setObjectName(QStringLiteral("GroupBox_Spr"));
    GroupBox_Spr->setMinimumWidth(140);
    GroupBox_Spr->setMaximumWidth(500);
    auto *gv = new QVBoxLayout(GroupBox_Spr);
    ListView_Spr = spisok(GroupBox_Spr, "ListView_Spr", ModelSpr);
    gv->addWidget(ListView_Spr);
    ListView_Spr2 = spisok(SplitterSpr, "ListView_Spr2", ModelSpr2);
    SplitterSpr->setStretchFactor(1, 1);
    v->addWidget(SplitterSpr, 1);

    // The activated signal answers the user's own choice, not a change of index made by the
    // program.
    connect(ComboBox_TipSpr, qOverload<int>(&QComboBox::activated), this, [this] { ComboBox_TipSprChange(); });
    connect(ListView_Spr, &QTableView::clicked, this, [this] { ListView_SprClick(); });
    connect(ListView_Spr->horizontalHeader(), &QHeaderView::sectionClicked, this, &TAForm5::ListView_SprColumnClick);
    connect(ListView_Spr2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TAForm5::ListView_SprColumnClick);
    connect(SplitterSpr, &QSplitter::splitterMoved, this, [this] { SplitterSprMoved(); });
}

// Opens the kind chosen in the box at its first row. A caption without a matching descriptor
// leaves the present table as it is.
void TAForm5::ComboBox_TipSprChange()
{
    const AListDan *d = opisanie(ComboBox_TipSpr->currentText());
    if (!d)
        return;
    SpinEdit_Nom->setVisible(d->Nom_Tabl != 0);
    OtkrTab(d->TIP_SPR, 0, true);
}

// Loads one kind into SpisSprAdm, from memory in local mode and from the database in network mode,
// then refreshes both lists and selects a row. The adding and renaming commands come back here to
// show their result. The kind in the box and the one passed in should agree, since the numbering
// is taken from the box's descriptor.
void TAForm5::OtkrTab(int kind, int row, bool sound)
{
    const AListDan *d = opisanie(ComboBox_TipSpr->currentText());
    if (!d)
        return;
    // From here on, references into the former SpisSprAdm are no longer valid, so callers copy the
    // IDs they need beforehand. The number and name fields are reset as well, which matters to
    // callers that add several entries.
    OchistSpisok(SpisSprAdm);
    SpinEdit_Nom->setValue(0);
    Edit_SprName->clear();
    SprVid = kind;
    SprNumerovannyi = d->Nom_Tabl != 0;
    if (RezhimBD != 2) {
        ZagrSprAdmLokal(kind, SprNumerovannyi);
    } else {
        QString o;
        if (!ChitatSprVida(Soedinenie1(), kind, SprNumerovannyi, SpisSprAdm, &o))
            Okno_mbOk(o, true);
    }
    ModelSpr->obnovit();
    ModelSpr2->obnovit();
    // An empty kind has no row to select, so the lists just stay empty.
    if (!SpisSprAdm.empty())
        ListClickAdm(row, ListView_Spr);
    if (sound)
        Zvuk();
}

// Adds one entry unless the name already exists in that kind; in that case the existing entry is
// selected and a message says so. Both the single and the group command come through here. The
// table is reopened in either case.
void TAForm5::DobavVSpr(const QString &name, int kind, bool pokaz, int nom, uint32_t cvet, bool numbered)
{
    // The name is tested after UdalKavychki, and one that comes out empty is passed over without a
    // message. This is how blank lines of a group are skipped.
    const QString n = UdalKavychki(name);
    if (kind < 0 || n.isEmpty())
        return;
    if (RezhimBD == 2) {
        ZapisSpr z;
        z.vremya = TekVremya();
        int est = 0;
        QString o;
        // A failed search stops the adding, since without an answer a duplicate could arise. On
        // success est holds the ID of the entry already there, or stays 0.
        if (!NaitiDublikatSpr(Soedinenie1(), kind, n, est, &o)) {
            Okno_mbOk(o, true);
            return;
        }
        if (est > 0) {
            // The table is reopened before the search by ID, because the duplicate may have been
            // added by someone else since it was loaded.
            OtkrTab(kind, 0, false);
            ListClickAdm(strokaID(est), ListView_Spr);
            Okno_mbOk(TekstYaz(290), true);
            return;
        }
        z.name = n;
        z.kind = kind;
        // Without a user number the author is stored as 0.
        z.avtor = IDPolz > 0 ? IDPolz : 0;
        z.numbered = numbered;
        z.nom = nom;
        z.cvet = cvet;
        z.pokaz = pokaz;
        int id = 0;
        if (!DobavitSpr(Soedinenie1(), z, id, &o)) {
            Okno_mbOk(o, true);
            return;
        }
        OtkrTab(kind, INT_MAX, false);   // ordered by id: the new entry is last
        return;
    }
    bool noviy = false;
    // The return value and noviy together tell three cases apart: 0 means nothing to show, an ID
    // with noviy set is a new entry, and an ID without it is one that was already there. Only a
    // new entry marks the data as changed.
    const int id = DobavVSprLokal(name, kind, numbered, nom, &noviy);
    if (id == 0)
        return;
    if (noviy) {
        Izmeneno();
        OtkrTab(kind, INT_MAX, false);
    } else {
        OtkrTab(kind, 0, false);
        ListClickAdm(strokaID(id), ListView_Spr);
        Okno_mbOk(TekstYaz(290), true);
    }
}

// Takes the settings from the fields above the lists. They are read before DobavVSpr starts, so
// its clearing of the fields does no harm to this entry.
void TAForm5::SpeedButton_SprAddClick()
{
    const AListDan *d = opisanie(ComboBox_TipSpr->currentText());
    if (!d)
        return;
    DobavVSpr(Edit_SprName->text(), d->TIP_SPR, Check_Pokaz->isChecked(), SpinEdit_Nom->value(), Color_SI->cvet(),
              d->Nom_Tabl != 0);
    Zvuk();
}

// Adds a group of entries typed one to a line. They all share the kind, number, colour and
// visibility set above the lists.
void TAForm5::SpeedButton_SprAddsClick()
{
    const AListDan *d = opisanie(ComboBox_TipSpr->currentText());
    if (!d)
        return;
    platform::InputRequest r;
    r.caption = TekstYaz(575).trimmed() + QStringLiteral(" - ") + d->Name;
    r.multiline = true;
    r.clientHeight = 600;
    Zvuk();
    QString tekst;
    if (!platform::askText(r, &tekst))
        return;
    // These values are taken before the loop because DobavVSpr reopens the table, and OtkrTab sets
    // the number box back to 0. With 7 in the box and three names, all three get 7; read inside
    // the loop, the second and third would get 0.
    const int kind = d->TIP_SPR;
    const bool numbered = d->Nom_Tabl != 0;
    const bool pokaz = Check_Pokaz->isChecked();
    const int nom = SpinEdit_Nom->value();
    const uint32_t cvet = Color_SI->cvet();
    // Each line is a separate adding, so a duplicate or an error on one line shows its message and
    // the next line is still tried.
    for (const QString &l : tekst.split(QLatin1Char('\n')))
        DobavVSpr(l, kind, pokaz, nom, cvet, numbered);
    Zvuk();
}

// Writes the name and settings from the fields over the entry chosen in the left list. The change
// goes to the source, which is the database or SpisSpr, and the table is then loaded again instead
// of being patched.
void TAForm5::SpeedButton_SprRedClick()
{
    const AListDan *d = opisanie(ComboBox_TipSpr->currentText());
    const int row = stroka(ListView_Spr);
    const QString n = UdalKavychki(Edit_SprName->text());
    if (!d || d->TIP_SPR < 0 || n.isEmpty() || row < 0 || size_t(row) >= SpisSprAdm.size())
        return;
    // The ID is copied because reopening the table replaces the entries. Entries with an ID below
    // 1 cannot be edited, deleted or replaced.
    const int id = SpisSprAdm[size_t(row)]->ID;
    if (id < 1)
        return;
    const bool numbered = d->Nom_Tabl != 0;
    if (RezhimBD == 2) {
        ZapisSpr z;
        z.vremya = TekVremya();
        z.name = n;
        z.kind = d->TIP_SPR;
        z.numbered = numbered;
        z.nom = SpinEdit_Nom->value();
        z.cvet = Color_SI->cvet();
        z.pokaz = Check_Pokaz->isChecked();
        QString o;
        if (!IzmenitSpr(Soedinenie1(), id, z, &o)) {
            Okno_mbOk(o, true);
            return;
        }
    } else {
        // The entry is sought by kind and ID together, and the search ends at the first match.
        for (auto &e : SpisSpr)
            if (e && e->tip == d->TIP_SPR && e->ID == id) {
                e->NAME = n;
                // For a kind without numbering the number box is hidden, so the stored number is
                // left as it was.
                if (numbered)
                    e->NOM = SpinEdit_Nom->value();
                e->Pokaz = Check_Pokaz->isChecked();
                e->Cvet = Color_SI->cvet();
                break;
            }
        Izmeneno();
    }
    // The same row is selected again after the reload.
    OtkrTab(d->TIP_SPR, row, true);
}

// Deletes the chosen entry if no instrument uses it and the user agrees. In network mode the
// database row goes first, and a failure there leaves the lists in memory as they were.
void TAForm5::SpeedButton_SprDelClick()
{
    const AListDan *d = opisanie(ComboBox_TipSpr->currentText());
    const int row = stroka(ListView_Spr);
    if (!d || d->TIP_SPR < 0 || row < 0 || size_t(row) >= SpisSprAdm.size())
        return;
    // This reference holds until the erase below. The kind and ID are copied for the calls that
    // follow.
    const AListSpr &e = *SpisSprAdm[size_t(row)];
    if (e.ID < 1)
        return;
    const int kind = d->TIP_SPR, id = e.ID;
    int kol = 0;
    QString o;
    if (RezhimBD == 2) {
        // If the uses cannot be counted, the deletion is given up, since a kol still at 0 would
        // look like an unused entry.
        if (!KolIspolzSpr(Soedinenie1(), kind, id, kol, &o)) {
            Okno_mbOk(o, true);
            return;
        }
    } else {
        kol = KolIspolzLokal(kind, id);
    }
    // An entry in use is refused with the number of its uses, and the question is put only when
    // the count is 0.
    if (kol > 0) {
        Okno_mbOk(TekstYaz(294) + QLatin1Char(' ') + QString::number(kol) + QLatin1Char(' ') + TekstYaz(295), true);
    } else if (Okno_mbYes_No(TekstYaz(292) + QLatin1Char(' ') + e.NAME + QLatin1Char(' ') + TekstYaz(293), true)) {
        if (RezhimBD == 2) {
            if (!UdalitSpr(Soedinenie1(), id, &o)) {
                Okno_mbOk(o, true);
                return;
            }
        } else {
            Izmeneno();
        }
        // The entry leaves SpisSpr in both modes, and then its row leaves the opened table. The
        // table is not reloaded, so the two lists are refreshed by hand.
        UdalitIzSpisSpr(kind, id);
        SpisSprAdm.erase(SpisSprAdm.begin() + row);
        ModelSpr->obnovit();
        ModelSpr2->obnovit();
    }
    // After a deletion the next entry has moved into this row: with row 2 of five deleted, the
    // former row 3 is now selected. After a refusal the same entry is selected again.
    ListClickAdm(row, ListView_Spr);
}

// Puts the entry chosen in the right list in place of the one chosen in the left list, throughout
// the register. Both lists show the same kind, so the two IDs belong together. The old entry
// itself is not removed here; SpeedButton_SprDelClick can delete it once its use count is 0.
void TAForm5::SpeedButton_SprZamenClick()
{
    const AListDan *d = opisanie(ComboBox_TipSpr->currentText());
    const int r1 = stroka(ListView_Spr), r2 = stroka(ListView_Spr2);
    if (!d || d->TIP_SPR < 0 || r1 < 0 || r2 < 0 || size_t(r1) >= SpisSprAdm.size()
        || size_t(r2) >= SpisSprAdm.size())
        return;
    const AListSpr &staroe = *SpisSprAdm[size_t(r1)];
    const AListSpr &novoe = *SpisSprAdm[size_t(r2)];
    if (staroe.ID < 1 || novoe.ID < 1)
        return;
    if (!Okno_mbYes_No(TekstYaz(296) + QLatin1Char(' ') + staroe.NAME + QLatin1Char(' ') + TekstYaz(297)
                           + QLatin1Char(' ') + novoe.NAME + QStringLiteral(" ?"),
                       true))
        return;
    // Mind the order of the arguments: the calls below take the new ID before the old one.
    const int kind = d->TIP_SPR, oldId = staroe.ID, newId = novoe.ID;
    if (RezhimBD == 2) {
        QString o;
        // The database comes first, so a failure leaves the instruments in memory unchanged.
        if (!ZamenitSpr(Soedinenie1(), kind, newId, oldId, TekVremya(), &o)) {
            Okno_mbOk(o, true);
            return;
        }
    }
    // Both instrument lists in memory are changed in either mode, so the program need not read
    // them again. If the repaint call is not installed, the main lists are simply not redrawn from
    // here.
    ZamenIDvSI(SpisSI, kind, newId, oldId);
    ZamenIDvSI(SpisSI2, kind, newId, oldId);
    if (svyazAdmin().pererisovatSpiski)
        svyazAdmin().pererisovatSpiski();
    if (RezhimBD != 2)
        Izmeneno();
}

// Passes the clicked row on for handling. The right list has no such connection, because its
// choice is read only when a replacement is ordered.
void TAForm5::ListView_SprClick() { ListClickAdm(stroka(ListView_Spr), ListView_Spr); }

// The headers of both lists lead here. As they share SpisSprAdm, a click on either one sorts both.
void TAForm5::ListView_SprColumnClick(int column)
{
    if (SpisSprAdm.empty())
        return;
    KlikKolonkiSprAdm(column);
    ModelSpr->obnovit();
    ModelSpr2->obnovit();
}

void TAForm5::SplitterSprMoved()
{
    // The list's group box keeps between 140 and 500 pixels (its own limits).
    GroupBox_Spr->updateGeometry();
}
