#pragma once
// A date edit that may be empty: "dd.MM.yyyy" typed over the mask "  .  .    ",
// with a drop-down calendar. Its value is a day number counted from 30.12.1899;
// 0 means empty.
#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

namespace platform {

class DateEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kEmptyText = "  .  .    ";

    explicit DateEdit(QWidget *parent = nullptr);

    // The text as shown: "dd.MM.yyyy", the empty mask, or a half-typed date.
    QString text() const;
    void setText(const QString &text);   // "" or the mask empties it
    void clear();
    bool isEmpty() const;                // nothing typed at all
    bool hasDate() const;                // the text is a whole, real date

    // Day number: 0 when empty or not a date. setDate(<= 0) empties the edit.
    int date() const;
    void setDate(int day);
    QDate qdate() const;
    void setQDate(const QDate &d);

    bool isReadOnly() const;
    void setReadOnly(bool on);

    void showCalendar();
    QCalendarWidget *calendarWidget();   // created on first use
    QLineEdit *lineEdit() const { return m_line; }

    // Day numbers from 30.12.1899 (the stamps' day scale); out of range -> 0 / invalid.
    static int dayFromDate(const QDate &d);
    static QDate dateFromDay(int day);

signals:
    void changed();        // on every change of the text, typed or set
    void doubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void pick(const QDate &d);

    QLineEdit *m_line;
    QToolButton *m_button;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    bool m_forwarding = false;
};

} // namespace platform
