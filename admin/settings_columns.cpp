// The column layout of the main lists in the settings dialog: a box to show a
// column, its alignment from the popup menu, its place by dragging the row. The
// dialog edits the working copy SpisKolonokN; Apply copies it into SpisKolonok.
#include "admin/settings_dialog.h"

#include "admin/settings_logic.h"
#include "core/app_state.h"
#include "core/messages.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the list, its alignment menu and their connections, but adds no rows; ListView_ListVObnov
// fills them from SpisKolonokN.
void TAForm3::postroitKolonki(QWidget *roditel)
{
    GroupBox_ListV = new QGroupBox(roditel);
    GroupBox_ListV->setObjectName(QStringLiteral("GroupBox_ListV"));
    auto *v = new QVBoxLayout(GroupBox_ListV);
    ListView_ListV = new QTreeWidget(GroupBox_ListV);
    ListView_ListV->setObjectName(QStringLiteral("ListView_ListV"));
    ListView_ListV->setColumnCount(3);
    ListView_ListV->setRootIsDecorated(false);
    ListView_ListV->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_ListV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_ListV->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView_ListV->header()->setStretchLastSection(false);
    ListView_ListV->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    ListView_ListV->setColumnWidth(0, 28);
    ListView_ListV->setColumnWidth(2, 90);
    ListView_ListV->setMinimumSize(360, 380);
    // Mouse events of an item view arrive at its viewport, so the filter that implements row
    // dragging has to sit there and not on the tree.
    ListView_ListV->viewport()->installEventFilter(this);
    v->addWidget(ListView_ListV);

    PopupMenu_ListV = new QMenu(ListView_ListV);
    PopupMenu_ListV->setObjectName(QStringLiteral("PopupMenu_ListV"));
    // The action pointer is taken by reference so that the lambda fills the member itself. The
    // text stays empty because zagruzitPodpisi finds the action by its object name and sets the
    // caption.
    auto punkt = [this](QAction *&a, const char *imya, uint8_t virov) {
        a = PopupMenu_ListV->addAction(QString());
        a->setObjectName(QLatin1String(imya));
        connect(a, &QAction::triggered, this, [this, virov] { UstVirov(virov); });
    };
    punkt(ListV_Left, "ListV_Left", 0);
    punkt(ListV_Center, "ListV_Center", 1);
    punkt(ListV_Right, "ListV_Right", 2);
    connect(ListView_ListV, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (ListView_ListV->itemAt(p))
            PopupMenu_ListV->popup(ListView_ListV->viewport()->mapToGlobal(p));
    });
    connect(ListView_ListV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *it, int col) {
        // The box is in column 0; changes of the name or alignment text are not a tick.
        if (col != 0)
            return;
        // Ticking a box need not select its row, and ListView_ListVClick works on the current
        // item, so the row is made current first.
        ListView_ListV->setCurrentItem(it);
        ListView_ListVClick();
    });
}

void TAForm3::ListView_ListVObnov()
{
    // Without the blocker, setCheckState on each new row would emit itemChanged, run the click
    // handler in the middle of the rebuild and mark the layout as changed.
    const QSignalBlocker b(ListView_ListV);
    ListView_ListV->clear();
    for (const auto &e : SpisKolonokN) {
        // Rows are added in list order, so row i shows SpisKolonokN[i]; the handlers below rely on
        // this when they use a row number as an index.
        auto *it = new QTreeWidgetItem(ListView_ListV);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(0, e->Chek ? Qt::Checked : Qt::Unchecked);
        it->setText(1, e->Name);
        it->setText(2, SlovoVyravnivaniya(e->Virov));
    }
}

void TAForm3::ListClickNastr(int index)
{
    // An index past the end falls back to the last row: with 10 rows, 12 selects row 9. An empty
    // list gives -1 and nothing is selected.
    const int i = std::min(index, ListView_ListV->topLevelItemCount() - 1);
    if (i < 0)
        return;
    QTreeWidgetItem *it = ListView_ListV->topLevelItem(i);
    ListView_ListV->setCurrentItem(it);
    ListView_ListV->scrollToItem(it);
    ListView_ListV->setFocus();
}

void TAForm3::ListView_ListVClick()
{
    QTreeWidgetItem *it = ListView_ListV->currentItem();
    const int i = it ? ListView_ListV->indexOfTopLevelItem(it) : -1;
    if (i < 0 || i >= int(SpisKolonokN.size()))
        return;
    SpisKolonokN[size_t(i)]->Chek = it->checkState(0) == Qt::Checked;
    // Apply copies SpisKolonokN into SpisKolonok only when this flag is set.
    KolonkaVirov = true;
}

void TAForm3::UstVirov(uint8_t virov)
{
    QTreeWidgetItem *it = ListView_ListV->currentItem();
    const int i = it ? ListView_ListV->indexOfTopLevelItem(it) : -1;
    if (i < 0 || i >= int(SpisKolonokN.size()))
        return;
    SpisKolonokN[size_t(i)]->Virov = virov;
    // The rebuild deletes all rows and with them the current one, so the row is selected again by
    // its number and not through the old item pointer.
    ListView_ListVObnov();
    ListClickNastr(i);
    KolonkaVirov = true;
    Zvuk();
}

void TAForm3::ListV_LeftClick() { UstVirov(0); }

void TAForm3::ListV_CenterClick() { UstVirov(1); }

void TAForm3::ListV_RightClick() { UstVirov(2); }

void TAForm3::PeretaschitKolonku(int otkuda, int kuda)
{
    if (!PeremestitKolonku(SpisKolonokN, otkuda, kuda))
        return;
    ListView_ListVObnov();
    // The moved column now stands at kuda, so the selection follows it.
    ListClickNastr(kuda);
    KolonkaVirov = true;
}

// A row dragged with the left button and let go over another row moves there.
bool TAForm3::eventFilter(QObject *o, QEvent *e)
{
    if (ListView_ListV && o == ListView_ListV->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto *m = static_cast<QMouseEvent *>(e);
            QTreeWidgetItem *it = ListView_ListV->itemAt(m->position().toPoint());
            // Remembers the row where a left press began; another button or a press outside the
            // rows stores -1, which disables the move and release branches.
            tashim_ = m->button() == Qt::LeftButton && it ? ListView_ListV->indexOfTopLevelItem(it) : -1;
        } else if (e->type() == QEvent::MouseMove && tashim_ >= 0) {
            ListView_ListV->viewport()->setCursor(Qt::DragMoveCursor);
        } else if (e->type() == QEvent::MouseButtonRelease && tashim_ >= 0) {
            auto *m = static_cast<QMouseEvent *>(e);
            const int otkuda = tashim_;
            // Cleared before anything else happens, so the drag is over even when the row is
            // dropped on itself or outside the list.
            tashim_ = -1;
            ListView_ListV->viewport()->unsetCursor();
            QTreeWidgetItem *it = ListView_ListV->itemAt(m->position().toPoint());
            const int kuda = it ? ListView_ListV->indexOfTopLevelItem(it) : -1;
            if (kuda >= 0 && kuda != otkuda) {
                PeretaschitKolonku(otkuda, kuda);
                // The release is consumed because the rows have just been rebuilt; the press, the
                // moves and a release without a reorder still reach the tree.
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}
