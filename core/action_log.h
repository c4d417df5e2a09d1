#pragma once
// log.ini: the events of local mode, records back to back, no header.
#include "core/log_records.h"

#include <QString>
#include <vector>

// Appends one event (local mode only). Failures are ignored: an event may be lost.
void ZapisLog(int kod, int extra = 0);

struct ZapisSobytiya {
    double vremya = 0;
    QString comp;
    QString polz;
    int kod = 0;
};

// Reads every whole record of a log file; a damaged tail ends the reading.
std::vector<ZapisSobytiya> ChitatLog(const QString &path);

// The bytes of one record, as ZapisLog appends them.
QByteArray ZapisLogBaity(const ZapisSobytiya &z);
