#pragma once
// The about box, opened from the help menu.
#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

class TAForm_OProgi : public QDialog {
    Q_OBJECT
public:
    explicit TAForm_OProgi(QWidget *owner = nullptr);

    void FormCreate();
    void LinkLabel1Click();
    void LinkLabel2Click();
    void SkinOKClick();

    QLabel *Label11 = nullptr;
    QLabel *LinkImage1 = nullptr;
    QLabel *LinkLabel2 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *LinkLabel1 = nullptr;
    QPushButton *SkinOK = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    bool zakryto = false;
};

// Creates the about box, shows it modally and frees it.
void OtkrOProgi();
// The maker's site: the root of AdresSaita; empty when that is no plain host.
QString AdresSaitaRazrabotchika();
// How the links reach the browser; tests replace it.
std::function<void(const QUrl &)> &OtkrytSsylkuHook();
