/*
 * Carries out the commands on the two instrument lists, from adding and deleting to drag
 * reordering and reloading, along with help and a few other program commands. SpisSI is the
 * register, while SpisSI1 and SpisSI2 hold the rows of the two tabs; a row's PozLis is the
 * position of its master in SpisSI, so a change of order or length in the register has to be
 * carried into both lists. Handlers take the view number, store the selected row, act on the
 * record and refresh the view. PodklyuchitKomandy connects them to the window and needs its lists
 * to exist already.
 */
#include "mainwin/list_commands.h"
#include "mainwin/about_box.h"

#include "core/mail/email_notices.h"
#include "core/mail/email_send.h"
#include "mainwin/main_window.h"
#include "mainwin/pending.h"
#include "mainwin/filter.h"
#include "mainwin/lists.h"

#include "core/app_state.h"
#include "core/card_link.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <cmath>

namespace {
// What a command needs for one tab: the widget, its rows and the place where the selected row is
// remembered. The pointers own nothing, so writing through them changes the globals or window
// members directly.
struct Vid {
    QTableView *view;
    SpisokSI *list;
    int *zapomn;
};

Vid vid(TAForm1 *w, int nom)
{
    if (nom == 2)
        return {w->ListView2, &SpisSI2, &w->FiltrSost[0]};
    return {w->ListView1, &SpisSI1, &VybrStroka[0]};
}

void Otkryt()
{
    // Cleared before the card opens, so that a true value afterwards comes from this card. DobavSI
    // and KopirSI read it to learn whether a record was saved; with no callback set it stays
    // false.
    KartSohr = false;
    if (svyazKarty().otkrDannii)
        svyazKarty().otkrDannii();
}

void Perestroit(TAForm1 *w, bool nazv)
{
    // Only the tab on screen is rebuilt. A caller whose change also affects the other list must
    // adjust that one itself, as UdalSI does.
    if (w->PageControl->currentIndex() == 0)
        ZapolnSpisok1(nazv);
    else
        ObnovSpisok2(nazv);
}

// After a record moved from a to b in SpisSI, the view copies follow it.
void SdvigPozLis(SpisokSI &l, int a, int b)
{
    // Moving from 1 to 3 turns position 1 into 3, and 2 and 3 into 1 and 2. Moving from 3 to 1
    // turns 3 into 1, and 1 and 2 into 2 and 3. Positions outside the span stay.
    for (auto &r : l) {
        int &p = r->PozLis;
        if (p == a)
            p = b;
        else if (a < b && p > a && p <= b)
            --p;
        else if (b < a && p >= b && p < a)
            ++p;
    }
}

template <class T> void Peremestit(std::vector<T> &v, int a, int b)
{
    // After the erase, b counts in the shortened vector, so the element ends up exactly at b: A B
    // C D with a = 0 and b = 2 becomes B C A D. Both indexes must be in range, which the caller
    // checks.
    T x = std::move(v[a]);
    v.erase(v.begin() + a);
    v.insert(v.begin() + b, std::move(x));
}
} // namespace

// Role 3 may add in network mode without the separate add right; role 4 needs that right in either
// mode.
bool MozhnoDobavit() { return (RolPolz == 4 && EstPravo(kPravoDobav)) || (RezhimBD == 2 && RolPolz == 3); }

void DobavSI(TAForm1 *w, int nom)
{
    if (!MozhnoDobavit())
        return;
    // Tells the card what it is opened for and so must be set before Otkryt: 0 for a new record, 1
    // for editing in RedaktSI, 2 for copying in KopirSI.
    RezhimKart = 0;
    Otkryt();
    SveritKolichestvo();
    if (KartSohr) {
        const Vid v = vid(w, nom);
        v.view->viewport()->update();
        // A saved record is taken to be the last row, so a list that now holds 5 rows gets row 4
        // selected.
        VibrStroku(int(v.list->size()) - 1, nom, false);
    }
}

