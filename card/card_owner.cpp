// The owner page: legal or natural person, pick by short name, clear; the owner
// checks and saves of the apply.
#include "card/card_form.h"
#include "card/card_logic.h"
#include "card/card_pending.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/db/owners_db.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/tag.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

// Page 0 holds the fields of a legal person and page 1 those of a natural person; Zapoln_Lico and
// proverkaVladelca count on the same order.
void TAForm2::RadioButtonULClick()
{
    if (PageControl_Vlad)
        PageControl_Vlad->setCurrentIndex(0);
}

void TAForm2::RadioButtonFLClick()
{
    if (PageControl_Vlad)
        PageControl_Vlad->setCurrentIndex(1);
}

// A name shorter than 2 characters or unknown to SpisHozn leaves the page as it is, so details
// already typed for a new owner are kept.
void TAForm2::VibrKratNn()
{
    if (!Combo_KratNn)
        return;
    const QString n = UdalKavychki(Combo_KratNn->currentText());
    if (n.size() < 2)
        return;
    if (const AListHozn *h = NaitiVladelca(n))
        Zapoln_Lico(*h);
}

// Fields common to both kinds go to both pages, so the hidden page never keeps the details of the
// owner shown before. FIORukKr doubles as the short name on the natural person page, and
// StranicaLica reads it back the same way.
void TAForm2::Zapoln_Lico(const AListHozn &h)
{
    if (!PageControl_Vlad)
        return;
    auto e = [this](const char *n, const QString &t) { edit(QString::fromLatin1(n))->setText(t); };
    e("Edit_M_PolnNn", h.PolnNn);
    e("Edit_F_PolnNn", h.PolnNn);
    e("Edit_M_DolzRuk", h.DolzRuk);
    e("Edit_M_FIORuk", h.FIORuk);
    e("Edit_M_FIORukKr", h.FIORukKr);
    e("Edit_F_KratNn", h.FIORukKr);
    e("Edit_M_DolzKL", h.DolzKL);
    e("Edit_M_FIOKL", h.FIOKL);
    e("Edit_M_FIOKLKr", h.FIOKLKr);
    e("Edit_M_Adres", h.Adres);
    e("Edit_F_Adres", h.Adres);
    e("Edit_M_Tel", h.Tel);
    e("Edit_F_Tel", h.Tel);
    e("Edit_M_Fax", h.Fax);
    e("Edit_M_Email", h.Email);
    e("Edit_F_Email", h.Email);
    e("Edit_M_Bank", h.Bank);
    e("Edit_M_AdrBank", h.AdrBank);
    e("Edit_M_Scet", h.Scet);
    e("Edit_M_KScet", h.KScet);
    e("Edit_M_MFO", h.MFO);
    e("Edit_M_INN", h.INN);
    e("Edit_F_INN", h.INN);
    e("Edit_M_KPP", h.KPP);
    e("Edit_M_BIK", h.BIK);
    e("Edit_M_OKVED", h.OKVED);
    e("Edit_M_SvidReg", h.SvidReg);
    memo(QStringLiteral("Memo_M_Prim"))->setPlainText(h.Prim);
    memo(QStringLiteral("Memo_F_Prim"))->setPlainText(h.Prim);
    if (h.Lico == 1)
        RadioButtonFL->setChecked(true);
    else
        RadioButtonUL->setChecked(true);
    // The kind of an existing owner does not change.
    RadioButtonUL->setEnabled(false);
    RadioButtonFL->setEnabled(false);
    // The page is set explicitly because in Qt setChecked emits no clicked signal.
    PageControl_Vlad->setCurrentIndex(h.Lico == 1 ? 1 : 0);
}

// Unlocks the choice of kind that Zapoln_Lico locked, so that a new owner can be entered. Only the
// widgets change; the work record keeps its owner until vladelecVZapis runs.
void TAForm2::Clear_Lico()
{
    if (!PageControl_Vlad)
        return;
    Combo_KratNn->setEditText(QString());
    for (QWidget *s : {PageControl_Vlad->widget(0), PageControl_Vlad->widget(1)}) {
        for (QLineEdit *e : s->findChildren<QLineEdit *>())
            e->clear();
        for (QPlainTextEdit *m : s->findChildren<QPlainTextEdit *>())
            m->clear();
    }
    RadioButtonUL->setEnabled(true);
    RadioButtonFL->setEnabled(true);
}

