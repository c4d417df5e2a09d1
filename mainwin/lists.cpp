/*
 * Shows the two instrument lists in table views and keeps rows, selection, status text and sort
 * arrow in step with them. A SpisokModel reads its records straight from SpisSI1 or SpisSI2 and
 * holds only a row count and the columns, so after a list changes the count must follow, through
 * UstKolichestvoStrok or SveritKolichestvo. Clicks and popups reach VyborSI, and moves of the
 * current row reach a handler in PostroitSpiski; both store the remembered row and PoiskTek. A
 * header click goes to SortSpisok, which sorts, refills the view and selects the same instrument
 * again. PostroitSpiski must run first, as the other routines find a model through its view.
 */
#include "mainwin/lists.h"

#include "core/app_state.h"
#include "core/common.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/view_lists.h"
#include "mainwin/filter.h"
#include "mainwin/main_window.h"
#include "platform/alert_window.h"
#include "platform/check_combo.h"
#include "platform/colorref.h"
#include "platform/skins.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QAbstractEventDispatcher>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <functional>

namespace {

// CvetStroki's "no rule applied": the view then paints the skin's own colours.
constexpr uint32_t kBezCveta = 0xFF000000u;

// Text number n in the current language, or the built-in UTF-8 text when the language table gives
// an empty string, so a caption never comes out blank.
QString tekst(int n, const char *zapas)
{
    const QString t = TekstYaz(n);
    return t.isEmpty() ? QString::fromUtf8(zapas) : t;
}

} // namespace

// --- the model ---

SpisokModel::SpisokModel(SpisokSI &spisok, QObject *parent) : QAbstractTableModel(parent), m_spisok(spisok) {}

// Resets the whole model, which makes an attached view drop its selection and current row without
// a currentRowChanged signal. Callers that want a row selected must do it afterwards. A negative
// count becomes 0.
void SpisokModel::ustKolichestvo(int n)
{
    beginResetModel();
    m_kolvo = std::max(0, n);
    endResetModel();
}

// Unlike ustKolichestvo this inserts or removes rows at the end only, so the view keeps its
// selection and scroll position. With 5 rows shown and 7 in the list it announces rows 5 to 6 as
// new; with 3 in the list it removes rows 3 to 4. A change that leaves the size alone is not
// noticed here.
bool SpisokModel::sverit()
{
    const int n = int(std::min<size_t>(m_spisok.size(), size_t(INT_MAX)));
    if (n == m_kolvo)
        return false;
    if (n > m_kolvo) {
        // The count must change between the begin and end calls: Qt expects rowCount to give the
        // old value before and the new one after, and the view's own bookkeeping breaks otherwise.
        beginInsertRows({}, m_kolvo, n - 1);
        m_kolvo = n;
        endInsertRows();
    } else {
        beginRemoveRows({}, n, m_kolvo - 1);
        m_kolvo = n;
        endRemoveRows();
    }
    return true;
}

// Announces the row from its first to its last column. Without columns there is no valid last
// index to name, so nothing is sent.
void SpisokModel::obnovitStroku(int row)
{
    if (row >= 0 && row < m_kolvo && !m_kolonki.empty())
        emit dataChanged(index(row, 0), index(row, int(m_kolonki.size()) - 1));
}

Qt::ItemFlags SpisokModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid())
        f |= Qt::ItemIsDragEnabled;
    return f;
}

// Leaves the row count alone; only the columns go. The view forgets its section widths with them,
// which is why UstKolonki sets each width again.
void SpisokModel::ochistitKolonki()
{
    beginResetModel();
    m_kolonki.clear();
    endResetModel();
}

int SpisokModel::dobavitKolonku(const KolonkaSpiska &k)
{
    const int n = int(m_kolonki.size());
    beginInsertColumns({}, n, n);
    m_kolonki.push_back(k);
    endInsertColumns();
    return n;
}

int SpisokModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_kolvo; }

int SpisokModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_kolonki.size());
}

// Checks the row against both the announced count and the real list. The list can shrink before
// the view hears of it, and a paint in that gap would otherwise read past its end.
const AListSI *SpisokModel::zapis(int row) const
{
    if (row < 0 || row >= m_kolvo || size_t(row) >= m_spisok.size())
        return nullptr;
    return m_spisok[size_t(row)].get();
}

