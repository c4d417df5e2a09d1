// The settings dialog: its frame, opening, closing and the enabling rules.
#include "admin/settings_dialog.h"

#include "admin/settings_logic.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/spin_edit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// One instance serves the whole program and is built on the first call. Its members start as empty
// std::function objects, and calling an empty one throws std::bad_function_call, so a picker has
// to be assigned before it is used.
VyboryNastroek &vyboryNastroek()
{
    static VyboryNastroek v;
    return v;
}

// The pointer leads to the global flag itself, so a write through it is seen wherever the flag is
// read. An index outside 0..3 gives nullptr, which a caller must rule out before dereferencing;
// FormCreate does so by its loop bounds.
bool *FlagShablIzm(int i)
{
    switch (i) {
    case 0: return &ShablIzmSpis;
    case 1: return &ShablIzmKart;
    case 2: return &ShablIzmGraf;
    case 3: return &ShablIzmGrafTO;
    default: return nullptr;
    }
}

// The order is binding. The pages must exist before the postroit methods fill them, and all pages
// must be filled before the connections and FormCreate, because ProvVkl reads boxes from several
// pages and would otherwise follow null pointers.
TAForm3::TAForm3(const SvyazNastroek &svyaz) : QDialog(svyaz.roditel), svyaz_(svyaz)
{
    setObjectName(QStringLiteral("AForm3"));
    // A fixed border without border icons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto stranica = [this](QWidget *&w, const char *imya) {
        w = new QWidget(PageControl);
        w->setObjectName(QLatin1String(imya));
        PageControl->addTab(w, QString());
    };
    stranica(TabSheet_Osn, "TabSheet_Osn");
    stranica(TabSheet_Dan, "TabSheet_Dan");
    stranica(TabSheet_Vlad, "TabSheet_Vlad");
    stranica(TabSheet_Vid, "TabSheet_Vid");
    stranica(TabSheet_Pet, "TabSheet_Pet");
    stranica(TabSheet_BD, "TabSheet_BD");
    postroitOsn();
    postroitDan();
    postroitVlad();
    postroitVid();
    postroitPet();
    postroitBD();

    Primen = new QPushButton(this);
    Primen->setObjectName(QStringLiteral("Primen"));
    Primen->setDefault(true);
    Otmen = new QPushButton(this);
    Otmen->setObjectName(QStringLiteral("Otmen"));
    connect(Primen, &QPushButton::clicked, this, [this] { PrimenClick(); });
    connect(Otmen, &QPushButton::clicked, this, [this] { OtmenClick(); });

    auto *knopki = new QHBoxLayout;
    knopki->addStretch(1);
    knopki->addWidget(Primen);
    knopki->addWidget(Otmen);
    auto *v = new QVBoxLayout(this);
    v->addWidget(PageControl);
    v->addLayout(knopki);

    // Every box the rules read runs them when clicked.
    for (QCheckBox *c : {Check_IspParol, Check_AutoBlok, Check_KolDnPredPovB, Check_AutoSohr, Check_Kol_InvB,
                         CheckBox_PokVseIzmrB, Check_IspColorListV, Check_IspFontUmolt, Check_PrekSIHozn,
                         Check_EmailPoverk, Check_EmailSost})
        connect(c, &QCheckBox::toggled, this, [this] { ProvVkl(); });
    // The signal is clicked, not toggled: SvSBD sets both buttons with setChecked, which emits
    // toggled but never clicked, so the handler does not re-enter itself.
    connect(RadioBox_Local, &QRadioButton::clicked, this, [this] { RadioBox_LocalClick(); });
    connect(RadioBox_Seti, &QRadioButton::clicked, this, [this] { RadioBox_SetiClick(); });

    FormCreate();
    // The size is frozen only after FormCreate has loaded the captions, since sizeHint depends on
    // their text.
    adjustSize();
    setFixedSize(sizeHint());
}

TAForm3::~TAForm3() = default;

QWidget *TAForm3::element(const QString &name) const
{
    // findChild looks only at descendants, so the dialog's own name needs this branch.
    if (name == objectName())
        return const_cast<TAForm3 *>(this);
    return findChild<QWidget *>(name);
}

