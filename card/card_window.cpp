// The card window: its controls, its creation steps, show and close.
#include "card/card_attach.h"
#include "card/card_form.h"
#include "card/card_logic.h"
#include "card/card_pending.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/settings.h"
#include "platform/calc_edit.h"
#include "platform/colorref.h"
#include "platform/date_edit.h"
#include "platform/icons.h"
#include "platform/tag.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Builds the card window and runs it from opening to closing. OtkrDannii constructs the card, then
// calls FormCreate, which loads RabZapSI and fills and restricts the controls, then FormShow,
// which sets page and focus; FormClose releases the data once. The controls are found by object
// name, and their tags tie them to field rules: a field's tag is its index plus one, while special
// tags mark owner controls and controls that change data. The restrictions are applied after the
// values are set, and KartGotova turns true only at the end of a successful FormCreate.
TAForm2 *g_karta = nullptr;
// When set, OtkrDannii hands the shown card to this function instead of waiting in a modal loop.
std::function<void(TAForm2 *)> g_pokazana;

// The period items of every period combo.
const QStringList &Periody()
{
    // Built once and shared by the verification period and the TO slots. The combos are editable,
    // so a stored period such as 5, absent from this list, can still be shown.
    static const QStringList p = {"0",  "1",  "2",  "3",  "6",  "12", "18",  "24",
                                  "36", "48", "60", "72", "84", "96", "108", "120"};
    return p;
}

// The object name is the key for kombo, edit and the other lookups, and the tag decides which
// field rule or read-only pass reaches the control. A misspelt name shows up only later, as a null
// lookup result.
template <class W> W *sdelat(QWidget *parent, const char *name, int tag)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    platform::setTag(w, tag);
    return w;
}

// NoInsert keeps typed text out of the item list; by default an editable combo appends it on
// Enter.
QComboBox *novyiKombo(QWidget *p, const char *name, int tag)
{
    auto *c = sdelat<QComboBox>(p, name, tag);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(60);
    return c;
}
} // namespace

// Null while no card exists, so callers must test the result.
TAForm2 *AForm2() { return g_karta; }
void UstKartaPokazana(std::function<void(TAForm2 *)> f) { g_pokazana = std::move(f); }

// Opens one card and returns when it is finished. With a callback set, the window is shown first,
// FormShow runs, the callback takes over, and the card is closed only if the callback has not done
// so. Otherwise FormShow prepares page and focus before exec blocks.
void OtkrDannii()
{
    TAForm2 okno(QApplication::activeWindow());
    okno.FormCreate();
    if (g_pokazana) {
        okno.show();
        okno.FormShow();
        g_pokazana(&okno);
        if (okno.isVisible())
            okno.close();
        return;
    }
    okno.FormShow();
    okno.exec();
}