void RedaktSI(TAForm1 *w, int nom)
{
    const Vid v = vid(w, nom);
    *v.zapomn = VybrannayaStroka(v.view);
    AListSI *r = TekSI(*v.zapomn, false);
    // Other users' changes first; the card opens on the next click when they touch the list.
    if (ObnovSI(true, r ? r->ID_SI : 0, DatIzmPolz))
        return;
    // With no row selected the command turns into an add, which makes its own rights check.
    if (*v.zapomn < 0) {
        DobavSI(w, nom);
        return;
    }
    if (!r)
        return;
    RezhimKart = 1;
    Otkryt();
    // The applied or rolled-back row shows its new texts at once.
    if (SpisokModel *m = ModelSpiska(v.view))
        m->obnovitStroku(*v.zapomn);
    v.view->viewport()->update();
    // If IstorPolnaya is set once the card has returned, the second tab is brought forward with
    // its first row selected.
    if (IstorPolnaya) {
        UstPanelv2();
        w->PageControl->setCurrentIndex(1);
        w->ListView2->viewport()->update();
        VibrStroku(0, 2, false);
    }
}

void KopirSI(TAForm1 *w, int nom)
{
    const Vid v = vid(w, nom);
    *v.zapomn = VybrannayaStroka(v.view);
    if (!(RolPolz == 4 && EstPravo(kPravoDobav)) || v.list->empty())
        return;
    if (!TekSI(*v.zapomn, false))
        return;
    RezhimKart = 2;
    Otkryt();
    SveritKolichestvo();
    v.view->viewport()->update();
    // If the card was not saved, the remembered row is still the source row, and the call below
    // selects that one again.
    if (KartSohr)
        *v.zapomn = int(v.list->size()) - 1;
    VibrStroku(*v.zapomn, nom, false);
}

void UdalSI(TAForm1 *w, int nom)
{
    if (IstorPolnaya || RolPolz != 4 || !EstPravo(kPravoUdal))
        return;
    const Vid v = vid(w, nom);
    *v.zapomn = VybrannayaStroka(v.view);
    const int row = *v.zapomn;
    if (row < 0 || row >= int(v.list->size()))
        return;
    AListSI *rec = (*v.list)[row].get();
    if (Pok_Pedpr && !Okno_mbYes_No(TekstYaz(292) + QStringLiteral(" - ") + KratkOpisSI(*rec) + QStringLiteral(" ?"), true))
        return;
    // Position p in the register can differ from the row in the view, since PM_Udal2_Z, for one,
    // takes rows out of the second view alone.
    const int p = rec->PozLis;
    // The master must be the row's instrument; a stale position deletes nothing.
    AListSI *master = (p >= 0 && p < int(SpisSI.size())) ? SpisSI[p].get() : nullptr;
    if (!master || master->ID_SI != rec->ID_SI)
        return;
    // In network mode the master stays in SpisSI with Udal set, so no position shifts. In the
    // other modes it is erased, and positions above p have to move down by one.
    if (RezhimBD == 2) {
        rec->Udal = true;
        master->Udal = true;
        // Gone from both tabs at once: the tab not rebuilt below must not keep a
        // row whose master is deleted.
        for (int n : {1, 2}) {
            if (n == w->PageControl->currentIndex() + 1)
                continue;
            SpisokSI &l = n == 1 ? SpisSI1 : SpisSI2;
            const size_t bylo = l.size();
            std::erase_if(l, [p](const auto &x) { return x->PozLis == p; });
            if (l.size() != bylo)
                UstKolichestvoStrok(n, int(l.size()));
        }
    } else {
        // Must come before the erase, or TekZapSI would keep pointing at a record that has left
        // the register.
        if (TekZapSI == master)
            TekZapSI = nullptr;
        SpisSI.erase(SpisSI.begin() + p);
        // Both views lose the instrument and keep pointing at the right masters.
        for (SpisokSI *l : {&SpisSI1, &SpisSI2}) {
            // Walking backwards keeps an erase from shifting rows still to be visited. The row
            // behind rec goes here as well, so rec must not be used from this point on.
            for (size_t i = l->size(); i-- > 0;)
                if ((*l)[i]->PozLis == p)
                    l->erase(l->begin() + i);
            // With p = 2, a row that pointed at master 5 now points at 4.
            for (auto &x : *l)
                if (x->PozLis > p)
                    --x->PozLis;
        }
    }
    Perestroit(w, false);
    ObnovStatus();
    Izmeneno();
    Zvuk();
}

