// The structure tab: the tree of places and users, the data panel and its commands.
// Everything is written to the server at once.
#include "admin/admin_window.h"

#include "admin/admin_state.h"
#include "admin/structure_logic.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/structure.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/tag.h"

#include <QTabWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The node holds a plain pointer and does not own it. The record belongs to UzlyDannye and must
// outlive the node.
constexpr int kRolData = Qt::UserRole;            // the node's TInDat
constexpr int kRolIkonka = Qt::UserRole + 1;      // its image index

// The structure icons: places by level, users by role; nodes added while the window
// is open carry a small mark.
QIcon ikonka(int index)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Indexes from 17 up draw the base icon plus the yellow mark: 19 becomes base 3, the tall blue
    // box, and 20 becomes base 4, the lower yellow one. Other bases draw a figure, red for 0, blue
    // for 1 and green for the rest.
    const int baza = index >= 17 ? index - 16 : index;   // 17..20 -> 1..4
    if (baza == 3 || baza == 4) {
        g.setBrush(baza == 3 ? QColor(70, 110, 180) : QColor(220, 170, 60));
        g.setPen(Qt::darkGray);
        g.drawRect(2, baza == 3 ? 2 : 5, 11, baza == 3 ? 12 : 9);
    } else {
        const QColor c = baza == 0 ? QColor(200, 50, 50) : baza == 1 ? QColor(50, 100, 200) : QColor(40, 150, 70);
        g.setBrush(c);
        g.setPen(Qt::NoPen);
        g.drawEllipse(5, 1, 6, 6);
        g.drawRoundedRect(3, 8, 10, 7, 3, 3);
    }
    if (index >= 17) {
        g.setBrush(QColor(250, 210, 0));
        g.setPen(Qt::darkYellow);
        g.drawEllipse(10, 10, 5, 5);
    }
    return QIcon(p);
}

void ustIkonku(QTreeWidgetItem *n, int index)
{
    n->setIcon(0, ikonka(index));
    n->setData(0, kRolIkonka, index);
}

// Gives null for a null node and also for a node with no record set, since an empty QVariant
// converts to a null pointer.
TInDat *zapis(QTreeWidgetItem *n)
{
    return n ? static_cast<TInDat *>(n->data(0, kRolData).value<void *>()) : nullptr;
}

// The tag groups the edits of one page: 133 for the user page and 144 for the place page. The add
// commands pass the same numbers to OhistEdit, so a new edit needs the tag of its page.
QLineEdit *edit(QWidget *parent, const char *name, int tag)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    platform::setTag(e, tag);
    return e;
}

QLabel *metka(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void oshibkaBD(const QString &t) { OknoOshibkiBD(t); }

} // namespace

