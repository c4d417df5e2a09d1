#pragma once
// The installer's window: one page after another (description, agreement, folder,
// Start-menu group, installation, language), moved by its own page machine.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeView;
class QWidget;

namespace setup {

class TAForm1 : public QDialog {
    Q_OBJECT
public:
    // `ustanovshik`: the file that carries the payload (the installer's own file);
    // `home`: the user's home folder, the base of the proposed folder.
    explicit TAForm1(const QString &ustanovshik, const QString &home, QWidget *parent = nullptr);

    int Nomer_stranicy = 0;
    QString ss;
    QString MP;
    QString Yarl_pap;
    QString Papka_Pusk;
    bool Pusk_flag = true;
    bool Yarlyk_flag = true;

    QWidget *Panel_verh = nullptr;
    QLabel *Label_verh = nullptr;
    QWidget *Panel_niz = nullptr;
    QPushButton *Button_Cancel = nullptr;
    QPushButton *Button_Next = nullptr;
    QPushButton *Button_Back = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QLabel *Label_Main1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label_Main2 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QCheckBox *Check2 = nullptr;
    QLabel *Label_Main3 = nullptr;
    QLabel *Label_Main31 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QTreeView *DirectoryListBox = nullptr;
    QComboBox *DriveComboBox = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QListWidget *ListView1 = nullptr;
    QCheckBox *Check4 = nullptr;
    QLabel *Label5 = nullptr;
    QCheckBox *Check5 = nullptr;
    QProgressBar *Gauge5 = nullptr;
    QRadioButton *Vbir_lang_rus = nullptr;
    QRadioButton *Vbir_lang_bel = nullptr;
    QRadioButton *Vbir_lang_uzb = nullptr;
    QRadioButton *Vbir_lang_ukr = nullptr;
    QCheckBox *Check6 = nullptr;

    // The page machine: Next moves on, Back goes back one page.
    void Button_NextClik();
    void Button_BackClick();
    // The chosen folder into the path edit and the free-space label.
    void Catal();
    // The folder shown by the directory list.
    QString TekPapka() const;
    // The language chosen on the last page: 0 Russian, 1 Ukrainian, 2 Uzbek, 3 Belarusian.
    int VybrannyiYazyk() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void postroit();
    QWidget *stranica0();
    QWidget *stranica1();
    QWidget *stranica2();
    QWidget *stranica3();
    QWidget *stranica4();
    QWidget *stranica5();
    void predlozhitPapku();
    void pokazatTsel();
    void ustanovit();
    void zavershit(int kod);
    void fokus();
    void soobshit(const QString &text);
    void DriveComboBoxChange();
    void Check4Click();

    QString ustanovshik_;
    QString home_;
    QFileSystemModel *model_ = nullptr;
    QString tselPapka_;         // the proposed folder, shown once the model has read it
    bool zavershaetsya_ = false;
};

} // namespace setup
