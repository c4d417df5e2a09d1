/*
 * A line edit holds the number as text, and a drop-down calculator can compute a new one. The edit
 * seeds CalcEngine with its value when the popup opens; buttons and popup keys then go through
 * calcKey to the engine, and the display is refreshed after each. OK finishes the pending
 * operation and writes the result back through setValue. The engine works strictly left to right
 * on one accumulator, one pending operator and the entry text, so 2+3*4= gives 20. The popup is
 * built on first use and kept.
 */
#include "platform/calc_edit.h"
#include "platform/popup.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QValidator>
#include <cmath>

namespace platform {

// ---- calculator ----

void CalcEngine::reset(double start)
{
    // The flag set below makes the start value a finished number: the first digit typed replaces
    // it, while an operator takes it as the left operand. Fifteen significant digits hide binary
    // rounding, so 0.1+0.2 shows 0.3.
    m_entry = QString::number(start, 'g', 15);
    m_acc = 0;
    m_op = QChar();
    m_fresh = true;
    m_error = false;
}

// Combines the accumulator with the entry by the pending operator. With none pending the default
// case loads the entry, which is how the first operand gets in: in 2+3= the '+' stores 2 and the
// '=' adds 3.
void CalcEngine::apply()
{
    const double x = m_entry.toDouble();
    switch (m_op.unicode()) {
    case '+': m_acc += x; break;
    case '-': m_acc -= x; break;
    case '*': m_acc *= x; break;
    case '/':
        if (x == 0) {
            m_error = true;
            return;
        }
        m_acc /= x;
        break;
    default: m_acc = x; break;
    }
    // Overflow to infinity counts as an error too, not only division by zero.
    if (!std::isfinite(m_acc))
        m_error = true;
}

void CalcEngine::press(QChar key)
{
    // After an error the next key starts from a cleared state and is then handled as usual, so
    // pressing 5 on "E" shows 5.
    if (key == QLatin1Char('C') || m_error) {
        reset();
        if (key == QLatin1Char('C'))
            return;
    }
    if (key.isDigit()) {
        // A lone zero is dropped so that no leading zeros build up: "0" then 7 gives "7". "-0" is
        // left when the point of "-0." is deleted; 7 then gives "-7".
        if (m_fresh || m_entry == QLatin1String("0"))
            m_entry.clear();
        else if (m_entry == QLatin1String("-0"))
            m_entry = QStringLiteral("-");
        m_fresh = false;
        // Digits beyond 20 characters are ignored.
        if (m_entry.size() < 20)
            m_entry += key;
    } else if (key == QLatin1Char('.') || key == QLatin1Char(',')) {
        // A separator typed first, or right after an operator or a result, begins "0." and does
        // not extend the old number.
        if (m_fresh) {
            m_entry = QStringLiteral("0");
            m_fresh = false;
        }
        if (!m_entry.contains(QLatin1Char('.')))
            m_entry += QLatin1Char('.');
    } else if (QStringLiteral("+-*/").contains(key)) {
        // After '=' no operator is pending, so the result is loaded as the left operand and the
        // calculation goes on: 2+3= then *4= gives 20.
        if (!(m_fresh && !m_op.isNull())) {   // a second operator in a row only replaces the first
            apply();
            if (m_error)
                return;
            m_entry = QString::number(m_acc, 'g', 15);
        }
        m_op = key;
        m_fresh = true;
    } else if (key == QLatin1Char('=')) {
        // Without a new operand the entry still holds the left one, so 5+= gives 10. With no
        // operator pending '=' leaves the number and only marks it finished.
        if (!m_op.isNull()) {
            apply();
            if (m_error)
                return;
            m_entry = QString::number(m_acc, 'g', 15);
            m_op = QChar();
        }
        m_fresh = true;
    } else if (key == QLatin1Char('<')) {
        // Only a number being typed is shortened; a result stays whole. "-5" would leave a bare
        // "-", which becomes "0".
        if (!m_fresh) {
            m_entry.chop(1);
            if (m_entry.isEmpty() || m_entry == QLatin1String("-"))
                m_entry = QStringLiteral("0");
        }
    } else if (key == QLatin1Char('~')) {
        // The sign is changed in the text alone, so digits already typed stay as they are. A plain
        // "0" takes no sign, but "0." becomes "-0.".
        if (m_entry.startsWith(QLatin1Char('-')))
            m_entry.remove(0, 1);
        else if (m_entry != QLatin1String("0"))
            m_entry.prepend(QLatin1Char('-'));
    }
}

QString CalcEngine::display() const
{
    return m_error ? QStringLiteral("E") : m_entry;
}

double CalcEngine::value() const
{
    return m_error ? 0 : m_entry.toDouble();
}

// ---- the edit ----

namespace {
// Digits, one separator, an optional leading minus; "," is turned into "." as typed.
class NumberValidator : public QValidator {
public:
    // The pointer leads to the edit's own decimals field, so a later setDecimals applies to typing
    // without a new validator.
    NumberValidator(const int *decimals, QObject *parent) : QValidator(parent), m_decimals(decimals) {}
    State validate(QString &input, int &) const override
    {
        input.replace(QLatin1Char(','), QLatin1Char('.'));
        static const QRegularExpression re(QStringLiteral("^-?\\d*\\.?\\d*$"));
        if (!re.match(input).hasMatch() || input.size() > 24)
            return Invalid;
        const int dot = input.indexOf(QLatin1Char('.'));
        // With two decimals "1.25" passes and "1.255" is refused; with none the point itself is
        // refused.
        if (dot >= 0 && (*m_decimals == 0 || input.size() - dot - 1 > *m_decimals))
            return Invalid;
        // These are beginnings of a number: typing may go on, but QLineEdit does not report
        // editing as finished on them.
        if (input == QLatin1String("-") || input == QLatin1String(".") || input == QLatin1String("-."))
            return Intermediate;
        return Acceptable;
    }

private:
    const int *m_decimals;
};
} // namespace

CalcEdit::CalcEdit(QWidget *parent)
    : QWidget(parent), m_line(new QLineEdit(this)), m_button(new QToolButton(this))
{
    m_line->setObjectName(QStringLiteral("qt_calc_line"));
    m_button->setObjectName(QStringLiteral("qt_calc_button"));
    m_line->setValidator(new NumberValidator(&m_decimals, this));
    m_line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layOutDropDown(this, m_line, m_button);
    connect(m_line, &QLineEdit::textChanged, this, &CalcEdit::changed);
    // Leaving the field brings the text into its standard form. An empty field stays empty, and
    // text already in that form is not set again.
    connect(m_line, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const double v = parseNumber(m_line->text(), &ok);
        if (ok && !m_line->text().isEmpty() && m_line->text() != formatNumber(v, m_decimals))
            setValue(v);
    });
    connect(m_button, &QToolButton::clicked, this, &CalcEdit::showCalculator);
}