// Const, with mutable counters, because data() is const and has to update them while it answers
// the view.
void SpisokModel::sbrosStatistiki() const
{
    m_min = m_max = -1;
    m_zaprosov = 0;
}

// Everything a cell shows is worked out here on request, so nothing is cached and a changed record
// only needs a repaint. Roles without a case return an empty value, which leaves the choice to the
// view.
QVariant SpisokModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.column()) >= m_kolonki.size())
        return {};
    const int row = index.row();
    const AListSI *r = zapis(row);
    if (!r)
        return {};
    const KolonkaSpiska &k = m_kolonki[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // Only text requests are counted. m_min and m_max thus span the rows whose text was asked
        // for, -1 meaning none since the last reset.
        ++m_zaprosov;
        if (m_min < 0 || row < m_min)
            m_min = row;
        if (row > m_max)
            m_max = row;
        // A negative tag marks the row-number column: row 0 shows "1". Other tags select a field
        // of the record.
        return k.tag < 0 ? QString::number(row + 1) : TekstPolyaSI(k.tag, *r);
    case Qt::TextAlignmentRole:
        if (k.virov == 1)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
        if (k.virov == 2)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole: {
        // kBezCveta goes in as the starting colour and comes back when no rule changed it. An
        // empty value then lets the skin paint the background; the text colour below uses the same
        // test, so both are overridden together or not at all.
        const uint32_t c = CvetStroki(row, m_kolvo, kBezCveta, *r);
        if (c == kBezCveta)
            return {};
        return platform::colorFromRef(c);
    }
    case Qt::ForegroundRole: {
        // A row colour is light or dark whatever the skin: keep its text readable.
        const uint32_t c = CvetStroki(row, m_kolvo, kBezCveta, *r);
        if (c == kBezCveta)
            return {};
        const QColor bg = platform::colorFromRef(c);
        // Picks whichever of black and white contrasts more with the row colour; on a tie black
        // wins.
        return platform::contrastRatio(bg, Qt::black) >= platform::contrastRatio(bg, Qt::white)
                   ? QColor(Qt::black)
                   : QColor(Qt::white);
    }
    default:
        return {};
    }
}

QVariant SpisokModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || size_t(section) >= m_kolonki.size())
        return {};
    const KolonkaSpiska &k = m_kolonki[size_t(section)];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return k.name;
    if (role == Qt::TextAlignmentRole)
        return k.virov == 1 ? int(Qt::AlignHCenter | Qt::AlignVCenter)
                            : k.virov == 2 ? int(Qt::AlignRight | Qt::AlignVCenter)
                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

// Null both for a null view and for a view whose model is of another type, so callers need just
// one check.
SpisokModel *ModelSpiska(QTableView *view) { return view ? qobject_cast<SpisokModel *>(view->model()) : nullptr; }

QTableView *ListView(int view)
{
    TAForm1 *w = AForm1();
    if (!w)
        return nullptr;
    return view == 2 ? w->ListView2 : w->ListView1;
}

SpisokSI &SpisokVida(int view) { return view == 2 ? SpisSI2 : SpisSI1; }

namespace {

// The reverse of ListView: anything that is not ListView2, a null view included, counts as list 1.
int nomerVida(QTableView *v)
{
    TAForm1 *w = AForm1();
    return (w && v == w->ListView2) ? 2 : 1;
}

// Clicks anywhere in a view (also below the last row) select through VyborSI.
class KlikSpiska : public QObject {
public:
    KlikSpiska(QTableView *v, int nomer) : QObject(v), v(v), nomer(nomer) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The filter sits on the viewport, so the position is already in the coordinates indexAt
        // expects. It runs before the view handles the release, hence the queued call; with this
        // object as its context, the call is dropped if the view is destroyed first.
        if (e->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(e);
            if (me->button() == Qt::LeftButton) {
                // After the view's own handling of the click. Below the last row
                // nothing is selected: VyborSI then takes the last row.
                const bool mimo = !v->indexAt(me->position().toPoint()).isValid();
                QMetaObject::invokeMethod(this, [this, mimo] {
                    if (mimo)
                        v->clearSelection();
                    vybor();
                }, Qt::QueuedConnection);
            }
        }
        return false;
    }
    void vybor()
    {
        TAForm1 *w = AForm1();
        if (!w)
            return;
        // The reference lets VyborSI write the row into whichever variable belongs to this list.
        int &zap = nomer == 2 ? w->FiltrSost[0] : VybrStroka[0];
        VyborSI(zap, v, SpisokVida(nomer));
    }
    QTableView *v;
    int nomer;
};

