// The inactivity lock and minimising to the notification area.
#include "mainwin/main_window.h"

#include "core/app_state.h"
#include "mainwin/pending.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/dialog_windows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

bool TAForm1::eventFilter(QObject *obj, QEvent *e)
{
    // Key presses and mouse clicks or wheel restart the countdown; movement does not.
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (Timer_AutoBlok->isActive())
            Timer_AutoBlok->start();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(obj, e);
}

void TAForm1::AvtoBlok()
{
    Timer_AutoBlok->stop();
    PageControl->hide();
    // Every other open window (a card, a dialog) is hidden too while locked.
    // Hiding a modal window would end its exec() as a cancel and lose what was
    // typed there, so a modal window keeps its frame and only its contents go.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible())
            continue;
        if (w->isModal() || w->windowModality() != Qt::NonModal) {
            for (QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!c->isWindow() && c->isVisible()) {
                    skrytyeChasti << c;
                    c->hide();
                }
        } else {
            skrytyeOkna << w;
            w->hide();
        }
    }
    auto pokazat = [this] {
        for (const QPointer<QWidget> &w : std::as_const(skrytyeOkna))
            if (w)
                w->show();
        skrytyeOkna.clear();
        for (const QPointer<QWidget> &c : std::as_const(skrytyeChasti))
            if (c)
                c->show();
        skrytyeChasti.clear();
    };
    if (!(TrayIcon && TrayIcon->isVisible())) {
        // A stored password the key cannot open opens nothing, the empty text included.
        if (ParolPolzovatelyaNedostupen())
            Okno_mbOk(TekstNedostupnyhParolei(), true);
        const bool ok = !ParolPolzovatelyaNedostupen() && ProverkaParolya(PAROLUser, [](int n, QString *vvod) {
            platform::InputRequest r;
            r.caption = TekstYaz(152) + QStringLiteral(": ") + QString::number(n);
            r.label = TekstYaz(152);
            r.password = true;
            const bool answered = platform::askText(r, vvod);
            Zvuk();
            return answered;
        });
        if (!ok) {
            // Three wrong passwords end the program, but the work is saved first.
            try {
                QString t;
                if (!SohrVse(true, &t))
                    OknoOshibki(t);
            } catch (...) {
            }
            ZakrytBezSohraneniya();
            return;
        }
        PageControl->show();
        pokazat();
    }
    Timer_AutoBlok->start();
}

void TAForm1::ZakrytBezSohraneniya()
{
    zakryt = true;
    QCoreApplication::exit(0);
    hide();
}

void TAForm1::ustTray()
{
    if (!TrayIcon) {
        TrayIcon = new QSystemTrayIcon(this);
        TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
        connect(TrayIcon, &QSystemTrayIcon::activated, this, [this] { TrayIconClick(); });
    }
    TrayIcon->setToolTip(windowTitle());
}

void TAForm1::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && SvorTray &&
        QSystemTrayIcon::isSystemTrayAvailable()) {
        ustTray();
        TrayIcon->show();
        QTimer::singleShot(0, this, [this] { hide(); });
    }
}

void TAForm1::TrayIconClick()
{
    if (TrayIcon)
        TrayIcon->hide();
    if (Timer_AutoBlok->isActive())
        AvtoBlok();
    if (zakryt)
        return;
    showNormal();
    activateWindow();
}
