#pragma once
// The administrator window: the enterprise structure with its users (network mode),
// the reference lists and the input rules of the fields, the global parameters with
// the shared templates and additional reports, the clean-up and restore, and the
// event log. Each tab's code lives in a file of its own (admin_structure.cpp,
// admin_references.cpp, admin_priorities.cpp, admin_params.cpp, admin_reports.cpp,
// admin_cleanup.cpp, admin_eventlog.cpp); this class only holds them together.
#include "core/records.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QThread;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ModelSpiska;
struct ZapisPolzovatelya;
class ColorBox;
class QHBoxLayout;
namespace report {
class DataSet;
class ReportObject;
}
namespace platform {
class DateEdit;
class SpinEdit;
}

class TAForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm5(QWidget *parent = nullptr);
    ~TAForm5() override;

    void FormCreate();
    void FormShow();
    void FormClose();

    // Shared by the tabs: selects row min(index, count-1) of a list when it is >= 0,
    // shows and focuses it; on ListView_Spr it also copies that entry into the edits.
    void ListClickAdm(int index, QTableView *list);
    void ListClickAdm(int index, QTreeWidget *list);
    // Empties every edit of the window that carries the tag (memos untouched).
    void OhistEdit(int tag);

    // --- structure tab ---
    void TreeView_STRPRChange(QTreeWidgetItem *node);
    void TreeView_STRPRContextPopup(const QPoint &pos);
    void Predpr_AddClick();
    void Podrzd_AddClick();
    void Rabotn_AddClick();
    void SP_KorrektClick();
    void SP_DelClick();
    void Button_PrimSPClick();
    void RadioButton_Pr1Click();
    void Check_RedSI1Click();
    int UstanPrava(int rolIliId) const;
    void VklCheckPRAVA(bool rol4, int rol);
    void DobavZavod(QTreeWidgetItem *parent, int icon);
    // The node of a structure row id (nullptr when none).
    QTreeWidgetItem *UzelPoID(int idSP) const;

    // --- reference tab ---
    void ComboBox_TipSprChange();
    void OtkrTab(int kind, int row, bool sound);
    void DobavVSpr(const QString &name, int kind, bool pokaz, int nom, uint32_t cvet, bool numbered);
    void SpeedButton_SprAddClick();
    void SpeedButton_SprAddsClick();
    void SpeedButton_SprRedClick();
    void SpeedButton_SprDelClick();
    void SpeedButton_SprZamenClick();
    void ListView_SprClick();
    void ListView_SprColumnClick(int column);
    void SplitterSprMoved();

    // --- priority tab ---
    void ListView_PPObnov();
    void IzmenUpr_Dan(int row, int rule);
    void PP_ObyzClick();
    void PP_NeObyzClick();
    void PP_SpashClick();
    void PP_NeIspolzClick();

    // --- global parameters and additional reports ---
    void ZagrParametry();
    void Button_PrimGNClick();
    void Button_SpisAClick();
    void Button_KartAClick();
    void Button_GrafAClick();
    void Button_GrafTOAClick();
    void Check_ZaprDopSprAClick();
    void ListView_DopOtObnov();
    void ListView_DopOtClick();
    void Exprt_DOA(int value);
    void Menu_DopOt_RazrClick();
    void Menu_DopOt_ZaprClick();
    void Button_AddDopOtClick();
    void Button_DelDopOtClick();
    void Button_DopOtAClick();
    // Network mode: SpisDOA from DOP_OTCH; both modes: the list shown, its first row chosen.
    void ZagrDopOtchety();
    // Apply's part for the reports (network): stored reports gone from the list are
    // deleted, changed ones written. False after an error box.
    bool SohrDopOtchetyBD();
    bool DopOtchetyIzBD = false;   // SpisDOA was read from DOP_OTCH at this opening
    // Network mode: why the window could not read what it shows when it opened (the
    // server's reason). The creation stops there and the window is not shown.
    QString OshibkaOtkrytiya;
    // The main window's report component of that name (one of the window's own
    // when the program has none).
    report::ReportObject *Otchet(const QString &name);

    // --- clean-up and restore ---
    void DateEdit_ClearBDChange();
    void Button_ClearBDClick();
    void Button_VostanovBDClick();
    // Set by a local clean-up: the program ends once the window has closed.
    bool ZavershitProgrammu = false;

    // --- event log ---
    void ZagrLog(int filter);
    void ComboBox_LogChange();
    void PageControlChange();
    void ListView_LogColumnClick(int column);
    void Button_PechLogClick();

    // Controls, by their form names.
    QTabWidget *PageControl = nullptr;
    QWidget *Tab_StruktrPredpr = nullptr;
    QWidget *Tab_Spravochn = nullptr;
    QWidget *Tab_PriorParamSI = nullptr;
    QWidget *Tab_GlobNastr = nullptr;
    QWidget *Tab_Logi = nullptr;

    QLabel *Panel_SP = nullptr;
    QTreeWidget *TreeView_STRPR = nullptr;
    QMenu *PopupMenuSP = nullptr;
    QAction *Predpr_Add = nullptr, *Podrzd_Add = nullptr, *Rabotn_Add = nullptr, *SP_Korrekt = nullptr,
            *SP_Del = nullptr;
    QStackedWidget *PageControl_SP = nullptr;
    QWidget *TabSheet_SP_U = nullptr;
    QWidget *TabSheet_SP_M = nullptr;
    QLineEdit *Edit_U_FIOKr = nullptr, *Edit_U_FIO = nullptr, *Edit_U_Dolz = nullptr, *Edit_U_DolzPoln = nullptr,
              *Edit_U_Tel = nullptr, *Edit_U_Parol = nullptr;
    QLabel *Label_U_FIOKr = nullptr, *Label_U_FIO = nullptr, *Label_U_Dolz = nullptr, *Label_U_DolzPoln = nullptr,
           *Label_U_Tel = nullptr, *Label_U_Parol = nullptr, *Label_U_PRAVA = nullptr;
    QRadioButton *RadioButton_Pr1 = nullptr, *RadioButton_Pr2 = nullptr;
    // Check_SozdSI0 .. Check_RedSvoiSI6, bit i each.
    std::array<QCheckBox *, 7> PravaBoxy{};
    QCheckBox *Check_SozdSI0 = nullptr, *Check_RedSI1 = nullptr, *Check_PomPovSI2 = nullptr, *Check_UdalSI3 = nullptr,
              *Check_ZagrVseSI4 = nullptr, *Check_OtprEmailSI5 = nullptr, *Check_RedSvoiSI6 = nullptr;
    // Edit_M_Nazva .. Edit_M_SvidReg in the column order of MESTA, with their labels.
    std::array<QLineEdit *, 18> MestoEdity{};
    std::array<QLabel *, 18> MestoMetki{};
    QLineEdit *Edit_M_Nazva = nullptr;
    QPlainTextEdit *Memo_M_Prim = nullptr;
    QLabel *Label_M_Prim = nullptr;
    QPushButton *Button_PrimSP = nullptr;
    // The node records of the tree, owned here.
    Spisok<TInDat> UzlyDannye;
    QTreeWidgetItem *VybrUzel = nullptr;   // the node last selected or added
    QString ZapomnParol;                    // the stored PAROL of the selected user

    QComboBox *ComboBox_TipSpr = nullptr;
    QLineEdit *Edit_SprName = nullptr;
    platform::SpinEdit *SpinEdit_Nom = nullptr;
    QCheckBox *Check_Pokaz = nullptr;
    ColorBox *Color_SI = nullptr;
    QToolButton *SpeedButton_SprAdd = nullptr, *SpeedButton_SprAdds = nullptr, *SpeedButton_SprRed = nullptr,
                *SpeedButton_SprDel = nullptr, *SpeedButton_SprZamen = nullptr;
    QGroupBox *GroupBox_Spr = nullptr;
    QSplitter *SplitterSpr = nullptr;
    QTableView *ListView_Spr = nullptr;
    QTableView *ListView_Spr2 = nullptr;
    ModelSpiska *ModelSpr = nullptr;
    ModelSpiska *ModelSpr2 = nullptr;
    int SprVid = -1;                  // the kind the lists show
    bool SprNumerovannyi = false;     // ... and whether it is numbered
    QPointer<QThread> PotokZagrCombo;

    QTreeWidget *ListView_PP = nullptr;
    QMenu *PopupMenu_PP = nullptr;
    QAction *PP_Obyz = nullptr, *PP_NeObyz = nullptr, *PP_Spash = nullptr, *PP_NeIspolz = nullptr;

    QCheckBox *Check_IspParolA = nullptr, *Check_IspKolDnNeVostA = nullptr, *Check_RazExprtSpisA = nullptr,
              *Check_RazExprtKartA = nullptr, *Check_RazExprtGrafA = nullptr, *Check_IspSpisA = nullptr,
              *Check_IspKartA = nullptr, *Check_IspGrafA = nullptr, *Check_IspGrafTOA = nullptr,
              *Check_IzmenNTK_SIA = nullptr, *Check_ZaprDopSprA = nullptr, *Check_KromeNA = nullptr,
              *Check_AutoZagrA = nullptr, *Check_RazDanHoznA = nullptr, *Check_RazExprtGrafTOA = nullptr;
    platform::SpinEdit *SpinEdit_KolDnNeVostA = nullptr;
    platform::SpinEdit *SpinEdit_MaxFileDokA = nullptr;
    QLabel *Label_MaxFileDokA1 = nullptr, *Label_MaxFileDokA2 = nullptr;
    QPushButton *Button_SpisA = nullptr, *Button_KartA = nullptr, *Button_GrafA = nullptr,
                *Button_GrafTOA = nullptr;
    QGroupBox *GroupBox_DopOt = nullptr;
    QTreeWidget *ListView_DopOt = nullptr;
    QToolButton *Button_AddDopOt = nullptr, *Button_DelDopOt = nullptr;
    QPushButton *Button_DopOtA = nullptr;
    QMenu *PopupMenu_DopOt = nullptr;
    QAction *Menu_DopOt_Razr = nullptr, *Menu_DopOt_Zapr = nullptr;
    QLabel *Label_ClearBD = nullptr;
    platform::DateEdit *DateEdit_ClearBD = nullptr;
    QPushButton *Button_ClearBD = nullptr, *Button_VostanovBD = nullptr;
    QPushButton *Button_PrimGN = nullptr;

    QComboBox *ComboBox_Log = nullptr;
    QToolButton *Button_ObnovLog = nullptr;
    QPushButton *Button_PechLog = nullptr;
    QTableView *ListView_Log = nullptr;
    ModelSpiska *ModelLog = nullptr;
    std::unique_ptr<report::DataSet> NaborLoga;   // for a log report of the window's own

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    // Each builds its tab's controls (in its own file).
    void postroitStrukturu();
    void postroitSpravochniki();
    void postroitPrioritety();
    void postroitGlobalnye();
    void postroitLog();
    void postroitDopOtchety(QHBoxLayout *ryad);
    // A user's row from the user page; false (after the box) when no hash of the
    // password could be made.
    bool zapisPolzovatelya(int rolIliId, const QString &hranimyiParol, ZapisPolzovatelya &p) const;
    bool podpisi();             // creation step 7; false when a text failed
    void podskazki();           // creation step 8
    bool postroitDerevo();      // creation step 4, network mode; false when the read failed
    void zapustitPotokTipov();  // creation step 6
    bool pokazan = false;
    bool zakryt = false;
    bool avtoSohrBylo = false;
};

// Opens the window modally and frees it; a local clean-up then ends the program.
// A window that could not read the server is not shown: one box says why.
void OtkrRezAdmin();
