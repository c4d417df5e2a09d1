// The clean-up of rubbish older than a chosen day and the restore of instruments
// deleted since a chosen day (the foot of the global-parameters tab).
#include "admin/admin_window.h"

#include "admin/admin_link.h"
#include "admin/cleanup_logic.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/db/cleanup.h"
#include "core/history_file.h"
#include "core/language.h"
#include "core/messages.h"
#include "platform/date_edit.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <cmath>

namespace {

// While it lives, the user's input goes nowhere: the gauge lets the event queue run,
// and nothing may start another command in the middle of the clean-up. A box that
// the work itself shows on top of the window still takes its answer.
class BlokVvoda : public QObject {
public:
    // The filter is installed on the application object, so it sees the events of all widgets and
    // not just those of okno. The pointer to okno is kept for comparison and is not owned. The
    // object works by scope: input comes back when the destructor takes the filter off.
    explicit BlokVvoda(QWidget *okno) : okno_(okno)
    {
        if (qApp)
            qApp->installEventFilter(this);
    }
    ~BlokVvoda() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The window may itself be the active modal widget, hence the comparison with okno_.
        // Without this test an error box shown during the work could not be closed, because its
        // own clicks and keys would be swallowed.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != okno_)
            return QObject::eventFilter(o, e);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Close:
            // Returning true swallows the event. Paint and timer events take the default branch,
            // so the gauge goes on redrawing.
            return true;
        default:
            return QObject::eventFilter(o, e);
        }
    }

private:
    QWidget *okno_;
};

} // namespace

void TAForm5::DateEdit_ClearBDChange()
{
    // Clean-up needs a positive day that MozhnoOchistit also accepts against the present time,
    // while restore is judged by the chosen day alone.
    const int d = DateEdit_ClearBD->date();
    Button_ClearBD->setEnabled(d > 0 && MozhnoOchistit(d, TekVremya()));
    Button_VostanovBD->setEnabled(MozhnoVosstanovit(d));
}

void TAForm5::Button_ClearBDClick()
{
    if (!Okno_mbYes_No(TekstYaz(318) + QStringLiteral("\r\r") + kPole15 + TekstYaz(319) + kPole15, true))
        return;
    const int d = DateEdit_ClearBD->date();
    // A value of 9999 or less does not count as a real day here. In local mode the history and
    // log.ini are then left alone, and just the unneeded reference entries go.
    const bool sDnem = d > 9999;
    QStringList sboi;
    QString oshibka;
    {
        // The inner braces set how long input stays blocked. The blocker is gone before the result
        // boxes below are shown.
        BlokVvoda blok(this);
        if (RezhimBD == 2) {
            OchistitBD(Soedinenie1(), d, &sboi, &oshibka);
        } else {
            if (QString t; SpisIstor.empty() && !ZagrIstor(&t))
                OknoOshibki(t);
            if (sDnem) {
                // The history is cut first because UdalitNenuzhnyeSpr also takes SpisIstor and
                // should judge by the history that remains.
                UdalitChuzhuyuIstoriyu(SpisIstor, SpisSI);
                SzhatIstoriyu(SpisIstor, SpisSI, d);
                QString o;
                if (!PerepisatLog(PutProg + QStringLiteral("log.ini"), d, &o))
                    sboi << QStringLiteral("log.ini: ") + o;
            }
            UdalitNenuzhnyeSpr(SpisSpr, SpisSI, SpisIstor);
            // An installed sohrVseP replaces the plain save. Otherwise SohrIdet marks a save as
            // running, and if one is already under way a second is not started.
            if (svyazAdmin().sohrVseP) {
                svyazAdmin().sohrVseP();
            } else if (!SohrIdet) {
                SohrIdet = true;
                QString t;
                if (!SohrVse(true, &t))
                    OknoOshibki(t);
                SohrIdet = false;
                FlagIzmen = false;
            }
        }
    }
    // An error text ends the command here. Entries in sboi are listed as steps not done, and the
    // command still goes on to its closing message.
    if (!oshibka.isEmpty()) {
        Okno_mbOk(oshibka, true);
        return;
    }
    if (!sboi.isEmpty())
        Okno_mbOk(QStringLiteral("Не выполнено (изменения отменены):") + QLatin1Char('\r') + kPole15
                      + sboi.join(QLatin1Char('\r') + kPole15),
                  true);
    Okno_mbOk(TekstYaz(320), true);
    // In local mode the window closes and ZavershitProgrammu is set; in network mode the window
    // stays open for further work.
    if (RezhimBD != 2) {
        ZavershitProgrammu = true;
        accept();
    }
}

// Restore works on the shared database only, so local mode leaves at once. The day must pass the
// same 9999 limit as in the clean-up, and the user confirms it as the date box shows it.
void TAForm5::Button_VostanovBDClick()
{
    if (RezhimBD != 2)
        return;
    const int d = DateEdit_ClearBD->date();
    if (d <= 9999)
        return;
    if (!Okno_mbYes_No(TekstYaz(563) + QLatin1Char(' ') + DateEdit_ClearBD->text() + QStringLiteral(" ?"), true))
        return;
    QString o;
    if (!VosstanovitBD(Soedinenie1(), d, &o)) {
        Okno_mbOk(o, true);
        return;
    }
    Zvuk();
}