void TAForm5::postroitStrukturu()
{
    Tab_StruktrPredpr = new QWidget(PageControl);
    Tab_StruktrPredpr->setObjectName(QStringLiteral("Tab_StruktrPredpr"));
    PageControl->addTab(Tab_StruktrPredpr, QString());
    auto *h = new QHBoxLayout(Tab_StruktrPredpr);
    auto *razdel = new QSplitter(Tab_StruktrPredpr);
    h->addWidget(razdel);

    auto *levo = new QWidget(razdel);
    auto *lv = new QVBoxLayout(levo);
    lv->setContentsMargins(0, 0, 0, 0);
    Panel_SP = metka(levo, "Panel_SP");
    Panel_SP->setAlignment(Qt::AlignCenter);
    lv->addWidget(Panel_SP);
    TreeView_STRPR = new QTreeWidget(levo);
    TreeView_STRPR->setObjectName(QStringLiteral("TreeView_STRPR"));
    TreeView_STRPR->setHeaderHidden(true);
    TreeView_STRPR->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView_STRPR->setContextMenuPolicy(Qt::CustomContextMenu);
    lv->addWidget(TreeView_STRPR);

    PopupMenuSP = new QMenu(this);
    PopupMenuSP->setObjectName(QStringLiteral("PopupMenuSP"));
    // Creates a menu item without text, names it and connects it to its command. The returned
    // action is kept so that its enabled state can follow the selection.
    auto punkt = [this](const char *name, void (TAForm5::*fn)()) {
        QAction *a = PopupMenuSP->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    Predpr_Add = punkt("Predpr_Add", &TAForm5::Predpr_AddClick);
    Podrzd_Add = punkt("Podrzd_Add", &TAForm5::Podrzd_AddClick);
    Rabotn_Add = punkt("Rabotn_Add", &TAForm5::Rabotn_AddClick);
    PopupMenuSP->addSeparator();
    SP_Korrekt = punkt("SP_Korrekt", &TAForm5::SP_KorrektClick);
    SP_Del = punkt("SP_Del", &TAForm5::SP_DelClick);

    auto *pravo = new QWidget(razdel);
    auto *pv = new QVBoxLayout(pravo);
    pv->setContentsMargins(0, 0, 0, 0);
    PageControl_SP = new QStackedWidget(pravo);
    PageControl_SP->setObjectName(QStringLiteral("PageControl_SP"));
    pv->addWidget(PageControl_SP);

    // The user page.
    TabSheet_SP_U = new QWidget(PageControl_SP);
    TabSheet_SP_U->setObjectName(QStringLiteral("TabSheet_SP_U"));
    // The order of the pages matters: TreeView_STRPRChange shows page priznak - 1, so the user
    // page must be index 0 and the place page index 1.
    PageControl_SP->addWidget(TabSheet_SP_U);
    auto *ug = new QGridLayout(TabSheet_SP_U);
    const std::pair<const char *, const char *> polya[] = {
        {"Label_U_FIOKr", "Edit_U_FIOKr"}, {"Label_U_FIO", "Edit_U_FIO"}, {"Label_U_Dolz", "Edit_U_Dolz"},
        {"Label_U_DolzPoln", "Edit_U_DolzPoln"}, {"Label_U_Tel", "Edit_U_Tel"}, {"Label_U_Parol", "Edit_U_Parol"}};
    // The names and the two pointer tables run in parallel: entry i of each belongs to the same
    // field and to grid row i. A field inserted into one must be inserted into all three, and the
    // loop bound raised.
    QLabel **ml[] = {&Label_U_FIOKr, &Label_U_FIO, &Label_U_Dolz, &Label_U_DolzPoln, &Label_U_Tel, &Label_U_Parol};
    QLineEdit **me[] = {&Edit_U_FIOKr, &Edit_U_FIO, &Edit_U_Dolz, &Edit_U_DolzPoln, &Edit_U_Tel, &Edit_U_Parol};
    for (int i = 0; i < 6; ++i) {
        *ml[i] = metka(TabSheet_SP_U, polya[i].first);
        *me[i] = edit(TabSheet_SP_U, polya[i].second, 133);
        ug->addWidget(*ml[i], i, 0);
        ug->addWidget(*me[i], i, 1);
    }
    Edit_U_Parol->setEchoMode(QLineEdit::Password);
    RadioButton_Pr1 = new QRadioButton(TabSheet_SP_U);
    RadioButton_Pr1->setObjectName(QStringLiteral("RadioButton_Pr1"));
    RadioButton_Pr2 = new QRadioButton(QStringLiteral("Начальник"), TabSheet_SP_U);
    RadioButton_Pr2->setObjectName(QStringLiteral("RadioButton_Pr2"));
    auto *rol = new QHBoxLayout;
    rol->addWidget(RadioButton_Pr1);
    rol->addWidget(RadioButton_Pr2);
    rol->addStretch();
    ug->addLayout(rol, 6, 1);
    Label_U_PRAVA = metka(TabSheet_SP_U, "Label_U_PRAVA");
    Label_U_PRAVA->setText(QStringLiteral("Права"));
    ug->addWidget(Label_U_PRAVA, 7, 0);
    // The position in this table is the bit number of the right. TreeView_STRPRChange ticks box i
    // from bit i of the stored value, so 5 (binary 101) ticks boxes 0 and 2. Reordering the names
    // would change the meaning of stored rights.
    const char *const boksy[7] = {"Check_SozdSI0",    "Check_RedSI1",       "Check_PomPovSI2", "Check_UdalSI3",
                                  "Check_ZagrVseSI4", "Check_OtprEmailSI5", "Check_RedSvoiSI6"};
    for (int i = 0; i < 7; ++i) {
        auto *c = new QCheckBox(TabSheet_SP_U);
        c->setObjectName(QString::fromLatin1(boksy[i]));
        PravaBoxy[size_t(i)] = c;
        ug->addWidget(c, 7 + i, 1);
    }
    Check_SozdSI0 = PravaBoxy[0];
    Check_RedSI1 = PravaBoxy[1];
    Check_PomPovSI2 = PravaBoxy[2];
    Check_UdalSI3 = PravaBoxy[3];
    Check_ZagrVseSI4 = PravaBoxy[4];
    Check_OtprEmailSI5 = PravaBoxy[5];
    Check_RedSvoiSI6 = PravaBoxy[6];
    ug->setRowStretch(14, 1);
    // Both buttons share one slot, which looks at RadioButton_Pr1 alone. The clicked signal comes
    // from the user and not from setChecked, so code that sets the role must update the boxes
    // itself.
    connect(RadioButton_Pr1, &QRadioButton::clicked, this, &TAForm5::RadioButton_Pr1Click);
    connect(RadioButton_Pr2, &QRadioButton::clicked, this, &TAForm5::RadioButton_Pr1Click);
    // Unlike clicked, toggled also fires when code changes the box, but only if its state really
    // changes.
    connect(Check_RedSI1, &QCheckBox::toggled, this, &TAForm5::Check_RedSI1Click);

    // The place page.
    TabSheet_SP_M = new QWidget(PageControl_SP);
    TabSheet_SP_M->setObjectName(QStringLiteral("TabSheet_SP_M"));
    PageControl_SP->addWidget(TabSheet_SP_M);
    auto *mg = new QGridLayout(TabSheet_SP_M);
    // The order is that of RekvizityMesta: edit i shows and saves element i. Element 18, the note,
    // has its own memo field.
    const char *const mesta[18] = {"Nazva", "DolzRuk", "FIORuk", "FIORukKr", "Adres", "Tel", "Fax", "Email", "Bank",
                                   "AdrBank", "Scet", "KScet", "MFO", "INN", "KPP", "BIK", "OKVED", "SvidReg"};
    for (int i = 0; i < 18; ++i) {
        const QByteArray l = "Label_M_" + QByteArray(mesta[i]);
        const QByteArray e = "Edit_M_" + QByteArray(mesta[i]);
        MestoMetki[size_t(i)] = metka(TabSheet_SP_M, l.constData());
        MestoEdity[size_t(i)] = edit(TabSheet_SP_M, e.constData(), 144);
        // Two columns of label and edit; the name spans the width.
        const int r = i == 0 ? 0 : 1 + (i - 1) / 2, c = i == 0 ? 0 : ((i - 1) % 2) * 2;
        // Entry 0 takes row 0 with its edit across three columns. Entry 1 goes to row 1, column 0,
        // entry 2 to row 1, column 2, and entry 17 to row 9, which leaves row 10 for the note.
        mg->addWidget(MestoMetki[size_t(i)], r, c);
        mg->addWidget(MestoEdity[size_t(i)], r, c + 1, 1, i == 0 ? 3 : 1);
    }
    Edit_M_Nazva = MestoEdity[0];
    Label_M_Prim = metka(TabSheet_SP_M, "Label_M_Prim");
    Memo_M_Prim = new QPlainTextEdit(TabSheet_SP_M);
    Memo_M_Prim->setObjectName(QStringLiteral("Memo_M_Prim"));
    mg->addWidget(Label_M_Prim, 10, 0);
    mg->addWidget(Memo_M_Prim, 10, 1, 1, 3);

    Button_PrimSP = new QPushButton(pravo);
    Button_PrimSP->setObjectName(QStringLiteral("Button_PrimSP"));
    auto *kn = new QHBoxLayout;
    kn->addStretch();
    kn->addWidget(Button_PrimSP);
    pv->addLayout(kn);
    razdel->setStretchFactor(1, 2);

    // The signal also comes with a null node when the current item disappears, for example on
    // clear(). TreeView_STRPRChange dereferences its argument, so null is filtered out here.
    connect(TreeView_STRPR, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *n) {
        if (n)
            TreeView_STRPRChange(n);
    });
    connect(TreeView_STRPR, &QWidget::customContextMenuRequested, this, &TAForm5::TreeView_STRPRContextPopup);
    connect(Button_PrimSP, &QPushButton::clicked, this, &TAForm5::Button_PrimSPClick);
}

