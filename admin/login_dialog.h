#pragma once
// The login and user-picker dialog. Its mode is RezhimKart: 0 login,
// 15 hand-over recipient, 25 message recipient and text.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TAForm6 : public QDialog {
    Q_OBJECT
public:
    TAForm6();
    ~TAForm6() override;

    void OfficeComboBox_FIOChange();
    void Button_OKClick();
    void Button_OtmenClick();
    void Timer1Timer();

    QComboBox *OfficeComboBox_FIO = nullptr;
    QLabel *Label_FIO = nullptr;
    QLineEdit *PasswordEdit_Parol = nullptr;
    QLabel *Label_Parol = nullptr;
    QLineEdit *Edit_Soob = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_Otmen = nullptr;
    QTimer *Timer1 = nullptr;

    // Set when a refused login asked the program to end.
    bool zavershitProgrammu() const { return zavershit; }

    // Esc and the window's close act as Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    void FormCreate();
    void FormClose();
    bool zavershit = false;
    bool zakryt = false;
};

// Creates the dialog for the mode in RezhimKart, shows it modally and frees it.
void OtkrVvodParol();
