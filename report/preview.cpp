/*
 * Shows one page of a prepared report as an image and runs the toolbar's actions on the report.
 * The constructor builds just the widgets that the report's button set allows, so code that uses
 * the zoom box or the page box must test the pointer first. The state is page_, fit_ and zoom_:
 * showPage(), setFit() and setZoom() change it and then call refresh(), which does all the
 * drawing. Page setup and editing change the template instead, so they prepare the report again
 * before refresh().
 */
#include "report/preview.h"

#include "report/printing.h"
#include "report/render.h"
#include "report/report.h"
#include "report/texts.h"
#include "platform/dialog_windows.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QShortcut>
#include <QScrollBar>
#include <QEvent>
#include <cmath>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {
void showError(const QString &text)
{
    platform::showBox({tr_(Txt::Error), text, platform::Buttons::Ok, platform::Sound::Warning, true});
}
} // namespace

PreviewWindow::PreviewWindow(ReportObject *report, QWidget *parent) : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("frxPreviewForm"));
    const QString title = report->prepared().title.isEmpty() ? report->objectName() : report->prepared().title;
    setWindowTitle(tr_(Txt::Preview) + QStringLiteral(" - ") + title);
    setModal(true);
    resize(900, 700);
    // A bit mask. zoomBox_, pageSpin_ and pageTotal_ stay null when their bit is missing.
    const int set = report->previewButtons;
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    lay->addWidget(bar);
    // The object name is set on the action because hasButton() searches for actions. The action is
    // returned so that a shortcut can be added.
    auto add = [&](const char *name, Txt text, auto slot) {
        QAction *a = bar->addAction(tr_(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    if (set & pbPrint) add("btnPrint", Txt::Print, &PreviewWindow::printReport)->setShortcut(QKeySequence::Print);
    if (set & pbExport) {
        auto *b = new QToolButton(bar);
        b->setText(tr_(Txt::Export));
        b->setPopupMode(QToolButton::InstantPopup);
        auto *m = new QMenu(b);
        // f is captured by value: the lambda runs long after the loop has ended.
        for (int f = 0; f < ExportFormatCount; ++f)
            connect(m->addAction(exportTitle(ExportFormat(f))), &QAction::triggered, this, [this, f] { exportAs(f); });
        b->setMenu(m);
        QAction *a = bar->addWidget(b);
        a->setObjectName(QStringLiteral("btnExport"));
        // The keyboard reaches the formats too: Ctrl+E opens the list.
        auto *key = new QShortcut(QKeySequence(QStringLiteral("Ctrl+E")), this);
        connect(key, &QShortcut::activated, b, &QToolButton::showMenu);
    }
    if (set & pbExportQuick) add("btnQuickExport", Txt::QuickExport, &PreviewWindow::quickExport);
    if (set & pbZoom) {
        zoomBox_ = new QComboBox(bar);
        zoomBox_->setObjectName(QStringLiteral("zoomBox"));
        // The item data tells the entries apart: -1 and -2 stand for the two fit modes, other
        // entries hold the zoom factor, such as 1.5 for 150%. setFit() relies on these two being
        // at index 0 and 1.
        zoomBox_->addItem(tr_(Txt::FitWidth), -1.0);
        zoomBox_->addItem(tr_(Txt::FitPage), -2.0);
        for (int z : {25, 50, 75, 100, 125, 150, 200, 300, 400}) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
        zoomBox_->setCurrentIndex(0);
        // Connected after the list is filled. Adding the first item already changes the index, and
        // the slot would lead to refresh() before scroll_ and view_ exist.
        connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
            const double z = zoomBox_->itemData(i).toDouble();
            if (z == -1.0) setFit(Fit::Width);
            else if (z == -2.0) setFit(Fit::Page);
            else setZoom(z);
        });
        QAction *a = bar->addWidget(zoomBox_);
        a->setObjectName(QStringLiteral("btnZoom"));
    }
    if (set & pbPageSetup) add("btnPageSetup", Txt::PageSetup, &PreviewWindow::pageSetup);
    if (set & pbEdit) add("btnEdit", Txt::Edit, &PreviewWindow::editReport);
    if (set & pbNavigator) {
        add("btnFirst", Txt::First, [this] { showPage(0); });
        add("btnPrior", Txt::Prior, [this] { showPage(page_ - 1); });
        pageSpin_ = new QSpinBox(bar);
        pageSpin_->setObjectName(QStringLiteral("pageSpin"));
        // The box counts from 1 and page_ from 0. The test avoids drawing the page that is already
        // shown.
        connect(pageSpin_, &QSpinBox::valueChanged, this, [this](int v) {
            if (v - 1 != page_) showPage(v - 1);
        });
        bar->addWidget(pageSpin_);
        pageTotal_ = new QLabel(bar);
        bar->addWidget(pageTotal_);
        add("btnNext", Txt::Next, [this] { showPage(page_ + 1); });
        add("btnLast", Txt::Last, [this] { showPage(pageCount() - 1); });
    }
    // This bit works the other way round: setting it removes the button.
    if (!(set & pbNoClose)) add("btnClose", Txt::Close, &QDialog::accept);
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("pageWarning"));
    warning_->setWordWrap(true);
    warning_->setStyleSheet(QStringLiteral("QLabel{background:#fff3c4;color:#5a4300;padding:4px}"));
    warning_->hide();
    lay->addWidget(warning_);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel;
    // The scroll area takes ownership of the label, which is why view_ is created without a
    // parent.
    scroll_->setWidget(view_);
    // The viewport is watched rather than the window, because fitZoom() measures the viewport.
    scroll_->viewport()->installEventFilter(this);
    lay->addWidget(scroll_, 1);
    // Must come last, as it uses the warning label, the scroll area and the view.
    refresh();
}

