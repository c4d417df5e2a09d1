/*
 * Serves the network-mode actions around an instrument's holder: handing it over, messaging
 * another user, showing who is responsible for it, and mailing the owner. PodklyuchitPeredachu
 * connects the handlers to menu items, and the list handlers take the view number 1 or 2. Dialogs
 * leave their answer in shared globals, which are read right after the dialog returns. In a
 * hand-over the database is written first and the register in memory second, so a database error
 * leaves the register as it was.
 */
#include "mainwin/handover.h"

#include "core/action_log.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/db/connection.h"
#include "core/db/handover.h"
#include "core/db/save.h"
#include "core/language.h"
#include "core/mail/email_send.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/main_window_hooks.h"
#include "mainwin/saving.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

namespace {

QTableView *vid(TAForm1 *w, int nom) { return nom == 2 ? w->ListView2 : w->ListView1; }
// Returns a reference, so callers store the selected row by assigning through it: view 2 keeps it
// in the window, view 1 in a global.
int &zapomnennaya(TAForm1 *w, int nom) { return nom == 2 ? w->FiltrSost[0] : VybrStroka[0]; }

// Takes text n from the language table and falls back to the built-in UTF-8 wording when the table
// gives an empty string.
QString tekst(int n, const char *zapas)
{
    const QString t = TekstYaz(n);
    return t.isEmpty() ? QString::fromUtf8(zapas) : t;
}

void oshibka(const QString &prichina)
{
    Okno_mbOk(tekst(572, "Ошибка") + QLatin1Char('\r') + kPole15 + prichina, true);
}

// The master record of the view's row with this id, or null when the row now
// shows another instrument.
AListSI *masterStroki(int row, int idSI)
{
    AListSI *m = TekSI(row, false);
    return m && m->ID_SI == idSI ? m : nullptr;
}

// PeredatSI uses this to decide whether the instrument stays in the register under the new user or
// leaves it.
bool zagruzhen(int idU)
{
    return std::any_of(SpisPolzSI.begin(), SpisPolzSI.end(), [idU](const auto &p) { return p->ID_U == idU; });
}

}  // namespace

void PeredatSI(TAForm1 *w, int nom)
{
    if (RezhimBD != 2 || RolPolz != 4 || !EstPravo(kPravoRedakt))
        return;
    int &zapomn = zapomnennaya(w, nom);
    zapomn = VybrannayaStroka(vid(w, nom));
    if (zapomn < 0)
        return;
    // Only a record with an id of 1 or more that belongs to the current user can be handed over.
    const AListSI *r0 = TekSI(zapomn, false);
    if (!r0 || r0->ID_SI < 1 || r0->ID_U != IDPolz)
        return;
    // The id is kept apart from the row number, so that after the dialogs and the save
    // masterStroki can check that the row still shows the same instrument.
    const int idSI = r0->ID_SI;

    OtkrytVvodParolya(15);
    if (VremNom < 1)
        return;
    // The answer is copied out of the globals at once, because M_PeredSoobClick gets its own
    // answer through VremNom and TekstSoob too.
    const int komu = VremNom, mesto = Nom2;
    const QString komuImya = TekstSoob;
    const QString opis = KratkOpisSI(*r0);
    if (Pok_Pedpr
        && !Okno_mbYes_No(tekst(404, "Вы уверены, что хотите передать") + QLatin1Char('\r') + kPole15 + opis
                              + QLatin1Char('\r') + kPole15 + komuImya,
                          true))
        return;

    w->VklTaimery(false);
    try {
        // One time value goes both to the database call and into DAT_IZM below, so the two sides
        // work from the same moment.
        const double stamp = TekVremya();
        if (r0->Izm) {
            // The server must hold the edits before the row changes hands.
            SohrVseP();
            if (QToolButton *b = w->knopka(QStringLiteral("SohranF")))
                b->setEnabled(false);
        }
        // The record is looked up again after the save. If the row now shows another id, the throw
        // leaves before the hand-over is written.
        AListSI *r = masterStroki(zapomn, idSI);
        if (!r)
            throw OshibkaBD(QString(), KratkOpisSI(*r0));
        // If this throws, none of the register changes below run and the old holder stays in
        // memory.
        PeredatSIvBD(idSI, komu, mesto, stamp, IDPolzArh, IDPolz,
                     tekst(522, "Передано СИ") + QStringLiteral(": ") + QStringLiteral("<br><br>") + opis);
        if (zagruzhen(komu)) {
            // The instrument stays in this register under its new user and place.
            r->ID_U = komu;
            r->ID_M = mesto;
            r->FIOUserK = komuImya;
            r->DAT_IZM = stamp;
            PometIzmPole(*r, 43);
            // As the server now holds it: the next save has nothing to write.
            ZapomnitKopiyuSI(*r);
            Izmeneno();
        } else {
            // The pointer must not go on referring to the record that the next step removes from
            // the register.
            if (TekZapSI == r)
                TekZapSI = nullptr;
            std::erase_if(SpisSI, [r](const auto &s) { return s.get() == r; });
            ZabytKopiiSI({idSI});
            Izmeneno();
        }
        // By now the hand-over has already gone to the database; a failed save is reported here
        // and does not undo it.
        if (QString t; !SohrVse(true, &t))
            OknoOshibki(t);
    } catch (const OshibkaBD &e) {
        oshibka(e.prichina());
    } catch (const std::exception &e) {
        oshibka(QString::fromUtf8(e.what()));
    }
    // Positions moved: both views take their masters again, not only the active one.
    if (uiHooks().obnovitSpiski)
        uiHooks().obnovitSpiski();
    // The catch blocks fall through to this point, so the timers switched off before the try come
    // back on after a caught error too.
    ObnovStatus();
    w->VklTaimery(true);
}

