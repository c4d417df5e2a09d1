#pragma once
// A number edit with a small calculator drop-down. Both "." and "," are taken as the
// decimal separator; the text always holds ".".
#include "platform/number_text.h"

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace platform {

// The calculator's keys: digits, "." or ",", + - * /, '=' , 'C' clear, '<' back, '~' sign.
class CalcEngine {
public:
    void reset(double start = 0);
    void press(QChar key);
    QString display() const;   // "E" after a division by zero
    double value() const;      // the number on the display (0 after an error)
    bool error() const { return m_error; }

private:
    void apply();

    QString m_entry = QStringLiteral("0");
    double m_acc = 0;
    QChar m_op;
    bool m_fresh = true;   // the next digit starts a new entry
    bool m_error = false;
};

class CalcEdit : public QWidget {
    Q_OBJECT
public:
    explicit CalcEdit(QWidget *parent = nullptr);

    double value() const;              // 0 when empty
    void setValue(double v);           // shown with decimals()
    QString text() const;
    void setText(const QString &text); // "," becomes "."

    int decimals() const { return m_decimals; }
    void setDecimals(int d);

    bool isReadOnly() const;
    void setReadOnly(bool on);

    void showCalculator();
    QLineEdit *lineEdit() const { return m_line; }
    QFrame *calculatorPopup() const { return m_popup; }   // null until first shown
    CalcEngine &engine() { return m_engine; }
    void acceptCalculator();           // the popup's OK: its value into the edit

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPopup();
    void calcKey(QChar key);

    QLineEdit *m_line;
    QToolButton *m_button;
    QFrame *m_popup = nullptr;
    QLabel *m_display = nullptr;
    CalcEngine m_engine;
    int m_decimals = 2;
    bool m_forwarding = false;
};

} // namespace platform
