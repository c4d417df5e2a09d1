#pragma once
#include <QString>

struct AListLog {       // one event-log line
    double Vremya = 0;
    QString Comp;
    QString Polz;
    QString Deistvie;
};
