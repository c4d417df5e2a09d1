/*
 * Paints the report into a PDF held in memory, then writes the file.
 */
#include "report/exports.h"
#include "report/printing.h"

#include <QBuffer>
#include <QPdfWriter>

namespace report {

bool exportPdf(const PreparedReport &r, const QString &file, QString *error)
{
    QByteArray bytes;
    {
        // The block ends the writer's life, which completes the PDF in bytes before they are
        // written.
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        w.setResolution(300);
        w.setTitle(r.title);
        w.setCreator(QStringLiteral("Vestalon"));
        if (!paintReport(r, w, 300, error)) return false;
    }
    return writeFileAtomically(file, bytes, error);
}

} // namespace report
