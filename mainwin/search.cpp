/*
 * Runs one reusable find dialog, keeps its text and options in shared search state, and moves the
 * selection to matches in the list of the active tab. A plain search sets PoiskStart and PoiskTek
 * from the selected row, and find next continues from them. Grouped search, recent changes and the
 * error search end in PokazatSpisok2, which shows their result on the second tab. Enter is shared:
 * it runs the search while the dialog is open, otherwise it handles a scanned bar code.
 * PodklyuchitPoisk ties all this to the window and has to run after the menu, buttons and toolbar
 * exist, because it looks them up by name.
 */
#include "mainwin/search.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/language.h"
#include "core/language_labels.h"
#include "core/messages.h"
#include "core/settings.h"
#include "mainwin/list_commands.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "platform/alert_window.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A menu item that cannot be found counts as disabled. The handlers ask this themselves because
// toolbar buttons and the dialog reach them without going through the menu item.
bool vklyuchen(TAForm1 *w, const char *imya)
{
    QAction *a = w->punkt(QString::fromLatin1(imya));
    return a && a->isEnabled();
}

// Tab index 1 is list 2; any other index, or a missing PageControl, is list 1.
int aktivnyiVid(TAForm1 *w) { return w->PageControl && w->PageControl->currentIndex() == 1 ? 2 : 1; }
SpisokSI &aktivnyiSpisok(TAForm1 *w) { return aktivnyiVid(w) == 2 ? SpisSI2 : SpisSI1; }

platform::Answer okno(const QString &tekst, platform::Buttons knopki, const QString &zagolovok)
{
    platform::BoxRequest r;
    r.caption = zagolovok;
    r.text = kPole15 + tekst + kPole15;
    r.buttons = knopki;
    return platform::showBox(r);
}

QString kavychki(const QString &t) { return QStringLiteral("\" ") + t + QStringLiteral(" \""); }

// Callers use the result unchecked, so pass only a dialog built by FindDialog, which creates the
// FindText field.
QLineEdit *tekstDialoga(QDialog *d) { return d->findChild<QLineEdit *>(QStringLiteral("FindText")); }

// Keeps the bar-code edit visible only while a bar-code option is on.
// Keeps the bar-code field (and its label) visible only while a bar-code option is on;
// the field takes the focus when the window shows, ready for the scanner.
class StrihFiltr : public QObject {
public:
    // The filter is a child of the window and is deleted with it. Without pole it only switches
    // visibility and never moves the focus.
    StrihFiltr(TAForm1 *w, QAction *a, QWidget *pole = nullptr) : QObject(w), m_a(a), m_pole(pole) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The option is read again at each show, so a change made while the window was hidden
        // takes effect here.
        if (e->type() == QEvent::Show) {
            m_a->setVisible(ProvStrih());
            // The zero timer moves the focus after the current show event has been handled. The
            // field is the timer's context object, so the call is dropped if the field is
            // destroyed first.
            if (m_pole && ProvStrih())
                QTimer::singleShot(0, m_pole, [p = m_pole] {
                    if (p->isVisible())
                        p->setFocus();
                });
        }
        // False lets the event go on to the window; the filter only observes it.
        return false;
    }

private:
    QAction *m_a;
    QWidget *m_pole;
};

// Claims Enter before the window's shortcuts see it.
class EnterVPole : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Accepting ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut. The line edit can then emit returnPressed, which PodklyuchitPoisk
        // connects to ActionEnterExecute.
        if (e->type() == QEvent::ShortcutOverride) {
            auto *k = static_cast<QKeyEvent *>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier)
                k->accept();
        }
        return false;
    }
};

} // namespace

namespace {

// The window's fixed labels and its buttons in the current language: it is made
// once and kept, so a language chosen later reaches it here.
void podpisiPoiska(QDialog *d)
{
    // The object name is the lookup key for the caption, so renaming a widget in FindDialog loses
    // its text. Widgets with no caption under their name, such as the text field, are skipped.
    for (QWidget *c : d->findChildren<QWidget *>()) {
        const QString t = KorotkayaPodpis(c->objectName(), NomYaz);
        if (t.isEmpty())
            continue;
        if (auto *l = qobject_cast<QLabel *>(c))
            l->setText(t);
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            b->setText(t);
        else if (auto *g = qobject_cast<QGroupBox *>(c))
            g->setTitle(t);
    }
    // The two buttons take their texts by number, and they are set after the loop so that these
    // texts win.
    if (auto *b = d->findChild<QPushButton *>(QStringLiteral("FindButton")))
        b->setText(TekstYaz(21));
    if (auto *b = d->findChild<QPushButton *>(QStringLiteral("FindCancel")))
        b->setText(TekstYaz(122));
}

} // namespace

