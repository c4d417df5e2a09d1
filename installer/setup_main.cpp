// Setup_Vestln: installs Весталон 2.3 from the payload it carries behind itself.
#include "installer/payload.h"
#include "installer/setup_wizard.h"
#include "platform/dialog_windows.h"

#include "installer/russian_ui.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup_Vestln"));
    platform::installDialogWindows();
    setup::RusskiiInterfeis();
    const QString sam = QCoreApplication::applicationFilePath();
    // A cut-short download is told at once, not after the pages.
    setup::Paket paket;
    QString oshibka;
    if (!setup::ChitatPaket(sam, &paket, &oshibka)) {
        platform::Okno_mbOk(QStringLiteral("Внимание"), oshibka, true);
        return 1;
    }
    setup::TAForm1 f(sam, QDir::homePath());
    return f.exec();
}
