#include "app/okna.h"
#include "mainwin/program.h"

int main(int argc, char **argv)
{
    SvyazatAdministratora();
    return ZapuskProgrammy(argc, argv, OknaVestln());
}
