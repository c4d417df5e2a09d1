// The pages "Внешний Вид" and "Печать" of the settings dialog.
#include "admin/settings_build.h"
#include "admin/settings_dialog.h"
#include "admin/settings_logic.h"
#include "admin/settings_pickers.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QVBoxLayout>

using namespace nastr;

// Builds the appearance page as two halves: a column of controls on the left and the group of list
// columns on the right, which takes the spare width. The controls only collect choices for
// primenitZnacheniya, except the skin and font buttons, whose handlers act at once.
void TAForm3::postroitVid()
{
    QWidget *s = TabSheet_Vid;
    auto *h = new QHBoxLayout(s);
    auto *v = new QVBoxLayout;
    h->addLayout(v);

    Button_Skin = sozdat<QPushButton>(s, "Button_Skin");
    connect(Button_Skin, &QPushButton::clicked, this, [this] { Button_SkinClick(); });
    auto *r0 = new QHBoxLayout;
    r0->addWidget(Button_Skin);
    r0->addStretch(1);
    v->addLayout(r0);

    Check_IspColorListV = sozdat<QCheckBox>(s, "Check_IspColorListV");
    v->addWidget(Check_IspColorListV);
    auto *cg = new QGridLayout;
    // Creates a colour button, stores it in the member passed by reference and puts it in the
    // given grid cell. The button has no colour yet; UstCvetKnopki gives it one when the values
    // are loaded.
    auto cvet = [&](QPushButton *&b, const char *imya, int ryad, int kol) {
        b = sozdat<QPushButton>(s, imya);
        cg->addWidget(b, ryad, kol);
    };
    cvet(Color_PeredPovC, "Color_PeredPovC", 0, 0);
    cvet(Color_ProsrPovC, "Color_ProsrPovC", 0, 1);
    cvet(Color_PeredTOC, "Color_PeredTOC", 1, 0);
    cvet(Color_ProsrTOC, "Color_ProsrTOC", 1, 1);
    v->addLayout(cg);

    v->addWidget(sozdat<QLabel>(s, "Label_Sort_pred"));
    Radio_Sort_Npr = sozdat<QRadioButton>(s, "Radio_Sort_Npr");
    Radio_Sort_Vpr = sozdat<QRadioButton>(s, "Radio_Sort_Vpr");
    // Radio buttons with a common parent exclude one another by default; the group limits that to
    // this pair, so other radio buttons on the page would not be affected.
    auto *sortGr = new QButtonGroup(s);
    sortGr->addButton(Radio_Sort_Npr);
    sortGr->addButton(Radio_Sort_Vpr);
    auto *r1 = new QHBoxLayout;
    r1->addWidget(Radio_Sort_Npr);
    r1->addWidget(Radio_Sort_Vpr);
    r1->addStretch(1);
    v->addLayout(r1);

    auto *r2 = new QHBoxLayout;
    Check_Kol_InvB = sozdat<QCheckBox>(s, "Check_Kol_InvB");
    // The range of 1 to 12 also guards the conversion to uint8_t when the value is applied.
    SpinEdit_Kol_Inv = schetchik(s, "SpinEdit_Kol_Inv", 1, 12);
    r2->addWidget(Check_Kol_InvB);
    r2->addWidget(SpinEdit_Kol_Inv);
    r2->addStretch(1);
    v->addLayout(r2);

    auto *r3 = new QHBoxLayout;
    r3->addWidget(sozdat<QLabel>(s, "Label_DniOtkatC"));
    Color_DniOtkatC = sozdat<QPushButton>(s, "Color_DniOtkatC");
    r3->addWidget(Color_DniOtkatC);
    r3->addStretch(1);
    v->addLayout(r3);
    // The loop copies the pointers into the handlers, so it stands after the creation of the last
    // colour button. A button connected before its creation would leave a wrong pointer in the
    // handler.
    for (QPushButton *b : {Color_PeredPovC, Color_ProsrPovC, Color_PeredTOC, Color_ProsrTOC, Color_DniOtkatC})
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The present colour is read from the button and not from the setting, so a second
            // click starts from the last choice even before Apply. On cancel neither the property
            // nor the icon changes.
            QColor c = b->property("Cvet").value<QColor>();
            if (VybratCvet(c, this))
                UstCvetKnopki(b, c);
        });

    Check_Zvezda = sozdat<QCheckBox>(s, "Check_Zvezda");
    Check_SvorTray = sozdat<QCheckBox>(s, "Check_SvorTray");
    Check_PokazVse = sozdat<QCheckBox>(s, "Check_PokazVse");
    Check_IspFontUmolt = sozdat<QCheckBox>(s, "Check_IspFontUmolt");
    for (QCheckBox *c : {Check_Zvezda, Check_SvorTray, Check_PokazVse, Check_IspFontUmolt})
        v->addWidget(c);
    ButtonShrSI = sozdat<QPushButton>(s, "ButtonShrSI");
    connect(ButtonShrSI, &QPushButton::clicked, this, [this] { ButtonShrSIClick(); });
    auto *r4 = new QHBoxLayout;
    r4->addSpacing(20);
    r4->addWidget(ButtonShrSI);
    r4->addStretch(1);
    v->addLayout(r4);
    v->addStretch(1);

    // GroupBox_ListV is not created in this method, so postroitKolonki has to run before the group
    // is placed in the layout.
    postroitKolonki(s);
    h->addWidget(GroupBox_ListV, 1);
}