bool PreviewWindow::hasButton(const QString &name) const { return findChild<QAction *>(name) != nullptr; }

int PreviewWindow::pageCount() const { return int(report_->prepared().pages.size()); }

// Brings the navigator, the zoom, the warning and the image in line with the current state. Call
// it after any change to the state or to the prepared pages.
void PreviewWindow::refresh()
{
    int n = pageCount();
    // The report may have fewer pages after being prepared again: page_ 7 with three pages left
    // becomes 2. With no pages it becomes 0.
    page_ = std::clamp(page_, 0, std::max(0, n - 1));
    if (pageSpin_) {
        // Without the blocker, setRange() and setValue() would emit valueChanged and could start
        // another refresh() from inside this one.
        QSignalBlocker b(pageSpin_);
        pageSpin_->setRange(n ? 1 : 0, std::max(1, n));
        pageSpin_->setValue(page_ + 1);
        pageTotal_->setText(QStringLiteral(" / %1 ").arg(n));
    }
    // With no page to draw, the reason for the last failure takes the page's place, or a general
    // text if there is none.
    if (n == 0) {
        view_->setText(report_->lastError().isEmpty() ? tr_(Txt::NoPages) : report_->lastError());
        view_->adjustSize();
        return;
    }
    // Worked out again for each page shown, since pages can differ in size.
    if (fit_ != Fit::None) zoom_ = fitZoom();
    const QString warn = pageWarning();
    warning_->setText(warn);
    warning_->setVisible(!warn.isEmpty());
    // Zoom 1 means 96 dpi, so 150% renders at 144 dpi. The page is drawn anew at that resolution
    // instead of stretching an image, which keeps texts sharp.
    QImage img = renderPageImage(report_->prepared().pages[page_], 96 * zoom_);
    view_->setPixmap(QPixmap::fromImage(img));
    view_->adjustSize();
}

double PreviewWindow::fitZoom() const
{
    if (pageCount() == 0) return zoom_;
    const PreparedPage &p = report_->prepared().pages[page_];
    // The room the scroll area leaves, less a vertical scroll bar's width when fitting the width.
    const QSize room = scroll_->viewport()->size();
    const double pxPerMm = 96 / 25.4;
    // The 8 pixels keep a small gap around the page. An A4 page is 210 * 96 / 25.4 = 794 pixels
    // wide at zoom 1; with a viewport of 900 and a bar of 18, the factor is 874 / 794 = 1.10.
    const double byWidth = (room.width() - 8 - (fit_ == Fit::Width ? scroll_->verticalScrollBar()->sizeHint().width() : 0)) / (p.width * pxPerMm);
    const double byHeight = (room.height() - 8) / (p.height * pxPerMm);
    // Fitting the whole page takes the smaller factor, so that neither side sticks out.
    const double z = fit_ == Fit::Width ? byWidth : std::min(byWidth, byHeight);
    // The same limits as in setZoom(); they also catch a viewport too small to give a positive
    // factor.
    return std::clamp(z, 0.1, 8.0);
}

QString PreviewWindow::pageWarning() const
{
    if (pageCount() == 0) return {};
    const double over = overflowWidth(report_->prepared().pages[page_]);
    // Rounded up to whole millimetres: 3.2 is reported as 4.
    return over > 0 ? tr_(Txt::PageTooWide).arg(QString::number(std::ceil(over), 'f', 0)) : QString();
}

void PreviewWindow::setFit(Fit f)
{
    fit_ = f;
    if (zoomBox_) {
        // Blocked because the box's own slot calls setFit() and setZoom().
        QSignalBlocker b(zoomBox_);
        zoomBox_->setCurrentIndex(f == Fit::Width ? 0 : f == Fit::Page ? 1 : zoomBox_->currentIndex());
    }
    refresh();
}

