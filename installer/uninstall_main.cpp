// Uninstall_Vestln: removes the shortcuts and the uninstall record of Весталон 2.3.
#include "installer/uninstall.h"

#include "installer/russian_ui.h"
#include "platform/dialog_windows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Uninstall_Vestln"));
    platform::installDialogWindows();
    setup::RusskiiInterfeis();
    return setup::Udalenie();
}