// postroit has to come before svyazat, which connects the buttons, the action and the timer
// through pointers that postroit sets.
TAForm2::TAForm2(QWidget *parent) : QDialog(parent)
{
    g_karta = this;
    setObjectName(QStringLiteral("AForm2"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setModal(true);
    postroit();
    svyazat();
    // Sees each Esc before the shortcut does, while a drop-down may still be open.
    qApp->installEventFilter(this);
}

// FormClose runs here for a card destroyed without a close event. The global pointer is cleared
// only if it still points to this card, so a newer card would keep its own entry.
TAForm2::~TAForm2()
{
    if (!zakryvaetsya)
        FormClose();
    if (g_karta == this)
        g_karta = nullptr;
}

// --- lookups ---

QComboBox *TAForm2::kombo(const QString &n) const { return findChild<QComboBox *>(n); }
// The lookups search the whole card, tabs included, by name and type. They return null for an
// unknown name, a control of another type, or an owner control after FormCreate has deleted the
// owner page.
QLineEdit *TAForm2::edit(const QString &n) const { return findChild<QLineEdit *>(n); }
QPlainTextEdit *TAForm2::memo(const QString &n) const { return findChild<QPlainTextEdit *>(n); }
platform::DateEdit *TAForm2::data(const QString &n) const { return findChild<platform::DateEdit *>(n); }
platform::CalcEdit *TAForm2::calc(const QString &n) const { return findChild<platform::CalcEdit *>(n); }
QLabel *TAForm2::metka(const QString &n) const { return findChild<QLabel *>(n); }
QGroupBox *TAForm2::gruppa(const QString &n) const { return findChild<QGroupBox *>(n); }

// The colour is kept in a dynamic property of the button, so the button itself is the store that
// vZapis reads at save time.
uint32_t TAForm2::cvetSI() const { return Color_SI->property("Cvet").toUInt(); }

// The value 0 means no colour: the style sheet is removed and the button gets its normal look
// back, not a black one.
void TAForm2::ustCvetSI(uint32_t c)
{
    Color_SI->setProperty("Cvet", c);
    const QColor q = platform::colorFromRef(c);
    Color_SI->setStyleSheet(c ? QStringLiteral("background-color: %1").arg(q.name()) : QString());
}

// --- building ---

void TAForm2::postroit()
{
    // Creates the page frame, lets one builder fill each page, then adds the button row, the Esc
    // action and the timer. Nothing is loaded or connected here.
    auto *glav = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Takes the page member by reference, creates the page and adds it to PageControl at once. The
    // builders called later look up controls by name through the card, which finds only widgets
    // already in its tree.
    auto stranica = [this](QWidget *&w, const char *name, const QString &cap) {
        w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        PageControl->addTab(w, cap);
    };
    stranica(TabSheet_Vlad, "TabSheet_Vlad", QStringLiteral("Владелец"));
    stranica(TabSheet_Osn, "TabSheet_Osn", QStringLiteral("Данные"));
    stranica(TabSheet_TO, "TabSheet_TO", QStringLiteral("ТО"));
    stranica(TabSheet_File, "TabSheet_File", QStringLiteral("Документы"));
    stranica(TabSheet_Istor, "TabSheet_Istor", QStringLiteral("История"));
    postroitVladelca(TabSheet_Vlad);
    postroitOsnovnuyu(TabSheet_Osn);
    postroitTO(TabSheet_TO);
    postroitFaily(TabSheet_File);
    postroitIstoriyu(TabSheet_Istor);
    glav->addWidget(PageControl, 1);

    auto *knopki = new QHBoxLayout;
    // This tag marks what can change data; tolkoChtenie disables every control and action that
    // carries it. Otmena gets 0 and so stays usable in a read-only card.
    Button_Zapoln_Combo = sdelat<QPushButton>(this, "Button_Zapoln_Combo", kTegIzmenyaet);
    Button_Zapoln_Combo->setText(QStringLiteral("Заполнить"));
    Primenit = sdelat<QPushButton>(this, "Primenit", kTegIzmenyaet);
    Primenit->setText(QStringLiteral("Применить"));
    Otmena = sdelat<QPushButton>(this, "Otmena", 0);
    Otmena->setText(QStringLiteral("Отмена"));
    // In a dialog a push button is auto-default, so Enter in a text field would press one; that is
    // switched off for the three buttons.
    Primenit->setAutoDefault(false);
    Otmena->setAutoDefault(false);
    Button_Zapoln_Combo->setAutoDefault(false);
    knopki->addWidget(Button_Zapoln_Combo);
    knopki->addStretch(1);
    knopki->addWidget(Primenit);
    knopki->addWidget(Otmena);
    glav->addLayout(knopki);

    Action1 = new QAction(this);
    Action1->setObjectName(QStringLiteral("Action1"));
    // The action takes Esc away from the dialog's own handling, so that svyazat can close an open
    // drop-down first and the card only afterwards.
    Action1->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(Action1);

    Timer_Zapoln_Combo = new QTimer(this);
    Timer_Zapoln_Combo->setObjectName(QStringLiteral("Timer_Zapoln_Combo"));
    // The timer polls the mouse every 100 ms to notice a press on a combo that is still empty.
    Timer_Zapoln_Combo->setInterval(100);
}

// Builds the owner page: the selection row on top and below it two inner pages, one per kind of
// owner, each made by the same lambda. Every control gets kTegVladelec except the inner tab widget
// and its pages.
void TAForm2::postroitVladelca(QWidget *str)
{
    auto *v = new QVBoxLayout(str);
    auto *verh = new QHBoxLayout;
    verh->addWidget(sdelat<QLabel>(str, "Label_KratNn", kTegVladelec));
    Combo_KratNn = novyiKombo(str, "Combo_KratNn", kTegVladelec);
    Combo_KratNn->setMinimumWidth(250);
    verh->addWidget(Combo_KratNn, 1);
    Button_Clear = sdelat<QToolButton>(str, "Button_Clear", kTegVladelec);
    Button_Clear->setText(QStringLiteral("X"));
    verh->addWidget(Button_Clear);
    RadioButtonUL = sdelat<QRadioButton>(str, "RadioButtonUL", kTegVladelec);
    RadioButtonFL = sdelat<QRadioButton>(str, "RadioButtonFL", kTegVladelec);
    verh->addWidget(RadioButtonUL);
    verh->addWidget(RadioButtonFL);
    v->addLayout(verh);

    PageControl_Vlad = new QTabWidget(str);
    PageControl_Vlad->setObjectName(QStringLiteral("PageControl_Vlad"));
    v->addWidget(PageControl_Vlad, 1);
    // Fills an inner page from a list of name parts, two label and edit pairs per row, with the
    // memo underneath.
    auto stranica = [this](const char *name, std::initializer_list<const char *> polya,
                           const char *prim) {
        auto *w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        auto *g = new QGridLayout(w);
        int i = 0;
        for (const char *p : polya) {
            const QString n = QString::fromLatin1(p);
            // One part gives both names: "M_Tel" becomes Label_M_Tel and Edit_M_Tel.
            auto *l = sdelat<QLabel>(w, ("Label_" + n).toLatin1().constData(), kTegVladelec);
            auto *e = sdelat<QLineEdit>(w, ("Edit_" + n).toLatin1().constData(), kTegVladelec);
            // Field 3 lands in row 1 with its label in column 2 and its edit in column 3.
            g->addWidget(l, i / 2, (i % 2) * 2);
            g->addWidget(e, i / 2, (i % 2) * 2 + 1);
            ++i;
        }
        // First free row, rounded up for an odd count: 21 fields fill rows 0 to 10 and the memo
        // takes row 11; 6 fields put it in row 3.
        const int r = (i + 1) / 2;
        g->addWidget(sdelat<QLabel>(w, (QByteArray("Label_") + prim).constData(), kTegVladelec), r, 0);
        auto *m = sdelat<QPlainTextEdit>(w, (QByteArray("Memo_") + prim).constData(), kTegVladelec);
        m->setMaximumHeight(60);
        g->addWidget(m, r, 1, 1, 3);
        g->setRowStretch(r + 1, 1);
        PageControl_Vlad->addTab(w, QString());
    };
    stranica("TabSheet_UrLic",
             {"M_PolnNn", "M_DolzRuk", "M_FIORuk", "M_FIORukKr", "M_DolzKL", "M_FIOKL", "M_FIOKLKr",
              "M_Adres", "M_Tel", "M_Fax", "M_Email", "M_Bank", "M_AdrBank", "M_Scet", "M_KScet",
              "M_MFO", "M_INN", "M_KPP", "M_BIK", "M_OKVED", "M_SvidReg"},
             "M_Prim");
    stranica("TabSheet_FizLic", {"F_PolnNn", "F_KratNn", "F_Adres", "F_Tel", "F_Email", "F_INN"},
             "F_Prim");
    metka(QStringLiteral("Label_M_KScet"))->setText(QStringLiteral("Корр. счёт"));
    metka(QStringLiteral("Label_M_KPP"))->setText(QStringLiteral("КПП"));
}

// Builds the main page inside a scroll area, so the groups remain reachable in a low window.
// Groups of plain fields come from tables; the range and metal lists are laid out by hand below
// them.
void TAForm2::postroitOsnovnuyu(QWidget *str)
{
    auto *oblast = new QScrollArea(str);
    oblast->setWidgetResizable(true);
    auto *vnutri = new QWidget;
    oblast->setWidget(vnutri);
    auto *vs = new QVBoxLayout(str);
    vs->setContentsMargins(0, 0, 0, 0);
    vs->addWidget(oblast);
    auto *v = new QGridLayout(vnutri);

    enum Vid { K, E, M, D, C, K2 };
    // One table row: label name, control name, control kind, tag, and for K2 the name of the
    // second combo.
    struct P { const char *metka; const char *upr; Vid vid; int tag; const char *vtoroi = nullptr; };
    // Creates a group from its table, two fields per row. The group itself gets tag 0, so a rule
    // for one field cannot disable the whole group.
    auto gruppaPolei = [this](QWidget *parent, const char *name, std::initializer_list<P> polya) {
        auto *g = sdelat<QGroupBox>(parent, name, 0);
        auto *l = new QGridLayout(g);
        int i = 0;
        for (const P &p : polya) {
            // Column pairs: field 5 goes to row 2 with the label in column 2 and the control in
            // column 3.
            const int r = i / 2, c = (i % 2) * 2;
            l->addWidget(sdelat<QLabel>(g, p.metka, p.tag), r, c);
            QWidget *w = nullptr;
            switch (p.vid) {
            case K: w = novyiKombo(g, p.upr, p.tag); break;
            case E: w = sdelat<QLineEdit>(g, p.upr, p.tag); break;
            case M: {
                auto *m = sdelat<QPlainTextEdit>(g, p.upr, p.tag);
                m->setMaximumHeight(48);
                w = m;
                break;
            }
            case D: w = sdelat<platform::DateEdit>(g, p.upr, p.tag); break;
            case C: w = sdelat<platform::CalcEdit>(g, p.upr, p.tag); break;
            case K2: {
                // A code combo and its name combo side by side, sharing the Tag.
                w = new QWidget(g);
                // The holder widget has neither name nor tag; the field rules reach the two combos
                // directly through their common tag, so code and name are disabled together.
                auto *h = new QHBoxLayout(w);
                h->setContentsMargins(0, 0, 0, 0);
                auto *kod = novyiKombo(w, p.upr, p.tag);
                kod->setMaximumWidth(70);
                h->addWidget(kod);
                h->addWidget(novyiKombo(w, p.vtoroi, p.tag), 1);
                break;
            }
            }
            l->addWidget(w, r, c + 1);
            ++i;
        }
        return g;
    };

    auto *verh = new QHBoxLayout;
    // These tags are not in numeric order on the page, yet each still has to equal its field index
    // plus one, as the save and pravilaPolei compute it that way.
    Check_Pokaz = sdelat<QCheckBox>(vnutri, "Check_Pokaz", 43);
    Color_SI = sdelat<QPushButton>(vnutri, "Color_SI", 42);
    Color_SI->setAutoDefault(false);
    Color_SI->setProperty("Cvet", 0u);
    verh->addWidget(Check_Pokaz);
    verh->addWidget(Color_SI);
    verh->addStretch(1);
    v->addLayout(verh, 0, 0, 1, 2);

    v->addWidget(gruppaPolei(vnutri, "Panel_Osn",
                             {{"Label_Nam", "Combo_Nam", K, 1},
                              {"Label_Tip", "Combo_Tip", K, 2},
                              {"Label_Reserv1", "Combo_Reserv1", K, 3},
                              {"Label_Kod", "Combo_Kod", K, 4},
                              {"Label_GosR", "Combo_GosR", K, 5},
                              {"Label_Katg", "Combo_KatgC", K2, 6, "Combo_Katg"},
                              {"Label_Vid_Izm", "Combo_Vid_IzmC", K2, 7, "Combo_Vid_Izm"},
                              {"Label_SferPrim", "Combo_SferPrimC", K2, 8, "Combo_SferPrim"},
                              {"Label_Mest", "Combo_Mest", K, 9},
                              {"Label_Otvets", "Combo_Otvets", K, 10},
                              {"Label_Sost", "Combo_Sost", K, 11},
                              {"Label_Primet", "Memo_Prim", M, 12}}),
                 1, 0, 1, 2);
    v->addWidget(gruppaPolei(vnutri, "GroupBox_Pasprt",
                             {{"Label_Zav", "Edit_Zav", E, 13},
                              {"Label_Pasp", "Edit_Pasp", E, 14},
                              {"Label_Inv", "Edit_Inv", E, 15},
                              {"Label_Nomen", "Edit_Nomen", E, 16},
                              {"Label_Izgotov", "Combo_Izgotov", K, 17},
                              {"Label_Strih", "Edit_Strih", E, 18},
                              {"Label_Reserv3", "Combo_Reserv3", K, 19},
                              {"Label_NachStoim", "Calc_NachStoim", C, 20},
                              {"Label_Dat_Axp", "Date_Dat_Axp", D, 21},
                              {"Label_Dat_Izg", "Date_Dat_Izg", D, 22},
                              {"Label_ZamenNov", "Date_ZamenNov", D, 23}}),
                 2, 0, 1, 2);
    // The place of verification and its code are two table rows with the same tag 27, so one rule
    // governs both controls just as in a K2 pair.
    QGroupBox *prov = gruppaPolei(vnutri, "Panel_Prov",
                                  {{"Label_Prov", "DateEdit_Prov", D, 24},
                                   {"Label_Per", "Combo_Per", K, 25},
                                   {"StdLabel_StoimOchPov", "Calc_StoimOchPovv", C, 26},
                                   {"Label_M_Prov", "Combo_M_Pov", K, 27},
                                   {"Label_Kod_Prov", "Combo_Kod_Pov", K, 27},
                                   {"Label_VidPov", "Combo_VidPov", K, 28},
                                   {"Label_MetProv", "Combo_MetPov", K, 29},
                                   {"Label_FIO", "Combo_FIOPov", K, 30},
                                   {"Label_Zakl", "Combo_Zakl", K, 31},
                                   {"Label_NProt", "Edit_NProt", E, 32},
                                   {"Label_VidKleima", "Combox_VidKleima", K, 33},
                                   {"Label_NomKleima", "Edit_NomKleima", E, 34},
                                   {"Label_Reserv2", "Combo_Reserv2", K, 35}});
    auto *pl = static_cast<QGridLayout *>(prov->layout());
    // The derived labels go into the first row after the table: 13 fields use rows 0 to 6, so r is
    // 7. Their tag 0 keeps them out of the field rules.
    const int r = pl->rowCount();
    pl->addWidget(sdelat<QLabel>(prov, "Label_Sl_Prov1", 0), r, 0);
    Label_Sl_Prov2 = sdelat<QLabel>(prov, "Label_Sl_Prov2", 0);
    pl->addWidget(Label_Sl_Prov2, r, 1);
    pl->addWidget(sdelat<QLabel>(prov, "Label_OstDney1", 0), r, 2);
    Label_OstDney2 = sdelat<QLabel>(prov, "Label_OstDney2", 0);
    pl->addWidget(Label_OstDney2, r, 3);
    v->addWidget(prov, 3, 0, 1, 2);
    v->addWidget(gruppaPolei(vnutri, "GroupBox_Rem",
                             {{"Label_Pr_Rem", "Combo_Pr_Rem", K, 36},
                              {"Label_Posl_Rem", "DateEdit_Posl_Rem", D, 37},
                              {"Label_Rem_Cikl", "Combo_M_Rem", K, 38},
                              {"Label_StoimRem", "Calc_StoimRem", C, 39},
                              {"Label_OpisRem", "Memo_OpisRem", M, 40}}),
                 4, 0, 1, 2);

    // Ranges and metals: their lists and input combos; their own code fills them.
    auto spisok = [](QWidget *p, const char *name, int kolonok) {
        // Shared set-up of the range and metal lists: whole rows are selected and cells are not
        // editable, so a change goes through the input combos and buttons beside the list.
        auto *t = sdelat<QTableWidget>(p, name, 0);
        t->setColumnCount(kolonok);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->verticalHeader()->hide();
        t->setMinimumHeight(80);
        return t;
    };
    auto knopka = [](QWidget *p, const char *name, const char *t) {
        // The tag makes the add, change and delete buttons go dead in a read-only card without
        // naming them there.
        auto *b = sdelat<QToolButton>(p, name, kTegIzmenyaet);
        b->setText(QString::fromUtf8(t));
        return b;
    };
    auto *izm = sdelat<QGroupBox>(vnutri, "GroupBox_Izmer", 0);
    auto *il = new QGridLayout(izm);
    ListView_Izmer = spisok(izm, "ListView_Izmer", 6);
    ListView_Izmer->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("№")));
    // Rows are reordered by dragging them within the list.
    ListView_Izmer->setDragEnabled(true);
    ListView_Izmer->setAcceptDrops(true);
    ListView_Izmer->viewport()->setAcceptDrops(true);
    ListView_Izmer->setDragDropMode(QAbstractItemView::DragDrop);
    ListView_Izmer->setDefaultDropAction(Qt::MoveAction);
    ListView_Izmer->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_Izmer->viewport()->installEventFilter(this);
    il->addWidget(ListView_Izmer, 0, 0, 1, 8);
    // The order matters: the loop gives these combos the tags 51 to 55, which are the fields 50 to
    // 54 that proverkaDetalei checks as one range.
    const char *izmKombo[] = {"Combo_NamPar", "Combo_NP", "Combo_VP", "Combo_EI", "Combo_KT"};
    for (int i = 0; i < 5; ++i)
        il->addWidget(novyiKombo(izm, izmKombo[i], 51 + i), 1, i);
    il->addWidget(knopka(izm, "SpeedButton_IzmerAdd", "+"), 1, 5);
    il->addWidget(knopka(izm, "SpeedButton_IzmerRed", "~"), 1, 6);
    il->addWidget(knopka(izm, "SpeedButton_IzmerDel", "-"), 1, 7);
    v->addWidget(izm, 5, 0);
    auto *met = sdelat<QGroupBox>(vnutri, "GroupBox_Metl", 0);
    auto *ml = new QGridLayout(met);
    ListView_Metl = spisok(met, "ListView_Metl", 2);
    ml->addWidget(ListView_Metl, 0, 0, 1, 5);
    // Tags 57 and 58 are the fields 56 and 57 that the save checks together as a metal.
    ml->addWidget(novyiKombo(met, "Combo_M", 57), 1, 0);
    ml->addWidget(novyiKombo(met, "Combo_Ves", 58), 1, 1);
    ml->addWidget(knopka(met, "SpeedButton_MetlAdd", "+"), 1, 2);
    ml->addWidget(knopka(met, "SpeedButton_MetlRed", "~"), 1, 3);
    ml->addWidget(knopka(met, "SpeedButton_MetlDel", "-"), 1, 4);
    v->addWidget(met, 5, 1);

    // Kept as members because they are used often; the lookup works only now that the verification
    // group has been built.
    DateEdit_Prov = data(QStringLiteral("DateEdit_Prov"));
    Combo_Per = kombo(QStringLiteral("Combo_Per"));
    Combo_Per->addItems(Periody());
    // Adding items to an empty combo selects the first one, which would show the period "0". Index
    // -1 leaves the field blank until a value is loaded.
    Combo_Per->setCurrentIndex(-1);
}

