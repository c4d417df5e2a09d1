#pragma once
// The modal preview window of a prepared report with the tool buttons its set allows.
#include <QDialog>

class QLabel;
class QScrollArea;
class QSpinBox;
class QComboBox;

namespace report {

class ReportObject;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(ReportObject *report, QWidget *parent = nullptr);
    int pageCount() const;
    int currentPage() const { return page_; }   // 0-based
    void showPage(int index);
    void setZoom(double z);
    double zoom() const { return zoom_; }
    // Zoom so that the page's width, or the whole page, fits the window (kept on resizing).
    enum class Fit { None, Width, Page };
    void setFit(Fit f);
    Fit fit() const { return fit_; }
    // The warning shown while the current page is wider than its paper; empty when it fits.
    QString pageWarning() const;
    // Button actions, for the window's own use and tests: names "btnPrint", "btnExport",
    // "btnZoom", "btnPageSetup", "btnFirst", "btnPrior", "btnNext", "btnLast",
    // "btnQuickExport", "btnEdit", "btnClose".
    bool hasButton(const QString &name) const;

private slots:
    void printReport();
    void exportAs(int format);
    void quickExport();
    void pageSetup();
    void editReport();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void refresh();
    double fitZoom() const;
    Fit fit_ = Fit::Width;
    QLabel *warning_ = nullptr;
    ReportObject *report_;
    int page_ = 0;
    double zoom_ = 1.0;
    QLabel *view_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QSpinBox *pageSpin_ = nullptr;
    QLabel *pageTotal_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
};

} // namespace report
