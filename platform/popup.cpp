/*
 * Builds a drop-down editor from a line and an arrow button, places its popup and passes key
 * events on synchronously.
 */
#include "platform/popup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QToolButton>

namespace platform {

void layOutDropDown(QWidget *owner, QWidget *line, QToolButton *button)
{
    button->setArrowType(Qt::DownArrow);
    button->setFocusPolicy(Qt::NoFocus);
    auto *lay = new QHBoxLayout(owner);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    lay->addWidget(line, 1);
    lay->addWidget(button);
    owner->setFocusProxy(line);
    owner->setFocusPolicy(Qt::StrongFocus);
    owner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    line->installEventFilter(owner);
}

void showPopupUnder(QWidget *owner, QWidget *popup, int x)
{
    // Sized first: the height and width decide the placement below.
    popup->adjustSize();
    QPoint pos = owner->mapToGlobal(QPoint(x, owner->height()));
    if (const QScreen *scr = owner->screen()) {
        const QRect avail = scr->availableGeometry();
        if (pos.y() + popup->height() > avail.bottom())
            pos.setY(owner->mapToGlobal(QPoint(0, 0)).y() - popup->height());
        // With a screen spanning 0 to 1919 and a popup 300 wide, x stops at 1619; a popup wider
        // than the screen starts at its left edge.
        pos.setX(qBound(avail.left(), pos.x(), qMax(avail.left(), avail.right() - popup->width())));
    }
    popup->move(pos);
    popup->show();
}

// An unhandled key goes on to the target's parent and can come back here; the caller's flag ends
// that loop.
void forwardKey(QWidget *target, QKeyEvent *event, bool &forwarding)
{
    if (forwarding)
        return event->ignore();
    forwarding = true;
    QApplication::sendEvent(target, event);
    forwarding = false;
}

} // namespace platform
