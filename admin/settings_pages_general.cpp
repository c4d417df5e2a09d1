// The pages "Общие", "Данные" and "Владелец" of the settings dialog.
#include "admin/settings_build.h"
#include "admin/settings_dialog.h"
#include "admin/settings_logic.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace nastr;

namespace {

// The flag of a language by its number (0 Russian, 1 Ukrainian, 2 Uzbek, 3 Belarusian).
QIcon flagYazyka(int nomer)
{
    // The painter is declared after the pixmap, so it is destroyed first, as Qt requires of a
    // painter and its device. The white fill stands as the ground for the stripes drawn over it.
    QPixmap p(20, 14);
    p.fill(Qt::white);
    QPainter g(&p);
    // Splits the 14-pixel height into equal stripes from the top. Both edges come from the same
    // integer formula, so the rounding leaves no gap or overlap: three colours give rows 0-3, 4-8
    // and 9-13, heights 4, 5 and 5; two colours give 7 and 7.
    auto polosy = [&](std::initializer_list<QColor> cveta) {
        const int n = int(cveta.size());
        int i = 0;
        for (const QColor &c : cveta) {
            g.fillRect(0, i * 14 / n, 20, (i + 1) * 14 / n - i * 14 / n, c);
            ++i;
        }
    };
    switch (nomer) {
    case 0: polosy({Qt::white, QColor(0, 57, 166), QColor(213, 43, 30)}); break;
    case 1: polosy({QColor(0, 87, 183), QColor(255, 215, 0)}); break;
    case 2: polosy({QColor(0, 153, 181), Qt::white, QColor(30, 181, 58)}); break;
    // A number other than 0, 1 or 2 lands here too. Red is listed twice to get unequal bands: two
    // stripes of 4 and 5 rows merge into 9 red rows above 5 green ones.
    default: polosy({QColor(200, 49, 62), QColor(200, 49, 62), QColor(0, 124, 48)}); break;
    }
    // The frame keeps a white stripe visible on a white list. A one-pixel pen covers one pixel
    // more than the given size, so 19 by 13 fills the 20 by 14 picture exactly.
    g.setPen(Qt::gray);
    g.drawRect(0, 0, 19, 13);
    return QIcon(p);
}

} // namespace

