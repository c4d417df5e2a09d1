#include "report/exports.h"

namespace report {
bool exportXls(const PreparedReport &r, const QString &file, QString *error)
{
    if (error) *error = QStringLiteral("not done");
    return false;
}
}