void M_PeredSoobClick(TAForm1 *)
{
    if (RezhimBD != 2)
        return;
    OtkrytVvodParolya(25);
    // Here VremNom is the recipient and TekstSoob the message; a text made only of blanks is not
    // stored.
    if (VremNom < 1 || TekstSoob.trimmed().isEmpty())
        return;
    try {
        ZapisSoob(IDPolz, VremNom, TekstSoob);
        Zvuk();
    } catch (const OshibkaBD &e) {
        oshibka(e.prichina());
    }
}

QString TekstOtvetstvennogo(const QString &name, const Otvetstvennyi &o)
{
    // Each empty field drops out together with its separator. With position "Engineer", name "N"
    // and phone "12" the last line reads "Engineer - N (Телефон: 12)" in the fallback wording;
    // without position and phone it is just "N".
    QString t;
    if (!o.nazva.isEmpty())
        t = kPole15 + name + QLatin1Char(' ') + tekst(405, "принадлежит") + QLatin1Char(' ') + o.nazva
            + QStringLiteral("\r\r");
    t += kPole15;
    if (!o.dolzn.isEmpty())
        t += o.dolzn + QStringLiteral(" - ");
    // The full name is preferred, with fioKr standing in when it is empty.
    t += o.fio.isEmpty() ? o.fioKr : o.fio;
    if (!o.tel.isEmpty())
        t += QStringLiteral(" (") + tekst(180, "Телефон") + QStringLiteral(": ") + o.tel + QLatin1Char(')');
    return t + kPole15;
}

void PokazOtvetstv(const QString &name, int idU, int idM)
{
    if (RezhimBD != 2 || idU < 1)
        return;
    Otvetstvennyi o;
    try {
        o = ChitatOtvetstvennogo(idU, idM);
    } catch (const OshibkaBD &e) {
        oshibka(e.prichina());
        return;
    }
    Zvuk();
    platform::BoxRequest b;
    b.caption = tekst(406, "Принадлежность СИ");
    b.text = TekstOtvetstvennogo(name, o);
    platform::showBox(b);
    Zvuk();
}

void PM_VladelcClick(TAForm1 *w, int nom)
{
    // The view's own row is enough here, so unlike the hand-over no master record is looked up.
    const int row = VybrannayaStroka(vid(w, nom));
    const SpisokSI &l = nom == 2 ? SpisSI2 : SpisSI1;
    if (row < 0 || row >= int(l.size()))
        return;
    const AListSI &r = *l[size_t(row)];
    PokazOtvetstv(r.Naim_SI, r.ID_U, r.ID_M);
}

QString TeloPismaVladelcu(const QString &stroki)
{
    // A text of "one", line feed, "two", line feed splits into "one", "two" and an empty piece.
    // Only that last piece is dropped, so blank lines typed in between survive, and an empty text
    // gives an empty body.
    QStringList l = stroki.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    QString telo;
    for (QString s : l) {
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
        telo += s.toHtmlEscaped() + QStringLiteral("<br>");
    }
    return telo;
}

void EmailVladelcu(TAForm1 *w, int nom)
{
    if (!EstPravo(kPravoEmail))
        return;
    int &zapomn = zapomnennaya(w, nom);
    zapomn = VybrannayaStroka(vid(w, nom));
    const SpisokSI &l = nom == 2 ? SpisSI2 : SpisSI1;
    if (zapomn < 0 || zapomn >= int(l.size()))
        return;
    const QString adres = l[size_t(zapomn)]->EmHoz;
    // The rule of the sender itself: an address it would refuse opens no dialog.
    if (!AdresPoluchatelyaGoden(adres))
        return;
    platform::InputRequest req;
    // The item of view 1 supplies the caption for both views.
    const QAction *a = w->punkt(QStringLiteral("PM_EmailVladelc1"));
    req.caption = (a ? a->text() : QString()) + QStringLiteral(" - ") + adres;
    req.multiline = true;
    // A third of the window height, but at least 200: a height of 900 gives 300, a height of 450
    // gives 200.
    req.clientHeight = std::max(200, w->height() / 3);
    Zvuk();
    QString stroki;
    if (!platform::askText(req, &stroki))
        return;
    QString prichina;
    if (PoslatPismo(w->windowTitle(), TeloPismaVladelcu(stroki), adres, &prichina)) {
        ZapisLog(8);
        Zvuk();
    } else {
        // The reason the mail did not go, never a silent failure.
        Okno_mbOk(req.caption + QLatin1Char('\r') + kPole15 + prichina, true);
    }
}

void PodklyuchitPeredachu(TAForm1 *w)
{
    // Visibility and enabled state are tested again when the action fires, because PM_PeredSI is
    // also added to the list view and can be triggered there without its menu being opened.
    auto na = [w](const QString &imya, std::function<void()> f) {
        if (QAction *a = w->punkt(imya))
            QObject::connect(a, &QAction::triggered, w, [a, f = std::move(f)] {
                if (a->isVisible() && a->isEnabled())
                    f();
            });
    };
    for (int nom : {1, 2}) {
        const QString n = QString::number(nom);
        na(QStringLiteral("PM_PeredSI") + n, [w, nom] { PeredatSI(w, nom); });
        na(QStringLiteral("PM_Vladelc") + n, [w, nom] { PM_VladelcClick(w, nom); });
        na(QStringLiteral("PM_EmailVladelc") + n, [w, nom] { EmailVladelcu(w, nom); });
        // Ctrl+A works on the list itself, not only through its menu.
        if (QAction *a = w->punkt(QStringLiteral("PM_PeredSI") + n))
            vid(w, nom)->addAction(a);
    }
    na(QStringLiteral("M_PeredSoob"), [w] { M_PeredSoobClick(w); });
}