// Rebuilds the tree from the server. On failure the tree stays empty, the reason is left in
// OshibkaOtkrytiya and the result is false.
bool TAForm5::postroitDerevo()
{
    std::vector<StrokaStruktury> rows;
    QString o;
    TreeView_STRPR->setUpdatesEnabled(false);
    // The nodes go before their records, so no node is left pointing at a freed TInDat.
    TreeView_STRPR->clear();
    OchistSpisok(UzlyDannye);
    if (!ChitatStrukturu(Soedinenie1(), rows, &o)) {
        // Updates were switched off above, so this early exit has to switch them on again or the
        // tree would stop repainting.
        TreeView_STRPR->setUpdatesEnabled(true);
        OshibkaOtkrytiya = o;
        return false;
    }
    // Gives the row number of each row's parent, negative for a top-level row. Parents must
    // precede their children, because the loop looks the parent up among the nodes already made.
    // With {-1, 0, 0, 1}, rows 1 and 2 hang under row 0 and row 3 under row 1.
    const std::vector<int> roditeli = RoditeliStrok(rows);
    std::vector<QTreeWidgetItem *> uzly;
    for (size_t i = 0; i < rows.size(); ++i) {
        const StrokaStruktury &s = rows[i];
        auto d = std::make_unique<TInDat>();
        d->ID = s.idSP;
        QTreeWidgetItem *n = roditeli[i] < 0 ? new QTreeWidgetItem(TreeView_STRPR)
                                             : new QTreeWidgetItem(uzly[size_t(roditeli[i])]);
        n->setText(0, s.nazva);
        n->setData(0, kRolData, QVariant::fromValue<void *>(d.get()));
        ustIkonku(n, IkonkaUzla(s.priznak, roditeli[i] < 0, s.dolzu, false));
        // Moving the unique_ptr does not move the record, so the pointer already stored in the
        // node stays valid.
        UzlyDannye.push_back(std::move(d));
        uzly.push_back(n);
    }
    TreeView_STRPR->expandAll();
    TreeView_STRPR->setUpdatesEnabled(true);
    // The first enterprise can be added to an empty tree.
    const bool pusto = uzly.empty();
    Predpr_Add->setEnabled(true);
    Podrzd_Add->setEnabled(!pusto);
    Rabotn_Add->setEnabled(!pusto);
    // Editing and deleting need a selected node. TreeView_STRPRChange enables both once a node
    // with a stored ID is chosen.
    SP_Korrekt->setEnabled(false);
    SP_Del->setEnabled(false);
    return true;
}

