/*
 * Drives the four input widgets through their setters and through simulated keys and clicks, then
 * compares text, value and signal counts. Signal spies show who made a change: the check combo
 * stays silent when its checks are set in code, while the date edit signals then too. Tests that
 * open a drop-down first show the widget and wait for its window, because a popup needs one on
 * screen. Each test builds its own widgets, so none depends on what another left behind.
 */
#include "platform/calc_edit.h"
#include "platform/check_combo.h"
#include "platform/date_edit.h"
#include "platform/spin_edit.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace platform;

namespace {
// Key_unknown carries no meaning of its own, so the widget has just the character to go by.
void typeText(QWidget *w, const QString &s)
{
    // keyClicks asserts on non-Latin-1 text; send such characters one by one.
    for (QChar ch : s)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
// The order matters: the checks below use 0, 1 and 2 as positions in this list.
const QStringList kNames = {QStringLiteral("Манометр"), QStringLiteral("Термометр"), QStringLiteral("Весы")};
} // namespace

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    // ---- check-combo ----
    void checkComboCheckedListAndText()
    {
        CheckCombo c;
        QSignalSpy toggled(&c, &CheckCombo::itemToggled);
        c.setItems(kNames);
        QCOMPARE(c.items(), kNames);
        QCOMPARE(c.checkedCount(), 0);
        QCOMPARE(c.text(), QString());

        // The names are given in another order and one is unknown. The result follows the order of
        // the list, and the unknown name is dropped.
        c.setCheckedItems({QStringLiteral("Весы"), QStringLiteral("Манометр"), QStringLiteral("нет такого")});
        QCOMPARE(c.checkedItems(), QStringList({QStringLiteral("Манометр"), QStringLiteral("Весы")}));
        QCOMPARE(c.text(), QStringLiteral("Манометр, Весы"));
        QVERIFY(c.isChecked(0) && !c.isChecked(1) && c.isChecked(2));

        c.checkAll(true);
        QCOMPARE(c.checkedCount(), 3);
        c.setChecked(0, false);
        QCOMPARE(c.checkedItems(), kNames.mid(1));
        QCOMPARE(toggled.count(), 0);   // programmatic changes are silent

        // Items added through the plain combo interface get check boxes too.
        static_cast<QComboBox &>(c).addItem(QStringLiteral("Гиря"));
        // The cast above picks the plain QComboBox function instead of the one CheckCombo adds
        // with a check state, so the new item at position 3 did not pass through CheckCombo's own
        // addItem.
        QCOMPARE(c.count(), 4);
        QVERIFY(!c.isChecked(3));
        c.addItem(QStringLiteral("Линейка"), true);
        QVERIFY(c.isChecked(4));
        QCOMPARE(toggled.count(), 0);

        // A new list replaces items and checks at once; clear empties.
        c.setItems({QStringLiteral("А"), QStringLiteral("Б")});
        QCOMPARE(c.checkedCount(), 0);
        QCOMPARE(c.count(), 2);
        c.clear();
        QCOMPARE(c.count(), 0);
        QCOMPARE(c.text(), QString());
        QCOMPARE(toggled.count(), 0);
        // A position outside the list reads as unchecked.
        QVERIFY(!c.isChecked(7));
        c.setChecked(7, true);   // out of range: nothing happens
    }

