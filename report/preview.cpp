#include "report/preview.h"

#include "report/printing.h"
#include "report/render.h"
#include "report/report.h"
#include "report/texts.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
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
    setWindowTitle(tr_(Txt::Preview) + QStringLiteral(" - ") + report->objectName());
    setModal(true);
    resize(900, 700);
    const int set = report->previewButtons;
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    lay->addWidget(bar);
    auto add = [&](const char *name, Txt text, auto slot) {
        QAction *a = bar->addAction(tr_(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    if (set & pbPrint) add("btnPrint", Txt::Print, &PreviewWindow::printReport);
    if (set & pbExport) {
        auto *b = new QToolButton(bar);
        b->setText(tr_(Txt::Export));
        b->setPopupMode(QToolButton::InstantPopup);
        auto *m = new QMenu(b);
        for (int f = 0; f < ExportFormatCount; ++f)
            connect(m->addAction(exportTitle(ExportFormat(f))), &QAction::triggered, this, [this, f] { exportAs(f); });
        b->setMenu(m);
        QAction *a = bar->addWidget(b);
        a->setObjectName(QStringLiteral("btnExport"));
    }
    if (set & pbExportQuick) add("btnQuickExport", Txt::QuickExport, &PreviewWindow::quickExport);
    if (set & pbZoom) {
        zoomBox_ = new QComboBox(bar);
        for (int z : {50, 75, 100, 125, 150, 200}) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
        zoomBox_->setCurrentIndex(2);
        connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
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
        connect(pageSpin_, &QSpinBox::valueChanged, this, [this](int v) {
            if (v - 1 != page_) showPage(v - 1);
        });
        bar->addWidget(pageSpin_);
        pageTotal_ = new QLabel(bar);
        bar->addWidget(pageTotal_);
        add("btnNext", Txt::Next, [this] { showPage(page_ + 1); });
        add("btnLast", Txt::Last, [this] { showPage(pageCount() - 1); });
    }
    if (!(set & pbNoClose)) add("btnClose", Txt::Close, &QDialog::accept);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel;
    scroll_->setWidget(view_);
    lay->addWidget(scroll_, 1);
    refresh();
}

bool PreviewWindow::hasButton(const QString &name) const { return findChild<QAction *>(name) != nullptr; }

int PreviewWindow::pageCount() const { return int(report_->prepared().pages.size()); }

void PreviewWindow::refresh()
{
    int n = pageCount();
    page_ = std::clamp(page_, 0, std::max(0, n - 1));
    if (pageSpin_) {
        QSignalBlocker b(pageSpin_);
        pageSpin_->setRange(n ? 1 : 0, std::max(1, n));
        pageSpin_->setValue(page_ + 1);
        pageTotal_->setText(QStringLiteral(" / %1 ").arg(n));
    }
    if (n == 0) {
        view_->setText(report_->lastError().isEmpty() ? tr_(Txt::NoPages) : report_->lastError());
        view_->adjustSize();
        return;
    }
    QImage img = renderPageImage(report_->prepared().pages[page_], 96 * zoom_);
    view_->setPixmap(QPixmap::fromImage(img));
    view_->adjustSize();
}

void PreviewWindow::showPage(int index)
{
    if (index < 0 || index >= pageCount()) return;
    page_ = index;
    refresh();
}

void PreviewWindow::setZoom(double z)
{
    zoom_ = std::clamp(z, 0.1, 8.0);
    refresh();
}

void PreviewWindow::printReport()
{
    if (pageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!report_->printerName.isEmpty()) printer.setPrinterName(report_->printerName);
    printer.setCopyCount(std::max(1, report_->copies));
    printer.setFullPage(true);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    QString e;
    if (!paintReport(report_->prepared(), printer, printer.resolution(), &e)) showError(e);
}

void PreviewWindow::exportAs(int format)
{
    auto f = ExportFormat(format);
    QString base = exportFileName(f);
    if (base.isEmpty()) base = report_->objectName();
    QString ext = exportExtension(f);
    QString file = QFileDialog::getSaveFileName(this, tr_(Txt::Export), base + QLatin1Char('.') + ext,
                                                exportTitle(f) + QStringLiteral(" (*.") + ext + QLatin1Char(')'));
    if (file.isEmpty()) return;
    QString e;
    if (!exportPrepared(report_->prepared(), f, file, &e)) showError(e);
}

void PreviewWindow::quickExport() { exportAs(int(ExportFormat::PDF)); }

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
    report_->prepare();
    refresh();
}

void PreviewWindow::editReport()
{
    if (report_->design(this)) {
        report_->prepare();
        refresh();
    }
}

} // namespace report
