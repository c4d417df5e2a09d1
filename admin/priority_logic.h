#pragma once
// The parameter-priority tab without widgets: which fields it lists, in what order,
// and the text of each input rule.
#include <QString>
#include <vector>

// Dictionary indexes in the tab's order: 44; 0..39; 50..54; 56, 57; 46; 58..63.
const std::vector<int> &PoryadokPrioriteta();
// Text 307 (0), 308 (1), 309 (2) or 310 (3 and any other value).
QString TekstPravila(int rule);
