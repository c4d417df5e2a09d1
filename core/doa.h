#pragma once
#include <QByteArray>
#include <QString>

struct TDOA {           // one additional user report
    int ID = 0;
    bool ISP = false;
    QString NAME;
    bool EXPORT = false;
    QByteArray Shablon;     // the template, owned by the record
    bool Izm = false;
};
