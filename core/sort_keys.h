#pragma once
// The keys the list sorts compare by: one copy for the main lists (SravSortSI)
// and the views over them (view_lists), so the two orders cannot drift apart.
#include <QString>

// A number text of a list cell; 0 when it is none. Either decimal separator passes.
double chisloIliNol(const QString &t);
// The date at the head of a list cell ("dd.mm.yyyy ..."); 0 when it is none.
double dataIliNol(const QString &t);
// Text comparison that folds Latin letters only; the difference of the first
// differing characters, else of the lengths.
int sravnTekst(const QString &a, const QString &b);
