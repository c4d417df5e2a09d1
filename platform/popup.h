#pragma once
// Pieces the drop-down editors share: placing their popup and passing keys on to their line.
#include <QWidget>

class QKeyEvent;
class QToolButton;

namespace platform {

// Lays out the editor: its line, stretched, then the arrow button that opens the popup
// (never taking the focus); the line gets the focus and sends its events to `owner`'s
// event filter.
void layOutDropDown(QWidget *owner, QWidget *line, QToolButton *button);

// Sizes the popup and shows it under `owner` with its left edge at `x` (owner
// coordinates); above the owner when the screen has no room below, and kept on screen
// sideways.
void showPopupUnder(QWidget *owner, QWidget *popup, int x);

// Sends the key event on to `target`; an event that comes back while it is on its way
// (`forwarding` set) is ignored.
void forwardKey(QWidget *target, QKeyEvent *event, bool &forwarding);

} // namespace platform
