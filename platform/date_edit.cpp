/*
 * A date field whose only state is the masked text of a line edit; QDate values and day numbers
 * are worked out from that text on each call. Setters write the text, and the line's textChanged
 * is passed on as changed(). The drop-down calendar is created on first use, opens on the field's
 * date or on today, and returns the picked day through pick(). Text that is no real date reads as
 * an invalid QDate and as day 0.
 */
#include "platform/date_edit.h"
#include "platform/popup.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {
namespace {
// Day 0 of the numbering: day 2 is 1 January 1900 and day 45000 is 15 March 2023.
const QDate kEpoch(1899, 12, 30);
const QString kFormat = QStringLiteral("dd.MM.yyyy");
} // namespace

int DateEdit::dayFromDate(const QDate &d)
{
    // 0 stands for "no date", so the epoch day itself cannot be told from an empty field; earlier
    // dates give negative numbers.
    return d.isValid() ? int(kEpoch.daysTo(d)) : 0;
}

QDate DateEdit::dateFromDay(int day)
{
    const QDate d = kEpoch.addDays(day);
    // The mask has room for four year digits, so dates outside years 1 to 9999 become invalid.
    return d.isValid() && d.year() >= 1 && d.year() <= 9999 ? d : QDate();
}

DateEdit::DateEdit(QWidget *parent)
    : QWidget(parent), m_line(new QLineEdit(this)), m_button(new QToolButton(this))
{
    // Children named "qt_..." are parts of this widget, not controls of a form.
    m_line->setObjectName(QStringLiteral("qt_date_line"));
    m_button->setObjectName(QStringLiteral("qt_date_button"));
    // "0" in a mask allows a digit but does not require it, so a half-typed date can stay in the
    // field. Blanks are shown as spaces.
    m_line->setInputMask(QStringLiteral("00.00.0000; "));
    m_line->setMinimumWidth(m_line->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 16);
    m_button->setAutoRaise(false);
    layOutDropDown(this, m_line, m_button);
    connect(m_line, &QLineEdit::textChanged, this, &DateEdit::changed);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
}

// displayText() keeps the blanks and dots that QLineEdit::text() may drop, so the length is
// constant and an empty field can be recognised by comparison.
QString DateEdit::text() const { return m_line->displayText(); }

void DateEdit::setText(const QString &text)
{
    QString digits = text;
    // Text of only dots and spaces, such as a copy of the empty mask, clears the field.
    digits.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    if (digits.isEmpty())
        m_line->clear();
    else
        m_line->setText(text);
}

void DateEdit::clear() { m_line->clear(); }

// Not the opposite of hasDate(): a field with only the day typed is neither empty nor a date.
bool DateEdit::isEmpty() const { return text() == QLatin1String(kEmptyText); }

bool DateEdit::hasDate() const { return qdate().isValid(); }

QDate DateEdit::qdate() const { return QDate::fromString(text(), kFormat); }

int DateEdit::date() const { return dayFromDate(qdate()); }

void DateEdit::setDate(int day)
{
    // Zero and negative numbers clear the field, although dateFromDay could turn -1 into 29
    // December 1899.
    setQDate(day > 0 ? dateFromDay(day) : QDate());
}

void DateEdit::setQDate(const QDate &d)
{
    if (d.isValid() && d.year() >= 1 && d.year() <= 9999)
        m_line->setText(d.toString(kFormat));
    else
        m_line->clear();
}

bool DateEdit::isReadOnly() const { return m_line->isReadOnly(); }

void DateEdit::setReadOnly(bool on)
{
    m_line->setReadOnly(on);
    m_button->setEnabled(!on);
}

QCalendarWidget *DateEdit::calendarWidget()
{
    // m_popup and m_calendar are created together, so showCalendar must come through here before
    // it uses m_popup.
    if (!m_calendar) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto *lay = new QVBoxLayout(m_popup);
        lay->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_calendar->setGridVisible(true);
        lay->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
    }
    return m_calendar;
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    QCalendarWidget *cal = calendarWidget();
    // The calendar's own weekend red is hard to read on dark skins.
    const QColor base = cal->palette().color(QPalette::Base);
    QTextCharFormat weekend;
    // Chosen at each opening, so a skin changed in between is followed.
    weekend.setForeground(base.lightness() < 128 ? QColor(0xff, 0x8a, 0x80) : QColor(0xb0, 0x00, 0x00));
    cal->setWeekdayTextFormat(Qt::Saturday, weekend);
    cal->setWeekdayTextFormat(Qt::Sunday, weekend);
    const QDate d = qdate();
    // Today is only highlighted; the field stays empty until a day is picked.
    cal->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    showPopupUnder(this, m_popup, 0);
    cal->setFocus();
}

void DateEdit::pick(const QDate &d)
{
    if (m_popup)
        m_popup->hide();
    setQDate(d);
    m_line->setFocus();
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_line) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The double click is reported but not consumed, so the line still handles it.
            emit doubleClicked();
        } else if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            if ((ke->key() == Qt::Key_Down && (ke->modifiers() & Qt::AltModifier)) || ke->key() == Qt::Key_F4) {
                showCalendar();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keys sent to the widget itself go to its line (tests type into the widget).
void DateEdit::keyPressEvent(QKeyEvent *event)
{
    forwardKey(m_line, event, m_forwarding);
}

void DateEdit::keyReleaseEvent(QKeyEvent *event)
{
    forwardKey(m_line, event, m_forwarding);
}

} // namespace platform
