/*
 * Builds the modal dialog that picks a parameter and its new value, and leaves the change itself
 * to VypolnitGrupIzm. Opening it starts a thread that fills the parameter list; picking a
 * parameter starts another for the value list. Both go through Zapusk, whose callback puts the
 * items into the right combo. The threads are remembered in PotokZagrCombo and stopped in done, or
 * at the latest in the destructor.
 */
#include "admin/group_change.h"

#include "admin/group_change_logic.h"
#include "core/combo_threads.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TAForm7::TAForm7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AForm7"));
    setModal(true);
    Combo_NamParam = new QComboBox(this);
    Combo_NamParam->setObjectName(QStringLiteral("Combo_NamParam"));
    Combo_NamParam->setEditable(false);
    Combo_NamParam->setMinimumWidth(300);
    Label_NamParam = new QLabel(this);
    Combo_IzmNa = new QComboBox(this);
    Combo_IzmNa->setObjectName(QStringLiteral("Combo_IzmNa"));
    Combo_IzmNa->setEditable(true);
    Combo_IzmNa->setInsertPolicy(QComboBox::NoInsert);
    Label_IzmNa = new QLabel(this);
    Button_OK = new QPushButton(this);
    Button_Otmen = new QPushButton(this);

    auto *g = new QGridLayout(this);
    g->addWidget(Label_NamParam, 0, 0);
    g->addWidget(Combo_NamParam, 1, 0);
    g->addWidget(Label_IzmNa, 2, 0);
    g->addWidget(Combo_IzmNa, 3, 0);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Button_OK);
    b->addWidget(Button_Otmen);
    g->addLayout(b, 4, 0);

    connect(Combo_NamParam, qOverload<int>(&QComboBox::activated), this,
            [this](int) { Combo_NamParamCloseUp(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Otmen, &QPushButton::clicked, this, [this] { Button_OtmenClick(); });
    // A key press can arrive at the combo or at its inner editor, so both are watched.
    Combo_IzmNa->installEventFilter(this);
    if (Combo_IzmNa->lineEdit())
        Combo_IzmNa->lineEdit()->installEventFilter(this);
    // Runs last because it sets texts on the widgets made above and starts a fill aimed at one of
    // them.
    FormCreate();
}

TAForm7::~TAForm7() { OstanovitPotoki(); }

void TAForm7::Zapusk(int zapros, const QString &tekst)
{
    // OstanovitPotoki leaves this shared flag set, so a dialog opened later has to clear it.
    StopZagrCombo = false;
    // Becomes null when the dialog is destroyed, so a late delivery does nothing.
    QPointer<TAForm7> self(this);
    auto priem = [self](const SpisokCombo &s) {
        if (!self)
            return;
        QComboBox *c = s.cel == kCelNamParam ? self->Combo_NamParam
                       : s.cel == kCelIzmNa  ? self->Combo_IzmNa
                                             : nullptr;
        // A list meant only for an empty combo must not replace items that are already there.
        if (!c || (s.tolkoPustye && c->count() > 0))
            return;
        // clear() also wipes the edit text, so what the user has typed is saved and put back
        // unless the list asks for an empty text.
        const QString t = c->isEditable() ? c->currentText() : QString();
        c->clear();
        c->addItems(s.items);
        // Filling an empty combo makes Qt select its first item; the reset to -1 leaves the
        // parameter unpicked until the user chooses.
        if (c->isEditable())
            c->setEditText(s.ochistitTekst ? QString() : t);
        else
            c->setCurrentIndex(-1);
    };
    // The snapshot is taken here, in the calling thread, before the new thread object exists.
    PotokZagrCombo.emplace_back(
        new TThread_ZagrCombo(zapros, tekst, SnimokDlyaCombo(zapros, tekst), this, priem));
}

void TAForm7::FormCreate()
{
    Zapusk(kZaprosNamParam, QString());
    // A bad text ends the caption setting.
    [&] {
        // The lambda lets a return skip just the remaining captions: if text 133 is bad, the title
        // and first label stay set and Zvuk still runs.
        QString s;
        if (ProvTekstYaz(s, 528, 40, 0)) return;
        setWindowTitle(s);
        if (ProvTekstYaz(s, 91, 30, 0)) return;
        Label_NamParam->setText(s);
        if (ProvTekstYaz(s, 133, 30, 0)) return;
        Label_IzmNa->setText(s);
        if (ProvTekstYaz(s, 121, 15, 0)) return;
        Button_OK->setText(s);
        if (ProvTekstYaz(s, 122, 15, 0)) return;
        Button_Otmen->setText(s);
    }();
    Zvuk();
}

void TAForm7::Combo_NamParamCloseUp()
{
    if (Combo_NamParam->currentIndex() < 0)
        return;
    Zapusk(kZaprosIzmNa, Combo_NamParam->currentText());
}

bool TAForm7::eventFilter(QObject *o, QEvent *e)
{
    // The filter runs before the key is handled, so the read-only state already fits the chosen
    // parameter for that same key press. The event is then passed on.
    if (e->type() == QEvent::KeyPress && Combo_NamParam->currentIndex() >= 0
        && (o == Combo_IzmNa || o == Combo_IzmNa->lineEdit())) {
        const int i = IndeksPolya(Combo_NamParam->currentText());
        if (i >= 0 && Combo_IzmNa->lineEdit())
            Combo_IzmNa->lineEdit()->setReadOnly(TolkoIzSpiska(i));
    }
    return QDialog::eventFilter(o, e);
}

void TAForm7::Button_OtmenClick() { reject(); }

void TAForm7::Button_OKClick()
{
    switch (VypolnitGrupIzm(Combo_NamParam->currentIndex() >= 0, Combo_NamParam->currentText(),
                            Combo_IzmNa->currentText())) {
    case IshodGrupIzm::Nichego:
        break;
    case IshodGrupIzm::KZnacheniyu:
        Combo_IzmNa->setFocus();
        break;
    case IshodGrupIzm::Gotovo:
        accept();
        break;
    }
}

void TAForm7::OstanovitPotoki()
{
    // Set before the loop, since each delete waits for its thread. The null check skips threads
    // that are already gone.
    StopZagrCombo = true;
    for (auto &p : PotokZagrCombo)
        if (p)
            delete p.data();   // the destructor stops and awaits it
    PotokZagrCombo.clear();
}

void TAForm7::closeEvent(QCloseEvent *e)
{
    // For a visible dialog the base class calls reject, which leads to done, so closing the window
    // stops the threads as well.
    QDialog::closeEvent(e);
}

void TAForm7::done(int r)
{
    // A second call must not repeat the stop and the sound. The threads end before the base class
    // hides the dialog.
    if (!zakryt) {
        zakryt = true;
        OstanovitPotoki();
        Zvuk();
    }
    QDialog::done(r);
}

void OtkrGrupIzm()
{
    TAForm7 f(QApplication::activeWindow());
    f.exec();
}