QLineEdit *TAForm3::editShablona(int i) const
{
    QLineEdit *const e[] = {EditF_Spis, EditF_Kart, EditF_GrafPov, EditF_GrafTo};
    return i >= 0 && i < 4 ? e[i] : nullptr;
}

void TAForm3::FormCreate()
{
    // 1. The mode in force, the working copy of the column layout, both first pages.
    RezhimBDStart = RezhimBD;
    ListView_ListV->setUniformRowHeights(true);
    KopirSpisKol(SpisKolonok, SpisKolonokN);
    KartSohr = false;
    PageControl->setCurrentIndex(0);
    PageControl_SP->setCurrentIndex(0);
    // 2. Every control gets its setting; the rules hold from the start.
    zagruzitZnacheniya();
    for (int i = 0; i < 4; ++i)
        *FlagShablIzm(i) = false;
    // 4. The column list.
    ListView_ListVObnov();
    // 5. Captions, then 3. the hints by PokHint.
    zagruzitPodpisi();
    pokazatPodskazki();
    // The explicit call is needed because toggled fires only on a change: a box whose setting
    // equals its initial unchecked state emits nothing while the values load.
    ProvVkl();
    // 6.
    Zvuk();
}

void TAForm3::ProvVkl()
{
    FlazhkiNastroek f;
    f.IspParol = Check_IspParol->isChecked();
    f.AutoBlok = Check_AutoBlok->isChecked();
    f.KolDnPredPovB = Check_KolDnPredPovB->isChecked();
    f.AutoSohr = Check_AutoSohr->isChecked();
    f.Kol_InvB = Check_Kol_InvB->isChecked();
    f.PokVseIzmrB = CheckBox_PokVseIzmrB->isChecked();
    f.IspColorListV = Check_IspColorListV->isChecked();
    f.IspFontUmolt = Check_IspFontUmolt->isChecked();
    f.PrekSIHozn = Check_PrekSIHozn->isChecked();
    f.EmailPoverk = Check_EmailPoverk->isChecked();
    f.EmailSost = Check_EmailSost->isChecked();
    f.Seti = RadioBox_Seti->isChecked();
    const QHash<QString, bool> s = VklyuchenieElementov(f);
    // A name without a matching widget is skipped silently, so a rule and the control's object
    // name must be spelled alike.
    for (auto it = s.begin(); it != s.end(); ++it)
        if (QWidget *w = element(it.key()))
            w->setEnabled(it.value());
}

void TAForm3::SvSBD(bool seti)
{
    // Both calls are needed. Qt refuses to uncheck the checked button of an exclusive group, so
    // with seti false and RadioBox_Seti checked this line does nothing, and checking
    // RadioBox_Local on the next one clears it. ProvVkl comes last because it reads RadioBox_Seti.
    RadioBox_Seti->setChecked(seti);
    RadioBox_Local->setChecked(!seti);
    ProvVkl();
}

void TAForm3::RadioBox_LocalClick() { SvSBD(false); }

void TAForm3::RadioBox_SetiClick() { SvSBD(true); }

void TAForm3::OtmenClick()
{
    KolonkaVirov = false;
    close();
}

// QDialog turns Esc into reject(); routing it through OtmenClick makes it pass closeEvent, where
// FormClose runs and the result is set.
void TAForm3::reject() { OtmenClick(); }

void TAForm3::closeEvent(QCloseEvent *e)
{
    // The flag limits FormClose to one run even if another close event arrives.
    if (!zakryt_) {
        zakryt_ = true;
        FormClose();
    }
    // Closing by any way but Apply is Cancel. QDialog's own closeEvent would call
    // reject() (Cancel) after Apply as well.
    if (!primenen_)
        KolonkaVirov = false;
    e->accept();
    done(primenen_ ? Accepted : Rejected);
}

void TAForm3::FormClose() { Zvuk(); }

void OtkrNastroii(const SvyazNastroek &svyaz)
{
    TAForm3 d(svyaz);
    d.exec();
}
