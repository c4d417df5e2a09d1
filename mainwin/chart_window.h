#pragma once
// The chart windows: TAForm4 with two bar charts (the month and week kinds),
// TAForm8 with two bars per place. Both only draw the chart counters as they
// are when the window is created.
#include <QDialog>
#include <QList>
#include <QStringList>

class QAction;
class QChart;
class QChartView;
class TAForm1;

class TAForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm4(QWidget *parent = nullptr);
    void FormCreate();
    void Action1Execute() { close(); }

    QChartView *Chart1 = nullptr;
    QChartView *Chart2 = nullptr;
    QAction *Action1 = nullptr;
};

class TAForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm8(QWidget *parent = nullptr);
    void FormCreate();
    void Action1Execute() { close(); }

    QChartView *Chart1 = nullptr;
    QAction *Action1 = nullptr;
};

// Bar values and labels of a chart as drawn, per category (series set name
// when given: "Series1", "Series2"; otherwise all sets summed).
QList<double> ZnacheniyaStolbcov(const QChart *c, const QString &nabor = {});
QStringList PodpisiStolbcov(const QChart *c);

void OtkrGraffkki();
void OtkrGraffkkiPov();

void Diag_MesClick();
void Diag_NedelClick();
void Diag_Nedel_MesClick();
void Diag_Mes_TGClick();
void Diag_Pov_MestClick();

// The diagram menu's items and the drop-down of the tool-bar button Grafiki.
void PodklyuchitDiagrammy(TAForm1 *w);