void TAForm2::vladelecIzZapisi()
{
    if (!Combo_KratNn)
        return;
    if (!RabZapSI->NmHoz.isEmpty())
        if (const AListHozn *h = NaitiVladelca(RabZapSI->NmHoz)) {
            Combo_KratNn->setEditText(h->KratNn);
            Zapoln_Lico(*h);
        }
    // Outside mode 1, and for role 3 in every mode, the owner stays editable and the combo is
    // handed over for filling through slot 33 of TablCombo. The rest of the method locks the page
    // for everyone else.
    if (RezhimKart != 1 || RolPolz == 3) {
        TablCombo[33] = Combo_KratNn;
        ZapuskZagrComboV(this);
        return;
    }
    for (QWidget *w : TabSheet_Vlad->findChildren<QWidget *>()) {
        if (platform::tagOf(w) != kTegVladelec)
            continue;
        // Radio buttons have no read-only state and are disabled instead, while text fields turned
        // read-only can still be selected and copied. Widgets without the owner tag are left
        // alone.
        if (auto *r = qobject_cast<QRadioButton *>(w))
            r->setEnabled(false);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(true);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            m->setReadOnly(true);
    }
    Button_Clear->hide();
}

namespace {
// Reads just the page of the checked kind; for a natural person the organisation fields stay
// empty. The texts pass through UdalKavychki, so ZapolnitVladelca compares and stores cleaned
// values.
DannieLica StranicaLica(const TAForm2 *f)
{
    DannieLica d;
    auto t = [f](const char *n) { return UdalKavychki(f->edit(QString::fromLatin1(n))->text()); };
    d.fl = f->RadioButtonFL->isChecked();
    if (d.fl) {
        d.PolnNn = t("Edit_F_PolnNn");
        d.FIORukKr = t("Edit_F_KratNn");
        d.Adres = t("Edit_F_Adres");
        d.Tel = t("Edit_F_Tel");
        d.Email = t("Edit_F_Email");
        d.INN = t("Edit_F_INN");
        d.Prim = UdalKavychki(f->memo(QStringLiteral("Memo_F_Prim"))->toPlainText());
        return d;
    }
    d.PolnNn = t("Edit_M_PolnNn");
    d.DolzRuk = t("Edit_M_DolzRuk");
    d.FIORuk = t("Edit_M_FIORuk");
    d.FIORukKr = t("Edit_M_FIORukKr");
    d.DolzKL = t("Edit_M_DolzKL");
    d.FIOKL = t("Edit_M_FIOKL");
    d.FIOKLKr = t("Edit_M_FIOKLKr");
    d.Adres = t("Edit_M_Adres");
    d.Tel = t("Edit_M_Tel");
    d.Fax = t("Edit_M_Fax");
    d.Email = t("Edit_M_Email");
    d.Bank = t("Edit_M_Bank");
    d.AdrBank = t("Edit_M_AdrBank");
    d.Scet = t("Edit_M_Scet");
    d.KScet = t("Edit_M_KScet");
    d.MFO = t("Edit_M_MFO");
    d.INN = t("Edit_M_INN");
    d.KPP = t("Edit_M_KPP");
    d.BIK = t("Edit_M_BIK");
    d.OKVED = t("Edit_M_OKVED");
    d.SvidReg = t("Edit_M_SvidReg");
    d.Prim = UdalKavychki(f->memo(QStringLiteral("Memo_M_Prim"))->toPlainText());
    return d;
}

} // namespace

