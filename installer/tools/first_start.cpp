// vestln_first_start <folder>: the settings file (nastr.ini) and the data file
// (danie.vn2) of a first start, written by the program's own writers: default
// settings, the default columns, an empty register.
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/data_file.h"
#include "core/field_dictionary.h"
#include "core/local_file.h"
#include "core/settings.h"
#include "core/settings_file.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 2) {
        std::fprintf(stderr, "usage: vestln_first_start <folder>\n");
        return 2;
    }
    const QString papka = QDir(a[1]).absolutePath();
    if (!QDir().mkpath(papka)) {
        std::fprintf(stderr, "vestln_first_start: cannot make %s\n", qPrintable(papka));
        return 1;
    }
    // Nothing of the build machine goes into the shipped files.
    ImyaComp.clear();
    SbrosNastroek();
    // As a start without a settings file leaves them: no password asked, no user yet.
    ZapolnPolya();
    IspParol = 0;
    IspParolA = 0;
    IDPolz = 0;
    PutProg = papka + QLatin1Char('/');
    if (!ZapisNastr(true) || !localfile::WriteLocalFile(PutProg + QStringLiteral("danie.vn2"), BlobDan())) {
        std::fprintf(stderr, "vestln_first_start: cannot write into %s\n", qPrintable(papka));
        return 1;
    }
    return 0;
}
