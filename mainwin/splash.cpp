#include "mainwin/splash.h"

#include "core/language.h"
#include "mainwin/report_variables.h"   // ZagrOk

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kNazvanie = QStringLiteral("Весталон 2.3");
}

QString ZagolovokZagruzki(int zagrOk, int kolZagr)
{
    // A count not yet set must not divide by zero.
    const qint64 k = kolZagr > 0 ? kolZagr : 1;
    const qint64 p = qint64(zagrOk) * 100 / k;
    return QString::number(p) + QStringLiteral("%") + QStringLiteral(" - ") + kNazvanie;
}

TAForm9::TAForm9()
{
    setObjectName(QStringLiteral("AForm9"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setMinimum(0);
    Gauge->setFormat(QStringLiteral("%p%"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Gauge);
    setFixedSize(590, 75);
    FormCreate();
}

void TAForm9::FormCreate() { setWindowTitle(kNazvanie); }

void TAForm9::FormShow()
{
    Gauge->setMaximum(qMax(KolZagr, 1));
    Timer1->start();
    Label1->setText(TekstYaz(582));
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TAForm9::Timer1Timer()
{
    Gauge->setValue(qBound(0, ZagrOk, Gauge->maximum()));
    const QString t = ZagolovokZagruzki(ZagrOk, KolZagr);
    // The splash is the window the task bar shows while loading.
    setWindowTitle(t);
}

void TAForm9::showEvent(QShowEvent *e)
{
    FormShow();
    QDialog::showEvent(e);
}

void TAForm9::hideEvent(QHideEvent *e)
{
    Timer1->stop();
    QDialog::hideEvent(e);
}