QDialog *FindDialog(TAForm1 *w)
{
    // The dialog is found again by its object name among the window's children, so the text, check
    // boxes and direction survive between openings.
    if (auto *d = w->findChild<QDialog *>(QStringLiteral("FindDialog"))) {
        podpisiPoiska(d);
        return d;
    }
    auto *d = new QDialog(w);
    d->setObjectName(QStringLiteral("FindDialog"));
    d->setWindowTitle(TekstYaz(19));   // made after the captions were set
    auto *lay = new QVBoxLayout(d);
    auto *stroka = new QHBoxLayout;
    auto *chto = new QLabel(d);
    chto->setObjectName(QStringLiteral("FindWhat"));
    stroka->addWidget(chto);
    auto *tekst = new QLineEdit(d);
    tekst->setObjectName(QStringLiteral("FindText"));
    stroka->addWidget(tekst, 1);
    lay->addLayout(stroka);
    auto *registr = new QCheckBox(d);
    registr->setObjectName(QStringLiteral("MatchCase"));
    auto *celoe = new QCheckBox(d);
    celoe->setObjectName(QStringLiteral("WholeWord"));
    auto *napr = new QGroupBox(d);
    napr->setObjectName(QStringLiteral("FindDirection"));
    auto *nl = new QHBoxLayout(napr);
    auto *vverh = new QRadioButton(napr);
    vverh->setObjectName(QStringLiteral("Up"));
    auto *vniz = new QRadioButton(napr);
    vniz->setObjectName(QStringLiteral("Down"));
    // Checked before the signals are connected, so this does not write to ParamyPoiska.
    vniz->setChecked(true);
    nl->addWidget(vverh);
    nl->addWidget(vniz);
    lay->addWidget(registr);
    lay->addWidget(celoe);
    lay->addWidget(napr);
    auto *knopki = new QDialogButtonBox(d);
    QPushButton *naiti = knopki->addButton(TekstYaz(21), QDialogButtonBox::AcceptRole);
    naiti->setObjectName(QStringLiteral("FindButton"));
    naiti->setDefault(true);
    knopki->addButton(TekstYaz(122), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("FindCancel"));
    lay->addWidget(knopki);
    podpisiPoiska(d);
    // The three options are copied together on each toggle. Up and Down exclude each other inside
    // their group box, so watching Down alone catches both choices.
    auto param = [=] {
        ParamyPoiska.registr = registr->isChecked();
        ParamyPoiska.celoe = celoe->isChecked();
        ParamyPoiska.vniz = vniz->isChecked();
    };
    QObject::connect(registr, &QCheckBox::toggled, d, param);
    QObject::connect(celoe, &QCheckBox::toggled, d, param);
    QObject::connect(vniz, &QRadioButton::toggled, d, param);
    // The find button (and Enter while the dialog is open) runs the find event.
    QObject::connect(knopki, &QDialogButtonBox::accepted, w, [w] {
        if (vklyuchen(w, "M_Naiti"))
            Iskat(w);
    });
    QObject::connect(knopki, &QDialogButtonBox::rejected, d, &QDialog::reject);
    // Covers closing by Cancel, Esc or the title bar; without it PoiskOtkryt would stay set and
    // Enter in the bar-code field would keep starting a text search.
    QObject::connect(d, &QDialog::finished, w, [] { FindDialogClose(); });
    return d;
}

namespace {
// The mode is kept in RezhimPoiska until the dialog is accepted: 0 steps through the active list,
// 5 collects the matches into the second list. The field starts with the last searched text.
void otkrytDialog(TAForm1 *w, int rezhim)
{
    RezhimPoiska = rezhim;
    QDialog *d = FindDialog(w);
    tekstDialoga(d)->setText(TekstPoiska);
    PoiskOtkryt = true;
    d->show();
    d->raise();
    d->activateWindow();
}
} // namespace

void PoiskClick(TAForm1 *w)
{
    if (vklyuchen(w, "M_Naiti"))
        otkrytDialog(w, 0);
}

void M_Sgup_PiskClick(TAForm1 *w)
{
    if (!vklyuchen(w, "M_Sgup_Pisk"))
        return;
    otkrytDialog(w, 5);
    PoiskTek = 0;
}

void FindDialogClose() { PoiskOtkryt = false; }

// SpisSI2 must already be filled. The row count is set from it before row 0 is selected, and
// PoiskTek returns to 0 so that a later find next starts from the top.
void PokazatSpisok2(TAForm1 *w)
{
    UstKolichestvoStrok(2, int(SpisSI2.size()));
    UstPanelv2();
    w->FiltrSost[0] = 0;
    if (w->ListView2 && w->ListView2->selectionModel())
        w->ListView2->selectionModel()->clearSelection();
    w->PageControl->setCurrentIndex(1);
    w->FiltrSost[0] = 0;
    VibrStroku(0, 2, true);
    PoiskTek = 0;
}

