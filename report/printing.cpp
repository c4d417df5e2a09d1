/*
 * Paints a prepared report on a paged device. printPrepared() looks up and sets up a printer, then
 * hands it to paintReport(), which also takes a device from other callers and goes through the
 * pages with paintPage(). Both stop at the first failure and put the reason in error, which may be
 * null.
 */
#include "report/printing.h"

#include "report/render.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {
// A landscape page of 297 x 210 becomes a 210 x 297 size plus the landscape flag. Giving the
// turned size together with the flag would turn it twice.
QPageLayout layoutOf(const PreparedPage &pg)
{
    // The page size in portrait measures; the orientation turns it.
    QSizeF portrait = pg.landscape ? QSizeF(pg.height, pg.width) : QSizeF(pg.width, pg.height);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), pg.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
} // namespace

bool paintReport(const PreparedReport &r, QPagedPaintDevice &dev, double dpi, QString *error)
{
    if (r.pages.empty()) {
        if (error) *error = QStringLiteral("the report has no pages");
        return false;
    }
    // The first page's layout has to be set before the painter begins.
    dev.setPageLayout(layoutOf(r.pages.front()));
    QPainter p;
    if (!p.begin(&dev)) {
        if (error) *error = QStringLiteral("cannot start painting on the output device");
        return false;
    }
    for (size_t i = 0; i < r.pages.size(); ++i) {
        if (i > 0) {
            // A new layout applies from the next page on, so it is set just before newPage().
            // Pages of different sizes can thus share one job.
            dev.setPageLayout(layoutOf(r.pages[i]));
            if (!dev.newPage()) {
                if (error) *error = QStringLiteral("cannot start a new page");
                p.end();
                return false;
            }
        }
        paintPage(p, r.pages[i], dpi);
    }
    // Ending the painter completes the output, so a failure can still appear here after all pages
    // were painted.
    if (!p.end()) {
        if (error) *error = QStringLiteral("the output could not be finished");
        return false;
    }
    return true;
}

bool printPrepared(const PreparedReport &r, const QString &printerName, int copies, QString *error)
{
    // A null info means there is no default printer, or none with the given name.
    QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        if (error) *error = printerName.isEmpty() ? QStringLiteral("no printer is installed")
                                                  : QStringLiteral("the printer \"%1\" is not available").arg(printerName);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(std::max(1, copies));
    // Items are placed from the paper's corner, so the printable area must not move the origin.
    printer.setFullPage(true);
    printer.setDocName(r.title);
    if (!printer.isValid()) {
        if (error) *error = QStringLiteral("the printer \"%1\" is not valid").arg(info.printerName());
        return false;
    }
    return paintReport(r, printer, printer.resolution(), error);
}

} // namespace report
