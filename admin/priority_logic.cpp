/*
 * Builds the tab's field order once, on the first call, hands the same list out by reference
 * afterwards, and maps a rule number to its text.
 */
#include "admin/priority_logic.h"

#include "core/language.h"

const std::vector<int> &PoryadokPrioriteta()
{
    static const std::vector<int> p = [] {
        std::vector<int> v{44};
        // Index i lands at position i + 1 here, so positions are not indexes.
        for (int i = 0; i <= 39; ++i)
            v.push_back(i);
        for (int i = 50; i <= 54; ++i)
            v.push_back(i);
        v.insert(v.end(), {56, 57, 46});
        for (int i = 58; i <= 63; ++i)
            v.push_back(i);
        return v;
    }();
    return p;
}

QString TekstPravila(int rule)
{
    switch (rule) {
    case 0: return TekstYaz(307);
    case 1: return TekstYaz(308);
    case 2: return TekstYaz(309);
    default: return TekstYaz(310);
    }
}