bool TAForm2::proverkaVladelca()
{
    if (!PrekSIHozn || !Combo_KratNn)
        return true;
    // In network mode a user other than role 3 cannot edit the owner of an existing card, so there
    // is nothing to check.
    if (RezhimBD == 2 && RezhimKart == 1 && RolPolz != 3)
        return true;
    const QString n = UdalKavychki(Combo_KratNn->currentText());
    if (n.size() >= 3)
        return true;
    pokazatStranicu(TabSheet_Vlad);
    Combo_KratNn->setFocus();
    // A true answer accepts the missing short name. Otherwise the full name on the page of the
    // checked kind must have at least 10 characters, or the focus goes to that field and the check
    // fails.
    if (Okno_mbYes_No(TekstYaz(493), true))
        return true;
    if (RadioButtonUL->isChecked()) {
        if (UdalKavychki(edit(QStringLiteral("Edit_M_PolnNn"))->text()).size() < 10) {
            PageControl_Vlad->setCurrentIndex(0);
            edit(QStringLiteral("Edit_M_PolnNn"))->setFocus();
            Okno_mbOk(TekstYaz(494), true);
            return false;
        }
    } else if (UdalKavychki(edit(QStringLiteral("Edit_F_PolnNn"))->text()).size() < 10) {
        PageControl_Vlad->setCurrentIndex(1);
        edit(QStringLiteral("Edit_F_PolnNn"))->setFocus();
        Okno_mbOk(TekstYaz(495), true);
        return false;
    }
    return true;
}

// Needs Combo_KratNn to exist, as it is used without a test. The owner is marked and, in network
// mode, written even when no field differs, because the result of ZapolnitVladelca is not used.
void TAForm2::sohrVladelcaAdmin(double stamp)
{
    const QString n = UdalKavychki(Combo_KratNn->currentText());
    AListHozn *h = NaitiVladelca(n);
    if (!h) {
        auto novyi = std::make_unique<AListHozn>();
        novyi->KratNn = n;
        // The raw pointer is taken before the move; the object itself stays in place when
        // ownership passes to the list, so h remains valid.
        h = novyi.get();
        SpisHozn.push_back(std::move(novyi));
    }
    ZapolnitVladelca(*h, StranicaLica(this));
    h->Izm = true;
    if (RezhimBD == 2) {
        QString oshibka;
        if (ZapisatVladelcaBD(Soedinenie1(), *h, stamp, &oshibka)) {
            // The owner is already stored at this point, so a failed IzmSpr does not turn the save
            // into an error.
            try {
                IzmSpr();
            } catch (const std::exception &) {
                // the others see the owner at their next full refresh
            }
        } else
            Okno_mbOk(oshibka, true);
    }
    // Runs after a failed database write too, since the list in memory has changed either way.
    Izmeneno();
}

void TAForm2::vladelecVZapis()
{
    if (!PrekSIHozn || !Combo_KratNn)
        return;
    const QString n = UdalKavychki(Combo_KratNn->currentText());
    // An empty name returns before the reset below, so the record keeps the owner it had.
    if (n.isEmpty())
        return;
    AListSI &r = *RabZapSI;
    // The old link is dropped before the lookup: if the name is unknown and the user may not add
    // owners, the record ends with no owner instead of the previous one.
    r.ID_H = 0;
    r.NmHoz.clear();
    r.EmHoz.clear();
    AListHozn *h = NaitiVladelca(n);
    if (MozhnoMenyatVladelca()) {
        if (!h) {
            auto novyi = std::make_unique<AListHozn>();
            novyi->KratNn = n;
            // Marked here already, because ZapolnitVladelca reports no change when only the short
            // name was typed and the page is empty.
            novyi->Izm = true;
            h = novyi.get();
            SpisHozn.push_back(std::move(novyi));
            Izmeneno();
        }
        if (ZapolnitVladelca(*h, StranicaLica(this))) {
            h->Izm = true;
            Izmeneno();
        }
    }
    // Without the permission an existing owner is still linked, but what was typed on the page is
    // ignored. The e-mail is copied after the update above, so the record gets the new one.
    if (h) {
        r.ID_H = h->ID_H;
        r.NmHoz = h->KratNn;
        r.EmHoz = h->Email;
    }
}
