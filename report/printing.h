#pragma once
#include "report/prepared.h"

class QPagedPaintDevice;

namespace report {

// Paints every page on a paged device (PDF writer or printer) whose resolution is dpi.
bool paintReport(const PreparedReport &r, QPagedPaintDevice &dev, double dpi, QString *error);
// Prints on the named printer (empty: the system default); false with the reason when no
// such printer exists or printing cannot start.
bool printPrepared(const PreparedReport &r, const QString &printerName, int copies, QString *error);

} // namespace report