// Runs `f` when the watched object gets an event of type `tip`, before the object handles it.
class PriSobytii : public QObject {
public:
    // The watched object becomes the parent, so the filter lives exactly as long as what it
    // watches and nobody has to delete it.
    PriSobytii(QObject *nad, QEvent::Type tip, std::function<void()> f) : QObject(nad), tip(tip), f(std::move(f))
    {
        nad->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == tip)
            f();
        return false;
    }
    QEvent::Type tip;
    std::function<void()> f;
};

// A caption wider than its column is cut at its end with "...", from the left edge,
// whatever the column's alignment: a centred one would otherwise lose both ends.
class ZagolovokSpiska : public QHeaderView {
public:
    explicit ZagolovokSpiska(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // Runs for each caption as it is painted and changes only the style option, so the model's
    // full text stays available for the tool tip.
    void initStyleOptionForIndex(QStyleOptionHeader *o, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(o, logicalIndex);
        // Room for the text is the section width less a margin on both sides; the sorted column
        // also gives up the arrow's width and one more margin.
        int mesto = sectionSize(logicalIndex) - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, o, this);
        if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
            mesto -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, o, this) +
                     style()->pixelMetric(QStyle::PM_HeaderMargin, o, this);
        const QFontMetrics fm(font());
        if (fm.horizontalAdvance(o->text) > mesto) {
            o->text = fm.elidedText(o->text, Qt::ElideRight, std::max(0, mesto));
            o->textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        }
    }
};

// The sort arrow over the program's own sort column (none for the row numbers).
void ustStrelku(QTableView *v)
{
    // Column 0 holds row numbers and cannot carry the arrow. SortKolonka may also exceed the
    // columns now shown, after some were hidden, and then no arrow appears.
    QHeaderView *h = v->horizontalHeader();
    const int k = SortKolonka;
    if (k >= 1 && k < h->count())
        h->setSortIndicator(k, SortIzmObr ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        h->setSortIndicator(-1, Qt::AscendingOrder);
}

// The "№" column grows (up to its maximum) so that the largest row number shows whole.
void podognatNomer(QTableView *v, int kolvo)
{
    // Only ever widens column 0, so a larger width chosen by the user stays. The width is taken
    // from the digits of the largest number in the view's font; if 58 pixels were needed and the
    // column's maximum is 50, it becomes 50.
    SpisokModel *m = ModelSpiska(v);
    if (!m || m->kolonki().empty())
        return;
    const KolonkaSpiska &k = m->kolonki().front();
    const int pole = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) + 1;
    const int nuzhno = v->fontMetrics().horizontalAdvance(QString::number(std::max(kolvo, 1))) + pole;
    if (v->columnWidth(0) < nuzhno)
        v->setColumnWidth(0, std::min(nuzhno, std::max(k.min, k.max)));
}

// Answers every resize of a section by pulling it back into the column's limits. resizeSection
// sends sectionResized again, but the second call finds the size already within limits and stops,
// so there is no endless loop. With limits 30 to 900, a drag to 12 ends at 30.
void ogranichitShirinu(QTableView *v, int col, int, int size)
{
    SpisokModel *m = ModelSpiska(v);
    if (!m || col < 0 || size_t(col) >= m->kolonki().size())
        return;
    const KolonkaSpiska &k = m->kolonki()[size_t(col)];
    const int s = std::clamp(size, k.min, std::max(k.min, k.max));
    if (s != size)
        v->horizontalHeader()->resizeSection(col, s);
}

} // namespace

