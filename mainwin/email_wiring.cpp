// The e-mail notice pass as the main window runs it.
#include "mainwin/main_window.h"

#include "core/db/connection.h"
#include "core/mail/email_notices.h"
#include "core/mail/email_send.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSqlDatabase>

namespace {
class EscPisem : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape &&
            !static_cast<QKeyEvent *>(e)->isAutoRepeat() && TekPotokOEm())
            OtmenitEmail();
        return false;
    }
};
} // namespace

void TAForm1::podklyuchitEmail()
{
    // Esc during the pass: no further mails (the one in flight finishes). Watched, not
    // taken: the window that has the key still gets its Esc.
    qApp->installEventFilter(new EscPisem(this));
}
