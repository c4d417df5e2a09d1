#include "app/okna.h"
#include "mainwin/program.h"
#include "platform/dialog_windows.h"

int main(int argc, char **argv)
{
    // The real boxes: core shows its boxes through the widget-free seam only.
    platform::installDialogWindows();
    SvyazatAdministratora();
    return ZapuskProgrammy(argc, argv, OknaVestln());
}
