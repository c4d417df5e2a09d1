// Uninstall_Vestln: removes the shortcuts and the uninstall record of Весталон 2.3.
#include "installer/uninstall.h"

#include "installer/russian_ui.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Uninstall_Vestln"));
    setup::RusskiiInterfeis();
    return setup::Udalenie();
}