// Walks the whole tree and returns the first node whose record has this ID, or null. Nodes without
// a record are passed over.
QTreeWidgetItem *TAForm5::UzelPoID(int idSP) const
{
    for (QTreeWidgetItemIterator it(TreeView_STRPR); *it; ++it)
        if (TInDat *d = zapis(*it); d && d->ID == idSP)
            return *it;
    return nullptr;
}

// The argument is a role (4 or 5) when a new employee is added and the user's own id when an
// existing one is edited. It goes to PravaIzBoksov together with the role button and the seven box
// states.
int TAForm5::UstanPrava(int rolIliId) const
{
    std::array<bool, 7> b{};
    for (int i = 0; i < 7; ++i)
        b[size_t(i)] = PravaBoxy[size_t(i)]->isChecked();
    return PravaIzBoksov(rolIliId, RadioButton_Pr2->isChecked(), b);
}

void TAForm5::VklCheckPRAVA(bool rol4, int rol)
{
    const VidimostPrav v = VidimostBoksov(rol4, rol);
    Label_U_PRAVA->setVisible(v.metka);
    Check_OtprEmailSI5->setVisible(v.email);
    // Box 5 is left out because its visibility has a separate flag, applied just above.
    for (int i : {0, 1, 2, 3, 4, 6})
        PravaBoxy[size_t(i)]->setVisible(v.drugie);
}

void TAForm5::RadioButton_Pr1Click()
{
    const bool r4 = RadioButton_Pr1->isChecked();
    VklCheckPRAVA(r4, r4 ? 4 : 5);
}

// Box 6 depends on box 1: when box 1 is off, box 6 is both disabled and cleared, so a disabled box
// cannot carry a right into UstanPrava.
void TAForm5::Check_RedSI1Click()
{
    const bool on = Check_RedSI1->isChecked();
    Check_RedSvoiSI6->setEnabled(on);
    if (!on)
        Check_RedSvoiSI6->setChecked(false);
}

