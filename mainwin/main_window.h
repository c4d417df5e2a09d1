#pragma once
// The main window: two tabs with the two instrument lists, the menus, the tool bar,
// the status bar and the timers. Its start-up, first show and shut-down are in
// startup.cpp; each other concern has its own .cpp.
#include "mainwin/main_window_hooks.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTableView;
class QThread;
class QTimer;
class QToolButton;
class QSystemTrayIcon;
class QWidget;
struct PanelFiltrov;
namespace platform {
class AlertWindow;
class CheckCombo;
}

class TAForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The windows of other libraries it opens (none in tests that need none).
    explicit TAForm1(const OknaProgrammy &okna = {});
    ~TAForm1() override;

    // Set when the start-up decided to end the program before the message loop.
    bool ZavershitPosleSozdaniya() const { return zavershit; }
    void Zavershit() { zavershit = true; }

    void FormCreate();
    void FormShow();
    void FormClose();
    // Stops and frees every worker thread (the shut-down's last part; also on
    // destruction, for the ends that skip the shut-down).
    void OstanovitPotoki();

    void M_VihodClick();
    void VihodClick();
    void PageControlChange();

    // Timers.
    void UstTaimery();
    void VklTaimery(bool on);
    void ProvSvyaz();
    void TimerProvIzmSIvBDTimer();
    void TimerObnovlenTimer();      // the update check

    // Inactivity lock and the notification area.
    void AvtoBlok();
    void TrayIconClick();
    void ustTray();
    void ZakrytBezSohraneniya();
    QSystemTrayIcon *TrayIcon = nullptr;
    QSystemTrayIcon *SvyazTray = nullptr;   // the frame's tray-icon link

    // Additional reports (run by the report code).
    void DopOtchetClick(int id);
    void DopOtchetMClick(int id);

    // A menu item or tool-bar button by its name (nullptr when there is none).
    QAction *punkt(const QString &name) const;
    QToolButton *knopka(const QString &name) const;

    QTabWidget *PageControl = nullptr;
    QTableView *ListView1 = nullptr;
    QTableView *ListView2 = nullptr;
    QWidget *Panelv2 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QLabel *StatusPanel2 = nullptr;
    QLabel *StatusPanel3 = nullptr;
    QProgressBar *Gauge1 = nullptr;     // shown in place of StatusPanel2 while it runs
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QMenu *PopupMenuE = nullptr;
    QAction *M_Export = nullptr;

    QTimer *Timer2 = nullptr;
    QTimer *TimerAutoSohr = nullptr;
    QTimer *TimerProvIzmSIvBD = nullptr;
    QTimer *Timer_ProvSoob = nullptr;
    QTimer *Timer_AutoBlok = nullptr;
    QTimer *TimerObnovlen = nullptr;

    // Worker threads, each nullptr until created.
    QPointer<QThread> PotokZagrComboC;
    QPointer<QThread> PotokO;
    QPointer<QThread> PotokOEm;
    QPointer<QThread> PotokIzmSIvBD;

    std::array<int, 16> FiltrSost{};

    // The filter panel of the second tab: its check-combo boxes in filter order
    // (Combo_Namm .. Combo_Rez3) and its other controls.
    std::array<platform::CheckCombo *, 15> FiltrCombo{};
    PanelFiltrov *Filtry = nullptr;
    platform::AlertWindow *AdvAlertWindow1 = nullptr;
    platform::AlertWindow *AdvAlertWindow2 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void postroitOkno();
    void postroitMenu();
    void postroitPanelInstrumentov();
    void postroitTaimery();
    void primenitRoli();
    void ustanovitZagolovok();
    void podklyuchitEmail();
    void pokazatPreduprezhdeniya(bool ctrlNazhat);
    void podklyuchitSetevyeTaimery();   // the watcher tick and the keep-alive

    QList<QPointer<QWidget>> skrytyeOkna;   // hidden by the lock
    QList<QPointer<QWidget>> skrytyeChasti; // contents of modal windows hidden by the lock
    bool zavershit = false;
    bool pervyiPokaz = true;
    bool zakryt = false;
};

void DopOtchetyVMenu(TAForm1 *w);
// The start-up's network part (after the login): the server's reason when it
// cannot be reached, and the register from the server when there is no local copy.
void SetevoiZapusk();

// The program folder: the executable's folder.
QString PapkaProgrammy();

// The settings command; the settings dialog is opened through the hook.
void OtkrNastr();
std::function<void()> &OtkrNastroiiHook();

// The one main window while it exists.
TAForm1 *AForm1();
