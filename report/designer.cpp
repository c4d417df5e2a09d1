/*
 * Edits a report template in a dialog with a tree of pages, bands and items, a form for the
 * selected one and a drawing of the page. Changes go to work_ and reach the report through
 * apply(). The selection is page_, band_ and item_, where -1 means no band or no item; loadForm()
 * fills the form from it and storeForm() writes the form back. Code that changes the structure
 * alters work_ first, then calls rebuildTree(), then select(), because the tree rows hold indexes
 * into work_.
 */
#include "report/designer.h"

#include "report/exports.h"
#include "report/render.h"
#include "report/report.h"
#include "report/texts.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {
// A box for millimetres with two decimals. An item's position and size keep the default range,
// which admits negative numbers; the other fields pass their own bounds.
QDoubleSpinBox *mmBox(QWidget *p, double lo = -10000, double hi = 10000)
{
    auto *b = new QDoubleSpinBox(p);
    b->setRange(lo, hi);
    b->setDecimals(2);
    return b;
}
// Indexed by ObjectKind in label() and addItem(), so the order must follow that enum and a new
// kind needs an entry here.
const char *const kKind[] = {"Memo", "Line", "Rect", "Picture"};
} // namespace

DesignerWindow::DesignerWindow(ReportObject *report, QWidget *parent) : QDialog(parent), report_(report), work_(report->tmpl())
{
    setObjectName(QStringLiteral("frxDesignerForm"));
    setWindowTitle(tr_(Txt::Designer) + QStringLiteral(" - ") + report->objectName());
    resize(1000, 650);
    // The selection code indexes pages[page_], so there has to be at least one page before
    // select() runs below.
    if (work_.pages.empty()) work_.pages.emplace_back();
    auto *lay = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    lay->addWidget(bar);
    bar->addAction(tr_(Txt::Open), this, [this] { openFile(); });
    bar->addAction(tr_(Txt::SaveAs), this, [this] { saveAs(); });
    bar->addSeparator();
    bar->addAction(tr_(Txt::AddPage), this, [this] {
        work_.pages.emplace_back();
        work_.pages.back().name = QStringLiteral("Page%1").arg(work_.pages.size());
        rebuildTree();
        select(int(work_.pages.size()) - 1);
    });
    bandTypeBox_ = new QComboBox(bar);
    // The item's position is the BandType value: the index is cast straight back when a band is
    // added, and bType_ below relies on the same order.
    for (int t = 0; t < 7; ++t) bandTypeBox_->addItem(bandTypeName(BandType(t)));
    bandTypeBox_->setCurrentIndex(int(BandType::MasterData));
    bar->addWidget(bandTypeBox_);
    bar->addAction(tr_(Txt::AddBand), this, [this] { addBand(BandType(bandTypeBox_->currentIndex())); });
    bar->addAction(tr_(Txt::AddMemo), this, [this] { addItem(ObjectKind::Memo); });
    bar->addAction(tr_(Txt::AddLine), this, [this] { addItem(ObjectKind::Line); });
    bar->addAction(tr_(Txt::AddRect), this, [this] { addItem(ObjectKind::Rect); });
    bar->addAction(tr_(Txt::AddPicture), this, [this] { addItem(ObjectKind::Picture); });
    bar->addSeparator();
    bar->addAction(tr_(Txt::Up), this, [this] { moveSelected(-1); });
    bar->addAction(tr_(Txt::Down), this, [this] { moveSelected(1); });
    bar->addAction(tr_(Txt::Delete), this, [this] { deleteSelected(); });

    auto *split = new QSplitter(this);
    lay->addWidget(split, 1);
    tree_ = new QTreeWidget(split);
    tree_->setHeaderHidden(true);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &DesignerWindow::onTreeSelection);
    stack_ = new QStackedWidget(split);
    auto *scroll = new QScrollArea(split);
    scroll->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel;
    view_->setObjectName(QStringLiteral("designView"));
    scroll->setWidget(view_);
    split->setStretchFactor(2, 1);

    // loadForm() sets the widgets from code, which fires these same signals; loading_ keeps that
    // from being taken for user input.
    auto changed = [this] {
        if (!loading_) storeForm();
    };
    // Connects a widget's change signal to storeForm() and returns the widget, so that a field can
    // be created, hooked and assigned in one expression. Line edits report when editing ends, the
    // other widgets at each change. A widget type not named here falls through to the
    // QPlainTextEdit branch.
    auto hook = [&](auto *w) {
        if constexpr (std::is_same_v<std::decay_t<decltype(*w)>, QLineEdit>) connect(w, &QLineEdit::editingFinished, this, changed);
        else if constexpr (std::is_same_v<std::decay_t<decltype(*w)>, QDoubleSpinBox>) connect(w, &QDoubleSpinBox::valueChanged, this, changed);
        else if constexpr (std::is_same_v<std::decay_t<decltype(*w)>, QSpinBox>) connect(w, &QSpinBox::valueChanged, this, changed);
        else if constexpr (std::is_same_v<std::decay_t<decltype(*w)>, QCheckBox>) connect(w, &QCheckBox::toggled, this, changed);
        else if constexpr (std::is_same_v<std::decay_t<decltype(*w)>, QComboBox>) connect(w, &QComboBox::currentIndexChanged, this, changed);
        else connect(w, &QPlainTextEdit::textChanged, this, changed);
        return w;
    };

    // The three forms go into the stack as page (0), band (1) and item (2); loadForm() picks them
    // by these numbers.
    auto *pageW = new QWidget;
    auto *pf = new QFormLayout(pageW);
    pf->addRow(tr_(Txt::Name), pName_ = hook(new QLineEdit(pageW)));
    pf->addRow(tr_(Txt::PaperWidth), pW_ = hook(mmBox(pageW, 10, 5000)));
    pf->addRow(tr_(Txt::PaperHeight), pH_ = hook(mmBox(pageW, 10, 5000)));
    // Combo boxes are filled, and spin boxes given their range, before hook(). The first item
    // added to a combo box changes its index, and a range starting at 10 moves a box off 0; once
    // hooked, either could run storeForm() while later fields do not exist yet.
    pOrient_ = new QComboBox(pageW);
    pOrient_->addItems({tr_(Txt::Portrait), tr_(Txt::Landscape)});
    pf->addRow(tr_(Txt::Orientation), hook(pOrient_));
    pf->addRow(tr_(Txt::MarginLeft), pML_ = hook(mmBox(pageW, 0, 1000)));
    pf->addRow(tr_(Txt::MarginTop), pMT_ = hook(mmBox(pageW, 0, 1000)));
    pf->addRow(tr_(Txt::MarginRight), pMR_ = hook(mmBox(pageW, 0, 1000)));
    pf->addRow(tr_(Txt::MarginBottom), pMB_ = hook(mmBox(pageW, 0, 1000)));
    stack_->addWidget(pageW);

    auto *bandW = new QWidget;
    auto *bf = new QFormLayout(bandW);
    bf->addRow(tr_(Txt::Name), bName_ = hook(new QLineEdit(bandW)));
    bType_ = new QComboBox(bandW);
    for (int t = 0; t < 7; ++t) bType_->addItem(bandTypeName(BandType(t)));
    bf->addRow(tr_(Txt::Type), hook(bType_));
    bf->addRow(tr_(Txt::Height), bHeight_ = hook(mmBox(bandW, 0, 10000)));
    bf->addRow(tr_(Txt::DataSet), bDataSet_ = hook(new QLineEdit(bandW)));
    bRows_ = new QSpinBox(bandW);
    bRows_->setRange(0, 1000000);
    bf->addRow(tr_(Txt::RowCount), hook(bRows_));
    bf->addRow(tr_(Txt::Visible), bVisible_ = hook(new QCheckBox(bandW)));
    bf->addRow(tr_(Txt::StartNewPage), bNewPage_ = hook(new QCheckBox(bandW)));
    stack_->addWidget(bandW);

    auto *itemW = new QWidget;
    auto *f = new QFormLayout(itemW);
    f->addRow(tr_(Txt::Name), iName_ = hook(new QLineEdit(itemW)));
    f->addRow(tr_(Txt::Left), iL_ = hook(mmBox(itemW)));
    f->addRow(tr_(Txt::Top), iT_ = hook(mmBox(itemW)));
    f->addRow(tr_(Txt::Width), iW_ = hook(mmBox(itemW)));
    f->addRow(tr_(Txt::Height), iH_ = hook(mmBox(itemW)));
    f->addRow(tr_(Txt::Visible), iVisible_ = hook(new QCheckBox(itemW)));
    iText_ = new QPlainTextEdit(itemW);
    iText_->setObjectName(QStringLiteral("memoText"));
    f->addRow(tr_(Txt::Text), hook(iText_));
    f->addRow(tr_(Txt::Font), iFont_ = hook(new QLineEdit(itemW)));
    f->addRow(tr_(Txt::Size), iSize_ = hook(mmBox(itemW, 1, 500)));
    auto *styles = new QWidget(itemW);
    auto *sl = new QHBoxLayout(styles);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(iBold_ = hook(new QCheckBox(tr_(Txt::Bold), styles)));
    sl->addWidget(iItalic_ = hook(new QCheckBox(tr_(Txt::Italic), styles)));
    sl->addWidget(iUnder_ = hook(new QCheckBox(tr_(Txt::Underline), styles)));
    f->addRow(QString(), styles);
    // The entries of this list, of iVAlign_ and of iStretch_ stand in the order of HAlign, VAlign
    // and StretchMode, since storeForm() casts the index to the enum.
    iAlign_ = new QComboBox(itemW);
    iAlign_->addItems({QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right"), QStringLiteral("justify")});
    iVAlign_ = new QComboBox(itemW);
    iVAlign_->addItems({QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")});
    auto *al = new QWidget(itemW);
    auto *all = new QHBoxLayout(al);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(hook(iAlign_));
    all->addWidget(hook(iVAlign_));
    f->addRow(tr_(Txt::Align), al);
    f->addRow(tr_(Txt::Frame), iFrame_ = hook(new QLineEdit(itemW)));
    f->addRow(QStringLiteral("mm"), iLineW_ = hook(mmBox(itemW, 0, 100)));
    f->addRow(tr_(Txt::WordWrap), iWrap_ = hook(new QCheckBox(itemW)));
    iStretch_ = new QComboBox(itemW);
    iStretch_->addItems({QStringLiteral("none"), QStringLiteral("actual"), QStringLiteral("max")});
    f->addRow(tr_(Txt::Stretch), hook(iStretch_));
    iMaxLen_ = new QSpinBox(itemW);
    iMaxLen_->setRange(0, 1 << 24);
    f->addRow(tr_(Txt::MaxLength), hook(iMaxLen_));
    stack_->addWidget(itemW);

    auto *bb = new QDialogButtonBox(this);
    bb->addButton(tr_(Txt::Apply), QDialogButtonBox::AcceptRole);
    bb->addButton(tr_(Txt::Cancel), QDialogButtonBox::RejectRole);
    // Goes to apply() and not to accept(), which alone would close the dialog without handing over
    // the template.
    connect(bb, &QDialogButtonBox::accepted, this, &DesignerWindow::apply);
    connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(bb);
    rebuildTree();
    select(0);
}

// Lays the template out as one page for drawing, without any data: a grey margin frame, then the
// bands one below another in list order, whatever their type. A band gets a caption strip, an
// outline and its items, whose positions count from the band's top left corner.
PreparedPage DesignerWindow::designView(const Page &p)
{
    PreparedPage pg;
    pg.width = p.width();
    pg.height = p.height();
    pg.landscape = p.landscape;
    double y = p.marginTop, w = p.width() - p.marginLeft - p.marginRight;
    auto add = [&](PreparedItem it) { pg.items.push_back(std::move(it)); };
    PreparedItem margins;
    margins.kind = ObjectKind::Rect;
    margins.rect = QRectF(p.marginLeft, p.marginTop, w, p.height() - p.marginTop - p.marginBottom);
    margins.color = QColor(0xB0, 0xB0, 0xB0);
    margins.frameWidth = 0.1;
    add(margins);
    for (const Band &b : p.bands) {
        PreparedItem caption;
        caption.rect = QRectF(p.marginLeft, y, w, 4);
        caption.text = bandTypeName(b.type) + QStringLiteral(": ") + b.name + (b.dataSet.isEmpty() ? QString() : QStringLiteral(" [") + b.dataSet + QLatin1Char(']'))
            + (b.visible ? QString() : QStringLiteral(" (hidden)"));
        caption.font.size = 6;
        caption.font.italic = true;
        caption.fill = QColor(0xE4, 0xEC, 0xF7);
        caption.color = QColor(0x40, 0x50, 0x70);
        add(caption);
        // y runs down the page: 4 for the caption, then the band's height, then a gap of 1. With a
        // top margin of 10 and a height of 20 the caption starts at 10, the band at 14 and the
        // next caption at 35. An item with top 2 in that first band is drawn at 16.
        y += 4;
        PreparedItem area;
        area.kind = ObjectKind::Rect;
        area.rect = QRectF(p.marginLeft, y, w, b.height);
        area.color = QColor(0x90, 0xA0, 0xC0);
        area.frameWidth = 0.1;
        add(area);
        for (const ReportItem &i : b.items) {
            PreparedItem it;
            it.kind = i.kind;
            it.rect = QRectF(p.marginLeft + i.left, y + i.top, i.width, i.height);
            it.text = normaliseBreaks(i.text);
            it.font = i.font;
            it.hAlign = i.hAlign;
            it.vAlign = i.vAlign;
            it.frame = i.frame;
            it.frameWidth = i.frameWidth;
            // Hidden items are still drawn, in grey, so that they can be found and edited.
            it.color = i.visible ? i.color : QColor(Qt::gray);
            it.fill = i.fill;
            it.wordWrap = i.wordWrap;
            it.picture = i.picture;
            it.keepAspect = i.keepAspect;
            add(it);
        }
        y += b.height + 1;
    }
    // Captions and gaps take room that the printed page does not need, so the drawing may grow
    // taller than the paper.
    pg.height = std::max(pg.height, y + p.marginBottom);
    return pg;
}

void DesignerWindow::refreshView()
{
    if (!view_ || work_.pages.empty()) return;
    // page_ can be past the end here: after the last of several pages is deleted, rebuildTree()
    // draws before select() has set a new page_.
    view_->setPixmap(QPixmap::fromImage(renderPageImage(designView(work_.pages[std::clamp(page_, 0, int(work_.pages.size()) - 1)]), 80)));
    view_->adjustSize();
}

// Fills the tree anew from work_ and redraws the page. It does not restore the selection, so
// callers follow it with select().
void DesignerWindow::rebuildTree()
{
    // Clearing and refilling must not reach onTreeSelection(), which would overwrite page_, band_
    // and item_ in the middle of the rebuild.
    QSignalBlocker b(tree_);
    tree_->clear();
    for (size_t p = 0; p < work_.pages.size(); ++p) {
        auto *pi = new QTreeWidgetItem(tree_, {label(int(p), -1, -1)});
        // A row carries its place as QPoint(page, band), with band -1 for a page. Item rows add
        // their index under UserRole + 1; where that is absent, readers take -1. Item 1 of band 2
        // on page 0 is thus QPoint(0, 2) and 1.
        pi->setData(0, Qt::UserRole, QPoint(int(p), -1));
        for (size_t bi = 0; bi < work_.pages[p].bands.size(); ++bi) {
            const Band &bd = work_.pages[p].bands[bi];
            auto *bi_ = new QTreeWidgetItem(pi, {label(int(p), int(bi), -1)});
            bi_->setData(0, Qt::UserRole, QPoint(int(p), int(bi)));
            for (size_t ii = 0; ii < bd.items.size(); ++ii) {
                auto *ni = new QTreeWidgetItem(bi_, {label(int(p), int(bi), int(ii))});
                ni->setData(0, Qt::UserRole, QPoint(int(p), int(bi)));
                ni->setData(0, Qt::UserRole + 1, int(ii));
            }
        }
    }
    tree_->expandAll();
    refreshView();
}

// Sets the selection from code and loads its form. The page number is clamped, while a band or
// item out of range becomes -1, so the selection falls back to the band or the page. An item
// counts only together with a valid band.
void DesignerWindow::select(int page, int band, int item)
{
    page_ = std::clamp(page, 0, int(work_.pages.size()) - 1);
    const auto &bands = work_.pages[page_].bands;
    band_ = band >= 0 && band < int(bands.size()) ? band : -1;
    item_ = band_ >= 0 && item >= 0 && item < int(bands[band_].items.size()) ? item : -1;
    // Mirror the selection in the tree without re-entering.
    QSignalBlocker b(tree_);
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        QPoint pb = (*it)->data(0, Qt::UserRole).toPoint();
        QVariant iv = (*it)->data(0, Qt::UserRole + 1);
        int ii = iv.isValid() ? iv.toInt() : -1;
        if (pb.x() == page_ && pb.y() == band_ && ii == item_) {
            tree_->setCurrentItem(*it);
            break;
        }
    }
    loadForm();
}

// The user's way to the same state as select(): the indexes come from the tree row and need no
// range check as long as the tree was rebuilt after the last structural change.
void DesignerWindow::onTreeSelection()
{
    QTreeWidgetItem *it = tree_->currentItem();
    if (!it) return;
    QPoint pb = it->data(0, Qt::UserRole).toPoint();
    QVariant iv = it->data(0, Qt::UserRole + 1);
    page_ = pb.x();
    band_ = pb.y();
    item_ = iv.isValid() ? iv.toInt() : -1;
    loadForm();
    refreshView();
}

void DesignerWindow::loadForm()
{
    // Without this flag the first setValue() would run storeForm() and write fields still showing
    // the previous selection into the new one.
    loading_ = true;
    const Page &p = work_.pages[page_];
    if (band_ < 0) {
        stack_->setCurrentIndex(0);
        pName_->setText(p.name);
        pW_->setValue(p.paperWidth);
        pH_->setValue(p.paperHeight);
        pOrient_->setCurrentIndex(p.landscape ? 1 : 0);
        pML_->setValue(p.marginLeft);
        pMT_->setValue(p.marginTop);
        pMR_->setValue(p.marginRight);
        pMB_->setValue(p.marginBottom);
    } else if (item_ < 0) {
        const Band &b = p.bands[band_];
        stack_->setCurrentIndex(1);
        bName_->setText(b.name);
        bType_->setCurrentIndex(int(b.type));
        bHeight_->setValue(b.height);
        bDataSet_->setText(b.dataSet);
        bRows_->setValue(b.rowCount);
        bVisible_->setChecked(b.visible);
        bNewPage_->setChecked(b.startNewPage);
    } else {
        const ReportItem &i = p.bands[band_].items[item_];
        stack_->setCurrentIndex(2);
        iName_->setText(i.name);
        iL_->setValue(i.left);
        iT_->setValue(i.top);
        iW_->setValue(i.width);
        iH_->setValue(i.height);
        iVisible_->setChecked(i.visible);
        QString t = i.text;
        // Bare carriage returns become line feeds for the editor; storeForm() turns them back.
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        iText_->setPlainText(t);
        iText_->setEnabled(i.kind == ObjectKind::Memo);
        iFont_->setText(i.font.family);
        iSize_->setValue(i.font.size);
        iBold_->setChecked(i.font.bold);
        iItalic_->setChecked(i.font.italic);
        iUnder_->setChecked(i.font.underline);
        iAlign_->setCurrentIndex(int(i.hAlign));
        iVAlign_->setCurrentIndex(int(i.vAlign));
        // Frame sides are shown as letters in the fixed order LTRB, so left and bottom give "LB".
        QString fr;
        if (i.frame & FrameLeft) fr += QLatin1Char('L');
        if (i.frame & FrameTop) fr += QLatin1Char('T');
        if (i.frame & FrameRight) fr += QLatin1Char('R');
        if (i.frame & FrameBottom) fr += QLatin1Char('B');
        iFrame_->setText(fr);
        iLineW_->setValue(i.frameWidth);
        iWrap_->setChecked(i.wordWrap);
        iStretch_->setCurrentIndex(int(i.stretch));
        iMaxLen_->setValue(i.maxLength);
    }
    loading_ = false;
}

// Writes the whole visible form into the selected page, band or item, not just the field that
// changed. The branches must mirror those of loadForm(): a field stored here but not loaded there
// would carry over from the item shown before.
void DesignerWindow::storeForm()
{
    Page &p = work_.pages[page_];
    if (band_ < 0) {
        p.name = pName_->text();
        p.paperWidth = pW_->value();
        p.paperHeight = pH_->value();
        p.landscape = pOrient_->currentIndex() == 1;
        p.marginLeft = pML_->value();
        p.marginTop = pMT_->value();
        p.marginRight = pMR_->value();
        p.marginBottom = pMB_->value();
    } else if (item_ < 0) {
        Band &b = p.bands[band_];
        b.name = bName_->text();
        b.type = BandType(bType_->currentIndex());
        b.height = bHeight_->value();
        b.dataSet = bDataSet_->text().trimmed();
        b.rowCount = bRows_->value();
        b.visible = bVisible_->isChecked();
        b.startNewPage = bNewPage_->isChecked();
    } else {
        ReportItem &i = p.bands[band_].items[item_];
        i.name = iName_->text();
        i.left = iL_->value();
        i.top = iT_->value();
        i.width = iW_->value();
        i.height = iH_->value();
        i.visible = iVisible_->isChecked();
        // For other kinds the editor is disabled and their text stays as it was.
        if (i.kind == ObjectKind::Memo) {
            // The template keeps line breaks as bare carriage returns.
            QString t = iText_->toPlainText();
            t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
            i.text = t;
        }
        i.font.family = iFont_->text();
        i.font.size = iSize_->value();
        i.font.bold = iBold_->isChecked();
        i.font.italic = iItalic_->isChecked();
        i.font.underline = iUnder_->isChecked();
        i.hAlign = HAlign(iAlign_->currentIndex());
        i.vAlign = VAlign(iVAlign_->currentIndex());
        // Rebuilt from nothing, so removing a letter removes that side. Case, order and repeats do
        // not matter and other characters are ignored: "bl" gives left and bottom, and loadForm()
        // shows it as "LB".
        i.frame = 0;
        for (QChar c : iFrame_->text().toUpper()) {
            if (c == QLatin1Char('L')) i.frame |= FrameLeft;
            if (c == QLatin1Char('T')) i.frame |= FrameTop;
            if (c == QLatin1Char('R')) i.frame |= FrameRight;
            if (c == QLatin1Char('B')) i.frame |= FrameBottom;
        }
        i.frameWidth = iLineW_->value();
        i.wordWrap = iWrap_->isChecked();
        i.stretch = StretchMode(iStretch_->currentIndex());
        i.maxLength = iMaxLen_->value();
    }
    // Names and texts show in the tree; the form keeps its focus and cursor.
    if (QTreeWidgetItem *ti = tree_->currentItem()) ti->setText(0, label(page_, band_, item_));
    refreshView();
}

// The text of a tree row, used both when the tree is built and when storeForm() updates the
// current row. Indexes below 0 stop at the page or the band.
QString DesignerWindow::label(int page, int band, int item) const
{
    const Page &p = work_.pages[page];
    if (band < 0) return p.name;
    const Band &bd = p.bands[band];
    if (item < 0) {
        QString t = bandTypeName(bd.type) + QStringLiteral(": ") + bd.name;
        if (!bd.dataSet.isEmpty()) t += QStringLiteral(" [") + bd.dataSet + QLatin1Char(']');
        return t;
    }
    const ReportItem &it = bd.items[item];
    QString s = QLatin1String(kKind[int(it.kind)]) + QStringLiteral(": ") + it.name;
    // Carriage returns become spaces so that a memo of several lines stays on one row.
    if (it.kind == ObjectKind::Memo) s += QStringLiteral("  ") + it.text.left(40).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

// Puts the new band right after the selected one, or after the band of the selected item; with
// just a page selected it goes to the end.
void DesignerWindow::addBand(BandType t)
{
    Page &p = work_.pages[page_];
    Band b;
    b.type = t;
    // Numbered by count: the third band on a page ends in 3, whatever its type.
    b.name = bandTypeName(t) + QString::number(p.bands.size() + 1);
    b.height = 10;
    int at = band_ >= 0 ? band_ + 1 : int(p.bands.size());
    p.bands.insert(p.bands.begin() + at, std::move(b));
    rebuildTree();
    select(page_, at);
}

// An item needs a band to live in, so with a page selected nothing happens. The new item goes to
// the end of the band and becomes the selection.
void DesignerWindow::addItem(ObjectKind k)
{
    if (band_ < 0) return;
    Band &b = work_.pages[page_].bands[band_];
    ReportItem i;
    i.kind = k;
    i.name = QLatin1String(kKind[int(k)]) + QString::number(b.items.size() + 1);
    i.width = k == ObjectKind::Line ? 50 : 40;
    // A line starts out horizontal, with height 0. Other kinds follow the band's height between 1
    // and 6: a band of 10 gives 6, one of 4 gives 4 and one of 0 gives 1.
    i.height = k == ObjectKind::Line ? 0 : std::min(6.0, std::max(1.0, b.height));
    if (k == ObjectKind::Picture) {
        QString file = QFileDialog::getOpenFileName(this, tr_(Txt::AddPicture), QString(), tr_(Txt::Pictures));
        QFile f(file);
        // If the dialog is cancelled, or the file is 16 MiB or larger or cannot be opened, the
        // item is still added, with no picture data loaded.
        if (!file.isEmpty() && f.size() < 16 * 1024 * 1024 && f.open(QIODevice::ReadOnly)) i.picture = f.readAll();
    }
    b.items.push_back(std::move(i));
    rebuildTree();
    select(page_, band_, int(b.items.size()) - 1);
}

// Deletes the innermost selected thing: the item, else the band with its items, else the page. The
// selection then moves to the band, the page or the first page. The last page is kept, as the rest
// of the dialog needs one.
void DesignerWindow::deleteSelected()
{
    Page &p = work_.pages[page_];
    if (item_ >= 0) {
        auto &v = p.bands[band_].items;
        v.erase(v.begin() + item_);
        rebuildTree();
        select(page_, band_);
    } else if (band_ >= 0) {
        p.bands.erase(p.bands.begin() + band_);
        rebuildTree();
        select(page_);
    } else if (work_.pages.size() > 1) {
        work_.pages.erase(work_.pages.begin() + page_);
        rebuildTree();
        select(0);
    }
}

// Swaps the selected item or band with its neighbour, -1 for up and 1 for down, and keeps it
// selected. At either end nothing happens: index 0 moved up would be -1. Items stay within their
// band, bands within their page, and pages do not move.
void DesignerWindow::moveSelected(int delta)
{
    Page &p = work_.pages[page_];
    if (item_ >= 0) {
        auto &v = p.bands[band_].items;
        int to = item_ + delta;
        if (to < 0 || to >= int(v.size())) return;
        std::swap(v[item_], v[to]);
        rebuildTree();
        select(page_, band_, to);
    } else if (band_ >= 0) {
        int to = band_ + delta;
        if (to < 0 || to >= int(p.bands.size())) return;
        std::swap(p.bands[band_], p.bands[to]);
        rebuildTree();
        select(page_, to);
    }
}

// Saves work_, so edits not yet applied are in the file, while the report itself is not touched.
// False when the user cancels or writing fails; a failure is shown in a box.
bool DesignerWindow::saveAs()
{
    QString file = QFileDialog::getSaveFileName(this, tr_(Txt::SaveAs), report_->objectName() + QStringLiteral(".fr3"), tr_(Txt::TemplateFiles));
    if (file.isEmpty()) return false;
    QString e;
    if (!writeFileAtomically(file, writeTemplate(work_), &e)) {
        platform::showBox({tr_(Txt::Error), e, platform::Buttons::Ok, platform::Sound::Warning, true});
        return false;
    }
    return true;
}

// Reads into a separate template and replaces work_ only if no error text came back, so a file
// that cannot be opened or is too large leaves the current edits as they are.
bool DesignerWindow::openFile()
{
    QString file = QFileDialog::getOpenFileName(this, tr_(Txt::Open), QString(), tr_(Txt::TemplateFiles));
    if (file.isEmpty()) return false;
    QFile f(file);
    Template t;
    QString e;
    if (!f.open(QIODevice::ReadOnly)) e = f.errorString();
    else if (f.size() > MaxTemplateBytes) e = QStringLiteral("the template is too large");
    else readTemplate(f.readAll(), &t, &e);
    if (!e.isEmpty()) {
        platform::showBox({tr_(Txt::Error), e, platform::Buttons::Ok, platform::Sound::Warning, true});
        return false;
    }
    work_ = std::move(t);
    rebuildTree();
    select(0);
    return true;
}

// The one place where the edited template is handed to the report; accept() then closes the dialog
// with a positive result.
void DesignerWindow::apply()
{
    report_->setTemplate(work_);
    accept();
}

} // namespace report