// Makes the node current, then reads its data from the server into the matching page. The
// selection itself is recorded first, so it holds even when a read fails and the page keeps its
// earlier contents.
void TAForm5::TreeView_STRPRChange(QTreeWidgetItem *node)
{
    // VybrUzel is dereferenced here, so it must point to a live node or be null. SP_DelClick
    // resets it for this reason.
    if (VybrUzel && VybrUzel != node) {
        QFont f = VybrUzel->font(0);
        f.setBold(false);
        VybrUzel->setFont(0, f);
    }
    TekUzelSP = zapis(node);
    VybrUzel = node;
    // Choosing a node cancels a pending add. Code that selects nodes while adding must therefore
    // save the mode beforehand, as Button_PrimSPClick does.
    RezhimSP = 0;
    QFont f = node->font(0);
    f.setBold(true);
    node->setFont(0, f);
    if (!TekUzelSP || TekUzelSP->ID <= 0)
        return;
    SP_Korrekt->setEnabled(true);
    SP_Del->setEnabled(true);
    QString o;
    UzelStruktury u;
    if (!ChitatUzel(Soedinenie1(), TekUzelSP->ID, u, &o)) {
        oshibkaBD(o);
        return;
    }
    // The kind decides what idMU refers to: a user for 1, a place for 2. Anything else, or an
    // entry without such an id, leaves the page alone.
    if ((u.priznak != 1 && u.priznak != 2) || u.idMU <= 0)
        return;
    if (u.priznak == 1) {
        DannyePolzovatelya p;
        if (!ChitatPolzovatelya(Soedinenie1(), u.idMU, p, &o)) {
            oshibkaBD(o);
            return;
        }
        Edit_U_FIOKr->setText(p.fioKr);
        Edit_U_FIO->setText(p.fio);
        Edit_U_Dolz->setText(p.dolzn);
        Edit_U_DolzPoln->setText(p.polnDolz);
        Edit_U_Tel->setText(p.tel);
        // The stored value is kept aside and the edit is shown empty. SP_KorrektClick later passes
        // it to HranimyiParol together with whatever was typed.
        ZapomnParol = p.parol;
        Edit_U_Parol->clear();
        RadioButton_Pr1->setVisible(true);
        RadioButton_Pr2->setVisible(true);
        RadioButton_Pr1->setEnabled(true);
        RadioButton_Pr2->setEnabled(true);
        VklCheckPRAVA(true, p.rol);
        // Roles 4 and 5 are shown by the two buttons. For another role the buttons are hidden and
        // VklCheckPRAVA is called with false, which picks the boxes for that role.
        if (p.rol == 4 || p.rol == 5) {
            (p.rol == 4 ? RadioButton_Pr1 : RadioButton_Pr2)->setChecked(true);
            // setChecked does not emit clicked, so the slot is called by hand to match the boxes
            // to the role.
            RadioButton_Pr1Click();
        } else {
            RadioButton_Pr1->setVisible(false);
            RadioButton_Pr2->setVisible(false);
            VklCheckPRAVA(false, p.rol);
        }
        for (int i = 0; i < 7; ++i)
            PravaBoxy[size_t(i)]->setChecked((p.prava >> i) & 1);
        // Must follow the loop. Box 1 is set before box 6, and its toggled signal is missing when
        // its state did not change. With rights 64 (bit 6 without bit 1), this call is what clears
        // and disables box 6.
        Check_RedSI1Click();
        // The role of an existing user is never changed.
        RadioButton_Pr1->setEnabled(false);
        RadioButton_Pr2->setEnabled(false);
        // Nothing can be added while a user is selected. The place branch below enables the three
        // add commands again.
        Predpr_Add->setEnabled(false);
        Podrzd_Add->setEnabled(false);
        Rabotn_Add->setEnabled(false);
    } else {
        RekvizityMesta t;
        bool est = false;
        if (!ChitatMesto(Soedinenie1(), u.idMU, t, est, &o)) {
            oshibkaBD(o);
            return;
        }
        for (int i = 0; i < 18; ++i)
            MestoEdity[size_t(i)]->setText(t[size_t(i)]);
        Memo_M_Prim->clear();
        Memo_M_Prim->setPlainText(t[18]);
        Predpr_Add->setEnabled(true);
        Podrzd_Add->setEnabled(true);
        Rabotn_Add->setEnabled(true);
    }
    PageControl_SP->setCurrentIndex(u.priznak - 1);
    TreeView_STRPR->viewport()->update();
}

void TAForm5::TreeView_STRPRContextPopup(const QPoint &pos)
{
    // Selecting the node first runs TreeView_STRPRChange, so the menu opens with its commands
    // enabled for the node under the pointer.
    if (QTreeWidgetItem *n = TreeView_STRPR->itemAt(pos))
        TreeView_STRPR->setCurrentItem(n);
    PopupMenuSP->popup(TreeView_STRPR->viewport()->mapToGlobal(pos));
}