// Builds one identical checkable group per TO slot inside an outer checkable group. An unticked
// group box disables its children, so an unused slot cannot be edited until it is ticked.
void TAForm2::postroitTO(QWidget *str)
{
    auto *v = new QVBoxLayout(str);
    GroupBox_PROV_TO = sdelat<QGroupBox>(str, "GroupBox_PROV_TO", 47);
    GroupBox_PROV_TO->setCheckable(true);
    GroupBox_PROV_TO->setChecked(false);
    v->addWidget(GroupBox_PROV_TO, 1);
    auto *g = new QGridLayout(GroupBox_PROV_TO);
    for (int n = 0; n < kSlotovTO; ++n) {
        // Every control of slot n shares one tag, 59 + n, which is field 58 + n in
        // proverkaDetalei. Rule 0 for slot 2 thus disables everything tagged 61.
        const int tag = 59 + n;
        // Appends the slot number to a name part: for n = 2 "Combo_PER_TO" becomes
        // "Combo_PER_TO2". The returned array lives to the end of the statement, long enough for
        // sdelat to copy the name.
        auto im = [n](const char *p) { return (QByteArray(p) + QByteArray::number(n)); };
        auto *gb = sdelat<QGroupBox>(GroupBox_PROV_TO, im("GroupBox_TO").constData(), tag);
        gb->setCheckable(true);
        gb->setChecked(false);
        auto *l = new QGridLayout(gb);
        l->addWidget(sdelat<QLabel>(gb, im("Label_DAT_TO").constData(), tag), 0, 0);
        l->addWidget(sdelat<platform::DateEdit>(gb, im("DateEdit_DAT_TO").constData(), tag), 0, 1);
        l->addWidget(sdelat<QLabel>(gb, im("Label_PER_TO").constData(), tag), 1, 0);
        auto *per = novyiKombo(gb, im("Combo_PER_TO").constData(), tag);
        per->addItems(Periody());
        per->setCurrentIndex(-1);
        l->addWidget(per, 1, 1);
        l->addWidget(sdelat<QLabel>(gb, im("Label_Sln_TO").constData(), tag), 2, 0);
        l->addWidget(sdelat<QLabel>(gb, im("Label_Sl_TO").constData(), tag), 2, 1);
        l->addWidget(sdelat<QLabel>(gb, im("Label_Ostn_TO").constData(), tag), 3, 0);
        l->addWidget(sdelat<QLabel>(gb, im("Label_Ost_TO").constData(), tag), 3, 1);
        l->addWidget(sdelat<QLabel>(gb, im("Label_OBEM_TO").constData(), tag), 4, 0);
        l->addWidget(sdelat<platform::CalcEdit>(gb, im("Calc_OBEM_TO").constData(), tag), 4, 1);
        l->addWidget(sdelat<QLabel>(gb, im("Label_STOIM_TO").constData(), tag), 5, 0);
        l->addWidget(sdelat<platform::CalcEdit>(gb, im("Calc_STOIM_TO").constData(), tag), 5, 1);
        // Three slots per row: slot 4 stands in row 1, column 1.
        g->addWidget(gb, n / 3, n % 3);
    }
}

