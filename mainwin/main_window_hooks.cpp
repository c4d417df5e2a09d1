/*
 * Connects the main window to code that reaches it only through hooks: one installer fills the
 * shared hook structures with lambdas, and one remover empties them again. The lambdas hold the
 * raw window pointer and read its members when called, so the widgets must exist by the time a
 * hook fires, and the hooks must be removed before the window dies. The openers supplied by the
 * program are copied into g_okna, which the login path reads on each call.
 */
#include "mainwin/main_window_hooks.h"

#include "core/app_state.h"
#include "core/card_link.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/db/loading.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings_file.h"
#include "core/ui_hooks.h"
#include "mainwin/filter.h"
#include "mainwin/hints.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/pending.h"
#include "mainwin/reports.h"
#include "platform/skins.h"
#include "report/texts.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

OknaProgrammy g_okna;

void ustanovitOkna(const OknaProgrammy &okna)
{
    g_okna = okna;
    // A lambda around an absent dialog would still make the hook look set, so without vvodParolya
    // an empty function is stored instead.
    nastrHooks().otkrVvodParol = g_okna.vvodParolya ? std::function<void()>([] {
        OtkrytVvodParolya(0);
        // The opener must return only after the user has answered: IspParolVhod is cleared before
        // the dialog opens and is copied here as the result.
        VhodRazreshen = IspParolVhod;
    })
                                                    : std::function<void()>();
    svyazKarty().otkrDannii = g_okna.kartochka;
    OtkrytGrupIzmHook() = g_okna.grupIzm;
    OtkrNastroiiHook() = g_okna.nastroiki;
    OtkrytAdministratoraHook() = g_okna.administrator;
}

// The status bar: the clock, and the gauge shown in place of StatusPanel2.
void ustanovitStatus(TAForm1 *w)
{
    UiHooks &u = uiHooks();
    u.statusChasy = [w](const QString &t) { w->StatusPanel3->setText(t); };
    u.gaugeStart = [w](int) {
        w->Gauge1->setValue(0);
        w->StatusPanel2->hide();
        w->Gauge1->show();
    };
    u.gaugeShag = [w] {
        // GaugeValue is cut to a whole number and held within 0..100, so 104 shows as 100.
        w->Gauge1->setValue(std::clamp(int(GaugeValue), 0, 100));
        // repaint draws at once, so the gauge moves even while a long job keeps the event loop
        // from running.
        w->Gauge1->repaint();
    };
    u.gaugeStop = [w] {
        w->Gauge1->hide();
        w->StatusPanel2->show();
        w->StatusPanel1->setFixedWidth(145);
    };
    u.ostanovitChasy = [w] { w->Timer2->stop(); };
    // The save button shows pressed while there is something to save.
    u.izmeneno = [w] {
        if (QToolButton *b = w->knopka(QStringLiteral("SohranF"))) {
            b->setEnabled(true);
            b->setChecked(true);
        }
        if (QAction *a = w->punkt(QStringLiteral("M_Sohranit")))
            a->setEnabled(true);
    };
}

void ustanovitYazyk(TAForm1 *w)
{
    UiHooks &u = uiHooks();
    u.ustPodpis = [w](const QString &imya, int chto, const QString &t) { UstPodpisOkna(w, imya, chto, t); };
    // The report layer's texts: its language file from the program folder when the
    // table load chose one, else it keeps what it has.
    u.primenitYazyk = [] {
        // The two parts are joined as they are, so PutProg must already end with a separator.
        if (!FailYazOtcheta.isEmpty())
            report::setEngineLanguageFile(PutProg + FailYazOtcheta);
    };
}

void ustanovitSpiski(TAForm1 *w)
{
    UiHooks &u = uiHooks();
    u.zapolnSpisok1 = [](bool nazv) { ZapolnSpisok1(nazv); };
    u.obnovitAktivnyiSpisok = [w] {
        if (w->PageControl->currentIndex() == 0)
            ZapolnSpisok1(true);
        else
            ObnovSpisok2(true);
    };
    // ObnovSpisok2 finds each copy's master again by id.
    u.obnovitSpiski = [w] {
        ZapolnSpisok1(true);
        ObnovSpisok2(true);
        w->ListView1->viewport()->update();
        w->ListView2->viewport()->update();
    };
    u.taimerAvtoSohr = [w](bool vkl) {
        // The earlier state is returned so that a caller can pause the timer and later restore
        // what it found.
        const bool bylo = w->TimerAutoSohr->isActive();
        if (vkl)
            w->TimerAutoSohr->start();
        else
            w->TimerAutoSohr->stop();
        return bylo;
    };
    danHooks().zapuskZagrComboC = [w](int zapros) { ZapuskZagrComboC(w, zapros); };
    danHooks().oshibkaRezerva = [](const QString &t) { OknoOshibki(t); };
}

