// The parameter-priority tab: the input rule the card enforces for each field.
#include "admin/admin_window.h"

#include "admin/priority_logic.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/reference_lists.h"
#include "core/field_dictionary.h"
#include "core/messages.h"

#include <QTabWidget>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds an empty two-column list, field name and rule, with its context menu. ListView_PPObnov
// fills the rows, and the four menu commands change the rule of the current row through
// IzmenUpr_Dan.
void TAForm5::postroitPrioritety()
{
    Tab_PriorParamSI = new QWidget(PageControl);
    Tab_PriorParamSI->setObjectName(QStringLiteral("Tab_PriorParamSI"));
    PageControl->addTab(Tab_PriorParamSI, QString());
    auto *v = new QVBoxLayout(Tab_PriorParamSI);
    ListView_PP = new QTreeWidget(Tab_PriorParamSI);
    ListView_PP->setObjectName(QStringLiteral("ListView_PP"));
    ListView_PP->setColumnCount(2);
    ListView_PP->setRootIsDecorated(false);
    ListView_PP->setColumnWidth(0, 360);
    ListView_PP->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(ListView_PP);

    PopupMenu_PP = new QMenu(this);
    PopupMenu_PP->setObjectName(QStringLiteral("PopupMenu_PP"));
    auto punkt = [this](const char *name, void (TAForm5::*fn)()) {
        QAction *a = PopupMenu_PP->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    PP_Obyz = punkt("PP_Obyz", &TAForm5::PP_ObyzClick);
    PP_NeObyz = punkt("PP_NeObyz", &TAForm5::PP_NeObyzClick);
    PP_Spash = punkt("PP_Spash", &TAForm5::PP_SpashClick);
    PP_NeIspolz = punkt("PP_NeIspolz", &TAForm5::PP_NeIspolzClick);
    connect(ListView_PP, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The commands act on the current row, so the row under the pointer is made current before
        // the menu opens. Over empty space the previous choice stands.
        if (QTreeWidgetItem *it = ListView_PP->itemAt(p))
            ListView_PP->setCurrentItem(it);
        // The point arrives in the coordinates of the viewport, not of the whole widget with its
        // header, so the viewport does the mapping.
        PopupMenu_PP->popup(ListView_PP->viewport()->mapToGlobal(p));
    });
}

// Rebuilds the list from the field descriptors. The chosen place is remembered as a row number
// because clear() deletes the items.
void TAForm5::ListView_PPObnov()
{
    const int tek = ListView_PP->currentItem() ? ListView_PP->indexOfTopLevelItem(ListView_PP->currentItem()) : -1;
    ListView_PP->clear();
    for (int i : PoryadokPrioriteta()) {
        const AListDan *d = PoleDan(i);
        if (!d)
            continue;
        auto *it = new QTreeWidgetItem(ListView_PP);
        it->setText(0, d->Name);
        it->setText(1, TekstPravila(d->Upr_Dan));
        // A row's place is not its field number: the order comes from PoryadokPrioriteta and
        // missing fields are skipped. The number therefore travels with the item, and IzmenUpr_Dan
        // reads it from there.
        it->setData(0, Qt::UserRole, i);
    }
    if (tek >= 0)
        ListClickAdm(tek, ListView_PP);
}

// Gives the field in a row a new rule. In network mode the database is written first, and the rule
// in memory changes only if that succeeded; local mode changes memory and marks the data for
// saving. A row of -1 changes nothing.
void TAForm5::IzmenUpr_Dan(int row, int rule)
{
    QTreeWidgetItem *it = row >= 0 ? ListView_PP->topLevelItem(row) : nullptr;
    if (it) {
        const int i = it->data(0, Qt::UserRole).toInt();
        if (AListDan *d = PoleDan(i)) {
            QString o;
            if (RezhimBD == 2 && !SohrUprDan(Soedinenie1(), i, rule, &o)) {
                Okno_mbOk(o, true);
            } else {
                d->Upr_Dan = uint8_t(rule);
                if (RezhimBD != 2)
                    Izmeneno();
            }
        }
    }
    // The list is rebuilt after a failure too, so it shows the rule that is really in force.
    ListView_PPObnov();
    Zvuk();
}

namespace {
int tekStroka(QTreeWidget *v) { return v->currentItem() ? v->indexOfTopLevelItem(v->currentItem()) : -1; }
} // namespace

// The four commands pass the code kept in Upr_Dan, which does not follow the menu order: from top
// to bottom the codes are 3, 1, 2 and 0.
void TAForm5::PP_ObyzClick() { IzmenUpr_Dan(tekStroka(ListView_PP), 3); }
void TAForm5::PP_NeObyzClick() { IzmenUpr_Dan(tekStroka(ListView_PP), 1); }
void TAForm5::PP_SpashClick() { IzmenUpr_Dan(tekStroka(ListView_PP), 2); }
void TAForm5::PP_NeIspolzClick() { IzmenUpr_Dan(tekStroka(ListView_PP), 0); }
