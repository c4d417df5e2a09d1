// The additional reports' menu items, made from SpisDOA at start and after the
// administrator window.
#include "mainwin/main_window.h"

#include "core/app_state.h"
#include "platform/icons.h"

#include <QAction>
#include <QMenu>

void DopOtchetyVMenu(TAForm1 *w)
{
    // Made again from the list: the items of an earlier build go first.
    for (QMenu *m : {w->PopupMenuE, w->M_Export->menu()})
        for (QAction *a : m->actions())
            if (a->objectName().startsWith(QLatin1String("MenDopOtch")))
                delete a;
    for (const auto &d : SpisDOA) {
        if (!d->ISP)
            continue;
        auto *e = new QAction(d->NAME, w->PopupMenuE);
        e->setObjectName(QStringLiteral("MenDopOtch_%1").arg(d->ID));
        platform::ustKartinku(e, platform::kKartinkaOtchet);
        w->PopupMenuE->addAction(e);
        QObject::connect(e, &QAction::triggered, w, [w, id = d->ID] { w->DopOtchetClick(id); });
        auto *m = new QAction(d->NAME, w->M_Export->menu());
        m->setObjectName(QStringLiteral("MenDopOtchM_%1").arg(d->ID));
        platform::ustKartinku(m, platform::kKartinkaOtchet);
        w->M_Export->menu()->addAction(m);
        QObject::connect(m, &QAction::triggered, w, [w, id = d->ID] { w->DopOtchetMClick(id); });
    }
}
