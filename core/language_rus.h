#pragma once
// The built-in Russian text table as compiled data.

struct TekstTablicy {
    short n;            // text number (line of the table)
    const char *tekst;  // UTF-8
};

// The listed texts in ascending number order; lines not listed are empty.
const TekstTablicy *TekstyRus(int *kolichestvo);
