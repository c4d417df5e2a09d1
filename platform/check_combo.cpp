/*
 * A combo box over its own QStandardItemModel, where the check state of each row is the only
 * record of the selection. Changes arrive through the model's signals: inserted rows are made
 * checkable, and a changed check state repaints the box and emits itemToggled unless m_silent is
 * set. Setters raise that flag around their work, while toggleItem leaves it alone, so the user's
 * clicks are reported. The event filter turns clicks in the open list into toggles and reports its
 * closing, and painting shows the checked texts in place of the current item.
 */
#include "platform/check_combo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace platform {
namespace {
// Plain item rows are cramped for clicking check boxes; give each a little air.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &idx) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(opt, idx);
        s.setHeight(s.height() + 4);
        return s;
    }
};
} // namespace

CheckCombo::CheckCombo(QWidget *parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    // Long names must not stretch a panel of these boxes (the open list is widened to fit).
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // The combo's own delegates draw the current item, not the check boxes.
    setItemDelegate(new RowDelegate(this));
    // Our filters go in after the popup container's, so they see clicks first.
    view()->viewport()->installEventFilter(this);
    view()->window()->installEventFilter(this);

    // Rows added through the QComboBox interface also pass here, so they get their check boxes
    // without an overload of their own.
    connect(m_model, &QStandardItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { makeCheckable(first, last); });
    connect(m_model, &QStandardItemModel::dataChanged, this,
            [this](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                // The box shows the checked texts, so it is repainted even for silent changes.
                update();
                // An empty role list means that anything may have changed, so it counts as a check
                // state change.
                if (m_silent || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)))
                    return;
                for (int r = tl.row(); r <= br.row(); ++r)
                    emit itemToggled(r, isChecked(r));
            });
    connect(m_model, &QStandardItemModel::rowsRemoved, this, [this] { update(); });
    connect(m_model, &QStandardItemModel::modelReset, this, [this] { update(); });
}

void CheckCombo::makeCheckable(int first, int last)
{
    // The old value is restored, not simply cleared: setItems inserts its rows with the flag
    // already up, and clearing it here would end that silence too early.
    const bool was = m_silent;
    m_silent = true;
    for (int r = first; r <= last; ++r) {
        QStandardItem *it = m_model->item(r);
        if (!it)
            continue;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A row that arrives with a check state keeps it.
        if (!it->data(Qt::CheckStateRole).isValid())
            it->setCheckState(Qt::Unchecked);
    }
    m_silent = was;
}

void CheckCombo::addItem(const QString &text, bool checked)
{
    // The insertion signal has already made the row checkable when setChecked looks it up as the
    // last one.
    QComboBox::addItem(text);
    setChecked(count() - 1, checked);
}

void CheckCombo::setItems(const QStringList &texts)
{
    m_silent = true;
    QList<QStandardItem *> rows;
    rows.reserve(texts.size());
    for (const QString &t : texts) {
        auto *it = new QStandardItem(t);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        rows << it;
    }
    m_model->clear();
    // Clearing a QStandardItemModel also removes its columns, so the single column is set up again
    // before the rows go in.
    m_model->setColumnCount(1);
    if (!rows.isEmpty())
        m_model->invisibleRootItem()->appendRows(rows);   // one insertion for the whole list
    m_silent = false;
    update();
}

QStringList CheckCombo::items() const
{
    QStringList out;
    out.reserve(count());
    for (int r = 0; r < count(); ++r)
        out << itemText(r);
    return out;
}

void CheckCombo::clear()
{
    m_silent = true;
    QComboBox::clear();
    m_silent = false;
    update();
}

bool CheckCombo::isChecked(int index) const
{
    // An index out of range yields no item and counts as unchecked.
    const QStandardItem *it = m_model->item(index);
    return it && it->checkState() == Qt::Checked;
}

void CheckCombo::setChecked(int index, bool checked)
{
    QStandardItem *it = m_model->item(index);
    if (!it)
        return;
    const bool was = m_silent;
    m_silent = true;
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_silent = was;
}

void CheckCombo::checkAll(bool checked)
{
    for (int r = 0; r < count(); ++r)
        setChecked(r, checked);
}

QStringList CheckCombo::checkedItems() const
{
    QStringList out;
    for (int r = 0; r < count(); ++r)
        if (isChecked(r))
            out << itemText(r);
    return out;
}

void CheckCombo::setCheckedItems(const QStringList &texts)
{
    // Goes by item text: rows with equal texts are checked together, and texts without a matching
    // row are ignored.
    for (int r = 0; r < count(); ++r)
        setChecked(r, texts.contains(itemText(r)));
}

int CheckCombo::checkedCount() const
{
    int n = 0;
    for (int r = 0; r < count(); ++r)
        n += isChecked(r) ? 1 : 0;
    return n;
}

// Leaves m_silent alone, so the new state reaches the dataChanged handler, which emits
// itemToggled. Disabled rows and bad indexes do nothing.
void CheckCombo::toggleItem(int index)
{
    QStandardItem *it = m_model->item(index);
    if (!it || !(it->flags() & Qt::ItemIsEnabled))
        return;
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);   // signals
}

QString CheckCombo::text() const
{
    return checkedItems().join(QStringLiteral(", "));
}

void CheckCombo::setDropDownCount(int rows)
{
    setMaxVisibleItems(qMax(1, rows));
}

bool CheckCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view()->viewport()) {
        // A click toggles the item and keeps the list open for the next one.
        // The release of the press that opened the list is not a click.
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            const QModelIndex idx = view()->indexAt(me->position().toPoint());
            // When the list opens under the mouse, the release of that opening press arrives with
            // m_pressed still false and toggles nothing. A press inside the list sets the flag,
            // and its release toggles the row. A release over empty space has no valid index.
            if (m_pressed && me->button() == Qt::LeftButton && idx.isValid())
                toggleItem(idx.row());
            m_pressed = false;
            // Consumed in every case; passed on, the release would let the combo box choose the
            // row and close the list.
            return true;
        }
    } else if (watched == view()->window()) {
        // The container hides however the list closes: Esc, Enter, a click outside.
        if (event->type() == QEvent::Show) {
            m_popupShown = true;
            // Forgets a press left over from an earlier opening, which would let the opening click
            // toggle a row.
            m_pressed = false;
        } else if (event->type() == QEvent::Hide && m_popupShown) {
            // Lowering the flag gives one closedUp() for each showing; a hide with no show before
            // it is not reported.
            m_popupShown = false;
            emit closedUp();
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CheckCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                QStyle::SC_ComboBoxEditField, this);
    // The joined texts are cut with "..." to the width of the edit field, which leaves out the
    // arrow button.
    opt.currentText = fontMetrics().elidedText(text(), Qt::ElideRight, field.width());
    // The current item's icon would otherwise stand beside texts it does not belong to.
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

} // namespace platform
