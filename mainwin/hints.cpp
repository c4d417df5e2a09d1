/*
 * Puts hint and caption texts on the main window's controls and keeps hints available while they
 * are switched off. UstPodskazku stores the text as a property and mirrors it to the tooltip;
 * Podskazki later reapplies the current PokHint value from that stored text. UstPodpisOkna finds
 * the target by object name and sends the text to its hint, caption or tab title.
 */
#include "mainwin/hints.h"

#include "core/language.h"
#include "core/settings.h"
#include "mainwin/main_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The kinds of control whose hint the option governs (labels, combos, check and
// radio boxes, memos, edits, date and spin edits, buttons).
bool sPodskazkoi(const QWidget *c)
{
    return qobject_cast<const QLabel *>(c) || qobject_cast<const QComboBox *>(c) ||
           qobject_cast<const QAbstractButton *>(c) || qobject_cast<const QAbstractSpinBox *>(c) ||
           qobject_cast<const QLineEdit *>(c) || qobject_cast<const QTextEdit *>(c) ||
           qobject_cast<const QPlainTextEdit *>(c);
}

void pokazatPodskazku(QWidget *c)
{
    // A tooltip set directly by the control's own code is its current hint.
    QString h = c->toolTip();
    // The tooltip must be saved before it may be blanked below, or switching the option off would
    // lose the text. An empty tooltip may just be a hidden one, so the property is asked instead.
    if (!h.isEmpty())
        c->setProperty(kSvoistvoPodskazki, h);
    else
        h = c->property(kSvoistvoPodskazki).toString();
    if (h.isEmpty())
        return;
    c->setToolTip(PokHint ? h : QString());
}

} // namespace

void UstPodskazku(QObject *o, const QString &hint)
{
    // Null is allowed, since UstPodpisOkna passes on the result of findChild without testing it.
    if (!o)
        return;
    // The property is written even with hints off, so that Podskazki can show the text later.
    o->setProperty(kSvoistvoPodskazki, hint);
    if (auto *c = qobject_cast<QWidget *>(o))
        c->setToolTip(PokHint ? hint : QString());
    else if (auto *a = qobject_cast<QAction *>(o))
        a->setToolTip(hint);
}

void Podskazki()
{
    TAForm1 *w = AForm1();
    if (!w)
        return;
    for (QWidget *c : w->findChildren<QWidget *>())
        if (sPodskazkoi(c))
            pokazatPodskazku(c);
}

void UstPodpisOkna(TAForm1 *w, const QString &imya, int chto, const QString &tekst)
{
    if (!w)
        return;
    if (chto == kFiltrUst || chto == kFiltrUbr) {
        // The all-on/all-off buttons of the filter panel, by their picture.
        for (QToolButton *b : w->findChildren<QToolButton *>()) {
            const QVariant img = b->property("ImageIndex");
            if (!img.isValid() || !b->objectName().startsWith(QLatin1String("Button_")))
                continue;
            // Picture 6 belongs to kFiltrUst and other pictures to kFiltrUbr. A button with index
            // 6 under kFiltrUbr compares true with false and is passed over.
            if ((img.toInt() == 6) == (chto == kFiltrUst))
                UstPodskazku(b, tekst);
        }
        return;
    }
    if (imya.isEmpty())
        return;
    if (chto == kPodskazka) {
        if (QWidget *c = w->findChild<QWidget *>(imya))
            UstPodskazku(c, tekst);
        else
            UstPodskazku(w->findChild<QAction *>(imya), tekst);
        return;
    }
    // Actions are tried before widgets, so an action wins if both carry the name.
    if (QAction *a = w->findChild<QAction *>(imya)) {
        a->setText(tekst);
        return;
    }
    QWidget *c = w->findChild<QWidget *>(imya);
    if (!c)
        return;
    // A page's title belongs to the tab control, so pages are recognised before the widget types
    // are tested.
    if (w->PageControl && w->PageControl->indexOf(c) >= 0)
        w->PageControl->setTabText(w->PageControl->indexOf(c), tekst);
    else if (auto *l = qobject_cast<QLabel *>(c))
        l->setText(tekst);
    else if (auto *b = qobject_cast<QAbstractButton *>(c))
        b->setText(tekst);
    else if (auto *g = qobject_cast<QGroupBox *>(c))
        g->setTitle(tekst);
    else if (c->isWindow())
        c->setWindowTitle(tekst);
}