void TAForm2::postroitFaily(QWidget *str)
{
    // Photograph above, documents below, the splitter between them.
    auto *v = new QVBoxLayout(str);
    auto *split = new QSplitter(Qt::Vertical, str);
    split->setObjectName(QStringLiteral("SplitterExH_Dok"));
    // Neither half can be dragged down to nothing, so photograph and documents both stay visible.
    split->setChildrenCollapsible(false);
    v->addWidget(split);
    auto *foto = sdelat<QGroupBox>(split, "GroupBox_Foto", 0);
    auto *fg = new QGridLayout(foto);
    auto *kartinka = new QWidget(foto);
    // The frame has a fixed size, so switching between the picture and the placeholder does not
    // move the controls beside it.
    kartinka->setFixedSize(kFotoPokaz);
    auto *kl = new QHBoxLayout(kartinka);
    kl->setContentsMargins(0, 0, 0, 0);
    Image_B = sdelat<QLabel>(kartinka, "Image_B", 0);
    Image_B->setAlignment(Qt::AlignCenter);
    // The card starts with the placeholder; the two labels share one place and are meant to be
    // shown in turn.
    Image_B->hide();
    Image_NotFoto_B = sdelat<QLabel>(kartinka, "Image_NotFoto_B", 0);
    Image_NotFoto_B->setAlignment(Qt::AlignCenter);
    Image_NotFoto_B->setFrameShape(QFrame::StyledPanel);
    Image_NotFoto_B->setPixmap(platform::ikonka(platform::kKartinkaNetFoto).pixmap(64, 64));
    for (QLabel *l : {Image_B, Image_NotFoto_B}) {
        // Labels have no double-click signal; eventFilter catches the event and calls
        // Image_BDblClick for either label.
        l->installEventFilter(this);
        kl->addWidget(l);
    }
    fg->addWidget(kartinka, 0, 0, 2, 1);
    // The store and remove buttons carry only hints: their pictures say what they do.
    struct Kartinka { const char *imya; int indeks; };
    static const Kartinka kKnopki[] = {{"SpeedButton_AddFotoSI", 1}, {"SpeedButton_DelFotoSI", 16},
                                       {"SpeedButton_AddDokSI", 14}, {"SpeedButton_RedDokSI", 15},
                                       {"SpeedButton_DelDokSI", 16}};
    auto *fl = new QHBoxLayout;
    fl->addWidget(sdelat<QLabel>(foto, "Label_FotoSI", 0));
    auto *imya = sdelat<QLineEdit>(foto, "Edit_FotoSI", 41);
    // The name cannot be typed. At save time ozhidayushieDetali compares it with the stored file
    // name to find a photograph chosen but not added.
    imya->setReadOnly(true);
    fl->addWidget(imya, 1);
    for (const char *n : {"Button_FotoSI", "SpeedButton_AddFotoSI", "SpeedButton_DelFotoSI"})
        fl->addWidget(sdelat<QToolButton>(foto, n, kTegIzmenyaet));
    fg->addLayout(fl, 0, 1);
    fg->setRowStretch(1, 1);
    fg->setColumnStretch(1, 1);
    auto *fil = sdelat<QGroupBox>(split, "GroupBox_File", 0);
    auto *dl = new QGridLayout(fil);
    dl->addWidget(sdelat<QLabel>(fil, "Label_DokSI", 0), 0, 0);
    // Both document edits carry tag 65, so rule 0 of field 64 disables file name and description
    // together.
    auto *dok = sdelat<QLineEdit>(fil, "Edit_DokSI", 65);
    dok->setReadOnly(true);
    dl->addWidget(dok, 0, 1);
    dl->addWidget(sdelat<QToolButton>(fil, "Button_DokSI", kTegIzmenyaet), 0, 2);
    dl->addWidget(sdelat<QLabel>(fil, "Label_OpisDokSI", 0), 1, 0);
    dl->addWidget(sdelat<QLineEdit>(fil, "Edit_OpisDokSI", 65), 1, 1);
    auto *kn = new QHBoxLayout;
    for (const char *n : {"SpeedButton_AddDokSI", "SpeedButton_RedDokSI", "SpeedButton_DelDokSI"})
        kn->addWidget(sdelat<QToolButton>(fil, n, kTegIzmenyaet));
    dl->addLayout(kn, 1, 2);
    ListView_SpisFl = sdelat<QTableWidget>(fil, "ListView_SpisFl", 0);
    ListView_SpisFl->setColumnCount(4);
    ListView_SpisFl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_SpisFl->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_SpisFl->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_SpisFl->verticalHeader()->hide();
    ListView_SpisFl->setHorizontalHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Дата  "), QStringLiteral("Имя файла"), QStringLiteral("Описание")});
    ListView_SpisFl->horizontalHeader()->setStretchLastSection(true);
    dl->addWidget(ListView_SpisFl, 2, 0, 1, 3);
    // Runs after both button groups exist, because the pictures are assigned through a lookup by
    // name.
    for (const Kartinka &k : kKnopki)
        platform::ustKartinku(findChild<QToolButton *>(QString::fromLatin1(k.imya)), k.indeks);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    fil->setMinimumHeight(kDokMin);
    // A lambda drops the position and index that the signal sends; the handler takes no arguments.
    connect(split, &QSplitter::splitterMoved, this, [this] { SplitterExH_DokMoved(); });
}

