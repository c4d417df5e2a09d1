// The e-mail notice pass as the main window runs it.
#include "mainwin/main_window.h"

#include "core/db/connection.h"
#include "core/mail/email_notices.h"
#include "core/mail/email_send.h"

#include <QShortcut>
#include <QSqlDatabase>

void TAForm1::podklyuchitEmail()
{
    UstanovitZapuskEmail();
    // The pass runs its statements on a second connection of its own thread.
    PodklyuchenieEmailBD = [] {
        return OtkrytOtdelnoe(QStringLiteral("FDConnection2_email"), ParamSoedineniya2());
    };
    // Esc during the pass: no further mails (the one in flight finishes).
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::ApplicationShortcut);
    connect(esc, &QShortcut::activated, this, [] {
        if (TekPotokOEm())
            OtmenitEmail();
    });
}
