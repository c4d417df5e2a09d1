#pragma once
// The settings dialog (F9): every user setting on six pages, the storage mode with
// the server, report templates with the designer, the column layout of the main
// lists, the skin, the list font and the printer. Apply is settings_apply.cpp, the
// pages settings_pages_*.cpp, the column list settings_columns.cpp, the template
// and file choosers settings_templates.cpp, the pickers settings_pickers.cpp, the
// connection settings_connection.cpp.
#include <QDialog>
#include <QFont>
#include <QHash>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
namespace platform {
class SpinEdit;
}
namespace report {
class ReportObject;
}

// What the dialog takes from the main window; the program fills it.
struct SvyazNastroek {
    QWidget *roditel = nullptr;
    // The main window's report component of a template column ("SPIS" ...).
    std::function<report::ReportObject *(const QString &kolonka)> otchet;
    // The template loader and the store of an edited template for a user.
    std::function<bool(const QString &name, const QString &path, report::ReportObject &r, bool skip)> zagrShabl;
    std::function<bool(const QString &name, const report::ReportObject &r, int userId, QString *oshibka)> sohrShablvBD;
    std::function<void(int)> ustSkin;      // applies a skin number at once
    std::function<void()> ustShrift;       // applies ShriftSI to the main lists at once
    std::function<QFont()> shriftSpiska;   // the font of the first main list
};

// The pickers; tests and the seam replace them. Each returns false when cancelled.
struct VyboryNastroek {
    std::function<bool(QString &printer, const QString &title)> printer;   // preselected in, chosen out
    std::function<bool(QFont &font, const QString &title)> shrift;
    std::function<bool(QColor &cvet)> cvet;
    std::function<bool(int &skin, const QString &title)> skin;
};
VyboryNastroek &vyboryNastroek();

// The four templates were opened in the designer in this opening of the dialog.
inline bool ShablIzmSpis = false, ShablIzmKart = false, ShablIzmGraf = false, ShablIzmGrafTO = false;
bool *FlagShablIzm(int i);   // 0 list, 1 card, 2 verification schedule, 3 maintenance schedule

class TAForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm3(const SvyazNastroek &svyaz);
    ~TAForm3() override;

    // Handlers.
    void PrimenClick();
    void OtmenClick();
    void Button_SkinClick();
    void Button_langClick();
    void Button_FileBDClick();
    void Button_ProvSoedClick();
    void RadioBox_LocalClick();
    void RadioBox_SetiClick();
    void Button_NamPrintClick();
    void ButtonShrSIClick();
    void Button_FailClick(int shablon);    // Button_Fail_Spis .. Button_Fail_GrafTO
    void Button_DisinClick(int shablon);   // Button_Disin_Spis .. Button_Disin_GrafTO
    void ListView_ListVClick();
    void ListV_LeftClick();
    void ListV_CenterClick();
    void ListV_RightClick();
    // Every enabling rule applied to the boxes as they stand.
    void ProvVkl();

    // Methods used by the handlers.
    void ListView_ListVObnov();
    void ListClickNastr(int index);
    void UstVirov(uint8_t virov);
    void SvSBD(bool seti);
    QString OpredPrinter(const QString &name);
    void OtkrFl_FastReport(QLineEdit *edit, report::ReportObject *report);
    // A dragged row of the column list dropped on row `kuda`.
    void PeretaschitKolonku(int otkuda, int kuda);

    // The control of a name (the rules and the captions address them so).
    QWidget *element(const QString &name) const;

    // --- controls, by page ---
    QTabWidget *PageControl = nullptr;
    QTabWidget *PageControl_SP = nullptr;
    QWidget *TabSheet_Osn = nullptr, *TabSheet_Dan = nullptr, *TabSheet_Vlad = nullptr, *TabSheet_Vid = nullptr,
            *TabSheet_Pet = nullptr, *TabSheet_BD = nullptr, *TabSheet_SP_U = nullptr, *TabSheet_SP_M = nullptr;

    // "Общие"
    QComboBox *OfficeComboBox_lang = nullptr;
    QLineEdit *Edit_lang = nullptr;
    QPushButton *Button_lang = nullptr;
    QCheckBox *Check_Isp_zvuk = nullptr, *Check_PokHint = nullptr, *Check_Pok_Pedpr = nullptr,
              *Check_Intelekt = nullptr, *Check_Zapoln_Var = nullptr, *Check_IspStrih = nullptr,
              *Check_IspStrihOtkrSI = nullptr, *Check_SprKolZapDK = nullptr, *Check_CopyFlCopy = nullptr,
              *Check_AutoZagr = nullptr, *CheckRadio_DatPoslProfIsp = nullptr, *Check_IspParol = nullptr,
              *Check_AutoBlok = nullptr, *Check_KolDnPredPovB = nullptr, *Check_AutoCloseProg = nullptr;
    platform::SpinEdit *Spin_AutoBlokT = nullptr, *SpinEdit_KolDnPredPov = nullptr;

    // "Данные"
    QLineEdit *Edit_FIOUser = nullptr, *Edit_FIOUserKr = nullptr, *Edit_DOLZNUser = nullptr,
              *Edit_POLN_DOLZUser = nullptr, *Edit_TELUser = nullptr, *PaswEdit_PAROLUser = nullptr;
    QLineEdit *Edit_M_Nazva = nullptr, *Edit_M_DolzRuk = nullptr, *Edit_M_FIORuk = nullptr,
              *Edit_M_FIORukKr = nullptr, *Edit_M_Adres = nullptr, *Edit_M_Tel = nullptr, *Edit_M_Fax = nullptr,
              *Edit_M_Email = nullptr, *Edit_M_Bank = nullptr, *Edit_M_AdrBank = nullptr, *Edit_M_Scet = nullptr,
              *Edit_M_KScet = nullptr, *Edit_M_MFO = nullptr, *Edit_M_INN = nullptr, *Edit_M_KPP = nullptr,
              *Edit_M_BIK = nullptr, *Edit_M_OKVED = nullptr, *Edit_M_SvidReg = nullptr;
    QPlainTextEdit *Memo_M_Prim = nullptr;

    // "Владелец"
    QCheckBox *Check_PrekSIHozn = nullptr, *Check_EmailPoverk = nullptr, *Check_EmailSost = nullptr;
    QGroupBox *GroupBox_PochNastr = nullptr;
    QLineEdit *Edit_PNLogin = nullptr, *PasswordEdit_PNParol = nullptr, *Edit_PNEmail = nullptr,
              *Edit_PNHost = nullptr;
    platform::SpinEdit *SpinEdit_PNPort = nullptr;
    QWidget *Panel_TextEmail = nullptr;
    QPlainTextEdit *Memo_TextEmail = nullptr;

    // "Внешний Вид"
    QPushButton *Button_Skin = nullptr, *ButtonShrSI = nullptr;
    QCheckBox *Check_IspColorListV = nullptr, *Check_Kol_InvB = nullptr, *Check_Zvezda = nullptr,
              *Check_SvorTray = nullptr, *Check_PokazVse = nullptr, *Check_IspFontUmolt = nullptr;
    QPushButton *Color_PeredPovC = nullptr, *Color_ProsrPovC = nullptr, *Color_PeredTOC = nullptr,
                *Color_ProsrTOC = nullptr, *Color_DniOtkatC = nullptr;
    QRadioButton *Radio_Sort_Npr = nullptr, *Radio_Sort_Vpr = nullptr;
    platform::SpinEdit *SpinEdit_Kol_Inv = nullptr;
    QGroupBox *GroupBox_ListV = nullptr;
    QTreeWidget *ListView_ListV = nullptr;
    QMenu *PopupMenu_ListV = nullptr;
    QAction *ListV_Left = nullptr, *ListV_Center = nullptr, *ListV_Right = nullptr;

    // "Печать"
    platform::SpinEdit *SpinEdit_KolCopChek = nullptr, *Spin_KorDTPov = nullptr, *Spin_KolPovStroka = nullptr;
    QPushButton *Button_NamPrint = nullptr;
    QLineEdit *EditF_Spis = nullptr, *EditF_Kart = nullptr, *EditF_GrafPov = nullptr, *EditF_GrafTo = nullptr;
    QPushButton *Button_Fail_Spis = nullptr, *Button_Fail_Kart = nullptr, *Button_Fail_GrafPov = nullptr,
                *Button_Fail_GrafTO = nullptr;
    QPushButton *Button_Disin_Spis = nullptr, *Button_Disin_Kart = nullptr, *Button_Disin_GrafPov = nullptr,
                *Button_Disin_GrafTO = nullptr;
    QCheckBox *CheckBox_PokVseIzmrB = nullptr, *CheckBox_UdalNePovGod = nullptr, *CheckBox_UdalNeTOGod = nullptr,
              *Check_ObedShozSI = nullptr;
    QRadioButton *Radio_PokVseIzmr1 = nullptr, *Radio_PokVseIzmr2 = nullptr;

    // "База Данных"
    QRadioButton *RadioBox_Local = nullptr, *RadioBox_Seti = nullptr;
    QLineEdit *Edit_IPServer = nullptr, *Edit_FileBD = nullptr, *PaswEdit_ParolBD = nullptr;
    platform::SpinEdit *SpinEdit_Portt = nullptr, *SpinEdit_AutoSohrM = nullptr;
    QPushButton *Button_FileBD = nullptr, *Button_ProvSoed = nullptr;
    QRadioButton *RadioBox_PoluSoob1 = nullptr, *RadioBox_PoluSoob2 = nullptr;
    QCheckBox *Check_AutoSohr = nullptr, *Check_HranIstr = nullptr, *Check_SohrFotoDoc = nullptr,
              *Check_SvoiSpr = nullptr, *Check_ZagrSIuskor = nullptr, *Check_ZaprRabProg = nullptr,
              *Check_PokPolZagr = nullptr, *Check_UskorUpdateSI = nullptr;

    QPushButton *Primen = nullptr, *Otmen = nullptr;

    // The template edits and buttons by template (0 list .. 3 maintenance schedule).
    QLineEdit *editShablona(int i) const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;   // Esc acts as Cancel
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormCreate();
    void FormClose();
    void postroitOsn();
    void postroitDan();
    void postroitVlad();
    void postroitVid();
    void postroitPet();
    void postroitBD();
    void postroitKolonki(QWidget *roditel);
    void zagruzitZnacheniya();     // every control gets its setting (opening, step 2)
    void primenitZnacheniya();     // every setting gets its control (Apply, step 5)
    void zagruzitPodpisi();        // captions from the language table (opening, step 5)
    void pokazatPodskazki();       // hints shown exactly when PokHint is on
    bool primenitRezhim();         // Apply, steps 2 and 3
    QString vybratFail(const QString &title, const QString &filter, const QString &edit, const QString &papka);

    SvyazNastroek svyaz_;
    bool zakryt_ = false;
    bool primenen_ = false;
    int tashim_ = -1;              // the row being dragged in the column list
    // Applied after the switch to local storage has read the server.
    std::function<void()> posleSmeny_;
};

// Creates the dialog with the program's links, shows it modally and frees it.
void OtkrNastroii(const SvyazNastroek &svyaz);