// Call once per window, after the tabs, views and popup menus exist. The order inside matters too:
// the header is replaced before its signals are connected, and the model is set before
// selectionModel() is used, because setModel gives the view a new selection model.
void PostroitSpiski(TAForm1 *w)
{
    for (int n : {1, 2}) {
        QTableView *v = n == 1 ? w->ListView1 : w->ListView2;
        v->setHorizontalHeader(new ZagolovokSpiska(v));
        auto *m = new SpisokModel(SpisokVida(n), v);
        v->setModel(m);
        // The view must not sort by itself: the order belongs to the lists, and row numbers are
        // used as indexes into them. This call also hides the sort arrow, so
        // setSortIndicatorShown(true) has to come after it.
        v->setSortingEnabled(false);
        v->setWordWrap(false);
        v->setAlternatingRowColors(false);
        v->setDragEnabled(true);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 4);
        // A header made by hand is not clickable by default, unlike the one a QTableView brings
        // along; without this sectionClicked would never arrive.
        v->horizontalHeader()->setSectionsClickable(true);
        v->horizontalHeader()->setHighlightSections(false);
        v->horizontalHeader()->setMinimumSectionSize(5);
        v->horizontalHeader()->setSortIndicatorShown(true);
        // A caption wider than its column ends in "..." instead of losing both ends.
        v->horizontalHeader()->setTextElideMode(Qt::ElideRight);
        QObject::connect(v->horizontalHeader(), &QHeaderView::sectionClicked, v, [v, n](int col) {
            SortSpisok(col, v, SpisokVida(n));
            ustStrelku(v);
            // Sorting the first list empties the second: its records, its row count and its
            // remembered row go together, so that none of them refers to rows that are gone.
            if (n == 1) {
                OchistSpisSI(SpisSI2);
                UstKolichestvoStrok(2, 0);
                if (TAForm1 *f = AForm1())
                    f->FiltrSost[0] = 0;
            }
        });
        QObject::connect(v->horizontalHeader(), &QHeaderView::sectionResized, v,
                         [v](int col, int o, int s) { ogranichitShirinu(v, col, o, s); });
        // The horizontal bar scrolls by pixels; a press on its track moves by
        // nearly the whole view (ScrollBarH1MouseDown, ScrollBarH2MouseDown).
        v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        QScrollBar *bar = v->horizontalScrollBar();
        // Set anew at each press, before the bar handles it, because the view's width may have
        // changed since. A view 800 pixels wide pages by 795, so a narrow strip stays in sight.
        new PriSobytii(bar, QEvent::MouseButtonPress, [v, bar] { bar->setPageStep(std::max(1, v->width() - 5)); });
        auto *klik = new KlikSpiska(v, n);
        v->viewport()->installEventFilter(klik);
        QMenu *menu = n == 1 ? w->PopupMenu1 : w->PopupMenu2;
        if (menu)
            QObject::connect(menu, &QMenu::aboutToShow, v, [klik] { klik->vybor(); });
        // Keyboard moves are selections too: the remembered row and the status follow.
        QObject::connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, v, [w, n](const QModelIndex &i) {
            // An invalid index means there is no current row any more. The remembered row then
            // keeps its old value, and only the status text is refreshed.
            if (i.isValid()) {
                (n == 2 ? w->FiltrSost[0] : VybrStroka[0]) = i.row();
                PoiskTek = i.row();
            }
            ObnovitTekstStroki(n);
        });
    }
    QObject::connect(w->PageControl, &QTabWidget::currentChanged, w,
                     [w] { ObnovitTekstStroki(w->PageControl->currentIndex() == 1 ? 2 : 1); });
    // Whatever changed a list, its view shows as many rows as it holds once the
    // program waits for the user again.
    if (auto *d = QAbstractEventDispatcher::instance())
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, w, [] { SveritKolichestvo(); });
    // The filter boxes' drop-downs follow the window's height.
    new PriSobytii(w, QEvent::Resize, [] { RazmerFiltrov(); });
}

// --- columns ---

void UstKolonku(int n, QTableView *view, const QString &caption, int virov, int min, int max, int width)
{
    SpisokModel *m = ModelSpiska(view);
    if (!m)
        return;
    // From the second field on, each new column puts the stored width of the number column back.
    if (n > 0)
        view->setColumnWidth(0, ShirKol0);
    KolonkaSpiska k;
    k.name = caption;
    k.virov = virov;
    k.min = min;
    k.max = max;
    k.tag = -1;
    if (n >= 0) {
        // The n-th shown entry of the layout gives the field.
        int shown = -1;
        // Hidden entries do not advance the counter. With entries shown, hidden, shown, n = 1
        // picks the third one.
        for (const auto &e : SpisKolonok)
            if (e->Chek && ++shown == n) {
                k.tag = e->Tag;
                // A date column never cuts its year.
                if (e->tip == 2)
                    width = std::max(width, view->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 12);
                break;
            }
    }
    const int col = m->dobavitKolonku(k);
    // std::clamp requires its lower limit not to exceed the upper, so the larger of min and max
    // serves as the upper one. A stored width of 1200 with limits 30 and 900 gives 900.
    view->setColumnWidth(col, std::clamp(width, min, std::max(min, max)));
}