// Reads the keyboard state at the moment of the call, since neither the dialog's button nor Enter
// passes its modifiers on.
void Iskat(TAForm1 *w) { Iskat(w, QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier); }

void Iskat(TAForm1 *w, bool ctrl)
{
    QDialog *d = FindDialog(w);
    // Stored before the blank check, so accepting an empty field also forgets the previous text
    // and find next then does nothing.
    TekstPoiska = tekstDialoga(d)->text();
    d->close();
    PoiskOtkryt = false;
    if (TekstPoiska.trimmed().isEmpty())
        return;
    // Grouped search leaves here and does not touch PoiskStart.
    if (RezhimPoiska == 5) {
        SgruppirovatPoisk(TekstPoiska, ParamyPoiska, ctrl);
        PokazatSpisok2(w);
        return;
    }
    // Both positions begin at the selected row: PoiskStart stays there to recognise a full round,
    // while PoiskTek moves with the search.
    PoiskTek = PoiskStart = VybrannayaStroka(ListView(aktivnyiVid(w)));
    if (!IskatSled(w)) {
        Zvuk();
        okno(kavychki(TekstPoiska) + QStringLiteral(" - ") + TekstYaz(398), platform::Buttons::Ok,
             TekstYaz(19));
    }
}

// Returns false and leaves the selection alone when there is no match; a negative row means none.
bool IskatSled(TAForm1 *w)
{
    const int row = IskatSledV(aktivnyiSpisok(w), PoiskTek, PoiskStart, TekstPoiska, ParamyPoiska);
    if (row < 0)
        return false;
    VibrStroku(row, aktivnyiVid(w), true);
    return true;
}

void Poisk_daleeClick(TAForm1 *w)
{
    if (!vklyuchen(w, "M_Naiti") || TekstPoiska.trimmed().isEmpty())
        return;
    // Example: the search began at row 4. If PoiskTek is now 7, the new match stays selected and
    // nothing is asked. If it is 4 again, or nothing was found, row 4 is selected and the user is
    // asked; Yes searches once more from row 4.
    const bool est = IskatSled(w);
    if (est && PoiskTek != PoiskStart)
        return;
    // Back at the row where this search began: nothing new.
    VibrStroku(PoiskStart, aktivnyiVid(w), true);
    const QString vopros = TekstYaz(19) + QLatin1Char(' ') + kavychki(TekstPoiska) + QLatin1Char(' ')
                           + TekstYaz(400);
    if (okno(vopros, platform::Buttons::YesNo, TekstYaz(19)) != platform::Answer::Yes)
        return;
    PoiskTek = PoiskStart;
    IskatSled(w);
}

void M_PoslIzmClick(TAForm1 *w)
{
    Zvuk();
    platform::InputRequest req;
    req.caption = TekstYaz(564);
    req.label = TekstYaz(565) + QStringLiteral(": ");
    req.text = QStringLiteral("1");
    QString otvet;
    // Cancelling the input, or an answer for which PoslIzmeneniya returns false, leaves the
    // current tab and lists as they are.
    if (!platform::askText(req, &otvet))
        return;
    if (!PoslIzmeneniya(otvet))
        return;
    PokazatSpisok2(w);
}

void M_ItogDaniiClick(TAForm1 *)
{
    if (SpisSI.empty())
        return;
    Okno_mbOk(TekstItogov(PodschetItogov(TekVremya())), false);
}

void M_Poisk_OshibClick(TAForm1 *w)
{
    if (SpisSI.empty() || !ZapuskGotov)
        return;
    // Okno_Vopros is handed over as the way to ask the user questions during the check. A true
    // result means the second list is to be shown.
    if (PoiskOshibok(Okno_Vopros)) {
        PokazatSpisok2(w);
        return;
    }
    Zvuk();
    // The message borrows its caption from the toolbar button and has an empty one if that button
    // is missing.
    QToolButton *b = w->knopka(QStringLiteral("Poisk_Oshib"));
    okno(TekstYaz(418), platform::Buttons::Ok, b ? b->text() : QString());
}

