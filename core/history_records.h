#pragma once
#include <QString>

struct AListIstr {      // one history line of the card
    int ID_SIA = 0;     // archived state on the older side; 0 for the creation line
    double DAT_IZM = 0;
    QString Tekst;
    double DT_Izm = 0;  // when the change was made (stamp of the newer state)
    QString NameComp;   // computer, " - " and the user's short name when known
    QString Name_Izm;   // caption of the changed field
    QString IzmS;       // value before
    QString IzmNa;      // value after
};
