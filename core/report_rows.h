#pragma once
// Rows the reports build: card-report repair and verification rows, schedule rows.
#include <QString>

struct TRem {           // one repair row of the card report
    QString Data, Prichina, Mesto, Opisanie, Stoimost;
};

struct TPov {           // one verification row of the card report
    QString Data, Mesto, Vid, FIO, Zakl, Protokol, Kleymo;
};

struct AListGP {        // one row of a schedule report
    int PozLis = 0;
    QString Naim;
    int Kol = 0;
    int Mesyac[12] = {};
};