void TAForm2::postroitIstoriyu(QWidget *str)
{
    auto *v = new QVBoxLayout(str);
    ListView_Istr = sdelat<QTableWidget>(str, "ListView_Istr", 0);
    ListView_Istr->setColumnCount(6);
    ListView_Istr->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Дата  "),
                                              QStringLiteral("ID программы - ФИО"),
                                              QStringLiteral("Наименование изменения"),
                                              QStringLiteral("Изменение С"), QStringLiteral("Изменение На")});
    ListView_Istr->verticalHeader()->hide();
    ListView_Istr->setWordWrap(false);
    ListView_Istr->horizontalHeader()->setStretchLastSection(true);
    ListView_Istr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The context menu consists of the actions added to the table below, so no menu object is
    // needed.
    ListView_Istr->setContextMenuPolicy(Qt::ActionsContextMenu);
    PMIstr_OtkatDanSI = new QAction(ListView_Istr);
    PMIstr_OtkatDanSI->setObjectName(QStringLiteral("PMIstr_OtkatDanSI"));
    // Actions are not widgets but take a tag too, and tolkoChtenie disables them by it along with
    // the buttons.
    platform::setTag(PMIstr_OtkatDanSI, kTegIzmenyaet);
    PMIstr_Pokz_polnIstr = new QAction(ListView_Istr);
    PMIstr_Pokz_polnIstr->setObjectName(QStringLiteral("PMIstr_Pokz_polnIstr"));
    platform::setTag(PMIstr_Pokz_polnIstr, kTegIzmenyaet);
    ListView_Istr->addAction(PMIstr_OtkatDanSI);
    ListView_Istr->addAction(PMIstr_Pokz_polnIstr);
    v->addWidget(ListView_Istr);
}

// --- creation ---

void TAForm2::zapolnitTablCombo()
{
    // The position in this table is the index in TablCombo: Combo_KatgC is slot 4 and its name
    // combo slot 26. A name inserted in the middle would shift every slot after it, so the order
    // must be kept.
    static const char *kSloty[34] = {
        "Combo_Nam",      "Combo_Tip",       "Combo_Kod",      "Combo_GosR",    "Combo_KatgC",
        "Combo_Vid_IzmC", "Combo_SferPrimC", "Combo_Mest",     "Combo_Otvets",  "Combo_Sost",
        "Combo_Izgotov",  "Combo_NamPar",    "Combo_EI",       "Combo_KT",      "Combo_M",
        "Combo_M_Pov",    "Combo_VidPov",    "Combo_MetPov",   "Combo_FIOPov",  "Combo_Zakl",
        "Combox_VidKleima", "Combo_Pr_Rem",  "Combo_M_Rem",    "Combo_Reserv1", "Combo_Reserv2",
        "Combo_Reserv3",  "Combo_Katg",      "Combo_Vid_Izm",  "Combo_SferPrim", "Combo_Kod_Pov",
        "Combo_NP",       "Combo_VP",        "Combo_Ves",      nullptr};
    for (int i = 0; i < 33; ++i)
        TablCombo[i] = kombo(QString::fromLatin1(kSloty[i]));
    TablCombo[33] = nullptr;   // set when the owner-name thread starts
}

