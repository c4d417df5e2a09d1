// Field handlers of the card: due dates, code/name pairs, the responsible person,
// date shortcuts.
#include "card/card_form.h"
#include "card/card_logic.h"

#include "core/clock.h"
#include "core/common.h"
#include "core/settings.h"
#include "platform/colorref.h"
#include "platform/date_edit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

namespace {
// Items are taken in combo order, so an index found in this list can go straight to
// setCurrentIndex of the same combo.
QStringList Punkty(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// The days-left label in the warning colour, or back to the skin's.
void UstCvetMetki(QLabel *l, const SrokRezultat &r)
{
    // The property Cvet holds the raw colour number beside the style sheet, and -1 stands for a
    // label without a colour of its own. Both are set in each branch, so an earlier warning does
    // not linger after the date is corrected.
    if (r.svoiCvet) {
        l->setProperty("Cvet", r.cvet);
        l->setStyleSheet(QStringLiteral("color: %1").arg(platform::colorFromRef(uint32_t(r.cvet)).name()));
    } else {
        l->setProperty("Cvet", -1);
        l->setStyleSheet(QString());
    }
}

// Times are counted in days with the time of day as the fraction, so floor leaves the date alone:
// 45000.75 becomes 45000.
QString Segodnya() { return DataVStr(std::floor(TekVremya())); }
} // namespace

// Calculates from the texts in the controls, not from RabZapSI, so the labels follow input that is
// not yet applied. When RaschetSroka gives no result, the labels keep what they showed before.
void TAForm2::Combo_PerChange()
{
    const SrokRezultat r = RaschetSroka(Combo_Per->currentText(), DateEdit_Prov->text(), PeredPovC, ProsrPovC);
    if (!r.ok)
        return;
    Label_Sl_Prov2->setText(r.sled);
    UstCvetMetki(Label_OstDney2, r);
    Label_OstDney2->setText(QString::number(r.ostDnei));
}

// The same calculation for one maintenance slot, with its own pair of settings. The controls are
// found by name: n = 2 gives Combo_PER_TO2, DateEdit_DAT_TO2, Label_Sl_TO2 and Label_Ost_TO2. If
// one of them is absent, nothing is changed.
void TAForm2::Combo_PER_TOChange(int n)
{
    const QString c = QString::number(n);
    QComboBox *per = kombo(QStringLiteral("Combo_PER_TO") + c);
    platform::DateEdit *d = data(QStringLiteral("DateEdit_DAT_TO") + c);
    QLabel *sl = metka(QStringLiteral("Label_Sl_TO") + c);
    QLabel *ost = metka(QStringLiteral("Label_Ost_TO") + c);
    if (!per || !d || !sl || !ost)
        return;
    const SrokRezultat r = RaschetSroka(per->currentText(), d->text(), PeredTOC, ProsrTOC);
    if (!r.ok)
        return;
    sl->setText(r.sled);
    UstCvetMetki(ost, r);
    ost->setText(QString::number(r.ostDnei));
}

// A name without a known code leaves the code combo as it was. There is no signal blocking here:
// the caller must block kod, as svyazatPolya does, or the change would come back through
// VibrNazvPoKodu.
void TAForm2::VibrKodPoNazv(int kind, QComboBox *nazv, QComboBox *kod)
{
    const int i = KodPoNazv(kind, nazv->currentText(), Punkty(kod));
    if (i >= 0)
        kod->setCurrentIndex(i);
}

void TAForm2::VibrNazvPoKodu(int kind, QComboBox *nazv, QComboBox *kod)
{
    const int i = NazvPoKodu(kind, kod->currentText(), Punkty(nazv));
    if (i >= 0)
        nazv->setCurrentIndex(i);
}

// Unlike the pairs served by VibrKodPoNazv, an unknown place empties the code, so the code of the
// previous place does not stay beside a new name.
void TAForm2::Combo_M_PovChange()
{
    QComboBox *kod = kombo(QStringLiteral("Combo_Kod_Pov"));
    const int i = KodMestaPov(kombo(QStringLiteral("Combo_M_Pov"))->currentText(), Punkty(kod));
    QSignalBlocker b(kod);   // the two handlers would call each other
    if (i >= 0)
        kod->setCurrentIndex(i);
    else
        kod->setEditText(QString());
}

// An unknown code leaves the place name alone, so a half-typed code does not wipe it. On a match
// the name combo is blocked; otherwise Combo_M_PovChange would run in turn and set the code again.
void TAForm2::Combo_Kod_PovChange()
{
    QComboBox *nazv = kombo(QStringLiteral("Combo_M_Pov"));
    const int i = NazvMestaPov(kombo(QStringLiteral("Combo_Kod_Pov"))->currentText(), Punkty(nazv));
    if (i >= 0) {
        QSignalBlocker b(nazv);
        nazv->setCurrentIndex(i);
    }
}

// A null answer keeps the person already entered, while an empty but non-null one is written and
// clears the field.
void TAForm2::Combo_MestCloseUp()
{
    const QString o = OtvetstvPoMestu(kombo(QStringLiteral("Combo_Mest"))->currentText());
    if (!o.isNull())
        kombo(QStringLiteral("Combo_Otvets"))->setEditText(o);
}

// Serves a double click on either of the two dates; the copy goes from Date_Dat_Izg to
// Date_Dat_Axp in both cases.
void TAForm2::Date_Dat_IzgDblClick()
{
    data(QStringLiteral("Date_Dat_Axp"))->setText(data(QStringLiteral("Date_Dat_Izg"))->text());
}

void TAForm2::Date_ZamenNovDblClick()
{
    data(QStringLiteral("Date_ZamenNov"))->setText(data(QStringLiteral("Date_Dat_Izg"))->text());
}

void TAForm2::DateEdit_ProvDblClick() { DateEdit_Prov->setText(Segodnya()); }

void TAForm2::DateEdit_Posl_RemDblClick() { data(QStringLiteral("DateEdit_Posl_Rem"))->setText(Segodnya()); }

// Shared by the date fields of all maintenance slots, so the clicked field comes in as the
// argument. A null pointer or an object of another class is ignored by the cast.
void TAForm2::DateEdit_DAT_TO0DblClick(QObject *sender)
{
    if (auto *d = qobject_cast<platform::DateEdit *>(sender))
        d->setText(Segodnya());
}

// Call this once, after the controls are built: they are looked up and used at once, and a second
// call would connect every handler twice.
void TAForm2::svyazatPolya()
{
    connect(Combo_Per, &QComboBox::currentTextChanged, this, [this] { Combo_PerChange(); });
    connect(DateEdit_Prov, &platform::DateEdit::changed, this, [this] { Combo_PerChange(); });
    connect(data(QStringLiteral("DateEdit_Posl_Rem")), &platform::DateEdit::changed, this,
            [this] { Combo_PerChange(); });
    // The lambdas take n and d by value, because they run long after the loop variables are gone.
    for (int n = 0; n < kSlotovTO; ++n) {
        const QString c = QString::number(n);
        connect(kombo(QStringLiteral("Combo_PER_TO") + c), &QComboBox::currentTextChanged, this,
                [this, n] { Combo_PER_TOChange(n); });
        platform::DateEdit *d = data(QStringLiteral("DateEdit_DAT_TO") + c);
        connect(d, &platform::DateEdit::changed, this, [this, n] { Combo_PER_TOChange(n); });
        connect(d, &platform::DateEdit::doubleClicked, this, [this, d] { DateEdit_DAT_TO0DblClick(d); });
    }
    struct Para { int kind; const char *nazv; const char *kod; };
    for (const Para &p : {Para{4, "Combo_Katg", "Combo_KatgC"}, Para{5, "Combo_Vid_Izm", "Combo_Vid_IzmC"},
                          Para{6, "Combo_SferPrim", "Combo_SferPrimC"}}) {
        QComboBox *nazv = kombo(QString::fromLatin1(p.nazv));
        QComboBox *kod = kombo(QString::fromLatin1(p.kod));
        // Copied out of p because p ends with the loop pass, while the lambdas below keep the
        // number.
        const int kind = p.kind;
        // Each side follows the other; the blocker stops the echo.
        connect(nazv, &QComboBox::currentTextChanged, this, [this, kind, nazv, kod] {
            QSignalBlocker b(kod);
            VibrKodPoNazv(kind, nazv, kod);
        });
        connect(kod, &QComboBox::currentTextChanged, this, [this, kind, nazv, kod] {
            QSignalBlocker b(nazv);
            VibrNazvPoKodu(kind, nazv, kod);
        });
    }
    connect(kombo(QStringLiteral("Combo_M_Pov")), &QComboBox::currentTextChanged, this,
            [this] { Combo_M_PovChange(); });
    connect(kombo(QStringLiteral("Combo_Kod_Pov")), &QComboBox::currentTextChanged, this,
            [this] { Combo_Kod_PovChange(); });
    // The signal activated comes only from a choice by the user, so filling the combo from code
    // does not overwrite the responsible person.
    connect(kombo(QStringLiteral("Combo_Mest")), qOverload<int>(&QComboBox::activated), this,
            [this] { Combo_MestCloseUp(); });
    connect(kombo(QStringLiteral("Combo_Nam")), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Combo_NamChange(); });
    connect(data(QStringLiteral("Date_Dat_Izg")), &platform::DateEdit::doubleClicked, this,
            [this] { Date_Dat_IzgDblClick(); });
    connect(data(QStringLiteral("Date_Dat_Axp")), &platform::DateEdit::doubleClicked, this,
            [this] { Date_Dat_IzgDblClick(); });
    connect(data(QStringLiteral("Date_ZamenNov")), &platform::DateEdit::doubleClicked, this,
            [this] { Date_ZamenNovDblClick(); });
    connect(DateEdit_Prov, &platform::DateEdit::doubleClicked, this, [this] { DateEdit_ProvDblClick(); });
    connect(data(QStringLiteral("DateEdit_Posl_Rem")), &platform::DateEdit::doubleClicked, this,
            [this] { DateEdit_Posl_RemDblClick(); });

    // Owner page.
    connect(RadioButtonUL, &QRadioButton::clicked, this, [this] { RadioButtonULClick(); });
    // The signal clicked is not sent by setChecked, so selecting the owner type from code does not
    // run these handlers.
    connect(RadioButtonFL, &QRadioButton::clicked, this, [this] { RadioButtonFLClick(); });
    connect(Combo_KratNn, qOverload<int>(&QComboBox::activated), this, [this] { VibrKratNn(); });
    // Enter in the text counts as a choice too. lineEdit() is null for a combo that is not
    // editable, so Combo_KratNn must be editable by now.
    connect(Combo_KratNn->lineEdit(), &QLineEdit::returnPressed, this, [this] { VibrKratNn(); });
    connect(Button_Clear, &QToolButton::clicked, this, [this] { Clear_Lico(); });
}