void UstKolonki(TAForm1 *w)
{
    for (QTableView *v : {w->ListView1, w->ListView2}) {
        SpisokModel *m = ModelSpiska(v);
        if (!m)
            continue;
        // Painting stays off while the columns are torn down and built again, so no half-built
        // table is seen. Both views get the same columns, with field n in column n + 1 behind the
        // row numbers.
        v->setUpdatesEnabled(false);
        m->ochistitKolonki();
        UstKolonku(-1, v, QStringLiteral("№"), 0, 20, 50, 23);
        int n = 0;
        for (const auto &e : SpisKolonok)
            if (e->Chek)
                UstKolonku(n++, v, e->Name, e->Virov, 30, 900, e->Widh);
        // The stored width comes first and podognatNomer second: it may widen the column for the
        // longest number, which the other order would undo.
        v->setColumnWidth(0, std::clamp(ShirKol0, 20, 50));
        podognatNomer(v, int(SpisokVida(v == w->ListView2 ? 2 : 1).size()));
        ustStrelku(v);
        v->setUpdatesEnabled(true);
    }
}

// --- rows ---

void UstKolichestvoStrok(int view, int n)
{
    QTableView *v = ListView(view);
    if (SpisokModel *m = ModelSpiska(v)) {
        m->ustKolichestvo(n);
        podognatNomer(v, n);
        v->viewport()->update();
    }
}

// Both views share one status panel. A view on the hidden tab is skipped, or it would overwrite
// the text of the visible one; view 1 belongs to tab index 0, view 2 to index 1.
void ObnovitTekstStroki(int view)
{
    TAForm1 *w = AForm1();
    QTableView *v = ListView(view);
    if (!w || !v || !w->StatusPanel1 || !w->PageControl || w->PageControl->currentIndex() != view - 1)
        return;
    w->StatusPanel1->setText(TekstStroki(VybrannayaStroka(v), int(SpisokVida(view).size())));
}

// Runs each time the event loop is about to wait, so it must stay cheap: when the sizes agree,
// sverit does no more than compare two numbers.
void SveritKolichestvo()
{
    for (int n : {1, 2}) {
        QTableView *v = ListView(n);
        SpisokModel *m = ModelSpiska(v);
        if (m && m->sverit()) {
            podognatNomer(v, m->kolichestvo());
            ObnovitTekstStroki(n);
        }
    }
}

// Rows are counted from 0 inside and from 1 for the user. With nothing selected row is -1, so an
// empty list reads 0 of 0.
QString TekstStroki(int row, int kolvo)
{
    return tekst(327, "Строка") + QLatin1Char(' ') + QString::number(row + 1) + QLatin1Char(' ') +
           tekst(328, "из") + QLatin1Char(' ') + QString::number(kolvo);
}

