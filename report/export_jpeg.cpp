/*
 * Renders each page at 150 dpi to a JPEG file of its own; a failure stops the run, but files of
 * earlier pages stay and are listed in written.
 */
#include "report/exports.h"
#include "report/render.h"

#include <QBuffer>
#include <QFileInfo>

namespace report {

QString jpegPageName(const QString &file, int page)
{
    if (page == 1) return file;
    QFileInfo fi(file);
    // Only the last suffix is cut: "a.b.jpg" gives "a.b_2.jpg" for page 2, and "a" gives
    // "a_2.jpg".
    QString base = fi.suffix().isEmpty() ? file : file.left(file.size() - fi.suffix().size() - 1);
    return QStringLiteral("%1_%2.%3").arg(base).arg(page).arg(fi.suffix().isEmpty() ? QStringLiteral("jpg") : fi.suffix());
}

bool exportJpeg(const PreparedReport &r, const QString &file, QString *error, QStringList *written)
{
    for (size_t i = 0; i < r.pages.size(); ++i) {
        QImage img = renderPageImage(r.pages[i], 150);
        img.setText(QStringLiteral("Title"), r.title);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "JPEG", 90)) {
            if (error) *error = QStringLiteral("the JPEG writer is not available");
            return false;
        }
        QString name = jpegPageName(file, int(i) + 1);
        if (!writeFileAtomically(name, bytes, error)) return false;
        if (written) written->append(name);
    }
    return true;
}

} // namespace report
