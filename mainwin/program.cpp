#include "mainwin/program.h"

#include <QApplication>

int ZapuskProgrammy(int argc, char **argv)
{
    QApplication app(argc, argv);
    return 0;
}
