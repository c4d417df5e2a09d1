// Linked into every window test: the process gets a fresh program folder of its
// own, so parallel tests never read or write each other's settings and data, and the
// real boxes as the program has them (a test answers them through the seam).
#include "platform/dialog_windows.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
struct PapkaTesta {
    QTemporaryDir dir;
    PapkaTesta()
    {
        if (dir.isValid())
            setenv("VESTLN_PROGRAM_DIR", dir.path().toLocal8Bit().constData(), 1);
    }
};
const PapkaTesta g_papka;
} // namespace

// At the application object's start, not at static initialisation: the seam's own
// globals may not be constructed yet then.
static void ustanovitOknaTesta() { platform::installDialogWindows(); }
Q_COREAPP_STARTUP_FUNCTION(ustanovitOknaTesta)