void TAForm2::FormCreate()
{
    // 1.
    if (svyazKarty().ostanovitProvIzm)
        svyazKarty().ostanovitProvIzm();
    setWindowTitle(TekstYaz(455));
    KartIzmen = false;
    // Switched off for as long as the card is open; FormClose switches it on again, so every
    // opened card has to reach FormClose.
    if (svyazKarty().vklTaimery)
        svyazKarty().vklTaimery(false);
    PageControl->setCurrentIndex(0);
    FotoKartZagr = false;
    IstrKartZagr = false;
    // Handlers such as Combo_NamChange do nothing while this is false, so filling the controls is
    // not taken for the user's input.
    KartGotova = false;
    RadioButtonUL->setChecked(true);
    PageControl_Vlad->setCurrentIndex(0);
    // 2.
    RabZapSI = std::make_unique<AListSI>();
    // The work record exists before anything else reads it and starts with the values of a new
    // instrument; edit and copy overwrite them below.
    NovSI(*RabZapSI, false);
    // 3.
    zapolnitTablCombo();
    // 4.
    if (Zapoln_Var && RolPolz == 4 && Primenit->isEnabled())
        Zapoln_Combo();
    Timer_Zapoln_Combo->start();
    // 5., 6.
    Arhiv = false;
    // Set only when the card opens the current master record. A row of the full history leaves it
    // null and sets Arhiv, which KartaTolkoChtenie then takes into account.
    Istochnik = nullptr;
    // RezhimKart 0 is a new instrument, 1 an edit and 2 a copy of an existing one.
    if (RezhimKart == 0) {
        RabZapSI->Izmer.clear();
        RabZapSI->Metl.clear();
        RabZapSI->SpisFl.clear();
        // A new instrument is shown unless the user unticks it.
        Check_Pokaz->setChecked(RabZapSI->Pokaz);
    } else {
        AListSI *ist = TekZapSI;
        if (IstorPolnaya && StranicaGlavnogo() == 1) {
            const int s = TekStrokaSpiska(2);
            // The row number is checked against the list first; without a valid row ist stays null
            // and the card keeps the values of a new instrument.
            ist = (s >= 0 && s < int(SpisSI2.size())) ? SpisSI2[s].get() : nullptr;
            Arhiv = true;
        } else {
            Istochnik = TekZapSI;
        }
        if (ist) {
            ZapolnNazvSI(*ist);
            // The card works on its own copy. Cancelling just drops it, and the lists change only
            // through the save.
            KopirZapSI(*RabZapSI, *ist, true);
        }
        setWindowTitle(TekstYaz(RezhimKart == 1 ? 456 : 457) + QStringLiteral(": ") +
                       KratkOpisSI(*RabZapSI));
        // A copy takes the document list along only if CopyFlCopy is set.
        if (RezhimKart == 2 && !CopyFlCopy)
            OchistSpisok(RabZapSI->SpisFl);
        // Rows may hold only ids. The missing names are looked up in references 11, 12 and 13, and
        // 14 for metals, because the lists and the check for unsaved ranges work with names.
        for (AListIzmer &i : RabZapSI->Izmer) {
            if (i.NAME_NP.isEmpty() && i.ID_NP > 0)
                i.NAME_NP = NaitiNazvSpr(11, i.ID_NP);
            if (i.NAME_EI.isEmpty() && i.ID_EI > 0)
                i.NAME_EI = NaitiNazvSpr(12, i.ID_EI);
            if (i.NAME_KT.isEmpty() && i.ID_KT > 0)
                i.NAME_KT = NaitiNazvSpr(13, i.ID_KT);
        }
        for (AListMetl &m : RabZapSI->Metl)
            if (m.NAME.isEmpty() && m.ID_MI > 0)
                m.NAME = NaitiNazvSpr(14, m.ID_MI);
        // Lists first, then the single controls: izZapisi reads from the same record, so RabZapSI
        // has to be complete by now.
        obnovitSpiskiDetalei();
        izZapisi();
    }
    // 7.
    if (PrekSIHozn || RolPolz == 3)
        vladelecIzZapisi();
    // 8.
    if (Intelekt && RezhimKart == 0)
        poUmolchaniyu();
    // 9.
    if (IzmenNTK_SIA && RezhimBD == 2)
        shablonyImen();
    // 10.
    Color_SI->setEnabled(IspColorListV != 0);
    // 11.
    TolkoChtenie = KartaTolkoChtenie(RezhimKart, *RabZapSI, Arhiv);
    // Comes before the history actions and the button rules below, which must not be enabled again
    // in a read-only card; they test TolkoChtenie themselves or only disable.
    if (TolkoChtenie)
        tolkoChtenie();
    // 12.
    pravilaPolei();
    // List-only combos: typing, pasting and deleting are refused alike, for the whole opening.
    for (QComboBox *c : findChildren<QComboBox *>())
        if (c->lineEdit() && blokVvoda(c))
            c->lineEdit()->setReadOnly(true);
    // 13.
    for (QWidget *w : findChildren<QWidget *>())
        if (!w->toolTip().isEmpty() && !PokHint)
            w->setToolTip(QString());
    // The history actions need role 4, and either the full history is off or the card makes a
    // copy.
    const bool istr = RolPolz == 4 && !(IstorPolnaya && RezhimKart != 2);
    PMIstr_OtkatDanSI->setEnabled(istr && !TolkoChtenie);
    PMIstr_Pokz_polnIstr->setEnabled(istr && !TolkoChtenie);
    // 14.
    auto uprDan = [](int i) {
        const AListDan *d = PoleDan(i);
        return d ? d->Upr_Dan : 1;
    };
    bool izmerNet = true;
    // The range buttons go dead only if all five range fields have rule 0; for metals one of the
    // two fields is enough.
    for (int i = 50; i <= 54; ++i)
        izmerNet = izmerNet && uprDan(i) == 0;
    const bool metlNet = uprDan(56) == 0 || uprDan(57) == 0;
    for (const char *n : {"SpeedButton_IzmerAdd", "SpeedButton_IzmerRed", "SpeedButton_IzmerDel"})
        if (izmerNet || IzmenNTK_SIA)
            findChild<QWidget *>(QString::fromLatin1(n))->setEnabled(false);
    for (const char *n : {"SpeedButton_MetlAdd", "SpeedButton_MetlRed", "SpeedButton_MetlDel"})
        if (metlNet || IzmenNTK_SIA)
            findChild<QWidget *>(QString::fromLatin1(n))->setEnabled(false);
    if (IzmenNTK_SIA)
        Button_Zapoln_Combo->hide();
    // 15.
    DateEdit_Prov->setEnabled(RolPolz == 4 && EstPravo(kPravoPovereno) && !TolkoChtenie);
    // 16.
    if (SortKolonkaIstr >= 1 && SortKolonkaIstr <= 3)
        SortSpisFl(RabZapSI->SpisFl, SortKolonkaIstr, SortObr != 0);
    // Redraws the lists: the documents may have just been sorted, and a new card has not drawn
    // them yet.
    obnovitSpiskiDetalei();
    // 17.
    if (!PrekSIHozn && RolPolz != 3) {
        // Without owner data the page is really deleted, since removeTab only detaches it. The
        // member pointers to its controls are nulled with it; FormShow and SohrZaps test
        // Combo_KratNn before use.
        const int i = PageControl->indexOf(TabSheet_Vlad);
        PageControl->removeTab(i);
        delete TabSheet_Vlad;
        TabSheet_Vlad = nullptr;
        Combo_KratNn = nullptr;
        RadioButtonUL = RadioButtonFL = nullptr;
        PageControl_Vlad = nullptr;
        Button_Clear = nullptr;
        PageControl->setCurrentIndex(0);
    } else {
        // The inner tabs have no captions, so the bar is hidden and the page cannot be switched by
        // clicking a tab.
        PageControl_Vlad->tabBar()->hide();
        PageControl_Vlad->setDocumentMode(true);
    }
    // 18.
    if (RolPolz == 3) {
        // Role 3 sees just the owner page. This branch returns before KartGotova is set, which is
        // why FormShow handles the role before it looks at that flag.
        PageControl->setCurrentIndex(0);
        PageControl->tabBar()->hide();
        for (int i = PageControl->count() - 1; i >= 1; --i)
            PageControl->setTabVisible(i, false);
        Primenit->setEnabled(true);
        Button_Zapoln_Combo->hide();
        if (!podpisi())
            return;
        setWindowTitle(TekstYaz(507));
        return;
    }
    // If this fails, KartGotova stays false and FormShow leaves the page and focus alone.
    if (!podpisi())
        return;
    // 19.
    KartGotova = true;
    Zvuk();
}

void TAForm2::FormShow()
{
    if (RolPolz == 3) {
        PageControl->setCurrentIndex(0);
        if (PrekSIHozn && Combo_KratNn)
            Combo_KratNn->setFocus();
        return;
    }
    if (!KartGotova)
        return;
    PageControl->setCurrentWidget(TabSheet_Osn);
    // Calls the common list handler for the three lists before the user has clicked anything, so
    // their dependent controls start from a defined state.
    for (QTableWidget *t : {ListView_Metl, ListView_Izmer, ListView_SpisFl})
        ListClickDan(0, t);
    // Typing starts in the name.
    if (QComboBox *n = kombo(QStringLiteral("Combo_Nam")); n && n->isEnabled())
        n->setFocus();
    if (ListView_Istr->rowCount() > 0)
        ListView_Istr->selectRow(0);
}

// Releases what the card holds, exactly once: closeEvent and the destructor both call it, and
// zakryvaetsya makes the second call return at once.
void TAForm2::FormClose()
{
    if (zakryvaetsya)
        return;
    zakryvaetsya = true;
    Timer_Zapoln_Combo->stop();
    // Loading of the combos is stopped before the record and lists are freed, so that no loader
    // outlives the data of its card.
    OstanovitZagrCombo(this);
    RabZapSI.reset();
    OchistSpisok(SpisIstrKart);
    OchistSpisok(SpisNTK);
    // Counterpart of the switch-off in FormCreate.
    if (svyazKarty().vklTaimery)
        svyazKarty().vklTaimery(true);
    Zvuk();
}

