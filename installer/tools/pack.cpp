// vestln_pack <program image> <payload folder> <out>: the installer as the build makes
// it, the payload's slots appended to the program image in their fixed order.
#include "installer/payload.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4) {
        std::fprintf(stderr, "usage: vestln_pack <program image> <payload folder> <out>\n");
        return 2;
    }
    QString error;
    if (!setup::UpakovatUstanovshik(a[1], a[2], a[3], &error)) {
        std::fprintf(stderr, "vestln_pack: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