void ActionEnterExecute(TAForm1 *w)
{
    // The open dialog takes precedence, even when Enter was pressed in the bar-code field.
    if (PoiskOtkryt && vklyuchen(w, "M_Naiti")) {
        Iskat(w);
        return;
    }
    // Scans are handled only for role 4 with a bar-code option on; otherwise the field keeps its
    // text.
    if (RolPolz != 4 || !ProvStrih())
        return;
    auto *edit = w->findChild<QLineEdit *>(QStringLiteral("Edit_Strih"));
    if (!edit)
        return;
    // The result is an index into the master list SpisSI, negative when the code is unknown.
    const int i = NaitiPoStrihu(edit->text());
    if (i >= 0) {
        AListSI &r = *SpisSI[size_t(i)];
        if (IspStrih) {
            // The whole part of the current time is the day number: 45000.75 gives 45000.
            const int segodnya = int(std::floor(TekVremya()));
            OtmetitPoverkuStrih(r, segodnya);
            Izmeneno();
            if (platform::AlertWindow *a = w->AdvAlertWindow2) {
                // Earlier messages are dropped, so the alert shows just the latest scan. The texts
                // are escaped because the message is HTML.
                a->clearMessages();
                a->addMessage(TekstYaz(29).toHtmlEscaped() + QStringLiteral(" - ")
                              + DataVStr(segodnya)
                              + QStringLiteral("<hr><br><b>") + KratkOpisSI(r).toHtmlEscaped()
                              + QStringLiteral("</b>"));
                a->showAlert();
            }
            // Only the list on the active tab is refreshed after the record was marked.
            if (aktivnyiVid(w) == 1)
                ZapolnSpisok1(true);
            else
                ObnovSpisok2(true);
        }
        if (IspStrihOtkrSI) {
            // The index i belongs to SpisSI, while the view needs a row of SpisSI1, so the row is
            // searched by PozLis: master record 12 may stand in row 3. If the first list does not
            // contain the record, nothing opens.
            for (size_t s = 0; s < SpisSI1.size(); ++s)
                if (SpisSI1[s]->PozLis == i) {
                    w->PageControl->setCurrentIndex(0);
                    VibrStroku(int(s), 1, false);
                    RedaktSI(w, 1);
                    break;
                }
        }
    }
    // Done for unknown codes too, so the next scan starts in an empty, focused field.
    edit->clear();
    edit->setFocus();
}

// Call once per window: a second call would connect each handler again and add another bar-code
// field.
void PodklyuchitPoisk(TAForm1 *w)
{
    // A name the window does not have is skipped silently, here and in knopka.
    auto na = [w](const char *imya, std::function<void()> f) {
        if (QAction *a = w->punkt(QString::fromLatin1(imya)))
            QObject::connect(a, &QAction::triggered, w, std::move(f));
    };
    auto knopka = [w](const char *imya, std::function<void()> f) {
        if (QToolButton *b = w->knopka(QString::fromLatin1(imya)))
            QObject::connect(b, &QToolButton::clicked, w, std::move(f));
    };
    na("M_Naiti", [w] { PoiskClick(w); });
    na("M_Nait_Dalee", [w] { Poisk_daleeClick(w); });
    na("M_Sgup_Pisk", [w] { M_Sgup_PiskClick(w); });
    na("M_Poisk_Oshib", [w] { M_Poisk_OshibClick(w); });
    na("M_PoslIzm", [w] { M_PoslIzmClick(w); });
    na("M_ItogDanii", [w] { M_ItogDaniiClick(w); });
    knopka("Poisk", [w] { PoiskClick(w); });
    knopka("Poisk_dalee", [w] { Poisk_daleeClick(w); });
    knopka("Poisk_Oshib", [w] { M_Poisk_OshibClick(w); });
    if (w->AdvAlertWindow2)
        QObject::connect(w->AdvAlertWindow2, &platform::AlertWindow::closed, w,
                         [w] { w->AdvAlertWindow2->clearMessages(); });
    if (auto *tb = w->findChild<QToolBar *>(QStringLiteral("ToolBar"))) {
        const QString podpis = TekstYaz(477).isEmpty() ? QStringLiteral("Штрих-код") : TekstYaz(477);
        auto *metka = new QLabel(QLatin1Char(' ') + podpis + QStringLiteral(": "), tb);
        metka->setObjectName(QStringLiteral("Label_Strih_Glav"));
        auto *edit = new QLineEdit(tb);
        edit->setObjectName(QStringLiteral("Edit_Strih"));
        edit->setMaximumWidth(160);
        edit->setPlaceholderText(podpis);
        edit->setToolTip(QLatin1Char(' ') + podpis + QLatin1Char(' '));
        metka->setBuddy(edit);
        // A widget placed in a toolbar is shown and hidden through the action addWidget returns,
        // so the label and the field each need their own action and filter.
        QAction *am = tb->addWidget(metka);
        QAction *a = tb->addWidget(edit);
        am->setVisible(ProvStrih());
        a->setVisible(ProvStrih());
        w->installEventFilter(new StrihFiltr(w, a, edit));
        w->installEventFilter(new StrihFiltr(w, am));
        // Enter in the field belongs to the field (the edit command's Enter must not take it).
        edit->installEventFilter(new EnterVPole(edit));
        QObject::connect(edit, &QLineEdit::returnPressed, w, [w] { ActionEnterExecute(w); });
    }
}