// Builds the controls of the general page and lays them out from top to bottom; no setting is read
// here. It has to run before zagruzitZnacheniya and primenitZnacheniya, which use the pointers
// stored here without a check.
void TAForm3::postroitOsn()
{
    QWidget *s = TabSheet_Osn;
    auto *v = new QVBoxLayout(s);

    auto *g = new QGridLayout;
    OfficeComboBox_lang = sozdat<QComboBox>(s, "OfficeComboBox_lang");
    // The language number is stored as the item's data, and loading looks the item up by that data
    // and not by its position, so the list may be reordered freely.
    for (const YazykSpiska &y : YazykiSpiska())
        OfficeComboBox_lang->addItem(flagYazyka(y.nomer), y.podpis, y.nomer);
    stroka(g, s, "Label_lang", OfficeComboBox_lang, 0);
    // The language file name can be typed or chosen with the button; Button_langClick writes the
    // chosen name back into this field.
    Edit_lang = pole(s, "Edit_lang", 299);
    Button_lang = sozdat<QPushButton>(s, "Button_lang");
    connect(Button_lang, &QPushButton::clicked, this, [this] { Button_langClick(); });
    stroka(g, s, "LabelS_lang", Edit_lang, 1);
    g->addWidget(Button_lang, 1, 2);
    // Only the column of the field takes the spare width; the label and the button keep their
    // natural size.
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    // Takes the member pointer by reference because the box is created inside and stored in the
    // member. Each call also appends to the page, so the order of the calls is the order on the
    // screen.
    auto flazhok = [&](QCheckBox *&c, const char *imya) {
        c = sozdat<QCheckBox>(s, imya);
        v->addWidget(c);
    };
    flazhok(Check_Isp_zvuk, "Check_Isp_zvuk");
    flazhok(Check_PokHint, "Check_PokHint");
    flazhok(Check_Pok_Pedpr, "Check_Pok_Pedpr");
    flazhok(Check_Intelekt, "Check_Intelekt");
    flazhok(Check_Zapoln_Var, "Check_Zapoln_Var");
    flazhok(Check_IspStrih, "Check_IspStrih");
    flazhok(Check_IspStrihOtkrSI, "Check_IspStrihOtkrSI");
    flazhok(Check_SprKolZapDK, "Check_SprKolZapDK");
    flazhok(Check_CopyFlCopy, "Check_CopyFlCopy");
    flazhok(Check_IspParol, "Check_IspParol");
    // The box and its number share one row, so they are laid out by hand instead of through
    // flazhok, which gives a box a full row. The spacing of 20 indents the row under the box above
    // it.
    auto *blok = new QHBoxLayout;
    Check_AutoBlok = sozdat<QCheckBox>(s, "Check_AutoBlok");
    Spin_AutoBlokT = schetchik(s, "Spin_AutoBlokT", 30, 3600);
    blok->addSpacing(20);
    blok->addWidget(Check_AutoBlok);
    blok->addWidget(Spin_AutoBlokT);
    blok->addStretch(1);
    v->addLayout(blok);
    flazhok(Check_AutoZagr, "Check_AutoZagr");
    auto *dni = new QHBoxLayout;
    Check_KolDnPredPovB = sozdat<QCheckBox>(s, "Check_KolDnPredPovB");
    SpinEdit_KolDnPredPov = schetchik(s, "SpinEdit_KolDnPredPov", 5, 180);
    dni->addWidget(Check_KolDnPredPovB);
    dni->addWidget(SpinEdit_KolDnPredPov);
    dni->addStretch(1);
    v->addLayout(dni);
    auto *zakr = new QHBoxLayout;
    Check_AutoCloseProg = sozdat<QCheckBox>(s, "Check_AutoCloseProg");
    zakr->addSpacing(20);
    zakr->addWidget(Check_AutoCloseProg);
    v->addLayout(zakr);
    flazhok(CheckRadio_DatPoslProfIsp, "CheckRadio_DatPoslProfIsp");
    // The stretch at the end takes the spare height, so the rows stay together at the top when the
    // dialog grows.
    v->addStretch(1);
}