// A true result tells the caller to stop. The field's Upr_Dan decides: 2 asks and returns the
// user's answer, 3 shows a message and stops, and other values or an unknown field let the action
// go on.
bool SoobPoNastr(int pole, const QString &nazvanie)
{
    const AListDan *d = PoleDan(pole);
    if (!d)
        return false;
    const QString nachalo = TekstYaz(432) + QLatin1Char(' ') + nazvanie + QLatin1Char('.') + QStringLiteral("\r\r") + kPole15;
    if (d->Upr_Dan == 2)
        return Okno_mbYes_No(nachalo + TekstYaz(402) + kPole15, true);
    if (d->Upr_Dan == 3) {
        Okno_mbOk(nachalo + TekstYaz(403) + kPole15, true);
        return true;
    }
    return false;
}

void OtmetPovereno(TAForm1 *w, int nom)
{
    if (IstorPolnaya || RolPolz != 4 || !EstPravo(kPravoPovereno))
        return;
    const Vid v = vid(w, nom);
    *v.zapomn = VybrannayaStroka(v.view);
    const int row = *v.zapomn;
    if (row < 0 || row >= int(v.list->size()))
        return;
    AListSI *rec = (*v.list)[row].get();
    // Set when the marking was broken off, because the master did not match or SoobPoNastr said to
    // stop. The row is then only repainted and the selection stays where it is.
    bool rano = false;
    // Under kPravoSvoi another user's instrument is left unchanged; rano stays false, so the
    // selection still moves on.
    if (!(EstPravo(kPravoSvoi) && rec->ID_U != IDPolz)) {
        AListSI *master = TekSI(row, false);
        if (!master || master->ID_SI != rec->ID_SI) {
            rano = true;
        } else if (master->STOIM_POV == 0 && SoobPoNastr(25, TekstYaz(100))) {
            rano = true;
        } else {
            // The fraction is dropped so that a whole day number is stored: 45000.75 becomes
            // 45000.
            const int segodnya = int(std::floor(TekVremya()));
            // The view's row and its master are separate records. Both get the dates, so the list
            // shows them without a rebuild and the register holds them too.
            for (AListSI *x : {rec, master}) {
                x->DAT_POV = segodnya;
                x->DatSl_Pov = SledDataPovDen(x->PERIOD, segodnya);
            }
            PometIzmPole(*master, 23);
            Izmeneno();
        }
    }
    if (!rano) {
        // On the last row there is no next one, and the selection stays.
        if (row + 1 < int(v.list->size()))
            VibrStroku(row + 1, nom, false);
        v.view->viewport()->update();
        Zvuk();
    } else {
        v.view->viewport()->update();
    }
}

// Takes the row out of the second view only: SpisSI keeps the instrument and Izmeneno is not
// called.
void PM_Udal2_ZClick(TAForm1 *w)
{
    const int row = VybrannayaStroka(w->ListView2);
    w->FiltrSost[0] = row;
    if (row < 0 || row >= int(SpisSI2.size()))
        return;
    SpisSI2.erase(SpisSI2.begin() + row);
    UstKolichestvoStrok(2, int(SpisSI2.size()));
    // After the erase the same index is the following row. Removing row 4 of 5 leaves 4 rows, so
    // min(4, 3) selects row 3; an emptied list gives -1.
    VibrStroku(std::min(row, int(SpisSI2.size()) - 1), 2, false);
    Zvuk();
}

void PM_GrupIzm2Click(TAForm1 *w)
{
    if (RolPolz != 4 || SpisSI2.empty() || !ZapuskGotov || !EstPravo(kPravoRedakt))
        return;
    // The timers are off from before the group edit opens until it returns.
    w->VklTaimery(false);
    OtkrytGrupIzm();
    w->ListView2->viewport()->update();
    w->VklTaimery(true);
}

void PerenosSI(TAForm1 *w, int ot, int k, int nom)
{
    const Vid v = vid(w, nom);
    const int n = int(v.list->size());
    if (ot < 0 || ot >= n)
        return;
    // A target outside the list, such as the -1 of a drop on empty space, means the last row: with
    // 6 rows, k becomes 5.
    if (k < 0 || k >= n)
        k = n - 1;
    // Both positions are read before the move, because afterwards rows ot and k hold other
    // records.
    const int pOt = (*v.list)[ot]->PozLis;
    const int pK = (*v.list)[k]->PozLis;
    Peremestit(*v.list, ot, k);
    // The second view is reordered by itself, while a move in the first is carried through to
    // SpisSI and the positions in both lists.
    if (nom == 2) {
        w->FiltrSost[0] = k;
    } else {
        VybrStroka[0] = k;
        const int m = int(SpisSI.size());
        if (pOt >= 0 && pOt < m && pK >= 0 && pK < m) {
            // The register's own order changes and is saved.
            Peremestit(SpisSI, pOt, pK);
            SdvigPozLis(SpisSI1, pOt, pK);
            SdvigPozLis(SpisSI2, pOt, pK);
        }
        ZapolnSpisok1(false);
    }
    VibrStroku(k, nom, false);
    Izmeneno();
}

