#pragma once
// Numbers as users type them and as the program writes them; no widgets.
#include <QString>

namespace platform {

// The program's one reader of numbers typed by users: "12,5", "12.5", "-3", " 7 ",
// "1.5E-7"; "" is 0. Either separator whatever the system locale; false in *ok for
// anything else (group separators included).
double parseNumber(const QString &text, bool *ok = nullptr);
// Fixed decimals with ".", never "-0.00".
QString formatNumber(double value, int decimals);

} // namespace platform