// Builds the printing page: copies and printer, the four report templates, then the options of the
// printed schedules. The position of a template in the table below is its number for the click
// handlers and for the loading code.
void TAForm3::postroitPet()
{
    QWidget *s = TabSheet_Pet;
    auto *v = new QVBoxLayout(s);

    auto *r0 = new QHBoxLayout;
    SpinEdit_KolCopChek = schetchik(s, "SpinEdit_KolCopChek", 1, 99);
    auto *lk = sozdat<QLabel>(s, "Label_KolCopChek");
    // The buddy makes the label's shortcut key move the focus to the number. The number is
    // therefore created before the label, although it stands after it in the row.
    lk->setBuddy(SpinEdit_KolCopChek);
    r0->addWidget(lk);
    r0->addWidget(SpinEdit_KolCopChek);
    r0->addSpacing(20);
    Button_NamPrint = sozdat<QPushButton>(s, "Button_NamPrint");
    connect(Button_NamPrint, &QPushButton::clicked, this, [this] { Button_NamPrintClick(); });
    r0->addWidget(Button_NamPrint);
    r0->addStretch(1);
    v->addLayout(r0);

    // The four templates: the file, its chooser and the designer.
    auto *g = new QGridLayout;
    // One template row: the members that receive the three new controls, then their object names.
    // Pointers to member pointers are needed because the loop creates the controls.
    struct Sh {
        QLineEdit **e;
        QPushButton **fail, **disin;
        const char *ie, *ifail, *idisin;
    };
    // The order must match ShablonyNastroek() and editShablona, and the button arrays in
    // zagruzitZnacheniya. With two rows swapped here, a button would open the template of the
    // other row.
    const Sh sh[] = {
        {&EditF_Spis, &Button_Fail_Spis, &Button_Disin_Spis, "EditF_Spis", "Button_Fail_Spis", "Button_Disin_Spis"},
        {&EditF_Kart, &Button_Fail_Kart, &Button_Disin_Kart, "EditF_Kart", "Button_Fail_Kart", "Button_Disin_Kart"},
        {&EditF_GrafPov, &Button_Fail_GrafPov, &Button_Disin_GrafPov, "EditF_GrafPov", "Button_Fail_GrafPov",
         "Button_Disin_GrafPov"},
        {&EditF_GrafTo, &Button_Fail_GrafTO, &Button_Disin_GrafTO, "EditF_GrafTo", "Button_Fail_GrafTO",
         "Button_Disin_GrafTO"},
    };
    // The three controls are created in the order of their columns, since Qt's default tab order
    // follows creation: designer, path, file chooser.
    for (int i = 0; i < 4; ++i) {
        *sh[i].disin = sozdat<QPushButton>(s, sh[i].idisin);
        *sh[i].e = pole(s, sh[i].ie, 299);
        *sh[i].fail = sozdat<QPushButton>(s, sh[i].ifail);
        g->addWidget(*sh[i].disin, i, 0);
        g->addWidget(*sh[i].e, i, 1);
        g->addWidget(*sh[i].fail, i, 2);
        // The handler captures the index by value. The table sh is local and gone by the time of a
        // click, so a reference to its row must not be kept.
        connect(*sh[i].fail, &QPushButton::clicked, this, [this, i] { Button_FailClick(i); });
        connect(*sh[i].disin, &QPushButton::clicked, this, [this, i] { Button_DisinClick(i); });
    }
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    auto *r1 = new QHBoxLayout;
    CheckBox_PokVseIzmrB = sozdat<QCheckBox>(s, "CheckBox_PokVseIzmrB");
    Radio_PokVseIzmr1 = sozdat<QRadioButton>(s, "Radio_PokVseIzmr1");
    Radio_PokVseIzmr2 = sozdat<QRadioButton>(s, "Radio_PokVseIzmr2");
    // Keeps this pair exclusive on its own, apart from any other radio buttons with the same
    // parent.
    auto *gr = new QButtonGroup(s);
    gr->addButton(Radio_PokVseIzmr1);
    gr->addButton(Radio_PokVseIzmr2);
    r1->addWidget(CheckBox_PokVseIzmrB);
    r1->addWidget(Radio_PokVseIzmr1);
    r1->addWidget(Radio_PokVseIzmr2);
    r1->addStretch(1);
    v->addLayout(r1);

    CheckBox_UdalNePovGod = sozdat<QCheckBox>(s, "CheckBox_UdalNePovGod");
    CheckBox_UdalNeTOGod = sozdat<QCheckBox>(s, "CheckBox_UdalNeTOGod");
    Check_ObedShozSI = sozdat<QCheckBox>(s, "Check_ObedShozSI");
    for (QCheckBox *c : {CheckBox_UdalNePovGod, CheckBox_UdalNeTOGod, Check_ObedShozSI})
        v->addWidget(c);

    auto *g2 = new QGridLayout;
    // The correction may be negative. The limits of -28 and 28 fit the int8_t it is converted to
    // when applied.
    Spin_KorDTPov = schetchik(s, "Spin_KorDTPov", -28, 28);
    Spin_KolPovStroka = schetchik(s, "Spin_KolPovStroka", 1, 6);
    stroka(g2, s, "Label_KorDTPov", Spin_KorDTPov, 0);
    stroka(g2, s, "Label_KolPovStroka", Spin_KolPovStroka, 1);
    // Column 2 is empty and takes the spare width, so the two numbers stay next to their labels.
    g2->setColumnStretch(2, 1);
    v->addLayout(g2);
    v->addStretch(1);
}
