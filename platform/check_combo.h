#pragma once
// A combo box whose items carry check boxes; the box shows the checked items' texts.
// Only the user's toggles signal: programmatic checks stay silent, so a caller that
// checks many items runs its own refresh once afterwards.
#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

namespace platform {

class CheckCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CheckCombo(QWidget *parent = nullptr);

    // Items. Every item, however added, gets a check box (unchecked).
    void addItem(const QString &text, bool checked = false);
    void setItems(const QStringList &texts);   // replaces all items in one update, all unchecked
    QStringList items() const;
    void clear();                              // removes every item, silently

    // Check states (silent).
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    void checkAll(bool checked);
    QStringList checkedItems() const;           // in item order
    void setCheckedItems(const QStringList &texts);   // exact match; others unchecked
    int checkedCount() const;

    // The user's toggle (popup click, Space): flips the item and emits itemToggled.
    void toggleItem(int index);

    // The checked items' texts joined by ", " ("" when none).
    QString text() const;

    // Drop-down row count; values below 1 show one row.
    void setDropDownCount(int rows);

signals:
    void itemToggled(int index, bool checked);
    void closedUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void makeCheckable(int first, int last);

    QStandardItemModel *m_model;
    bool m_silent = false;
    bool m_popupShown = false;
    bool m_pressed = false;   // a press inside the open list precedes the release that toggles
};

} // namespace platform
