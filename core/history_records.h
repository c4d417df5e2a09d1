#pragma once
#include <QString>

struct AListIstr {      // one history line of the card
    int ID_SIA = 0;
    double DAT_IZM = 0;
    QString Tekst;
};