// Only prepares an empty place page and the mode. Nothing is written until Button_PrimSPClick, and
// selecting another node before that drops the add.
void TAForm5::Predpr_AddClick()
{
    PageControl_SP->setCurrentWidget(TabSheet_SP_M);
    OhistEdit(144);
    RezhimSP = 1;
    Zvuk();
}

// Works like the enterprise add, but the node selected at Apply time becomes the parent of the new
// place.
void TAForm5::Podrzd_AddClick()
{
    PageControl_SP->setCurrentWidget(TabSheet_SP_M);
    OhistEdit(144);
    RezhimSP = 2;
    Zvuk();
}

void TAForm5::Rabotn_AddClick()
{
    PageControl_SP->setCurrentWidget(TabSheet_SP_U);
    // Viewing an existing user leaves these buttons disabled, and hidden for some roles, so a new
    // user has to get them back.
    for (QRadioButton *r : {RadioButton_Pr1, RadioButton_Pr2}) {
        r->setVisible(true);
        r->setEnabled(true);
    }
    RadioButton_Pr1->setChecked(true);
    VklCheckPRAVA(true, 4);
    // A new employee starts with boxes 0 to 3 ticked and 4 to 6 cleared, whatever the previously
    // shown user had.
    for (int i = 0; i < 7; ++i)
        PravaBoxy[size_t(i)]->setChecked(i < 4);
    OhistEdit(133);
    RezhimSP = 3;
    Zvuk();
}

namespace {

// Collects the place page in the same order in which it is shown: elements 0 to 17 from the edits,
// 18 from the note. Every value passes through UdalKavychki, so the emptiness checks should use
// the result and not the raw text.
RekvizityMesta rekvizity(const std::array<QLineEdit *, 18> &e, const QPlainTextEdit *memo)
{
    RekvizityMesta t;
    for (int i = 0; i < 18; ++i)
        t[size_t(i)] = UdalKavychki(e[size_t(i)]->text());
    t[18] = UdalKavychki(memo->toPlainText());
    return t;
}

} // namespace

// Fills what adding and editing have in common. The role and the skin are left to the caller, and
// only the add sets them. On false the message has already been shown and the caller must not
// write the record.
bool TAForm5::zapisPolzovatelya(int rolIliId, const QString &hranimyiParol, ZapisPolzovatelya &p) const
{
    p.prava = UstanPrava(rolIliId);
    p.vremya = TekVremya();
    p.fioKr = UdalKavychki(Edit_U_FIOKr->text());
    p.fio = UdalKavychki(Edit_U_FIO->text());
    p.dolzn = UdalKavychki(Edit_U_Dolz->text());
    p.polnDolz = UdalKavychki(Edit_U_DolzPoln->text());
    p.tel = UdalKavychki(Edit_U_Tel->text());
    if (!HranimyiParol(Edit_U_Parol->text(), hranimyiParol, p.parol)) {
        oshibkaBD(QStringLiteral("Не удалось защитить пароль."));
        return false;
    }
    return true;
}

// Adds a place to the server and then to the tree. A null parent means a top-level node with
// parent ID 0 and position -1.
void TAForm5::DobavZavod(QTreeWidgetItem *parent, int icon)
{
    const RekvizityMesta t = rekvizity(MestoEdity, Memo_M_Prim);
    int poz = -1;
    // The position is the parent's index among its own siblings: the second child of a node gives
    // 1. A top-level parent has no parent item, so its index comes from the tree itself.
    if (parent)
        poz = parent->parent() ? parent->parent()->indexOfChild(parent)
                               : TreeView_STRPR->indexOfTopLevelItem(parent);
    const int rIdSP = parent && zapis(parent) ? zapis(parent)->ID : 0;
    int idM = 0, idSP = 0;
    QString o;
    // The server write comes first, because it supplies the new ID and a failure must leave the
    // tree as it was.
    if (!DobavitMestoStruktury(Soedinenie1(), t, rIdSP, poz, idM, idSP, &o)) {
        oshibkaBD(o);
        return;
    }
    auto d = std::make_unique<TInDat>();
    d->ID = idSP;
    TekUzelSP = d.get();
    QTreeWidgetItem *n = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView_STRPR);
    n->setText(0, t[0]);
    n->setData(0, kRolData, QVariant::fromValue<void *>(d.get()));
    ustIkonku(n, icon);
    UzlyDannye.push_back(std::move(d));
    if (parent)
        parent->setExpanded(true);
    // Runs TreeView_STRPRChange, which takes the record from the node and reads the place back
    // from the server. The node's pointer and the record's ownership must therefore be in place by
    // now. It also resets RezhimSP.
    TreeView_STRPR->setCurrentItem(n);
    VybrUzel = n;
    Zvuk();
}

