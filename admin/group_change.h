#pragma once
// The group change dialog: one parameter, one new value, over the second list.
#include <QDialog>
#include <QPointer>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QThread;

class TAForm7 : public QDialog {
    Q_OBJECT
public:
    TAForm7(QWidget *parent = nullptr);
    ~TAForm7() override;

    void Combo_NamParamCloseUp();
    void Button_OKClick();
    void Button_OtmenClick();

    QComboBox *Combo_NamParam = nullptr;
    QLabel *Label_NamParam = nullptr;
    QComboBox *Combo_IzmNa = nullptr;
    QLabel *Label_IzmNa = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_Otmen = nullptr;

    // The fill threads this dialog started (finished ones included until closing).
    std::vector<QPointer<QThread>> PotokZagrCombo;

    // Stops and awaits every fill thread; safe more than once.
    void OstanovitPotoki();

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormCreate();
    void Zapusk(int zapros, const QString &tekst);
    bool zakryt = false;
};

// Opens the dialog modally and frees it.
void OtkrGrupIzm();
