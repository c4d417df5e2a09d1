// Linked into every window test: the process gets a fresh program folder of its
// own, so parallel tests never read or write each other's settings and data.
#include <QByteArray>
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