void TAForm5::Button_PrimSPClick()
{
    // The mode at entry: selecting a node below resets RezhimSP. Without an add
    // pending, Apply edits the node the user is looking at; the re-selection by name
    // belongs to the adds only (it would put another node under the edit, and the
    // edits typed would be lost).
    const int rezhim = RezhimSP;
    if (rezhim == 0) {
        SP_KorrektClick();
        return;
    }
    QString o;
    UzelStruktury u;
    // Reads a node into the shared u. On false the error has already been shown, so callers just
    // return.
    auto uzel = [&](int id) {
        if (!ChitatUzel(Soedinenie1(), id, u, &o)) {
            oshibkaBD(o);
            return false;
        }
        return true;
    };
    // Shows a message by its number and puts the focus in the field to correct. Leaving through it
    // keeps RezhimSP, so the user can fix the entry and press Apply again.
    auto stop = [](int text, QWidget *pole) {
        Okno_mbOk(TekstYaz(text), true);
        if (pole)
            pole->setFocus();
    };
    if (rezhim == 1 || rezhim == 2) {
        const bool pusto = TreeView_STRPR->topLevelItemCount() == 0;
        bool mesto = false;
        // An enterprise needs a selected node that is a place, or a completely empty tree. A
        // department also needs that node to have a stored ID, since it becomes the parent. If
        // neither case holds, nothing is added.
        if (TekUzelSP && VybrUzel && (rezhim == 1 || TekUzelSP->ID > 0)) {
            if (!uzel(TekUzelSP->ID))
                return;
            mesto = u.est && u.priznak == 2;
        } else if (rezhim == 1 && pusto) {
            mesto = true;
        }
        if (mesto) {
            if (UdalKavychki(Edit_M_Nazva->text()).isEmpty())
                return stop(rezhim == 1 ? 304 : 305, Edit_M_Nazva);
            // An enterprise goes to the top level even when another node is selected. Icons 19 and
            // 20 are the marked forms of 3 and 4.
            if (rezhim == 1)
                DobavZavod(nullptr, 19);
            else
                DobavZavod(VybrUzel, 20);
        }
    } else if (rezhim == 3 && TekUzelSP && VybrUzel && TekUzelSP->ID > 0) {
        const QString fioKr = UdalKavychki(Edit_U_FIOKr->text());
        const QString fio = UdalKavychki(Edit_U_FIO->text());
        int pole = -1;
        // The result is a message number, 0 when the input is accepted. The index in pole picks
        // the field for the focus: 0 the short name, 1 the full name, anything else the password.
        if (const int t = ProveritNovogoRabotnika(fioKr, fio, Edit_U_Parol->text(), &pole))
            return stop(t, pole == 0 ? Edit_U_FIOKr : pole == 1 ? Edit_U_FIO : Edit_U_Parol);
        if (!uzel(TekUzelSP->ID))
            return;
        // The kind is taken from the server, so an employee is added only under a node that is a
        // place.
        if (u.est && u.priznak == 2) {
            const int rol = RadioButton_Pr1->isChecked() ? 4 : 5;
            ZapisPolzovatelya p;
            // A new user has no stored password yet, hence the empty string in its place.
            if (!zapisPolzovatelya(rol, QString(), p))
                return;
            p.rol = rol;
            p.skin = NomSkin;
            int idU = 0, idSP = 0;
            if (!DobavitPolzovatelya(Soedinenie1(), p, TekUzelSP->ID, u.poz, idU, idSP, &o)) {
                oshibkaBD(o);
                return;
            }
            auto d = std::make_unique<TInDat>();
            d->ID = idSP;
            TekUzelSP = d.get();
            // The parent is saved because setCurrentItem below runs TreeView_STRPRChange, which
            // moves VybrUzel to the new node.
            QTreeWidgetItem *roditel = VybrUzel;
            auto *n = new QTreeWidgetItem(roditel);
            n->setText(0, fioKr);
            n->setData(0, kRolData, QVariant::fromValue<void *>(d.get()));
            ustIkonku(n, p.rol == 4 ? 17 : 18);
            UzlyDannye.push_back(std::move(d));
            roditel->setExpanded(true);
            TreeView_STRPR->setCurrentItem(n);
            VybrUzel = n;
            Zvuk();
        }
    }
    // The node named like the place edit is selected again.
    const QString imya = Edit_M_Nazva->text();
    for (QTreeWidgetItemIterator it(TreeView_STRPR); *it; ++it)
        if ((*it)->text(0) == imya) {
            TreeView_STRPR->setCurrentItem(*it);
            TreeView_STRPR->scrollToItem(*it);
            TreeView_STRPR->setFocus();
            break;
        }
    // Needed even after the search: setting the node that is already current emits no signal, and
    // then the mode would stay on.
    RezhimSP = 0;
}