void M_PereZagrDanClick(TAForm1 *w)
{
    if (RezhimBD != 2 || !ZapuskGotov)
        return;
    w->VklTaimery(false);
    if (FlagIzmen) {
        platform::BoxRequest r;
        r.caption = ZagolovokProg;
        r.text = kPole15 + TekstYaz(431) + kPole15;
        r.buttons = platform::Buttons::YesNoCancel;
        r.beep = platform::Sound::Warning;
        r.warningIcon = true;
        const platform::Answer a = platform::showBox(r);
        // The timers are already off at this point, so this early exit has to switch them on
        // again.
        if (a == platform::Answer::Cancel) {
            w->VklTaimery(true);
            return;
        }
        if (a == platform::Answer::Yes)
            SohrVseP();
    }
    QToolButton *vihod = w->knopka(QStringLiteral("Vihod"));
    if (vihod)
        vihod->setEnabled(false);
    w->PageControl->setCurrentIndex(0);
    // The rows go before the register does, since their PozLis values would refer to positions
    // that no longer hold the same masters. TekZapSI is cleared for the same reason.
    SpisSI1.clear();
    SpisSI2.clear();
    TekZapSI = nullptr;
    w->ListView1->viewport()->update();
    w->ListView2->viewport()->update();

    // A load that fails part way must not replace the register, nor reach the data file.
    SpisokSI staryi = std::move(SpisSI);
    SpisSI.clear();
    // These two lists are copied element by element, not moved out like the register, so the
    // loader still finds them filled and the copies can restore them on failure.
    Spisok<AListSpr> staryeSpr;
    for (const auto &e : SpisSpr)
        staryeSpr.push_back(std::make_unique<AListSpr>(*e));
    Spisok<AListHozn> staryeHozn;
    for (const auto &h : SpisHozn)
        staryeHozn.push_back(std::make_unique<AListHozn>(*h));
    QString oshibka;
    bool ok = false;
    try {
        // A loader set in ZagruzkaPerezagruzki takes the place of PerezagrDannye and gets the same
        // arguments. Failure can arrive as false with a text or as an exception; in both cases ok
        // stays false.
        ok = ZagruzkaPerezagruzki ? ZagruzkaPerezagruzki(false, true, ZagrSIuskor != 0, &oshibka)
                                  : PerezagrDannye(false, true, ZagrSIuskor != 0, &oshibka);
    } catch (const OshibkaBD &e) {
        oshibka = e.prichina();
    } catch (const std::exception &e) {
        oshibka = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // Row numbers remembered before the load no longer match the lists, so both start again at the
    // first row.
    VybrStroka[0] = 0;
    w->FiltrSost[0] = 0;
    if (ok) {
        ZapolnSpisok1(false);
        PrimFiltr();
        Izmeneno();
        if (!ZagrSIuskor)
            SohrVseP();
    } else {
        // Moving the old lists back discards whatever a failed load left behind. Both views are
        // then filled from the restored register, and Izmeneno is not called on this path.
        SpisSI = std::move(staryi);
        SpisSpr = std::move(staryeSpr);
        SpisHozn = std::move(staryeHozn);
        ZapolnSpisok1(false);
        PrimFiltr();
        OknoOshibkiBD(oshibka);
    }
    w->VklTaimery(true);
    if (ProvStrih())
        if (QWidget *s = w->findChild<QWidget *>(QStringLiteral("Edit_Strih")))
            s->setFocus();
    if (vihod)
        vihod->setEnabled(true);
    Zvuk();
}

void M_PokazVseClick(TAForm1 *w)
{
    PokazVse = PokazVse ? 0 : 1;
    w->punkt(QStringLiteral("M_PokazVse"))->setChecked(PokazVse);
    // The first tab is refilled directly, the second by applying its filter again.
    if (w->PageControl->currentIndex() == 0)
        ZapolnSpisok1(false);
    else
        PrimFiltr();
    ObnovStatus();
    if (ProvStrih())
        if (QWidget *s = w->findChild<QWidget *>(QStringLiteral("Edit_Strih")))
            s->setFocus();
    Izmeneno();
    Zvuk();
}

void M_Rez_AdminClick(TAForm1 *w)
{
    OtkrytAdministratora();
    // The window may have changed the additional reports (in network mode their ids too).
    DopOtchetyVMenu(w);
    Perestroit(w, true);
}

void M_Viz_HelpClick(TAForm1 *w)
{
    // The help lies beside the program, whatever folder it was started from.
    platform::shellOpen(QUrl::fromLocalFile(PutProg + QStringLiteral("Vest_help23.html")));
    Zvuk();
    if (QToolButton *b = w->knopka(QStringLiteral("Pomosh")))
        b->setDown(false);
}

void M_O_ProgiClick(TAForm1 *w)
{
    Zvuk();
    OtkrOProgi();
    if (QToolButton *b = w->knopka(QStringLiteral("Pomosh")))
        b->setDown(false);
}

// Builds the page address from the AdresSaita setting. An empty result means the setting was
// refused, and zorvalinClick then opens nothing.
QString AdresStranicyProdukta()
{
    const QString host = AdresSaita.trimmed();
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    // Strict mode has QUrl reject a malformed host instead of repairing it, and the validity test
    // below catches that.
    u.setHost(host, QUrl::StrictMode);
    u.setPath(QStringLiteral("/vestalon23.html"));
    // Only a bare host name: a setting must not point the browser at a file or script.
    if (host.isEmpty() || !u.isValid() || u.host().isEmpty() || host.contains(QLatin1Char('/')) ||
        host.contains(QLatin1Char('@')))
        return QString();
    return u.toString();
}

void zorvalinClick(TAForm1 *w)
{
    Zvuk();
    const QString a = AdresStranicyProdukta();
    if (!a.isEmpty())
        QDesktopServices::openUrl(QUrl(a));
    if (QToolButton *b = w->knopka(QStringLiteral("zorvalin")))
        b->setDown(false);
}

// --- wiring ---

namespace {
// Turns a drop inside a list into PerenosSI. The drag and drop events handled here return true,
// which keeps the view's own row moving from running as well; other events pass through. The view
// is its parent and so deletes it.
class PeretaskivanieFiltr : public QObject {
public:
    PeretaskivanieFiltr(TAForm1 *w, QTableView *v, int nom) : QObject(v), w(w), v(v), nom(nom) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag enter and drag move events both derive from QDropEvent in Qt, so one cast
            // serves both. Only a drag that began in this same view is accepted.
            auto *d = static_cast<QDropEvent *>(e);
            if (d->source() == v)
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *d = static_cast<QDropEvent *>(e);
            if (d->source() != v)
                return true;
            // The dragged row is taken to be the selected one. Empty space gives an invalid index,
            // passed on as -1 for the end of the list.
            const int ot = VybrannayaStroka(v);
            const QModelIndex k = v->indexAt(d->position().toPoint());
            PerenosSI(w, ot, k.isValid() ? k.row() : -1, nom);
            d->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }

private:
    TAForm1 *w;
    QTableView *v;
    int nom;
};
} // namespace

