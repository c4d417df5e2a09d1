#pragma once
#include <QString>

struct AListOEm {       // one pending e-mail notice line
    int PozLis = 0;
    QString Hozn;
    QString Email;
    QString Tekst;
};
