#pragma once
// Short fixed labels the text table has no lines for: the captions under the
// tool-bar pictures and the find window's controls, in the four built-in
// languages, so that no screen keeps Russian words in another interface.
#include <QString>

// The label of the control named imya in language nomYaz; Russian for a language
// without built-in texts (4, 5); empty for a name that has no label here.
QString KorotkayaPodpis(const QString &imya, int nomYaz);

// Sets the tool-bar labels of the main window in the current language, through
// the caption hook (the find window takes its labels each time it opens).
void PodpisiBezTablicy();
