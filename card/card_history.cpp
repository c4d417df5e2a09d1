// The history page of the card: lines of SpisIstrKart, sorting, rollback and
// the full archived state in the main window.
#include "card/card_form.h"
#include "card/card_history_logic.h"

#include "core/app_state.h"
#include "core/clock.h"
#include "core/db/connection.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/colorref.h"
#include "platform/skins.h"

#include <algorithm>

#include <QHeaderView>
#include <QTableWidget>
#include <QTabWidget>

// SpisIstrKart is built first, then the table is filled from it and its first row selected. The
// flag IstrKartZagr is set even when the connection was not open, so coming back to the tab does
// not try again.
void TAForm2::PageControlChangeIstor()
{
    if (IstrKartZagr || RezhimKart != 1 || IstorPolnaya || !RabZapSI)
        return;
    if (RezhimBD == 2) {
        // If Soedinenie1 throws, db stays default-constructed and therefore invalid, which leads
        // to the branch that empties the list.
        QSqlDatabase db;
        try {
            db = Soedinenie1();
        } catch (const OshibkaBD &) {
        }
        if (db.isValid() && db.isOpen())
            PostroitIstorSet(*RabZapSI, db);
        else
            OchistSpisok(SpisIstrKart);
    } else {
        PostroitIstorLokal(*RabZapSI);
    }
    IstrKartZagr = true;
    ZapolnitIstr();
    if (ListView_Istr->rowCount() > 0)
        ListView_Istr->setCurrentCell(0, 0);
}

// Row i always shows SpisIstrKart[i]. TekStrokaIstr and the menu commands use the row as an index
// into the list, so refill the table after each change of order.
void TAForm2::ZapolnitIstr()
{
    ListView_Istr->setRowCount(int(SpisIstrKart.size()));
    const double sejchas = VDni(QDateTime::currentDateTime());   // colouring: local clock
    const QColor fon = platform::colorFromRef(uint32_t(Color_DniOtkat));
    // The background is the setting's whatever the skin: the text takes the readable colour.
    const QColor tekst = platform::contrastRatio(fon, Qt::black) >= platform::contrastRatio(fon, Qt::white)
                             ? QColor(Qt::black)
                             : QColor(Qt::white);
    for (int i = 0; i < int(SpisIstrKart.size()); ++i) {
        const QStringList t = TekstyStrokiIstr(*SpisIstrKart[i], i);
        const bool vyd = StrokaIstrVydelena(*SpisIstrKart[i], sejchas);
        for (int k = 0; k < t.size(); ++k) {
            auto *it = new QTableWidgetItem(t[k]);
            it->setToolTip(t[k]);
            if (vyd) {
                it->setBackground(fon);
                it->setForeground(tekst);
            }
            // The table takes ownership of the item and deletes the one that was in the cell.
            ListView_Istr->setItem(i, k, it);
        }
    }
    // Whole texts where they fit; a wide one is cut at 400 pixels and shows whole as a tooltip.
    ListView_Istr->resizeColumnsToContents();
    for (int k = 0; k < ListView_Istr->columnCount(); ++k)
        ListView_Istr->setColumnWidth(k, std::min(ListView_Istr->columnWidth(k), 400));
}

// A current row may exist without being selected, so both are checked, and the row must also lie
// within SpisIstrKart.
int TAForm2::TekStrokaIstr() const
{
    const int r = ListView_Istr->currentRow();
    return (r >= 0 && r < int(SpisIstrKart.size()) && ListView_Istr->selectionModel() &&
            ListView_Istr->selectionModel()->isRowSelected(r, QModelIndex()))
               ? r
               : -1;
}

void TAForm2::ListView_IstrColumnClick(int kol)
{
    const int r = TekStrokaIstr();
    if (SpisIstrKart.empty() || r < 0)
        return;
    // The date and name are remembered because sorting moves the lines, and r would then point at
    // another one.
    const double dt = SpisIstrKart[r]->DT_Izm;
    const QString nazv = SpisIstrKart[r]->Name_Izm;
    // A second click on the same column turns the order round, and a new column starts ascending:
    // clicks on 3, 3, 1 give ascending, descending, ascending.
    if (SortKolonka == kol)
        SortIzmObr = SortIzmObr ? 0 : 1;
    else
        SortIzmObr = 0;
    SortKolonka = uint8_t(kol);
    SortirovatIstr(kol, SortIzmObr != 0);
    ZapolnitIstr();
    // Row 0 is the fallback. The loop then selects the first line with the remembered date and
    // name.
    ListView_Istr->setCurrentCell(0, 0);
    for (int i = 0; i < int(SpisIstrKart.size()); ++i)
        if (SpisIstrKart[i]->DT_Izm == dt && SpisIstrKart[i]->Name_Izm == nazv) {
            ListView_Istr->setCurrentCell(i, 0);
            break;
        }
}

void TAForm2::PMIstr_OtkatDanSIClick()
{
    const int r = TekStrokaIstr();
    if (RolPolz != 4 || TolkoChtenie || r < 0)
        return;
    // Works on a copy, so the line does not depend on SpisIstrKart during the questions and the
    // rollback.
    const AListIstr s = *SpisIstrKart[r];
    if (!OtkatitSostoyanieSI(s))
        return;
    KartIzmen = false;   // the card's own input is dropped
    close();
}

// Also permitted in a read-only card, since the master record is not changed. If the state cannot
// be read, the reason is shown and the card stays open with its input.
void TAForm2::PMIstr_Pokz_polnIstrClick()
{
    const int r = TekStrokaIstr();
    if (RolPolz != 4 || r < 0 || !RabZapSI)
        return;
    const AListIstr s = *SpisIstrKart[r];
    if (QString prichina; !PokazatPolnoeSostoyanie(s, RabZapSI->ID_SI, &prichina)) {
        Okno_mbOk(prichina, true);
        return;
    }
    KartIzmen = false;
    close();
}

// The history is built only when its tab is first shown, so opening a card does not wait for it.
void TAForm2::svyazatIstoriyu()
{
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == TabSheet_Istor)
            PageControlChangeIstor();
    });
    connect(ListView_Istr->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int k) { ListView_IstrColumnClick(k); });
    connect(PMIstr_OtkatDanSI, &QAction::triggered, this, [this] { PMIstr_OtkatDanSIClick(); });
    connect(PMIstr_Pokz_polnIstr, &QAction::triggered, this, [this] { PMIstr_Pokz_polnIstrClick(); });
    // TekStrokaIstr asks for a wholly selected row; with selection by cells it would answer -1
    // after an ordinary click.
    ListView_Istr->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_Istr->setSelectionMode(QAbstractItemView::SingleSelection);
}
