#pragma once
// The splash window: a stay-on-top progress window for a reload from the server.
// Created hidden before the main window; lives for the run.
#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// The load steps of the reload's splash mode (at least 1 before the window shows);
// the steps done so far are ZagrOk.
inline int KolZagr = 1;

class TAForm9 : public QDialog {
    Q_OBJECT
public:
    TAForm9();

    void FormCreate();
    void FormShow();
    void Timer1Timer();

    QLabel *Label1 = nullptr;
    QProgressBar *Gauge = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
};

// "25% - Весталон 2.3": the progress title of the task bar.
QString ZagolovokZagruzki(int zagrOk, int kolZagr);
