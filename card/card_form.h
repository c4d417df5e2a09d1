#pragma once
// The instrument card: one modal window over a private work record RabZapSI.
// Window building and life cycle: card_window.cpp; captions: card_captions.cpp;
// field handlers: card_fields.cpp; owner tab: card_owner.cpp; maintenance tab:
// card_maintenance.cpp; apply: card_save.cpp; name templates: card_templates.cpp;
// combo-filling threads: card_combos.cpp.
#include "core/records.h"

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <functional>
#include <array>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QThread;
class QTimer;
class QToolButton;
struct SpisokCombo;
namespace platform {
class CalcEdit;
class DateEdit;
}

// Control tags with a meaning of their own.
inline constexpr int kTegVladelec = 145;   // every control of the owner page
inline constexpr int kTegIzmenyaet = 234;  // every control that changes data
// The photograph's area on the documents page and the document group's height limits.
inline constexpr QSize kFotoPokaz{220, 165};
inline constexpr int kDokMin = 140;
inline constexpr int kDokMax = 400;

class TAForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm2(QWidget *parent = nullptr);
    ~TAForm2() override;

    // --- life cycle ---
    void FormCreate();
    void FormShow();
    void FormClose();
    void OtmenaClick();
    void PrimenitClick();
    void Zapoln_Combo();
    void Button_Zapoln_ComboClick();
    void Timer_Zapoln_ComboTimer();
    // Puts a list built by a fill thread into its combo (or code/name pair).
    void PrimenitSpisokCombo(const SpisokCombo &s);

    // --- field handlers ---
    void Combo_PerChange();
    void Combo_PER_TOChange(int n);
    void VibrKodPoNazv(int kind, QComboBox *nazv, QComboBox *kod);
    void VibrNazvPoKodu(int kind, QComboBox *nazv, QComboBox *kod);
    void Combo_M_PovChange();
    void Combo_Kod_PovChange();
    void Combo_MestCloseUp();
    void Combo_NamChange();
    void Date_Dat_IzgDblClick();
    void Date_ZamenNovDblClick();
    void DateEdit_ProvDblClick();
    void DateEdit_Posl_RemDblClick();
    void DateEdit_DAT_TO0DblClick(QObject *sender);

    // --- owner page ---
    void RadioButtonULClick();
    void RadioButtonFLClick();
    void VibrKratNn();
    void Zapoln_Lico(const AListHozn &h);
    void Clear_Lico();

    // --- apply ---
    void SohrZaps();
    bool ProvPole(int i);
    void SetFokusCom(int i);

    // Range, metal, photograph and document adds (their own tab's code).
    void SpeedButton_IzmerAddClik();
    void SpeedButton_MetlAddClik();
    void SpeedButton_AddFotoSIClik();
    void SpeedButton_AddDokSIClik();
    // The buttons ask for the success message; the save's own calls above do not.
    void SpeedButton_AddFotoSIClik(bool soobshenie);
    void SpeedButton_AddDokSIClik(bool soobshenie);
    void Button_FotoSIClick();
    void SpeedButton_DelFotoSIClick();
    void Button_DokSIClick();
    void SpeedButton_RedDokSIClick();
    void SpeedButton_DelDokSIClick();
    void SpeedButton_IzmerRedClick();
    void SpeedButton_IzmerDelClick();
    void SpeedButton_MetlRedClick();
    void SpeedButton_MetlDelClick();
    // Makes a row of the ranges, metals or documents list current and copies it into the inputs.
    void ListClickDan(int stroka, QTableWidget *spisok);
    // The documents tab shown for the first time: the photograph's copy is looked up.
    void PokazFoto();
    // Shows a picture in Image_B, or the placeholder Image_NotFoto_B for a null one.
    void PokazatKartinku(const QImage &img);
    void Image_BDblClick();
    void SplitterExH_DokMoved();
    void PokazatDokumenty();
    void PokazatIzmerMetl();
    void svyazatVlozheniya();   // the handlers of these groups
    void ListView_SpisFlDblClick();
    void ListView_IzmerColumnClick(int kol);
    // A range dragged from row `iz` onto row `k` (-1: below the last row).
    void ListView_IzmerDragDrop(int iz, int k);
    void ListView_MetlColumnClick(int kol);
    void ListView_SpisFlColumnClick(int kol);

    // --- history page (card_history.cpp) ---
    void PageControlChangeIstor();     // builds the page once per opening
    void ZapolnitIstr();               // rows from SpisIstrKart
    void ListView_IstrColumnClick(int kol);
    void PMIstr_OtkatDanSIClick();
    void PMIstr_Pokz_polnIstrClick();
    void svyazatIstoriyu();
    int TekStrokaIstr() const;         // -1 when no row is selected

    // --- state ---
    std::unique_ptr<AListSI> RabZapSI;
    bool KartGotova = false;
    bool KartIzmen = false;
    bool FotoKartZagr = false;
    bool IstrKartZagr = false;
    bool TolkoChtenie = false;       // the card may not change data
    bool Arhiv = false;              // an archived state from the second tab
    AListSI *Istochnik = nullptr;    // the master record the card was opened on
    std::array<QComboBox *, 34> TablCombo{};
    QPointer<QThread> PotokZagrCombo;
    std::vector<QPointer<QThread>> PotokZagrCombo1;
    QPointer<QThread> PotokZagrComboV;

    // --- controls used by name in the code ---
    QTabWidget *PageControl = nullptr;
    QWidget *TabSheet_Vlad = nullptr, *TabSheet_Osn = nullptr, *TabSheet_TO = nullptr,
            *TabSheet_File = nullptr, *TabSheet_Istor = nullptr;
    QPushButton *Primenit = nullptr, *Otmena = nullptr, *Button_Zapoln_Combo = nullptr;
    QAction *Action1 = nullptr;
    QTimer *Timer_Zapoln_Combo = nullptr;

    QComboBox *Combo_KratNn = nullptr;
    QToolButton *Button_Clear = nullptr;
    QRadioButton *RadioButtonUL = nullptr, *RadioButtonFL = nullptr;
    QTabWidget *PageControl_Vlad = nullptr;

    QCheckBox *Check_Pokaz = nullptr;
    QPushButton *Color_SI = nullptr;
    platform::DateEdit *DateEdit_Prov = nullptr;
    QComboBox *Combo_Per = nullptr;
    QLabel *Label_Sl_Prov2 = nullptr, *Label_OstDney2 = nullptr;
    QGroupBox *GroupBox_PROV_TO = nullptr;
    QTableWidget *ListView_Izmer = nullptr, *ListView_Metl = nullptr, *ListView_SpisFl = nullptr,
                 *ListView_Istr = nullptr;
    QAction *PMIstr_OtkatDanSI = nullptr, *PMIstr_Pokz_polnIstr = nullptr;
    QLabel *Image_B = nullptr, *Image_NotFoto_B = nullptr;

    // Control lookups by name.
    QComboBox *kombo(const QString &name) const;
    QLineEdit *edit(const QString &name) const;
    QPlainTextEdit *memo(const QString &name) const;
    platform::DateEdit *data(const QString &name) const;
    platform::CalcEdit *calc(const QString &name) const;
    QLabel *metka(const QString &name) const;
    QGroupBox *gruppa(const QString &name) const;

    // The colour the card shows for Cvet (COLORREF).
    uint32_t cvetSI() const;
    void ustCvetSI(uint32_t c);

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void postroit();
    void postroitVladelca(QWidget *str);
    void postroitOsnovnuyu(QWidget *str);
    void postroitTO(QWidget *str);
    void postroitFaily(QWidget *str);
    void postroitIstoriyu(QWidget *str);
    void svyazat();
    void svyazatPolya();          // field handlers (card_fields.cpp)
    void zapolnitTablCombo();
    void izZapisi();              // controls from RabZapSI (edit, copy)
    void vladelecIzZapisi();
    void poUmolchaniyu();         // most-frequent defaults of a new card
    void tolkoChtenie();          // read-only by rights
    void pravilaPolei();          // fields not in use
    bool podpisi();               // captions; false when a text failed its check
    void shablonyImen();          // name templates (network)
    void vTO();                   // maintenance slots from RabZapSI
    bool blokVvoda(QComboBox *c) const;   // typing refused for this combo
    void pokazatStranicu(QWidget *w);
    void obnovitSpiskiDetalei();  // row counts of ranges, metals, documents

    // Parts of the apply.
    bool proverkaVladelca();
    void sohrVladelcaAdmin(double stamp);
    bool proverkaPolei();
    bool proverkaDetalei();
    bool ozhidayushieDetali();
    bool proverkaKodov();          // a typed code that differs from its entry's is refused
    void kodyVSpravochniki();      // entries without a code take the typed one
    void vladelecVZapis();
    void vZapis();
    void TOvZapis();
    void pismoOSostoyanii();
    bool sohrIzmenenie();
    int vopros3(const QString &tekst);   // 1 yes, 0 no, -1 cancel

    QWidget *proverkaFokus = nullptr;    // the component under examination
    bool zakryvaetsya = false;
    bool zakryt = false;
    bool escVSpiske = false;             // the last Esc arrived while a drop-down was open
};

// Opens the card in the mode RezhimKart, modally; KartSohr tells whether it was applied.
void OtkrDannii();

// The card shown now (tests drive it); nullptr when none.
TAForm2 *AForm2();
// Called with the card after FormCreate and before it is shown (tests).
void UstKartaPokazana(std::function<void(TAForm2 *)> f);