bool PreviewWindow::eventFilter(QObject *o, QEvent *e)
{
    // The page follows the room it has while fitting.
    if (o == scroll_->viewport() && e->type() == QEvent::Resize && fit_ != Fit::None) refresh();
    return QDialog::eventFilter(o, e);
}

void PreviewWindow::showPage(int index)
{
    // An index outside the report is ignored. This lets Prior on the first page and Next on the
    // last page do nothing without being disabled.
    if (index < 0 || index >= pageCount()) return;
    page_ = index;
    refresh();
}

void PreviewWindow::setZoom(double z)
{
    // A chosen factor ends fitting, otherwise refresh() would replace it with fitZoom().
    fit_ = Fit::None;
    zoom_ = std::clamp(z, 0.1, 8.0);
    if (zoomBox_) {
        QSignalBlocker b(zoomBox_);
        // A factor that is not in the list, such as 1.1, leaves the box on its former entry while
        // the page still uses the factor.
        int i = zoomBox_->findData(zoom_);
        if (i >= 0) zoomBox_->setCurrentIndex(i);
    }
    refresh();
}

void PreviewWindow::printReport()
{
    if (pageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    // Name and copies are set before the dialog opens, so it starts from the report's settings and
    // the user can still change them.
    if (!report_->printerName.isEmpty()) printer.setPrinterName(report_->printerName);
    printer.setCopyCount(std::max(1, report_->copies));
    // The origin becomes the paper's corner, from which the prepared coordinates are measured.
    // Otherwise the printer's own margins would shift the page.
    printer.setFullPage(true);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    QString e;
    if (!paintReport(report_->prepared(), printer, printer.resolution(), &e)) showError(e);
}

void PreviewWindow::exportAs(int format)
{
    auto f = ExportFormat(format);
    const QString ext = exportExtension(f);
    // Every format proposes the same name: the one the report's command gave, else its title.
    platform::SaveFileRequest req{tr_(Txt::Export), exportTitle(f) + QStringLiteral(" (*.") + ext + QLatin1Char(')'),
                                  proposedFileName(report_->prepared()) + QLatin1Char('.') + ext};
    QString file;
    if (!platform::askSaveFile(req, &file) || file.isEmpty()) return;
    QString e;
    QStringList notes;
    // Notes are shown after a successful export; a failed one shows just its error.
    if (!exportPrepared(report_->prepared(), f, file, &e, nullptr, &notes)) showError(e);
    else if (!notes.isEmpty())
        platform::showBox({tr_(Txt::ExportNotes), notes.join(QLatin1Char('\n')), platform::Buttons::Ok, platform::Sound::Warning, true});
}

void PreviewWindow::quickExport() { exportAs(int(ExportFormat::PDF)); }

// The first page supplies the values the dialog starts with, but the result goes to all pages of
// the template. Pages with other margins or another orientation lose them on OK.
void PreviewWindow::pageSetup()
{
    if (report_->tmpl().pages.empty()) return;
    Page &p0 = report_->tmpl().pages.front();
    QDialog d(this);
    d.setWindowTitle(tr_(Txt::PageSetup));
    auto *form = new QFormLayout(&d);
    auto *orient = new QComboBox(&d);
    orient->addItems({tr_(Txt::Portrait), tr_(Txt::Landscape)});
    orient->setCurrentIndex(p0.landscape ? 1 : 0);
    form->addRow(tr_(Txt::Orientation), orient);
    QDoubleSpinBox *m[4];
    const Txt names[4] = {Txt::MarginLeft, Txt::MarginTop, Txt::MarginRight, Txt::MarginBottom};
    double vals[4] = {p0.marginLeft, p0.marginTop, p0.marginRight, p0.marginBottom};
    for (int i = 0; i < 4; ++i) {
        m[i] = new QDoubleSpinBox(&d);
        m[i]->setRange(0, 100);
        m[i]->setValue(vals[i]);
        form->addRow(tr_(names[i]), m[i]);
    }
    auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(bb);
    if (d.exec() != QDialog::Accepted) return;
    for (Page &p : report_->tmpl().pages) {
        p.landscape = orient->currentIndex() == 1;
        p.marginLeft = m[0]->value();
        p.marginTop = m[1]->value();
        p.marginRight = m[2]->value();
        p.marginBottom = m[3]->value();
    }
    // The image comes from the prepared pages, not from the template, so the new measures show
    // only after this call.
    report_->prepare();
    refresh();
    // Say so at once when the new page cuts objects off (they are not moved or shrunk).
    if (QString w = pageWarning(); !w.isEmpty())
        platform::showBox({tr_(Txt::PageSetup), w, platform::Buttons::Ok, platform::Sound::Warning, true});
}

void PreviewWindow::editReport()
{
    // A false result leaves the prepared pages as they are.
    if (report_->design(this)) {
        report_->prepare();
        refresh();
    }
}

} // namespace report