void PodklyuchitKomandy(TAForm1 *w)
{
    // A name without an action is passed over. With w as the context object, the connection ends
    // when the window is destroyed.
    auto na = [w](const char *imya, std::function<void()> f) {
        if (QAction *a = w->punkt(QString::fromLatin1(imya)))
            QObject::connect(a, &QAction::triggered, w, std::move(f));
    };
    for (int nom : {1, 2}) {
        const QByteArray n = QByteArray::number(nom);
        // The joined name is a temporary that lives until the call ends, long enough for na to
        // look the action up.
        na(("PM_Dobav" + n).constData(), [w, nom] { DobavSI(w, nom); });
        na(("PM_Redakt" + n).constData(), [w, nom] { RedaktSI(w, nom); });
        na(("PM_Udal" + n).constData(), [w, nom] { UdalSI(w, nom); });
        na(("PM_Kopir" + n).constData(), [w, nom] { KopirSI(w, nom); });
        na(("PM_Povereno" + n).constData(), [w, nom] { OtmetPovereno(w, nom); });
    }
    // The work menu runs the popup item of the active tab.
    for (const char *p : {"Dobav", "Redakt", "Udal", "Kopir", "Povereno"}) {
        const QString s = QString::fromLatin1(p);
        na(("M_" + QByteArray(p)).constData(), [w, s] {
            // The tab is read when the item is triggered, not when it is connected: on the second
            // tab M_Udal runs PM_Udal2.
            const QString n = w->PageControl->currentIndex() == 1 ? QStringLiteral("2") : QStringLiteral("1");
            if (QAction *a = w->punkt(QStringLiteral("PM_") + s + n))
                if (a->isEnabled())
                    a->trigger();
        });
    }
    na("PM_Udal2_Z", [w] { PM_Udal2_ZClick(w); });
    na("PM_GrupIzm2", [w] { PM_GrupIzm2Click(w); });
    na("M_PereZagrDan", [w] { M_PereZagrDanClick(w); });
    na("M_PokazVse", [w] { M_PokazVseClick(w); });
    na("M_Rez_Admin", [w] { M_Rez_AdminClick(w); });
    na("M_Viz_Help", [w] { M_Viz_HelpClick(w); });
    na("M_O_Progi", [w] { M_O_ProgiClick(w); });
    auto knopka = [w](const char *imya, std::function<void()> f) {
        if (QToolButton *b = w->knopka(QString::fromLatin1(imya)))
            QObject::connect(b, &QToolButton::clicked, w, std::move(f));
    };
    knopka("Pomosh", [w] { M_Viz_HelpClick(w); });
    knopka("zorvalin", [w] { zorvalinClick(w); });
    // Na_Akran and Na_Print work as a pair: each click sets NaEkran and both check marks, which
    // leaves just the clicked button checked.
    knopka("Na_Akran", [w] {
        NaEkran = 1;
        w->knopka(QStringLiteral("Na_Akran"))->setChecked(true);
        w->knopka(QStringLiteral("Na_Print"))->setChecked(false);
        Zvuk();
    });
    knopka("Na_Print", [w] {
        NaEkran = 0;
        w->knopka(QStringLiteral("Na_Akran"))->setChecked(false);
        w->knopka(QStringLiteral("Na_Print"))->setChecked(true);
        Zvuk();
    });
    // The list menus' own shortcuts (those the main menu does not carry) work from the
    // keyboard while their tab has the focus.
    for (int nom : {1, 2}) {
        QMenu *menu = nom == 1 ? w->PopupMenu1 : w->PopupMenu2;
        QWidget *stranica = (nom == 1 ? w->ListView1 : w->ListView2)->parentWidget();
        if (!menu || !stranica)
            continue;
        for (QAction *a : menu->actions()) {
            const QString n = a->objectName();
            if (a->shortcut().isEmpty() || n.isEmpty() || n.startsWith(QLatin1String("PM_Dobav")) ||
                n.startsWith(QLatin1String("PM_Redakt")) || n.startsWith(QLatin1String("PM_Kopir")) ||
                n.startsWith(QLatin1String("PM_Povereno")) || n == QLatin1String("PM_Udal1") ||
                n == QLatin1String("PM_Udal2"))
                continue;
            // Limits the shortcut to the page the action is added to, so equal keys in the two
            // list menus do not become ambiguous.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            stranica->addAction(a);
        }
    }
    QObject::connect(w->ListView1, &QAbstractItemView::doubleClicked, w, [w] { RedaktSI(w, 1); });
    QObject::connect(w->ListView2, &QAbstractItemView::doubleClicked, w, [w] { RedaktSI(w, 2); });
    for (int nom : {1, 2}) {
        QTableView *v = nom == 1 ? w->ListView1 : w->ListView2;
        v->setDragEnabled(true);
        v->setAcceptDrops(true);
        v->viewport()->setAcceptDrops(true);
        v->setDragDropMode(QAbstractItemView::InternalMove);
        // Installed on the viewport because that is where an item view receives its drag and drop
        // events.
        v->viewport()->installEventFilter(new PeretaskivanieFiltr(w, v, nom));
    }
}