double CalcEdit::value() const { return parseNumber(m_line->text()); }

void CalcEdit::setValue(double v) { m_line->setText(formatNumber(v, m_decimals)); }

QString CalcEdit::text() const { return m_line->text(); }

void CalcEdit::setText(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    m_line->setText(t);
}

void CalcEdit::setDecimals(int d)
{
    // Only the limit changes here; the text shown is reformatted by the next setValue or at the
    // end of editing.
    m_decimals = qBound(0, d, 15);
}

bool CalcEdit::isReadOnly() const { return m_line->isReadOnly(); }

void CalcEdit::setReadOnly(bool on)
{
    m_line->setReadOnly(on);
    m_button->setEnabled(!on);
}

void CalcEdit::buildPopup()
{
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->installEventFilter(this);
    auto *grid = new QGridLayout(m_popup);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    m_display = new QLabel(m_popup);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameShape(QFrame::StyledPanel);
    m_display->setFrameShadow(QFrame::Sunken);
    m_display->setAutoFillBackground(true);
    m_display->setBackgroundRole(QPalette::Base);
    m_display->setForegroundRole(QPalette::Text);
    m_display->setMinimumWidth(150);
    grid->addWidget(m_display, 0, 0, 1, 4);
    // Label, key, row, column.
    const struct { const char *label; char key; } keys[5][4] = {
        {{"C", 'C'}, {"<-", '<'}, {"/", '/'}, {"*", '*'}},
        {{"7", '7'}, {"8", '8'}, {"9", '9'}, {"-", '-'}},
        {{"4", '4'}, {"5", '5'}, {"6", '6'}, {"+", '+'}},
        {{"1", '1'}, {"2", '2'}, {"3", '3'}, {"=", '='}},
        {{"+/-", '~'}, {"0", '0'}, {".", '.'}, {"OK", 'K'}},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            auto *b = new QToolButton(m_popup);
            b->setText(QString::fromLatin1(keys[r][c].label));
            // The buttons leave the focus on the popup frame, whose event filter handles the typed
            // keys; a button that took the focus would cut them off.
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumSize(34, 26);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // Copied for the lambda, since the table and the loop counters are gone by the time a
            // button is clicked.
            const QChar key = QLatin1Char(keys[r][c].key);
            connect(b, &QToolButton::clicked, this, [this, key] { calcKey(key); });
            grid->addWidget(b, r + 1, c);
        }
}

