#pragma once
// The main window's reports: its report components with their data sets, and the
// commands that run the list, card, schedule and additional reports.
#include "core/doa.h"
#include "core/records.h"
#include "report/report.h"

#include <QObject>
#include <QString>

class TAForm1;
class QTableView;

// The report components and data sets of the main window; made on first use and
// owned by the main window while one exists.
class OtchetyOkna : public QObject {
    Q_OBJECT
public:
    explicit OtchetyOkna(QObject *parent = nullptr);

    report::ReportObject *frxReport_SpisSI = nullptr;
    report::ReportObject *frxReport_KartSI = nullptr;
    report::ReportObject *frxReport_GrafPov = nullptr;
    report::ReportObject *frxReport_GrafTO = nullptr;
    report::ReportObject *frxReport_DOA = nullptr;
    report::ReportObject *frxReport_DOA_New = nullptr;
    report::ReportObject *frxReport_Log = nullptr;

    report::DataSet frxUserDataSet_SI{QStringLiteral("frxUserDataSet_SI")};
    report::DataSet frxUserDataSet_Izmer{QStringLiteral("frxUserDataSet_Izmer")};
    report::DataSet frxUserDataSet_Pov{QStringLiteral("frxUserDataSet_Pov")};
    report::DataSet frxUserDataSet_Rem{QStringLiteral("frxUserDataSet_Rem")};
    report::DataSet frxUserDataSet_PovSpis{QStringLiteral("frxUserDataSet_PovSpis")};
    report::DataSet frxUserDataSet_RemSpis{QStringLiteral("frxUserDataSet_RemSpis")};
    report::DataSet frxUserDataSet_Log{QStringLiteral("frxUserDataSet_Log")};
    report::DataSet frxUserDataSet_GrafPov{QStringLiteral("frxUserDataSet_GrafPov")};

    int KursorPov = 0;
    int KursorRem = 0;

    // The component of a template column ("SPIS", "KART", "GRAF", "GRAFTO"); null for others.
    report::ReportObject *poKolonke(const QString &name) const;

private:
    void svyazatNabory();
    void UstVidyPolei();
};

OtchetyOkna &Otchety();

// Start-up: the four templates (file, or in network mode the stored ones) and the commands.
void ZagrShablony(TAForm1 *w);
// The administrator's shared template `name` of user `user`, as the reload of the
// administrator's parameters hands it over.
void ZagrShablAdm(const QString &name, double stamp, int user);
// Start-up: the preview buttons by the administrator's export permissions.
void UstPravaPredprosmotra(TAForm1 *w);
// Connects the report commands of the window's menus (once per window).
void PodklyuchitOtchety(TAForm1 *w);

// Preview when NaEkran, else print on ImyaPrintera (any failure shows the preview).
void VyvodOtcheta(report::ReportObject &r);

// The list reports.
void EM_Spisok_SIClick(TAForm1 *w);
void EM_Sp_MesClick(TAForm1 *w);
void EM_Sp_Sl_MesClick(TAForm1 *w);
void OtchetSpisok(const QString &title);

// The card report.
void PokazKartSI(int &rowIndex, QTableView *listView);
void PechatKartSI(const AListSI &rec);

// The additional reports.
void DopOtchetMenu(const QString &name, const QString &suffix);
void VipolnDopOtchet(TDOA &rec);

// The schedules; the title is the caption of the export-menu item.
void EM_Graf_Pov_TekGodClick(TAForm1 *w);
void EM_Graf_Pov_BudGodClick(TAForm1 *w);
void EM_Graf_TO_TekGodClick(TAForm1 *w);
void EM_Graf_TO_BudGodClick(TAForm1 *w);
void GrafPovGod(const QString &title);
void GrafTOGod(const QString &title);

// The view list of the active tab: SpisSI1, SpisSI2, or null on another page.
SpisokSI *SpisokAktivnoiVkladki();
