#include "card/card_form.h"
#include "core/card_link.h"
#include "mainwin/program.h"

int main(int argc, char **argv)
{
    svyazKarty().otkrDannii = OtkrDannii;
    return ZapuskProgrammy(argc, argv);
}
