#pragma once
// log.ini: the events of local mode, records back to back, no header.
#include "core/log_records.h"

#include <QString>
#include <vector>

// Appends one event (local mode only), whole or not at all: a write that falls short is
// taken back, so no torn record is left for the readers. Failures are ignored: an event
// may be lost.
void ZapisLog(int kod, int extra = 0);

struct ZapisSobytiya {
    double vremya = 0;
    QString comp;
    QString polz;
    int kod = 0;
};

// What the reader met besides whole records.
struct ItogChteniyaLoga {
    bool otkryt = false;               // the file could be opened
    std::vector<qint64> povrezhdeniya; // where each damaged stretch began (byte offsets)
    qint64 propushcheno = 0;           // bytes skipped over in damaged stretches
    qint64 nachalo = 0;                // a file over the size limit is read from here on
};

// Largest part of log.ini read at once: a longer file is read from its end.
qint64 MaxRazmerLoga();

// Reads every whole record of a log file. After a damaged record it finds the next whole
// one and goes on (and says where, in `itog`); a torn last record ends the reading.
std::vector<ZapisSobytiya> ChitatLog(const QString &path, ItogChteniyaLoga *itog = nullptr);

// One name of a record (the computer's or the user's) at p: its 4-byte size, then the
// length byte and the text. False, and nothing reliable in p, when it does not fit.
bool ChitatImyaLoga(const QByteArray &b, qsizetype &p, QString *s);

// The bytes of one record, as ZapisLog appends them.
QByteArray ZapisLogBaity(const ZapisSobytiya &z);
