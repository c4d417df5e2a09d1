// The main window's start-up (creation), first show and shut-down.
#include "mainwin/main_window.h"
#include "mainwin/pending.h"
#include "core/mail/email_notices.h"
#include "core/mail/email_send.h"
#include "mainwin/filter.h"
#include "mainwin/lists.h"
#include "mainwin/reports.h"
#include "core/action_log.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/settings_bd.h"
#include "core/settings_file.h"
#include "core/db/connection.h"
#include "core/db/instruments_db.h"
#include "core/db/si_loading.h"
#include "core/db/structure.h"
#include "core/startup_logic.h"
#include "platform/tag.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <unistd.h>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QSystemTrayIcon>

namespace {

// One start-up step: a failure is reported to the log and the start-up goes on,
// so a failing step cannot skip the rights, menus or timers after it.
template <class F> void shag(const char *imya, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        qWarning("start-up step %s failed: %s", imya, e.what());
    } catch (...) {
        qWarning("start-up step %s failed", imya);
    }
}

} // namespace

void SetevoiZapusk()
{
    // Without a login (no password option) nothing has asked the server yet.
    if (!Soedinenie1().isOpen()) {
        Okno_mbOk(TekstOshibkiSoedineniya(OshibkaSoedineniya()), true);
        return;
    }
    // A first start in network mode: no local copy yet, so the register comes from
    // the server at once, as Reload brings it.
    QString oshibka;
    if (SpisSI.empty() && RolPolz != 3 && IDPolz != 3 && !PerezagrDannye(false, true, ZagrSIuskor != 0, &oshibka))
        OknoOshibkiBD(oshibka);
}

QString PapkaProgrammy()
{
    // Tests run many windows side by side: each process may name its own folder.
    const QByteArray test = qgetenv("VESTLN_PROGRAM_DIR");
    if (!test.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(test));
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

void TAForm1::FormCreate()
{
    UstNetPredel();                                                        // C.1
    // Every stamp from the server's clock in network mode (the local one when the
    // server is this machine or does not answer).
    UstVremyaServera();
    const bool ctrl = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; // C.2
    PageControl->setCurrentIndex(0);                                       // C.3

    TekPapka = PapkaProgrammy();                                           // C.4
    PutProg = TekPapka.endsWith('/') ? TekPapka : TekPapka + '/';
    PutFiles = PutProg + QStringLiteral("files");
    PutDan = TekPapka;
    char host[256] = {};
    ImyaComp = gethostname(host, sizeof host - 1) == 0 ? QString::fromLocal8Bit(host) : QString();

    // C.5: the record lists exist from the start (globals); start them empty.
    PutFoto.clear();                                                       // C.6
    PutDok.clear();
    BufTekstEmail = QString(4096, QLatin1Char(' '));                      // C.7
    KolonkiPokaz.fill(true);                                               // C.8
    KolonkiTeg.fill(0);
    for (auto &l : FiltrSpis)
        l.clear();
    shag("OchistDiag", [] { OchistDiag(); });                              // C.9

    shag("yazik.txt", [] {                                                 // C.10
        ChitatYazikTxt(QStringLiteral("yazik.txt"), NomYaz, FailYaz);
        if (NomYaz < 0 || NomYaz > 3)
            NomYaz = 0;
    });
    shag("ZapolnPolya", [] { ZapolnPolya(); });                            // C.11
    shag("ZagrYazik", [] {                                                 // C.12
        if (QString t; !ZagrYazik(&t))
            OknoOshibki(t);
    });
    // The database account, kept beside the settings file; the login may need it.
    shag("ChitNastrBD", [] {
        QString oshibka;
        if (!ChitNastrBD(&oshibka))
            qWarning("%s", qPrintable(oshibka));
    });
    shag("ChitNastr", [] { ShagNastroek(OknoOshibki); });                  // C.13
    shag("NazvKolonok", [] { NazvKolonok(); });                            // C.14

    if (!VhodRazreshen) {                                                  // C.15
        Zavershit();
        return;
    }
    if (RezhimBD == 2)
        shag("server", [] { SetevoiZapusk(); });

    shag("ZagrComboC", [this] { ZapuskZagrComboC(this); });                // C.16, C.17
    ZapuskGotov = true;                                                    // C.18
    shag("UstKolonki", [this] { UstKolonki(this); });                      // C.19
    if (RolPolz == 5)                                                      // C.20
        PravaPolz = 0;
    shag("zagolovok", [this] { ustanovitZagolovok(); });                   // C.21
    shag("PrimenPrava", [] { PrimenPrava(); });                            // C.22
    TimerProvIzmSIvBD->setInterval(IntervalNablyudatelya(int(SpisSI.size()))); // C.23
    shag("ZagrShabl", [this] { ZagrShablony(this); });                     // C.24
    shag("DopOtchety", [this] { DopOtchetyVMenu(this); });                 // C.25
    shag("roli", [this] { primenitRoli(); });                              // C.26
    shag("preduprezhdeniya", [this, ctrl] { pokazatPreduprezhdeniya(ctrl); }); // C.27
    shag("predprosmotr", [this] { UstPravaPredprosmotra(this); });         // C.28
    RezhimBDStart = RezhimBD;                                              // C.29
    shag("ZapisLog", [] { ZapisLog(0); });                                 // C.30
    shag("UstTaimery", [this] { UstTaimery(); });                          // C.31
}

void TAForm1::ustanovitZagolovok()
{
    QString e;
    if (RezhimBD == 2) {
        // The enterprise is place 3; without it (or the server) the title has no name.
        RekvizityMesta t;
        bool est = false;
        if (ChitatMesto(Soedinenie1(), 3, t, est, nullptr) && est)
            e = t[0].trimmed();
    }
    const QString t = SostavitZagolovok(e, M_Nazva, FIOUser);
    setWindowTitle(t);
    ImyaOtpravitelyaPochty = t.trimmed();
    QGuiApplication::setApplicationDisplayName(QString());
    QCoreApplication::setApplicationName(t);
    if (TrayIcon)
        TrayIcon->setToolTip(t);
}

void TAForm1::primenitRoli()
{
    if (RolPolz != 4) {
        for (QAction *a : findChildren<QAction *>())
            if (platform::tagOf(a) == 177)
                a->setEnabled(false);
        QAction *r1 = punkt(QStringLiteral("PM_Redakt1"));
        if (RolPolz == 5)
            r1->setText(TekstYaz(520).isEmpty() ? QStringLiteral("Показать") : TekstYaz(520));
        else if (RolPolz == 3)
            r1->setText(TekstYaz(521).isEmpty() ? QStringLiteral("Редактировать владельцев СИ")
                                                : TekstYaz(521));
        r1->setProperty("ImageIndex", 26);
        QAction *r2 = punkt(QStringLiteral("PM_Redakt2"));
        r2->setText(r1->text());
        r2->setProperty("ImageIndex", 26);
        r2->setIcon(r1->icon());
        punkt(QStringLiteral("PM_GrupIzm2"))->setEnabled(false);
    }
    if (RolPolz == 3) {
        for (QAction *a : findChildren<QAction *>())
            if (platform::tagOf(a) == 155)
                a->setEnabled(false);
        for (QAbstractButton *b : findChildren<QAbstractButton *>())
            if (platform::tagOf(b) == 155)
                b->setEnabled(false);
    }
}

void TAForm1::pokazatPreduprezhdeniya(bool ctrlNazhat)
{
    const double now = TekVremya();
    auto soobshit = [this](int kol, int tekst) {
        Okno_mbOk(TekstYaz(395) + QLatin1Char(' ') + QString::number(kol) + QLatin1Char(' ') +
                      TekstYaz(tekst),
                  true);
        UstKolichestvoStrok(2, int(SpisSI2.size()));
        UstPanelv2();
        PageControl->setCurrentIndex(1);
    };
    const ItogPredupr it = PreduprProhody(now, soobshit);
    if (it.prosrPov == 0 && it.prosrTO == 0 && AutoCloseProg && !ctrlNazhat)
        Zavershit();                                                       // E.7
    if (it.prosrPov == 0 && it.prosrTO == 0 && it.zamena == 0)
        ZapolnSpisok1(false);                                              // E.8
}

void TAForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (pervyiPokaz) {
        pervyiPokaz = false;
        FormShow();
    }
}