// Builds two inner tabs, the user first and the enterprise second. The values arrive later through
// the table in teksty, so a field added here also needs a row there to be loaded and saved.
void TAForm3::postroitDan()
{
    auto *v = new QVBoxLayout(TabSheet_Dan);
    PageControl_SP = sozdat<QTabWidget>(TabSheet_Dan, "PageControl_SP");
    v->addWidget(PageControl_SP);
    TabSheet_SP_U = sozdat<QWidget>(PageControl_SP, "TabSheet_SP_U");
    TabSheet_SP_M = sozdat<QWidget>(PageControl_SP, "TabSheet_SP_M");
    // The tabs are added with empty titles. Their order fixes their indexes: 0 for the user, 1 for
    // the enterprise.
    PageControl_SP->addTab(TabSheet_SP_U, QString());
    PageControl_SP->addTab(TabSheet_SP_M, QString());

    // The user: the limits are those the settings file keeps.
    QWidget *u = TabSheet_SP_U;
    auto *gu = new QGridLayout(u);
    Edit_FIOUser = pole(u, "Edit_FIOUser", 199);
    Edit_FIOUserKr = pole(u, "Edit_FIOUserKr", 99);
    Edit_DOLZNUser = pole(u, "Edit_DOLZNUser", 99);
    Edit_POLN_DOLZUser = pole(u, "Edit_POLN_DOLZUser", 149);
    Edit_TELUser = pole(u, "Edit_TELUser", 59);
    PaswEdit_PAROLUser = parol(u, "PaswEdit_PAROLUser", 14);
    stroka(gu, u, "Label_FIOUser", Edit_FIOUser, 0);
    stroka(gu, u, "Label_FIOUserKr", Edit_FIOUserKr, 1);
    stroka(gu, u, "Label_DOLZNUser", Edit_DOLZNUser, 2);
    stroka(gu, u, "Label_POLN_DOLZUser", Edit_POLN_DOLZUser, 3);
    stroka(gu, u, "Label_TELUser", Edit_TELUser, 4);
    stroka(gu, u, "Label_PAROLUser", PaswEdit_PAROLUser, 5);
    // Row 6 is empty and takes the spare height, which keeps the six rows of fields together.
    // Another field would take row 6 and push the stretch to row 7.
    gu->setRowStretch(6, 1);
    gu->setColumnStretch(1, 1);

    // The enterprise, in two columns.
    QWidget *m = TabSheet_SP_M;
    auto *gm = new QGridLayout(m);
    // One line of the form: where to store the new edit, its object name, the object name of its
    // label and its length limit. The edit is held as a pointer to a member pointer because it
    // does not exist until the loop below creates it.
    struct P {
        QLineEdit **e;
        const char *imya, *metka;
        int maks;
    };
    const P polya[] = {
        {&Edit_M_Nazva, "Edit_M_Nazva", "Label_M_Nazva", 199},
        {&Edit_M_DolzRuk, "Edit_M_DolzRuk", "Label_M_DolzRuk", 199},
        {&Edit_M_FIORuk, "Edit_M_FIORuk", "Label_M_FIORuk", 149},
        {&Edit_M_FIORukKr, "Edit_M_FIORukKr", "Label_M_FIORukKr", 99},
        {&Edit_M_Adres, "Edit_M_Adres", "Label_M_Adres", 299},
        {&Edit_M_Tel, "Edit_M_Tel", "Label_M_Tel", 59},
        {&Edit_M_Fax, "Edit_M_Fax", "Label_M_Fax", 59},
        {&Edit_M_Email, "Edit_M_Email", "Label_M_Email", 99},
        {&Edit_M_SvidReg, "Edit_M_SvidReg", "Label_M_SvidReg", 99},
        {&Edit_M_Bank, "Edit_M_Bank", "Label_M_Bank", 199},
        {&Edit_M_AdrBank, "Edit_M_AdrBank", "Label_M_AdrBank", 299},
        {&Edit_M_Scet, "Edit_M_Scet", "Label_M_Scet", 49},
        {&Edit_M_KScet, "Edit_M_KScet", "Label_M_KScet", 49},
        {&Edit_M_MFO, "Edit_M_MFO", "Label_M_MFO", 49},
        {&Edit_M_INN, "Edit_M_INN", "Label_M_INN", 49},
        {&Edit_M_KPP, "Edit_M_KPP", "Label_M_KPP", 49},
        {&Edit_M_BIK, "Edit_M_BIK", "Label_M_BIK", 49},
        {&Edit_M_OKVED, "Edit_M_OKVED", "Label_M_OKVED", 49},
    };
    int i = 0;
    for (const P &p : polya) {
        *p.e = pole(m, p.imya, p.maks);
        // The first nine fields go to grid columns 0 and 1, the next nine to columns 2 and 3.
        // Edit_M_Bank has i = 9 and so gets row 0, column 2; the last one, i = 17, gets row 8. A
        // nineteenth entry would fall on row 0 again, so the nine has to grow with the table.
        const int kol = i < 9 ? 0 : 2;
        stroka(gm, m, p.metka, *p.e, i % 9, kol);
        ++i;
    }
    Memo_M_Prim = sozdat<QPlainTextEdit>(m, "Memo_M_Prim");
    Memo_M_Prim->setMaximumHeight(60);
    auto *lp = sozdat<QLabel>(m, "Label_M_Prim");
    gm->addWidget(lp, 9, 0);
    // Row 9 is the first one below both columns of fields. The memo spans columns 1 to 3, so it is
    // as wide as both field columns together.
    gm->addWidget(Memo_M_Prim, 9, 1, 1, 3);
    gm->setColumnStretch(1, 1);
    gm->setColumnStretch(3, 1);
}