// The settings file takes the window's place and the first list's column widths.
void ustanovitNastroiki(TAForm1 *w)
{
    NastrHooks &n = nastrHooks();
    // The hook passes height before width, while setGeometry wants width first.
    n.primenOkno = [w](int left, int top, int height, int width) { w->setGeometry(left, top, width, height); };
    n.tekOkno = [w](int &left, int &top, int &height, int &width) {
        const QRect g = w->geometry();
        left = g.left();
        top = g.top();
        height = g.height();
        width = g.width();
        return true;
    };
    n.ustSkin = [](int nom) { platform::primenitSkin(*qApp, nom); };
    // Before the columns are built (a refused start) the layout's own count stands.
    n.kolKolonokLV1 = [w] {
        const int k = w->ListView1->model() ? w->ListView1->model()->columnCount() : 0;
        if (k > 0)
            return k;
        // The count starts at 1 and adds each ticked entry, so three ticked columns give 4.
        int kol = 1;
        for (const auto &e : SpisKolonok)
            kol += e->Chek ? 1 : 0;
        return kol;
    };
    n.shirinaKolonkiLV1 = [w](int col) {
        const QAbstractItemModel *m = w->ListView1->model();
        // -1 stands for no model or a column outside the model's range.
        if (!m || col < 0 || col >= m->columnCount())
            return -1;
        return w->ListView1->columnWidth(col);
    };
}

void ustanovitKartu(TAForm1 *w)
{
    SvyazKarty &s = svyazKarty();
    s.stranica = [w] { return w->PageControl->currentIndex(); };
    s.tekStroka = [w](int nom) { return VybrannayaStroka(nom == 2 ? w->ListView2 : w->ListView1); };
    s.vklTaimery = [w](bool on) { w->VklTaimery(on); };
    s.ostanovitProvIzm = [w] { w->TimerProvIzmSIvBD->stop(); };
    // The card's archived state: the list is already built, only its count changes.
    s.pokazatSpisok2 = [] { UstKolichestvoStrok(2, int(SpisSI2.size())); };
}

}  // namespace

void UstanovitHukiGlavnogoOkna(TAForm1 *w, const OknaProgrammy &okna)
{
    ustanovitOkna(okna);
    ustanovitStatus(w);
    ustanovitYazyk(w);
    ustanovitSpiski(w);
    ustanovitNastroiki(w);
    ustanovitKartu(w);
    // The reload of the administrator's parameters brings the shared templates.
    UstZagrShablAdm(ZagrShablAdm);
}

// Whole structures are replaced by fresh ones, so a hook added to one of them is cleared without a
// further line here, while a separate opener needs its own. With g_okna emptied too,
// OtkrytVvodParolya has nothing left to open.
void SnyatHukiGlavnogoOkna()
{
    uiHooks() = UiHooks{};
    nastrHooks() = NastrHooks{};
    danHooks() = DanHooks{};
    svyazKarty() = SvyazKarty{};
    OtkrytGrupIzmHook() = nullptr;
    OtkrNastroiiHook() = nullptr;
    OtkrytAdministratoraHook() = nullptr;
    UstZagrShablAdm({});
    g_okna = OknaProgrammy{};
}

// The mode and the cleared login flag are set before the dialog opens, so that a success left over
// from an earlier login cannot count. Without a dialog the flag stays false.
void OtkrytVvodParolya(int rezhimKart)
{
    RezhimKart = rezhimKart;
    IspParolVhod = false;
    if (g_okna.vvodParolya)
        g_okna.vvodParolya();
}

// Starts from core's own list and adds the three openers kept outside it; when grupIzm was not
// supplied, OtkrytGrupIzmHook is among the names.
QStringList NeustanovlennyeHuki()
{
    QStringList net = NeustanovlennyeHukiYadra();
    if (!OtkrytGrupIzmHook())
        net << QStringLiteral("OtkrytGrupIzmHook");
    if (!OtkrNastroiiHook())
        net << QStringLiteral("OtkrNastroiiHook");
    if (!OtkrytAdministratoraHook())
        net << QStringLiteral("OtkrytAdministratoraHook");
    return net;
}