void TAForm2::closeEvent(QCloseEvent *e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void TAForm2::OtmenaClick() { close(); }

// The button disappears with the first use, whether the user pressed it or FormCreate started the
// loading by itself.
void TAForm2::Zapoln_Combo()
{
    Button_Zapoln_Combo->hide();
    ZapuskZagrCombo(this, 1111);
}

void TAForm2::Button_Zapoln_ComboClick()
{
    Zapoln_Combo();
    Zvuk();
}

// Loads a single combo on demand. While the left button is down, it takes the widget under the
// cursor and climbs its parents, since the press usually hits the line edit inside the combo. Only
// an enabled combo of this card without items is loaded, so Combo_Per, which has items from the
// start, is left alone.
void TAForm2::Timer_Zapoln_ComboTimer()
{
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        return;
    QWidget *w = QApplication::widgetAt(QCursor::pos());
    QComboBox *c = nullptr;
    for (; w && !c; w = w->parentWidget())
        c = qobject_cast<QComboBox *>(w);
    if (c && c->window() == this && c->isEnabled() && c->count() == 0)
        ZapuskZagrCombo(this, platform::tagOf(c));
}

void TAForm2::obnovitSpiskiDetalei()
{
    // After FormClose there is no work record, and a late call has nothing to show.
    if (!RabZapSI)
        return;
    PokazatIzmerMetl();
    PokazatDokumenty();
}

void TAForm2::pokazatStranicu(QWidget *w)
{
    // The owner page may have been deleted and its pointer nulled; an unknown page leaves the
    // current one in front.
    if (w && PageControl->indexOf(w) >= 0)
        PageControl->setCurrentWidget(w);
}

// --- controls from the record ---

void TAForm2::izZapisi()
{
    // Counterpart of vZapis: what is shown here is read back there, so a new field needs a line in
    // both. Texts are set with setEditText, which also accepts values missing from the item list.
    const AListSI &r = *RabZapSI;
    auto k = [this](const char *n, const QString &t) { kombo(QString::fromLatin1(n))->setEditText(t); };
    // Day numbers up to 9999 count as no date and leave the control as it is: 0 shows nothing,
    // 45000 is converted and shown.
    auto d = [this](const char *n, int den) {
        if (den > 9999)
            data(QString::fromLatin1(n))->setText(DataVStr(den));
    };
    Check_Pokaz->setChecked(r.Pokaz);
    ustCvetSI(r.Cvet);
    // With templates on, shablonyImen fills this combo later and sets its text itself.
    if (!IzmenNTK_SIA)
        k("Combo_Nam", r.Naim_SI);
    k("Combo_Tip", r.Tip_SI);
    k("Combo_Reserv1", r.Reserv1);
    k("Combo_Kod", r.Kod_SI);
    k("Combo_GosR", r.GosR);
    k("Combo_Katg", r.Kat_SI);
    // The record holds only the name; the code beside it is looked up in reference 4. A name
    // without a code leaves the code combo untouched.
    if (!r.Kat_SI.isEmpty()) {
        const QString kod = UkazKodSpr(4, r.Kat_SI);
        if (!kod.isEmpty())
            k("Combo_KatgC", kod);
    }
    k("Combo_Vid_Izm", r.Vid_SI);
    if (!r.Vid_SI.isEmpty()) {
        const QString kod = UkazKodSpr(5, r.Vid_SI);
        if (!kod.isEmpty())
            k("Combo_Vid_IzmC", kod);
    }
    k("Combo_SferPrim", r.Sfer_Prim);
    if (!r.Sfer_Prim.isEmpty()) {
        const QString kod = UkazKodSpr(6, r.Sfer_Prim);
        if (!kod.isEmpty())
            k("Combo_SferPrimC", kod);
    }
    k("Combo_Mest", r.Mest_ust);
    k("Combo_Otvets", r.Otvets);
    k("Combo_Sost", r.Sost_SI);
    memo(QStringLiteral("Memo_Prim"))->setPlainText(r.PRIM);
    edit(QStringLiteral("Edit_Zav"))->setText(r.ZAV_NOM);
    edit(QStringLiteral("Edit_Pasp"))->setText(r.PASPORT);
    QString inv;
    // A local copy of the width is passed, so the call cannot alter the Kol_Inv setting.
    uint8_t shir = Kol_Inv;
    DopolnNulyami(r.INV_NOM, shir, inv);
    edit(QStringLiteral("Edit_Inv"))->setText(inv);
    edit(QStringLiteral("Edit_Nomen"))->setText(r.NOMEN_NOM);
    k("Combo_Izgotov", r.Mest_Izg);
    edit(QStringLiteral("Edit_Strih"))->setText(r.Strih);
    k("Combo_Reserv3", r.Reserv3);
    calc(QStringLiteral("Calc_NachStoim"))->setValue(r.NACH_STOIM);
    d("DateEdit_Prov", r.DAT_POV);
    k("Combo_Per", QString::number(r.PERIOD));
    calc(QStringLiteral("Calc_StoimOchPovv"))->setValue(r.STOIM_POV);
    k("Combo_M_Pov", r.Mest_Pov);
    k("Combo_Kod_Pov", r.KodPov);
    k("Combo_VidPov", r.VidPov);
    k("Combo_MetPov", r.MetodPov);
    k("Combo_FIOPov", r.FIO_Pov);
    k("Combo_Zakl", r.Zakl_Pov);
    edit(QStringLiteral("Edit_NProt"))->setText(r.N_PROTOKL);
    k("Combox_VidKleima", r.VidKleym);
    edit(QStringLiteral("Edit_NomKleima"))->setText(r.N_KLEYMA);
    k("Combo_Reserv2", r.Reserv2);
    k("Combo_Pr_Rem", r.Prich_Rem);
    d("DateEdit_Posl_Rem", r.DAT_REM);
    k("Combo_M_Rem", r.Mest_Rem);
    calc(QStringLiteral("Calc_StoimRem"))->setValue(r.STOIM_REM);
    memo(QStringLiteral("Memo_OpisRem"))->setPlainText(r.OPIS_REM);
    GroupBox_PROV_TO->setChecked(r.PROV_TO);
    edit(QStringLiteral("Edit_FotoSI"))->setText(r.NAME_fl);
    d("Date_Dat_Izg", r.DAT_IZG);
    d("Date_Dat_Axp", r.DAT_EXPL);
    d("Date_ZamenNov", r.DAT_ZAMEN);
    vTO();
}

// Prefills a new card from suggested values, one per record field. A field without a suggestion is
// set to an empty text, and nothing reaches the work record until the save reads the controls.
void TAForm2::poUmolchaniyu()
{
    auto k = [this](const char *n, const char *pole) {
        QString t;
        ChastZnach(QString::fromLatin1(pole), t);
        kombo(QString::fromLatin1(n))->setEditText(t);
        return t;
    };
    // Sets the name and, if it has one, the matching code, so that a suggested pair agrees and
    // proverkaKodov finds no conflict in it.
    auto para = [this, &k](const char *n, const char *pole, const char *kodN, int kind) {
        const QString t = k(n, pole);
        if (!t.isEmpty()) {
            const QString kod = UkazKodSpr(kind, t);
            if (!kod.isEmpty())
                kombo(QString::fromLatin1(kodN))->setEditText(kod);
        }
    };
    auto d = [this](const char *n, const char *pole) {
        QString t;
        ChastDat(QString::fromLatin1(pole), t);
        data(QString::fromLatin1(n))->setText(t);
    };
    // With templates on, name, type, code, registry, category, kind of measurement and maker are
    // skipped: Combo_NamChange fills them from the chosen template.
    const bool sh = IzmenNTK_SIA;
    if (!sh) {
        k("Combo_Nam", "Naim_SI");
        k("Combo_Tip", "Tip_SI");
        k("Combo_Kod", "Kod_SI");
        k("Combo_GosR", "GosR");
        para("Combo_Katg", "Kat_SI", "Combo_KatgC", 4);
        para("Combo_Vid_Izm", "Vid_SI", "Combo_Vid_IzmC", 5);
    }
    para("Combo_SferPrim", "Sfer_Prim", "Combo_SferPrimC", 6);
    k("Combo_Mest", "Mest_ust");
    k("Combo_Otvets", "Otvets");
    k("Combo_Sost", "Sost_SI");
    if (!sh)
        k("Combo_Izgotov", "Mest_Izg");
    d("Date_Dat_Izg", "DAT_IZG");
    d("Date_Dat_Axp", "DAT_EXPL");
    d("Date_ZamenNov", "DAT_ZAMEN");
    d("DateEdit_Prov", "DAT_POV");
    Combo_Per->setEditText(QString::number(ChastPeriod(QStringLiteral("PERIOD"))));
    k("Combo_M_Pov", "Mest_pov");
    k("Combo_Kod_Pov", "KODPOV");
    k("Combo_VidPov", "VidPov");
    k("Combo_MetPov", "MetodPov");
    k("Combo_FIOPov", "FIO_pov");
    k("Combo_Zakl", "Zakl_pov");
    k("Combox_VidKleima", "VidKleym");
    k("Combo_Reserv1", "Reserv1");
    k("Combo_Reserv2", "Reserv2");
    k("Combo_Reserv3", "Reserv3");
}

// --- rights and descriptor rules ---

void TAForm2::tolkoChtenie()
{
    // Disables the card in passes: named controls, then input kinds, then everything tagged
    // kTegIzmenyaet. The tabs and Otmena are left out, so the user can still look through the
    // pages and close the card.
    for (QWidget *w : {static_cast<QWidget *>(Primenit), static_cast<QWidget *>(Check_Pokaz),
                       static_cast<QWidget *>(Color_SI), static_cast<QWidget *>(Button_Zapoln_Combo),
                       static_cast<QWidget *>(GroupBox_PROV_TO), static_cast<QWidget *>(ListView_Izmer),
                       static_cast<QWidget *>(ListView_Metl), static_cast<QWidget *>(ListView_Istr)})
        w->setEnabled(false);
    for (QComboBox *c : findChildren<QComboBox *>())
        c->setEnabled(false);
    for (auto *d : findChildren<platform::DateEdit *>())
        d->setEnabled(false);
    for (auto *c : findChildren<platform::CalcEdit *>())
        c->setEnabled(false);
    // Searches QObject instead of QWidget because the history actions are tagged as well and are
    // not widgets.
    for (QObject *o : findChildren<QObject *>()) {
        if (platform::tagOf(o) != kTegIzmenyaet)
            continue;
        if (auto *w = qobject_cast<QWidget *>(o))
            w->setEnabled(false);
        else if (auto *a = qobject_cast<QAction *>(o))
            a->setEnabled(false);
    }
    // The line edits inside combos, date and calculator edits are theirs, not the card's.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!e->objectName().isEmpty() && e->objectName().startsWith(QLatin1String("Edit_")))
            e->setReadOnly(true);
    // Read-only, unlike disabled, still lets the user select and copy the text; the same holds for
    // the line edits above.
    for (QPlainTextEdit *m : findChildren<QPlainTextEdit *>())
        m->setReadOnly(true);
}

void TAForm2::pravilaPolei()
{
    // Applies rule 0 by disabling the labels, inputs and group boxes with the field's tag. Buttons
    // and check boxes are not in the list, so Color_SI and Check_Pokaz are not affected by it.
    for (int i = 0; i < int(SpisDan.size()); ++i) {
        const AListDan *d = PoleDan(i);
        if (!d || d->Upr_Dan != 0)
            continue;
        for (QWidget *w : findChildren<QWidget *>())
            if (platform::tagOf(w) == i + 1 &&
                (qobject_cast<QLabel *>(w) || qobject_cast<QComboBox *>(w) ||
                 qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QLineEdit *>(w) ||
                 qobject_cast<platform::DateEdit *>(w) || qobject_cast<platform::CalcEdit *>(w) ||
                 qobject_cast<QGroupBox *>(w)))
                w->setEnabled(false);
    }
    if (IzmenNTK_SIA)
        for (QComboBox *c : findChildren<QComboBox *>()) {
            // These are type, code, category, kind of measurement and period, which come from the
            // chosen template. Tags 6 and 7 each cover a code combo and its name combo.
            const int t = platform::tagOf(c);
            if (t == 2 || t == 4 || t == 6 || t == 7 || t == 25)
                c->setEnabled(false);
        }
}

// --- typing only from the lists ---

bool TAForm2::blokVvoda(QComboBox *c) const
{
    // Returns true if only list values are allowed; FormCreate then makes the inner line edit
    // read-only. The owner combo is judged by role and mode alone, and ZaprDopSprA decides for
    // combos not named here.
    const QString n = c->objectName();
    if (n == QLatin1String("Combo_KratNn"))
        return RolPolz == 5 || RezhimKart == 1 || (RolPolz == 4 && RezhimBD == 2 && !RazDanHoznA);
    if (n == QLatin1String("Combo_Nam"))
        return ZaprDopSprA || IzmenNTK_SIA;
    // KromeNA exempts these three from the general ban on new reference entries.
    if (n == QLatin1String("Combo_Mest") || n == QLatin1String("Combo_Otvets") ||
        n == QLatin1String("Combo_FIOPov"))
        return ZaprDopSprA && !KromeNA;
    // Range limits are numbers, not reference entries, so they can always be typed.
    if (n == QLatin1String("Combo_NP") || n == QLatin1String("Combo_VP"))
        return false;
    return ZaprDopSprA;
}

// Serves three purposes: remembering whether Esc was pressed with a list open, moving range rows
// by drag and drop, and double clicks on the photograph. It is installed on the application too,
// so it also sees events of other windows and must stay quick and pass on what it does not handle.
bool TAForm2::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // The first receiver is the focus widget; the list may close while the event
        // passes on to its parents, so only the first one decides "no list".
        if (k->key() == Qt::Key_Escape) {
            const bool spisok = QApplication::activePopupWidget() != nullptr;
            if (o == QApplication::focusWidget())
                escVSpiske = spisok;
            else
                escVSpiske = escVSpiske || spisok;
        }
    }
    if (ListView_Izmer && o == ListView_Izmer->viewport()) {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag enter and drag move events both derive from QDropEvent, so one cast serves the
            // two cases.
            auto *d = static_cast<QDropEvent *>(e);
            // Only rows from this very list may be dropped, and only if the card can be edited.
            if (d->source() == ListView_Izmer && !TolkoChtenie)
                d->acceptProposedAction();
            else
                d->ignore();
            // Returning true keeps the table from applying its own drop rules to the event.
            return true;
        }
        case QEvent::Drop: {
            auto *d = static_cast<QDropEvent *>(e);
            if (d->source() == ListView_Izmer && !TolkoChtenie) {
                // The event belongs to the viewport, so its position fits indexAt directly. A drop
                // below the last row has no valid index and is passed on as -1.
                const QModelIndex k = ListView_Izmer->indexAt(d->position().toPoint());
                ListView_IzmerDragDrop(ListView_Izmer->currentRow(), k.isValid() ? k.row() : -1);
                // Not a move for the view: it must not take the dragged row out itself.
                d->setDropAction(Qt::CopyAction);
                d->accept();
            }
            return true;
        }
        default:
            break;
        }
    }
    // The test for a non-null object matters because the two image pointers may themselves be null
    // while the card is being built.
    if (e->type() == QEvent::MouseButtonDblClick && o && (o == Image_B || o == Image_NotFoto_B)) {
        Image_BDblClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Connects the common controls here and leaves fields, attachments and history to their own
// functions. It uses lambdas with this as context, so the connections end with the card.
void TAForm2::svyazat()
{
    connect(Primenit, &QPushButton::clicked, this, [this] { PrimenitClick(); });
    connect(Otmena, &QPushButton::clicked, this, [this] { OtmenaClick(); });
    connect(Action1, &QAction::triggered, this, [this] {
        // Esc in an open drop-down closes only the list (the list may already be
        // closed by the time the shortcut runs).
        if (QWidget *p = QApplication::activePopupWidget()) {
            // An open list is closed and the card stays; a second Esc then closes the card.
            p->close();
            return;
        }
        // The list was open when the key arrived but has closed since. The remembered flag
        // swallows this one Esc and is cleared, so the next one counts.
        if (escVSpiske) {
            escVSpiske = false;
            return;
        }
        OtmenaClick();
    });
    connect(Button_Zapoln_Combo, &QPushButton::clicked, this, [this] { Button_Zapoln_ComboClick(); });
    connect(Timer_Zapoln_Combo, &QTimer::timeout, this, [this] { Timer_Zapoln_ComboTimer(); });
    connect(Color_SI, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(platform::colorFromRef(cvetSI()), this);
        // An invalid colour means the dialog was cancelled, and the old colour stays.
        if (c.isValid())
            ustCvetSI(platform::refFromColor(c));
    });
    svyazatPolya();
    svyazatVlozheniya();
    svyazatIstoriyu();
}