int VybrannayaStroka(QTableView *view)
{
    if (!view || !view->selectionModel())
        return -1;
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Selects and scrolls to a row. A row past the end becomes the last one; a negative row, or an
// empty view, leaves the selection as it is and only refreshes the status text. Moving the current
// row also fires currentRowChanged, which stores the row and PoiskTek.
void VibrStroku(int row, int view, bool beep)
{
    QTableView *v = ListView(view);
    SpisokModel *m = ModelSpiska(v);
    TAForm1 *w = AForm1();
    if (!m || !w)
        return;
    row = std::min(row, m->kolichestvo() - 1);
    if (row >= 0) {
        const QModelIndex i = m->index(row, 0);
        v->scrollTo(i);
        v->selectionModel()->setCurrentIndex(
            i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        v->setFocus();
        v->viewport()->update();
    }
    if (w->StatusPanel1)
        w->StatusPanel1->setText(TekstStroki(VybrannayaStroka(v), int(SpisokVida(view).size())));
    if (beep)
        Zvuk();
}

// Takes over what the view has selected: stores the row, adjusts the e-mail items and selects
// through VibrStroku. With no selection the last row is taken, which is how a click below the rows
// ends.
void VyborSI(int &zapStroka, QTableView *view, SpisokSI &list)
{
    TAForm1 *w = AForm1();
    SpisokModel *m = ModelSpiska(view);
    if (!w || !m)
        return;
    const int row = VybrannayaStroka(view);
    zapStroka = row;
    PoiskTek = row;
    const int kolvo = m->kolichestvo();
    QAction *e1 = w->punkt(QStringLiteral("PM_EmailVladelc1"));
    QAction *e2 = w->punkt(QStringLiteral("PM_EmailVladelc2"));
    // The e-mail items are enabled only for a record with an owner's address. The row is tested
    // against the list as well as the view's count, because the record is read directly.
    if (e1 && e1->isVisible() && row >= 0 && row < kolvo && size_t(row) < list.size()) {
        const bool est = !list[size_t(row)]->EmHoz.isEmpty();
        e1->setEnabled(est);
        if (e2)
            e2->setEnabled(est);
    }
    const int view_ = nomerVida(view);
    if (row >= 0 && row < kolvo)
        VibrStroku(row, view_, false);
    else
        VibrStroku(kolvo - 1, view_, false);
}

// Resolves the row against the list on the active tab; without a window the tab number passed on
// is -1.
AListSI *TekSI(int row, bool)
{
    TAForm1 *w = AForm1();
    const int tab = w && w->PageControl ? w->PageControl->currentIndex() : -1;
    return TekSIVkladki(tab, row);
}

// --- sorting ---

void SortSpisok(int kolonka, QTableView *view, SpisokSI &list)
{
    if (list.empty())
        return;
    const int sel = VybrannayaStroka(view);
    // The record's ID is kept rather than its row, since the row is about to change. 0 stands for
    // no selection.
    const int id = (sel >= 0 && size_t(sel) < list.size()) ? list[size_t(sel)]->ID_SI : 0;
    if (kolonka == SortKolonka) {
        SortIzmObr = SortIzmObr ? 0 : 1;
    } else {
        SortKolonka = uint8_t(std::clamp(kolonka, 0, 255));
        SortIzmObr = 0;
    }
    const int nomer = nomerVida(view);
    view->setEnabled(false);
    // Column 0 has no field to sort by: its click is remembered in SortKolonka but the order
    // stays. Otherwise the full list SpisSI is sorted first, then the clicked view's own list is
    // sorted or rebuilt.
    if (SortKolonka >= 1) {
        SortirovatSI(SpisSI);
        if (nomer == 2) {
            SortirovatSI(SpisSI2);
            ObnovSpisok2(false);
        } else {
            ZapolnSpisok1(false);
        }
    }
    view->setEnabled(true);
    // Row 0 is the fallback for a record that is no longer in the list; the search by ID then
    // moves the selection to where the record now stands.
    VibrStroku(0, nomer, false);
    if (id != 0)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->ID_SI == id) {
                VibrStroku(int(i), nomer, false);
                break;
            }
    Izmeneno();
}

// --- the list builders ---

void ZapolnSpisok1(bool nazv)
{
    TAForm1 *w = AForm1();
    QTableView *v = ListView(1);
    if (v)
        v->setUpdatesEnabled(false);
    PostroitSpisok1(nazv);
    UstKolichestvoStrok(1, int(SpisSI1.size()));
    if (v)
        v->setUpdatesEnabled(true);
    if (!w)
        return;
    if (VybrStroka[0] >= int(SpisSI1.size()))
        VybrStroka[0] = 0;
    VibrStroku(VybrStroka[0], 1, false);
}

void ObnovSpisok2(bool nazv)
{
    QTableView *v = ListView(2);
    if (v)
        v->setUpdatesEnabled(false);
    ObnovitSpisok2(nazv);
    UstKolichestvoStrok(2, int(SpisSI2.size()));
    if (v)
        v->setUpdatesEnabled(true);
    ObnovitTekstStroki(2);
}

// --- the look ---

QFont ShriftSpiskov(const QFont &baza)
{
    QFont f = baza;
    const QString imya = ShriftSI.Na.trimmed();
    if (!imya.isEmpty())
        f.setFamily(imya);
    if (ShriftSI.Si > 0)
        f.setPointSize(ShriftSI.Si);
    f.setBold(ShriftSI.St.fsBold);
    f.setItalic(ShriftSI.St.fsItalic);
    f.setUnderline(ShriftSI.St.fsUnderline);
    f.setStrikeOut(ShriftSI.St.fsStrikeOut);
    if (ShriftSI.Pi == TFontPitch::fpFixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::Monospace);
    } else if (ShriftSI.Pi == TFontPitch::fpVariable) {
        f.setFixedPitch(false);
    }
    return f;
}