    void checkComboUserClicksToggleAndKeepListOpen()
    {
        CheckCombo c;
        c.setItems(kNames);
        c.resize(200, c.sizeHint().height());
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QSignalSpy toggled(&c, &CheckCombo::itemToggled);
        QSignalSpy closed(&c, &CheckCombo::closedUp);

        c.showPopup();
        QAbstractItemView *v = c.view();
        QTRY_VERIFY(v->isVisible());
        // The row has a usable rectangle only once the list is open, so the point is taken after
        // the wait above.
        const QPoint p1 = v->visualRect(v->model()->index(1, 0)).center();

        // The release of the press that opened the list toggles nothing.
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, p1);
        QCOMPARE(toggled.count(), 0);

        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p1);
        QCOMPARE(toggled.count(), 1);
        // The signal carries the position of the item and its new state.
        QCOMPARE(toggled[0][0].toInt(), 1);
        QCOMPARE(toggled[0][1].toBool(), true);
        QVERIFY(v->isVisible());   // still open for the next item
        QCOMPARE(closed.count(), 0);
        QCOMPARE(c.text(), QStringLiteral("Термометр"));

        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p1);
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(toggled[1][1].toBool(), false);

        c.hidePopup();
        // The signal may arrive through the event loop, so the check waits for it.
        QTRY_COMPARE(closed.count(), 1);

        // A name longer than the box is shown whole in the open list.
        c.addItem(QStringLiteral("Преобразователь давления измерительный АИР-20/М2-Н"));
        // The box is now narrower than the new name, so the open list must grow beyond it: the
        // visible area has to be at least as wide as the widest row wants.
        c.resize(90, c.height());
        c.showPopup();
        QTRY_VERIFY(v->isVisible());
        QVERIFY(v->viewport()->width() >= v->sizeHintForColumn(0));
        c.hidePopup();
        QTRY_COMPARE(closed.count(), 2);
        // Takes the long name out again, so the positions used below are those of the three first
        // names.
        c.removeItem(3);

        // Escape closes it as well, and the toggle API signals like a click.
        c.showPopup();
        QTRY_VERIFY(v->isVisible());
        c.toggleItem(2);
        QCOMPARE(toggled.count(), 3);
        v->setCurrentIndex(v->model()->index(0, 0));   // Space toggles the current row
        // Two presses check and uncheck the first row. With the two clicks and toggleItem before
        // them, that makes five signals.
        QTest::keyClick(v, Qt::Key_Space);
        QTest::keyClick(v, Qt::Key_Space);
        QCOMPARE(toggled.count(), 5);
        QVERIFY(v->isVisible());
        QTest::keyClick(v, Qt::Key_Escape);
        QTRY_COMPARE(closed.count(), 3);
        // Rows 0 and 1 were toggled twice each and are back to unchecked; row 2 was toggled once
        // and stays.
        QCOMPARE(c.checkedItems(), QStringList({QStringLiteral("Весы")}));
    }

    void checkComboDropDownCount()
    {
        CheckCombo c;
        // Zero and negative counts are raised to 1, so the list cannot be set to show no rows.
        for (auto [rows, shown] : {std::pair{12, 12}, {1, 1}, {0, 1}, {-4, 1}}) {
            c.setDropDownCount(rows);
            QCOMPARE(c.maxVisibleItems(), shown);
        }
    }

    // ---- date edit ----
    void dateEditStartsEmpty()
    {
        DateEdit e;
        // An empty field still holds the blanks and dots of its mask, so a caller must ask isEmpty
        // and not look at the length of the text.
        QCOMPARE(e.text(), QStringLiteral("  .  .    "));
        QVERIFY(e.isEmpty());
        QVERIFY(!e.hasDate());
        // 0 means no date, which is why real days start at 1.
        QCOMPARE(e.date(), 0);
    }

    void dateEditTyping()
    {
        DateEdit e;
        e.show();
        QSignalSpy changed(&e, &DateEdit::changed);
        // Typing fills the mask from the cursor on, so the cursor must stand at the first digit.
        e.lineEdit()->setCursorPosition(0);
        // The dots are stepped over by themselves: four digits fill the day and the month.
        QTest::keyClicks(&e, QStringLiteral("1503"));
        QCOMPARE(e.text(), QStringLiteral("15.03.    "));
        QVERIFY(!e.isEmpty());
        QCOMPARE(e.date(), 0);   // half a date is no date
        typeText(&e, QStringLiteral("дa"));   // letters, Cyrillic or not, are refused
        QCOMPARE(e.text(), QStringLiteral("15.03.    "));
        QTest::keyClicks(&e, QStringLiteral("2024"));
        QCOMPARE(e.text(), QStringLiteral("15.03.2024"));
        QCOMPARE(e.date(), 45366);
        QVERIFY(e.hasDate());
        // Eight digits were accepted, so at least eight signals are due. More are allowed, so the
        // count is a lower bound.
        QVERIFY(changed.count() >= 8);

        e.lineEdit()->selectAll();
        QTest::keyClick(&e, Qt::Key_Backspace);
        QVERIFY(e.isEmpty());
        QCOMPARE(e.date(), 0);

        // A typed day that does not exist stays as typed but is no date.
        e.lineEdit()->setCursorPosition(0);
        QTest::keyClicks(e.lineEdit(), QStringLiteral("31022024"));
        QCOMPARE(e.text(), QStringLiteral("31.02.2024"));
        // This is a third state, neither empty nor a date. A caller that tests just one of the two
        // would take a typing error for a blank field or for a valid day.
        QVERIFY(!e.hasDate() && !e.isEmpty());
        QCOMPARE(e.date(), 0);
    }

    void dateEditDayNumbers_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        // Day 0 would be 30.12.1899, so the last day of that year is number 1.
        QTest::newRow("first day") << 1 << "31.12.1899";
        QTest::newRow("1900") << 2 << "01.01.1900";
        // 1900 was not a leap year: 01.01.1900 is day 2, 28.02.1900 is day 60, and 1 March follows
        // at once as 61.
        QTest::newRow("no 29 Feb 1900") << 61 << "01.03.1900";
        QTest::newRow("2000") << 36526 << "01.01.2000";
        QTest::newRow("leap day") << 45351 << "29.02.2024";
        QTest::newRow("2024") << 45366 << "15.03.2024";
        QTest::newRow("last") << 2958465 << "31.12.9999";
    }
    void dateEditDayNumbers()
    {
        QFETCH(int, day);
        QFETCH(QString, text);
        DateEdit e;
        e.setDate(day);
        QCOMPARE(e.text(), text);
        // Emptied in between, so the number read back must come from the text and not from the
        // earlier setDate.
        e.clear();
        QVERIFY(e.isEmpty());
        e.setText(text);
        QCOMPARE(e.date(), day);
        QCOMPARE(DateEdit::dayFromDate(DateEdit::dateFromDay(day)), day);
        QCOMPARE(e.qdate(), QDate::fromString(text, QStringLiteral("dd.MM.yyyy")));
    }

    void dateEditEmptyValues()
    {
        DateEdit e;
        QSignalSpy changed(&e, &DateEdit::changed);
        for (int day : {0, -5, 2958466}) {
            // A real date is set first, so the field is empty afterwards because of the second
            // call and not because it started so. Valid days run from 1 to 2958465, and the three
            // values here lie outside.
            e.setDate(45366);
            e.setDate(day);
            QVERIFY2(e.isEmpty(), qPrintable(QString::number(day)));
        }
        for (const char *t : {"", "  .  .    ", " . . "}) {
            e.setDate(45366);
            e.setText(QString::fromLatin1(t));
            QVERIFY(e.isEmpty());
        }
        // Six rounds with two changes each make the 12: a date is set, then emptied.
        QVERIFY(changed.count() >= 12);   // set in code, too: the card's computed labels rely on it
        QCOMPARE(DateEdit::dayFromDate(QDate()), 0);
        // This day would fall about 1916 years before 1899, ahead of year 1.
        QVERIFY(!DateEdit::dateFromDay(-700000).isValid());
    }

    void dateEditCalendarAndDoubleClick()
    {
        DateEdit e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.setDate(45366);
        // Watching starts after the date is set, so the single signal counted below belongs to the
        // pick in the calendar.
        QSignalSpy changed(&e, &DateEdit::changed);
        e.showCalendar();
        QCalendarWidget *cal = e.calendarWidget();
        QTRY_VERIFY(cal->isVisible());
        QCOMPARE(cal->selectedDate(), QDate(2024, 3, 15));
        // Stands in for a click on a day. 2 April is 18 days after 15 March, so the number becomes
        // 45384, and the calendar closes.
        emit cal->clicked(QDate(2024, 4, 2));
        QCOMPARE(e.text(), QStringLiteral("02.04.2024"));
        QCOMPARE(e.date(), DateEdit::dayFromDate(QDate(2024, 4, 2)));
        QVERIFY(!cal->isVisible());
        QCOMPARE(changed.count(), 1);

        e.setReadOnly(true);
        // Read-only blocks the calendar and the keys, but a double click is still reported.
        e.showCalendar();
        QVERIFY(!cal->isVisible());
        QTest::keyClicks(&e, QStringLiteral("1"));
        QCOMPARE(e.text(), QStringLiteral("02.04.2024"));

        QSignalSpy dbl(&e, &DateEdit::doubleClicked);
        QTest::mouseDClick(e.lineEdit(), Qt::LeftButton);
        QCOMPARE(dbl.count(), 1);
    }

    // ---- calculator edit ----
    void numbersWithEitherSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "12,5" << true << 12.5;
        QTest::newRow("dot") << "12.5" << true << 12.5;
        QTest::newRow("negative") << "-3,25" << true << -3.25;
        QTest::newRow("blanks") << " 7 " << true << 7.0;
        // An empty text counts as a valid zero, while a lone minus is refused.
        QTest::newRow("empty") << "" << true << 0.0;
        QTest::newRow("leading sep") << ",5" << true << 0.5;
        QTest::newRow("trailing sep") << "5." << true << 5.0;
        // Comma and dot are the same separator, so a second one is an error and is not read as a
        // mark between thousands.
        QTest::newRow("two seps") << "1,2.3" << false << 0.0;
        QTest::newRow("letters") << "12р" << false << 0.0;
        QTest::newRow("exponent, as the program writes tiny and huge values") << "1e5" << true << 100000.0;
        QTest::newRow("minus only") << "-" << false << 0.0;
    }
    void numbersWithEitherSeparator()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // Starts as the opposite of the expected answer, so the check passes only if parseNumber
        // sets the flag itself.
        bool good = !ok;
        QCOMPARE(parseNumber(text, &good), value);
        QCOMPARE(good, ok);
    }

    void numberFormat()
    {
        QCOMPARE(formatNumber(1500.5, 2), QStringLiteral("1500.50"));
        // Rounded to two decimals this is zero, and the minus sign must go with it. The next line
        // shows that a value that stays below zero keeps its sign.
        QCOMPARE(formatNumber(-0.001, 2), QStringLiteral("0.00"));
        QCOMPARE(formatNumber(-2.4, 0), QStringLiteral("-2"));
        QCOMPARE(formatNumber(0.125, 3), QStringLiteral("0.125"));
    }

    void calcEditTyping()
    {
        CalcEdit c;
        c.show();
        QSignalSpy changed(&c, &CalcEdit::changed);
        // The comma is turned into a dot while typing.
        QTest::keyClicks(&c, QStringLiteral("12,5"));
        QCOMPARE(c.text(), QStringLiteral("12.5"));
        QCOMPARE(c.value(), 12.5);
        // From 12.5 the comma and the dot are refused, 7 is taken as the second decimal, and a
        // letter and the 9 are refused, which leaves 12.57.
        QTest::keyClicks(&c, QStringLiteral(",.7a9"));   // a second separator, letters, a third decimal
        typeText(&c, QStringLiteral("ж"));
        QCOMPARE(c.text(), QStringLiteral("12.57"));
        // Five keys were accepted: four in the first group and the 7 in the second.
        QVERIFY(changed.count() >= 5);

        QTest::keyClick(c.lineEdit(), Qt::Key_Return);   // editing finished: shown with its decimals
        c.setText(QStringLiteral("7,5"));
        QCOMPARE(c.value(), 7.5);
        QTest::keyClick(c.lineEdit(), Qt::Key_Return);
        QCOMPARE(c.text(), QStringLiteral("7.50"));

        c.setValue(-1500.256);
        QCOMPARE(c.text(), QStringLiteral("-1500.26"));
        // Without decimals the separator is refused, so "4,2" becomes 42 and not 4.
        c.setDecimals(0);
        c.setText(QString());
        QTest::keyClicks(&c, QStringLiteral("4,2"));
        QCOMPARE(c.text(), QStringLiteral("42"));
        c.setText(QString());
        QCOMPARE(c.value(), 0.0);
    }

    void calculator_data()
    {
        // In the key strings < removes the last digit, ~ changes the sign and C clears; comma and
        // dot both start the decimals.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("display");
        QTest::newRow("comma decimal") << "1,5+2=" << "3.5";
        QTest::newRow("left to right") << "2*3+4=" << "10";
        QTest::newRow("division") << "10/4=" << "2.5";
        QTest::newRow("by zero") << "7/0=" << "E";
        // After an error the next digit starts a new number, with no clearing needed.
        QTest::newRow("after error") << "7/0=3" << "3";
        QTest::newRow("negative") << "5-8=" << "-3";
        QTest::newRow("one separator") << "1..,5" << "1.5";
        QTest::newRow("backspace") << "123<" << "12";
        QTest::newRow("sign") << "3~" << "-3";
        // A second operator replaces the first: 2 * 3 gives 6, where the kept plus would give 5.
        QTest::newRow("operator replaced") << "2+*3=" << "6";
        // The second plus works out the waiting sum and shows 5 without an equals sign.
        QTest::newRow("chain") << "2+3+" << "5";
        QTest::newRow("clear") << "9+1C" << "0";
        QTest::newRow("leading zeros") << "007" << "7";
    }
    void calculator()
    {
        QFETCH(QString, keys);
        QFETCH(QString, display);
        CalcEngine e;
        e.reset();
        for (QChar k : keys)
            e.press(k);
        QCOMPARE(e.display(), display);
    }

    void calculatorPopupSetsValue()
    {
        CalcEdit c;
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.setValue(2);
        QSignalSpy changed(&c, &CalcEdit::changed);
        c.showCalculator();
        QFrame *pop = c.calculatorPopup();
        QTRY_VERIFY(pop && pop->isVisible());
        // The calculator opens with the value of the field, shown without the padding zeros.
        QCOMPARE(c.engine().display(), QStringLiteral("2"));
        // The keys go on from that 2, so Return works out 2 * 3.5 = 7, stores it and closes the
        // popup.
        QTest::keyClicks(pop, QStringLiteral("*3,5"));
        QCOMPARE(c.engine().display(), QStringLiteral("3.5"));
        QTest::keyClick(pop, Qt::Key_Return);
        QCOMPARE(c.value(), 7.0);
        QCOMPARE(c.text(), QStringLiteral("7.00"));
        QVERIFY(!pop->isVisible());
        QVERIFY(changed.count() >= 1);

        // A division by zero leaves the value alone.
        c.showCalculator();
        // The popup opens with 7 again, so this asks for 7 / 0. The error is not taken over on
        // Return.
        QTest::keyClicks(pop, QStringLiteral("/0"));
        QTest::keyClick(pop, Qt::Key_Return);
        QCOMPARE(c.text(), QStringLiteral("7.00"));
    }

    // ---- spin edit ----
    void spinEditBounds()
    {
        SpinEdit s(5, 180);
        s.show();
        s.setValue(30);
        QSignalSpy changed(&s, &SpinEdit::changed);
        s.setValue(500);
        QCOMPARE(s.value(), 180);
        // The selection makes the typed digit replace 180 instead of adding to it.
        s.selectAll();
        QTest::keyClicks(&s, QStringLiteral("3"));   // below the minimum while typed
        QTest::keyClick(&s, Qt::Key_Return);
        QCOMPARE(s.value(), 5);   // brought to the nearest bound, not back to 180
        // One signal for the step from 30 to 180 and one for the final 5. The unfinished 3 is not
        // signalled, so listeners do not see a value outside the bounds.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last()[0].toInt(), 5);
    }
};

QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