void TAForm1::FormShow()
{
    try {
        ProvSvyaz();                                                       // F.1
        VklTaimery(true);                                                  // F.2
        if (RezhimBD == 2)                                                 // F.3
            Timer_ProvSoob->start();
        else
            Timer_ProvSoob->stop();
        shag("VibrStroku", [this] {                                        // F.4
            if (PageControl->currentIndex() == 0)
                VibrStroku(VybrStroka[0], 1, false);
            else
                VibrStroku(0, 2, false);
        });
        shag("TimerObnovlen", [this] {                                    // F.5
            if (DatPoslProfIsp || QDate::currentDate().day() == 1)
                TimerObnovlen->start();
        });
        if (PometUdalSI && RezhimBD == 2) {                                // F.6
            // Not marked on a failure: the next start tries again.
            PometitUdalennyeSI(Soedinenie1(), IDPolz, TekVremya());
        }
        ObnovStatus();                                                     // F.7
    } catch (...) {
    }
    Timer2->start();                                                       // F.9
    RazmerFiltrov();
}

void TAForm1::closeEvent(QCloseEvent *e)
{
    if (!zakryt) {
        zakryt = true;
        FormClose();
    }
    e->accept();
}

void TAForm1::FormClose()
{
    // Timers off first, so that none fires inside the final save.
    Timer_AutoBlok->stop();                                                // G.3
    VklTaimery(false);
    Timer_ProvSoob->stop();
    TimerAutoSohr->stop();
    TimerObnovlen->stop();
    Timer2->stop();
    shag("SohrVse", [] {                                                   // G.1
        if (QString t; !SohrVse(true, &t))
            OknoOshibki(t);
    });
    shag("ZapisLog", [] { ZapisLog(1); });                                 // G.2
    OstanovitPotoki();                                                     // G.4, G.5
    shag("Avtozapusk", [] { Avtozapusk(); });                              // G.6
}

void TAForm1::OstanovitPotoki()
{
    shag("ZagrComboC", [this] { OstanovitZagrComboC(this); });
    shag("email", [] { OstanovitEmail(); });
    for (QPointer<QThread> *p : {&PotokZagrComboC, &PotokO, &PotokOEm, &PotokIzmSIvBD}) {
        shag("potok", [p] {
            if (QThread *t = p->data()) {
                t->requestInterruption();
                t->quit();
                t->wait();
                delete t;
            }
        });
    }
}

void TAForm1::M_VihodClick()
{
    Zvuk();
    close();
}

void TAForm1::VihodClick()
{
    if (!ZapuskGotov)
        return;
    if (auto *b = knopka(QStringLiteral("Vihod")))
        b->setDown(true);
    close();
}

void TAForm1::PageControlChange() { PosleSohr(); }