// Saves the data panel to the selected node. Both the menu command and Apply without a pending add
// end up here.
void TAForm5::SP_KorrektClick()
{
    if (!TekUzelSP || TekUzelSP->ID <= 0)
        return;
    QString o;
    UzelStruktury u;
    // The node is read again so that its kind and idMU come from the server. The kind then decides
    // which page is saved.
    if (!ChitatUzel(Soedinenie1(), TekUzelSP->ID, u, &o)) {
        oshibkaBD(o);
        return;
    }
    QTreeWidgetItem *n = UzelPoID(TekUzelSP->ID);
    if (u.priznak == 1) {
        const QString fioKr = UdalKavychki(Edit_U_FIOKr->text());
        const QString fio = UdalKavychki(Edit_U_FIO->text());
        if (fioKr.isEmpty() || fio.isEmpty()) {
            Okno_mbOk(TekstYaz(298), true);
            (fioKr.isEmpty() ? Edit_U_FIOKr : Edit_U_FIO)->setFocus();
            return;
        }
        ZapisPolzovatelya p;
        // An existing user is identified by id, and the password remembered at selection is passed
        // along with the edit's text.
        if (!zapisPolzovatelya(u.idMU, ZapomnParol, p))
            return;
        if (!IzmenitPolzovatelya(Soedinenie1(), u.idMU, p, &o)) {
            oshibkaBD(o);
            return;
        }
        // Refreshed so that a second save without a new selection starts from the password just
        // written. The edit is emptied, as it is after a selection.
        ZapomnParol = p.parol;
        Edit_U_Parol->clear();
        if (n)
            n->setText(0, fioKr);
        Zvuk();
    } else if (u.priznak == 2) {
        const RekvizityMesta t = rekvizity(MestoEdity, Memo_M_Prim);
        if (t[0].isEmpty()) {
            Okno_mbOk(TekstYaz(299), true);
            Edit_M_Nazva->setFocus();
            return;
        }
        if (!IzmenitMestoStruktury(Soedinenie1(), u.idMU, t, &o)) {
            oshibkaBD(o);
            return;
        }
        if (n)
            n->setText(0, t[0]);
        Zvuk();
    }
    TreeView_STRPR->viewport()->update();
}

void TAForm5::SP_DelClick()
{
    // The checks run from left to right, so the question is asked only when a stored node is
    // selected.
    if (!TekUzelSP || TekUzelSP->ID <= 0 || !Okno_mbYes_No(TekstYaz(300), true))
        return;
    ProverkaVetki p;
    QString o;
    const int id = TekUzelSP->ID;
    // On refusal, p tells why: the administrator check is tested first, then the count in kolSI,
    // which is put between two texts. Otherwise the database error is shown, if there is one.
    if (!UdalitVetku(Soedinenie1(), id, p, &o)) {
        if (p.administrator)
            Okno_mbOk(TekstYaz(301), true);
        else if (p.kolSI > 0)
            Okno_mbOk(TekstYaz(302) + QLatin1Char(' ') + QString::number(p.kolSI) + QLatin1Char(' ') + TekstYaz(303),
                      true);
        else if (!o.isEmpty())
            oshibkaBD(o);
        return;
    }
    if (QTreeWidgetItem *n = UzelPoID(id)) {
        // Climbs from the bold node to the root. If the deleted node is met on the way, VybrUzel
        // lies inside the deleted branch and is cleared, or the next selection would use a
        // destroyed item.
        for (QTreeWidgetItem *v = VybrUzel; v; v = v->parent())
            if (v == n)
                VybrUzel = nullptr;
        // Cleared before the delete, because removing the current node can select another one, and
        // TreeView_STRPRChange then sets TekUzelSP anew. The records of the removed nodes stay in
        // UzlyDannye until it is next emptied.
        TekUzelSP = nullptr;
        delete n;   // its children go with it
    }
    Zvuk();
}
