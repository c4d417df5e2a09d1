// The page "База Данных" of the settings dialog: the storage mode, the server with
// the database account's password, messages, autosave and the loading options.
#include "admin/settings_build.h"
#include "admin/settings_dialog.h"

#include <QButtonGroup>
#include <QVBoxLayout>

using namespace nastr;

// Runs from the constructor once TabSheet_BD exists. The quoted names are more than labels:
// ProvVkl finds controls by them through the rule table, so renaming one here alone would silently
// end its enabling and disabling.
void TAForm3::postroitBD()
{
    QWidget *s = TabSheet_BD;
    auto *v = new QVBoxLayout(s);

    auto *r0 = new QHBoxLayout;
    r0->addWidget(sozdat<QLabel>(s, "Label_IspBD"));
    RadioBox_Local = sozdat<QRadioButton>(s, "RadioBox_Local");
    RadioBox_Seti = sozdat<QRadioButton>(s, "RadioBox_Seti");
    // Qt treats radio buttons under one parent as a single exclusive set. The page has two
    // independent pairs, so each gets its own group; otherwise choosing a message option could
    // clear the storage mode. No rule names the mode buttons, so they stay usable in both modes.
    auto *rezhim = new QButtonGroup(s);
    rezhim->addButton(RadioBox_Local);
    rezhim->addButton(RadioBox_Seti);
    r0->addWidget(RadioBox_Local);
    r0->addWidget(RadioBox_Seti);
    r0->addStretch(1);
    v->addLayout(r0);

    auto *g = new QGridLayout;
    Edit_IPServer = pole(s, "Edit_IPServer", 99);
    SpinEdit_Portt = schetchik(s, "SpinEdit_Portt", 0, 99999);
    Edit_FileBD = pole(s, "Edit_FileBD", 299);
    Button_FileBD = sozdat<QPushButton>(s, "Button_FileBD");
    // The user stays "sysdba"; only the password is set here. Made in reading
    // order, so Tab goes server, port, file, its button, password, test.
    PaswEdit_ParolBD = parol(s, "PaswEdit_ParolBD", 255);
    Button_ProvSoed = sozdat<QPushButton>(s, "Button_ProvSoed");
    stroka(g, s, "Label_IPServer", Edit_IPServer, 0);
    stroka(g, s, "Label_Portt", SpinEdit_Portt, 0, 2);
    stroka(g, s, "Label_File", Edit_FileBD, 1);
    // Row 1, column 2, one row high and two columns wide; the test button below takes the same
    // columns in row 2.
    g->addWidget(Button_FileBD, 1, 2, 1, 2);
    stroka(g, s, "Label_ParolBD", PaswEdit_ParolBD, 2);
    g->addWidget(Button_ProvSoed, 2, 2, 1, 2);
    // Column 1 alone has a stretch factor, so it receives the spare width.
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    connect(Button_FileBD, &QPushButton::clicked, this, [this] { Button_FileBDClick(); });
    connect(Button_ProvSoed, &QPushButton::clicked, this, [this] { Button_ProvSoedClick(); });

    auto *r1 = new QHBoxLayout;
    // This label and its two buttons are enabled only while RadioBox_Seti is chosen.
    r1->addWidget(sozdat<QLabel>(s, "Label_PoluSoob"));
    RadioBox_PoluSoob1 = sozdat<QRadioButton>(s, "RadioBox_PoluSoob1");
    RadioBox_PoluSoob2 = sozdat<QRadioButton>(s, "RadioBox_PoluSoob2");
    auto *soob = new QButtonGroup(s);
    soob->addButton(RadioBox_PoluSoob1);
    soob->addButton(RadioBox_PoluSoob2);
    r1->addWidget(RadioBox_PoluSoob1);
    r1->addWidget(RadioBox_PoluSoob2);
    r1->addStretch(1);
    v->addLayout(r1);

    auto *r2 = new QHBoxLayout;
    // Ticking this box enables the spin box and the label after it, through the toggled connection
    // made in the constructor.
    Check_AutoSohr = sozdat<QCheckBox>(s, "Check_AutoSohr");
    SpinEdit_AutoSohrM = schetchik(s, "SpinEdit_AutoSohrM", 10, 180);
    r2->addWidget(Check_AutoSohr);
    r2->addWidget(SpinEdit_AutoSohrM);
    r2->addWidget(sozdat<QLabel>(s, "Label_AutoSohrM"));
    r2->addStretch(1);
    v->addLayout(r2);

    // This box follows the opposite rule to the six after it: it is enabled in local mode, and
    // they are enabled in server mode.
    Check_HranIstr = sozdat<QCheckBox>(s, "Check_HranIstr");
    Check_SohrFotoDoc = sozdat<QCheckBox>(s, "Check_SohrFotoDoc");
    Check_SvoiSpr = sozdat<QCheckBox>(s, "Check_SvoiSpr");
    Check_ZagrSIuskor = sozdat<QCheckBox>(s, "Check_ZagrSIuskor");
    Check_ZaprRabProg = sozdat<QCheckBox>(s, "Check_ZaprRabProg");
    Check_PokPolZagr = sozdat<QCheckBox>(s, "Check_PokPolZagr");
    Check_UskorUpdateSI = sozdat<QCheckBox>(s, "Check_UskorUpdateSI");
    for (QCheckBox *c : {Check_HranIstr, Check_SohrFotoDoc, Check_SvoiSpr, Check_ZagrSIuskor, Check_ZaprRabProg,
                         Check_PokPolZagr, Check_UskorUpdateSI})
        v->addWidget(c);
    // The closing stretch takes the leftover height, keeping the rows together at the top when
    // another page makes the dialog taller.
    v->addStretch(1);
}
