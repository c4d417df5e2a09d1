/*
 * Asks for a user's password or for a recipient, depending on RezhimKart, and leaves the answer in
 * globals. The constructor builds the widgets, then FormCreate fills them: from FIOUser when
 * RezhimBD is not 2, otherwise from ChitatPolzovatelei over the first connection. In the second
 * case SpisParol holds the record behind each combo row at the same index, and Button_OKClick
 * depends on that. OK sets IspParolVhod when the entry is taken; Cancel, Esc, closing and the
 * timeout go to QDialog::reject. Both ways pass through done, which runs FormClose and empties
 * SpisParol. OtkrVvodParol runs the dialog modally or from scripted input.
 */
#include "admin/login_dialog.h"

#include "core/app_state.h"
#include "core/db/connection.h"
#include "core/db/structure.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/ui_hooks.h"
#include "platform/dialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlDatabase>
#include <QTimer>

namespace {
// A caption from the language table, or the built-in one when the table has none yet.
QString tekst(int n, const char *zapas)
{
    const QString t = TekstYaz(n);
    return t.isEmpty() ? QString::fromUtf8(zapas) : t;
}
} // namespace

TAForm6::TAForm6()
{
    setObjectName(QStringLiteral("AForm6"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    OfficeComboBox_FIO = new QComboBox(this);
    OfficeComboBox_FIO->setObjectName(QStringLiteral("OfficeComboBox_FIO"));
    OfficeComboBox_FIO->setMaxVisibleItems(15);
    OfficeComboBox_FIO->setMinimumWidth(320);
    Label_FIO = new QLabel(this);
    Label_FIO->setObjectName(QStringLiteral("Label_FIO"));
    Label_FIO->setText(QStringLiteral("ФИО"));
    PasswordEdit_Parol = new QLineEdit(this);
    PasswordEdit_Parol->setObjectName(QStringLiteral("PasswordEdit_Parol"));
    PasswordEdit_Parol->setEchoMode(QLineEdit::Password);
    Label_Parol = new QLabel(this);
    Label_Parol->setObjectName(QStringLiteral("Label_Parol"));
    Label_Parol->setText(QStringLiteral("Пароль"));
    Edit_Soob = new QLineEdit(this);
    Edit_Soob->setObjectName(QStringLiteral("Edit_Soob"));
    Edit_Soob->hide();
    Button_OK = new QPushButton(this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setText(QStringLiteral("Применить"));
    Button_OK->setDefault(true);
    Button_Otmen = new QPushButton(this);
    Button_Otmen->setObjectName(QStringLiteral("Button_Otmen"));
    Button_Otmen->setText(QStringLiteral("Отмена"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Two minutes in milliseconds. Single shot, and a wrong password does not restart it, so the
    // limit covers all tries together.
    Timer1->setInterval(120000);
    Timer1->setSingleShot(true);

    auto *g = new QGridLayout(this);
    g->addWidget(Label_FIO, 0, 0);
    g->addWidget(OfficeComboBox_FIO, 0, 1, 1, 2);
    g->addWidget(Label_Parol, 1, 0);
    g->addWidget(PasswordEdit_Parol, 1, 1, 1, 2);
    g->addWidget(Edit_Soob, 1, 1, 1, 2);   // over the password edit, in its place
    g->addWidget(Button_OK, 3, 1);
    g->addWidget(Button_Otmen, 3, 2);
    // The window follows the layout's size hint, so it adapts to the fields FormCreate hides or
    // shows, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // activated fires for the user's own choice only; the setCurrentIndex calls in FormCreate and
    // OtkrVvodParol move no focus.
    connect(OfficeComboBox_FIO, &QComboBox::activated, this, [this] { OfficeComboBox_FIOChange(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Otmen, &QPushButton::clicked, this, [this] { Button_OtmenClick(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FormCreate();
}

TAForm6::~TAForm6() { SpisParol.clear(); }

void TAForm6::FormCreate()
{
    IspParolVhod = false;
    OfficeComboBox_FIO->clear();
    SpisParol.clear();
    int vybor = -1;
    // Here the only choice is the user already in the globals; SpisParol stays empty and
    // Button_OKClick does not look at it.
    if (RezhimBD != 2) {
        setWindowTitle(tekst(152, "Ввод пароля"));
        OfficeComboBox_FIO->addItem(FIOUser + QStringLiteral("  -  ") + M_Nazva);
        // 22 is what a user with ROL 4 gets in the other branch (4 + 18), so both store the same
        // kind of value.
        OfficeComboBox_FIO->setItemData(0, 22, Qt::UserRole);
        vybor = 0;
    } else {
        if (RezhimKart == 15) {
            setWindowTitle(QLatin1Char(' ') + tekst(153, "Кому передать СИ"));
            Label_Parol->hide();
            PasswordEdit_Parol->hide();
        } else if (RezhimKart == 25) {
            setWindowTitle(QLatin1Char(' ') + tekst(154, "Кому передать сообщение"));
            PasswordEdit_Parol->hide();
            Edit_Soob->show();
        } else {
            setWindowTitle(QLatin1Char(' ') + tekst(152, "Ввод пароля"));
        }
        QString oshibka;
        // The first statement of a network start: the connection opens here.
        QSqlDatabase db = Soedinenie1();
        std::vector<StrokaVhoda> stroki;
        if (db.isOpen())
            ChitatPolzovatelei(db, RezhimKart, IDPolz, stroki, &oshibka);
        else
            oshibka = TekstOshibkiSoedineniya(OshibkaSoedineniya());
        // Record and combo item are added in pairs, so combo row i is SpisParol[i]. Skipping or
        // sorting one of them alone would make OK act on another user.
        for (const StrokaVhoda &s : stroki) {
            SpisParol.push_back(std::make_unique<AListParol>(s.polz));
            OfficeComboBox_FIO->addItem(s.tekst);
            OfficeComboBox_FIO->setItemData(OfficeComboBox_FIO->count() - 1, s.ikonka, Qt::UserRole);
            if (s.polz.ID_U == IDPolz && RezhimKart < 9)
                vybor = OfficeComboBox_FIO->count() - 1;
        }
        // Shown after the rows were added: a read that broke off midway still offers the users it
        // got.
        if (!oshibka.isEmpty())
            Okno_mbOk(oshibka, true);
    }
    if (RezhimKart == 0)
        Timer1->start();
    else if (RezhimKart == 15)
        vybor = IndPoluch;
    // IndPoluch comes from an earlier choice and the list may be shorter now: 7 with five rows
    // selects nothing (-1), 3 selects the fourth row.
    OfficeComboBox_FIO->setCurrentIndex(vybor < OfficeComboBox_FIO->count() ? vybor : -1);

    // Checked captions: the first bad text is reported and the rest keep their
    // design values; the sound only after all four were set.
    QString s;
    if (ProvTekstYaz(s, 156, 10, 1))
        return;
    Label_FIO->setText(s);
    if (RezhimKart == 25 ? ProvTekstYaz(s, 476, 15, 1) : ProvTekstYaz(s, 157, 10, 1))
        return;
    Label_Parol->setText(s);
    if (ProvTekstYaz(s, 121, 15, 1))
        return;
    Button_OK->setText(s);
    if (ProvTekstYaz(s, 122, 15, 1))
        return;
    Button_Otmen->setText(s);
    Zvuk();
}

void TAForm6::OfficeComboBox_FIOChange()
{
    if (RezhimKart == 0)
        PasswordEdit_Parol->setFocus();
    else if (RezhimKart == 25)
        Edit_Soob->setFocus();
}

void TAForm6::Button_OKClick()
{
    // A refusal leaves the window open with IspParolVhod still false, ready for another try.
    auto neveren = [this] {
        Okno_mbOk(tekst(155, "Неверный пароль."), true);
        PasswordEdit_Parol->clear();
        PasswordEdit_Parol->setFocus();
    };
    if (RezhimBD != 2) {
        if (ParolPolzovatelyaNedostupen()) {
            // The stored password cannot be read: no typed text, the empty one included, is taken.
            Okno_mbOk(TekstNedostupnyhParolei(), true);
            PasswordEdit_Parol->clear();
        } else if (PasswordEdit_Parol->text() == PAROLUser) {
            IspParolVhod = true;
            Timer1->stop();
        } else {
            neveren();
        }
    } else {
        const int i = OfficeComboBox_FIO->currentIndex();
        // With no row selected OK does nothing and the window stays.
        if (i < 0 || i >= int(SpisParol.size()))
            return;
        const AListParol &p = *SpisParol[size_t(i)];
        if (RezhimKart <= 10) {
            // The user's globals change only after the password matched, so a refused try leaves
            // the previous user's values in place.
            if (ProveritParolPolz(Soedinenie1(), p.ID_U, PasswordEdit_Parol->text())) {
                Timer1->stop();
                IspParolVhod = true;
                IDPolz = p.ID_U;
                RolPolz = uint8_t(p.ROL);
                PravaPolz = p.PRAVA;
            } else {
                neveren();
            }
        } else {
            if (p.ROL == 4) {
                VremNom = p.ID_U;
                Nom2 = p.ID_M;
                TekstSoob = p.FIO;
                // Kept for the next opening in mode 15, where FormCreate preselects this row.
                IndPoluch = i;
            } else {
                VremNom = 0;
                Nom2 = 0;
                TekstSoob.clear();
            }
            IspParolVhod = true;
            // Must follow the ROL branch, which has just written a name or an empty string to
            // TekstSoob; in mode 25 the message replaces it.
            if (RezhimKart == 25)
                TekstSoob = Edit_Soob->text();
        }
    }
    // Has to stay the last step: accept leads through done to FormClose, which destroys the
    // SpisParol records that p referred to.
    if (IspParolVhod)
        accept();
}

void TAForm6::Button_OtmenClick()
{
    // A cancelled picker only drops the recipient; the clock hook and the end flag belong to the
    // modes up to 10.
    if (RezhimKart > 10) {
        VremNom = 0;
        // The qualified call is needed: plain reject() is overridden to come back here and would
        // recurse without end.
        QDialog::reject();
        return;
    }
    if (uiHooks().ostanovitChasy)
        uiHooks().ostanovitChasy();
    if (RezhimKart == 0)
        zavershit = true;
    QDialog::reject();
}

void TAForm6::reject() { Button_OtmenClick(); }

// The timer is started in mode 0 only, so the flag is set here without the mode check that
// Button_OtmenClick makes.
void TAForm6::Timer1Timer()
{
    if (uiHooks().ostanovitChasy)
        uiHooks().ostanovitChasy();
    zavershit = true;
    QDialog::reject();
}

void TAForm6::closeEvent(QCloseEvent *e)
{
    // The window has no close box; closing it otherwise counts as Cancel.
    e->ignore();
    Button_OtmenClick();
}

// accept and QDialog::reject both arrive here, so the cleanup hangs on done and not on single
// buttons.
void TAForm6::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TAForm6::FormClose()
{
    // done can be called more than once; the flag limits the clearing and the sound to the first
    // call.
    if (zakryt)
        return;
    zakryt = true;
    if (IspParolVhod)
        Timer1->stop();
    SpisParol.clear();
    Zvuk();
}

void OtkrVvodParol()
{
    TAForm6 d;
    QString scripted;
    if (platform::scriptedInput(&scripted)) {
        // Driven from outside: the users offered go to the dialog log; the login takes
        // one try with the given password for the preselected user; a picker takes
        // the recipient's name (and in mode 25 the message as the next answer).
        QStringList punkty;
        for (int i = 0; i < d.OfficeComboBox_FIO->count(); ++i)
            punkty << d.OfficeComboBox_FIO->itemText(i);
        platform::logDialog(d.windowTitle(), punkty.join(QLatin1Char('\n')));
        if (scripted.toLower() != QLatin1String("cancel")) {
            if (RezhimKart > 10) {
                // Starting from -1 makes an unknown name fail: OK returns at its index check and
                // the Cancel below closes the dialog. When two records have the same FIO, the last
                // one wins.
                d.OfficeComboBox_FIO->setCurrentIndex(-1);
                for (int i = 0; i < int(SpisParol.size()); ++i)
                    if (SpisParol[size_t(i)]->FIO.trimmed() == scripted.trimmed())
                        d.OfficeComboBox_FIO->setCurrentIndex(i);
                QString soob;
                if (RezhimKart == 25 && platform::scriptedInput(&soob))
                    d.Edit_Soob->setText(soob);
            } else {
                d.PasswordEdit_Parol->setText(scripted);
            }
            d.Button_OKClick();
        }
        // Reached after "cancel", a wrong password or an unknown name. The dialog was never shown,
        // so the Cancel handler is called directly to do the closing work.
        if (!IspParolVhod)
            d.Button_OtmenClick();
        return;
    }
    d.exec();
}