// Builds the owner's page: three check boxes, the mail account group and the text of the letter,
// which takes the remaining height.
void TAForm3::postroitVlad()
{
    QWidget *s = TabSheet_Vlad;
    auto *v = new QVBoxLayout(s);
    Check_PrekSIHozn = sozdat<QCheckBox>(s, "Check_PrekSIHozn");
    Check_EmailPoverk = sozdat<QCheckBox>(s, "Check_EmailPoverk");
    Check_EmailSost = sozdat<QCheckBox>(s, "Check_EmailSost");
    v->addWidget(Check_PrekSIHozn);
    // The two mail boxes are indented by 20 to show them as belonging to the box above. The loop
    // copies the pointers, so both boxes must be created before it.
    for (QCheckBox *c : {Check_EmailPoverk, Check_EmailSost}) {
        auto *h = new QHBoxLayout;
        h->addSpacing(20);
        h->addWidget(c);
        v->addLayout(h);
    }

    GroupBox_PochNastr = sozdat<QGroupBox>(s, "GroupBox_PochNastr");
    auto *g = new QGridLayout(GroupBox_PochNastr);
    QWidget *gb = GroupBox_PochNastr;
    Edit_PNLogin = pole(gb, "Edit_PNLogin", 99);
    PasswordEdit_PNParol = parol(gb, "PasswordEdit_PNParol", 99);
    Edit_PNEmail = pole(gb, "Edit_PNEmail", 99);
    Edit_PNHost = pole(gb, "Edit_PNHost", 99);
    SpinEdit_PNPort = schetchik(gb, "SpinEdit_PNPort", 0, 99999);
    stroka(g, gb, "Label_PNLogin", Edit_PNLogin, 0);
    stroka(g, gb, "Label_PNParol", PasswordEdit_PNParol, 1);
    // The last argument moves the row to the right half of the grid, columns 2 and 3. The address
    // and the host thus stand beside the login and the password, and the port stands alone in the
    // third row.
    stroka(g, gb, "Label_PNEmail", Edit_PNEmail, 0, 2);
    stroka(g, gb, "Label_PNHost", Edit_PNHost, 1, 2);
    stroka(g, gb, "Label_PNPort", SpinEdit_PNPort, 2, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addWidget(GroupBox_PochNastr);

    v->addWidget(sozdat<QLabel>(s, "Label_TextEmail"));
    Panel_TextEmail = sozdat<QWidget>(s, "Panel_TextEmail");
    auto *pv = new QVBoxLayout(Panel_TextEmail);
    pv->setContentsMargins(0, 0, 0, 0);
    Memo_TextEmail = sozdat<QPlainTextEdit>(Panel_TextEmail, "Memo_TextEmail");
    // At most 4096 characters: what the settings reader's work text holds.
    connect(Memo_TextEmail, &QPlainTextEdit::textChanged, this, [this] {
        // Runs on every change of the text, whether typed, pasted or set by the program, so
        // zagruzitZnacheniya passes through it as well.
        const QString t = Memo_TextEmail->toPlainText();
        if (t.size() > 4096) {
            // Setting the text emits textChanged again; the blocker keeps this handler from being
            // entered a second time. It lasts to the end of the block, so it covers the cursor
            // move too.
            const QSignalBlocker b(Memo_TextEmail);
            Memo_TextEmail->setPlainText(t.left(4096));
            // Replacing the text puts the cursor at the start, so it is moved to the end, where
            // the text was cut. Of 5000 characters the first 4096 stay.
            Memo_TextEmail->moveCursor(QTextCursor::End);
        }
    });
    pv->addWidget(Memo_TextEmail);
    v->addWidget(Panel_TextEmail, 1);
}
