#include "core/language.h"

// Placeholder until the language tables land: the few texts the spine needs.
QString TekstYaz(int n)
{
    switch (n) {
    case 390: return QStringLiteral("Внимание");
    case 572: return QStringLiteral("Ошибка");
    default: return QString();
    }
}
