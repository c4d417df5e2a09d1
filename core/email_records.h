#pragma once
#include <QString>

struct AListSI;

struct AListOEm {       // one pending e-mail notice line
    int ID_SI = 0;
    int DTOEM = 0;      // day it was mailed; 0 not yet
    int PozLis = 0;
    const AListSI *Zap = nullptr;   // the master record it was taken from (identity only)
    QString Hozn;
    QString Email;
    QString Tekst;
};