void UstShrift()
{
    // Too small to read in a list: the stored record itself is raised.
    if (ShriftSI.Si < 8)
        ShriftSI.Si = 8;
    TAForm1 *w = AForm1();
    if (!w)
        return;
    // A system colour (high byte set) is the skin's own text colour.
    const bool svoiCvet = (uint32_t(ShriftSI.Co) & 0xFF000000u) == 0;
    for (QTableView *v : {w->ListView1, w->ListView2}) {
        if (!v)
            continue;
        // A default QFont and QPalette set no attributes of their own, so the view inherits from
        // its parents again and follows later skin changes.
        if (IspFontUmolt) {
            // Nothing of its own: font and colours come from the window (the skin).
            v->setFont(QFont());
            v->setPalette(QPalette());
        } else {
            v->setFont(ShriftSpiskov(w->font()));
            QPalette pal;
            if (svoiCvet)
                pal.setColor(QPalette::Text, platform::colorFromRef(uint32_t(ShriftSI.Co)));
            v->setPalette(pal);
        }
        // Row height follows the font with the same 4 pixels of air as in PostroitSpiski; without
        // this a larger font would be cut off.
        v->verticalHeader()->setDefaultSectionSize(QFontMetrics(v->font()).height() + 4);
    }
}

// The skin is applied to the application even when there is no window yet. The alert windows take
// their style from the number primenitSkin returns, not from n.
void UstSkin(int n)
{
    TAForm1 *w = AForm1();
    const int nom = platform::primenitSkin(*qApp, n);
    if (!w)
        return;
    const QString stil = platform::alertStyleForSkin(nom);
    QSize razm(500, 150);
    // A third of the screen's width by a fifth of its height, but at least 500 by 150: a 1920 by
    // 1080 screen gives 640 by 216.
    if (QScreen *s = QGuiApplication::primaryScreen())
        razm = QSize(std::max(500, s->size().width() / 3), std::max(150, s->size().height() / 5));
    for (platform::AlertWindow *a : {w->AdvAlertWindow1, w->AdvAlertWindow2})
        if (a) {
            a->setAlertStyle(stil);
            a->resize(razm);
        }
}

void UstPanelv2()
{
    if (TAForm1 *w = AForm1())
        if (w->Panelv2)
            w->Panelv2->setEnabled(ZapuskGotov);
}

// Works out how many rows a filter drop-down may show from the height left under the menu, tool
// bar, filter panel and status bar, at 22 pixels a row. With 600 pixels left t is 27, so tag 1
// gets 33 rows and tag 7 gets 26. Tags start at 1, FiltrCombo at 0.
void RazmerFiltrov()
{
    TAForm1 *w = AForm1();
    if (!w || !w->Filtry)
        return;
    int h = w->height();
    if (w->menuBar())
        h -= w->menuBar()->height();
    if (auto *tb = w->findChild<QToolBar *>(QStringLiteral("ToolBar")))
        h -= tb->height();
    if (w->Panelv2)
        h -= w->Panelv2->height();
    if (w->statusBar())
        h -= w->statusBar()->height();
    const int t = h / 22;
    // Tag order 1..15; below one row the box still shows one.
    const int dobavka[16] = {0, 6, 5, 4, 3, 1, 0, -1, 1, 0, -1, 6, 3, 1, 0, -1};
    for (int tag = 1; tag <= 15; ++tag)
        if (platform::CheckCombo *c = w->FiltrCombo[size_t(tag - 1)])
            c->setDropDownCount(std::max(1, t + dobavka[tag]));
}

// Called when the alert window closes; emptying it keeps old messages from showing again the next
// time it opens.
void AdvAlertWindow1Close()
{
    if (TAForm1 *w = AForm1())
        if (w->AdvAlertWindow1)
            w->AdvAlertWindow1->clearMessages();
}
