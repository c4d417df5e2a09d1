#pragma once
// The interface texts: text N of the current language table.
#include <QString>

QString TekstYaz(int n);