void CalcEdit::calcKey(QChar key)
{
    // 'K' is the OK button's code and is not a key of the engine, so it is caught here.
    if (key == QLatin1Char('K')) {
        acceptCalculator();
        return;
    }
    m_engine.press(key);
    m_display->setText(m_engine.display());
}

void CalcEdit::acceptCalculator()
{
    // Completes a pending operation, so 2+3 followed by OK stores 5. If this last step fails, as
    // in 5/0, the edit keeps its number.
    m_engine.press(QLatin1Char('='));
    if (!m_engine.error())
        setValue(m_engine.value());
    if (m_popup)
        m_popup->hide();
    m_line->setFocus();
}

void CalcEdit::showCalculator()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_popup)
        buildPopup();
    m_engine.reset(value());
    m_display->setText(m_engine.display());
    // Right-aligned with the editor: the size comes first.
    m_popup->adjustSize();
    // The offset is negative when the popup is the wider one: an edit of 120 and a popup of 160
    // give -40, which lines up the right edges.
    showPopupUnder(this, m_popup, width() - m_popup->width());
    m_popup->setFocus();
}

// Serves two objects: on the line, F4 or Alt+Down opens the calculator; on the popup, keyboard
// keys are translated into calculator keys. Other keys go on to their widget, so Esc still closes
// the popup as in any Qt popup.
bool CalcEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    if (watched == m_line) {
        if ((ke->key() == Qt::Key_Down && (ke->modifiers() & Qt::AltModifier)) || ke->key() == Qt::Key_F4) {
            showCalculator();
            return true;
        }
    } else if (watched == m_popup) {
        const QString t = ke->text();
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            calcKey(QLatin1Char('K'));
            return true;
        }
        if (ke->key() == Qt::Key_Backspace) {
            calcKey(QLatin1Char('<'));
            return true;
        }
        if (ke->key() == Qt::Key_Delete) {
            calcKey(QLatin1Char('C'));
            return true;
        }
        if (t.size() == 1 && (t[0].isDigit() || QStringLiteral(".,+-*/=").contains(t[0]))) {
            calcKey(t[0]);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keys sent to the widget itself go to its line.
void CalcEdit::keyPressEvent(QKeyEvent *event)
{
    forwardKey(m_line, event, m_forwarding);
}

} // namespace platform
