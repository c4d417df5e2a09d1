#pragma once
// The event log without widgets: the records of log.ini with where each lies in
// the file, the viewer's reading rules, the event texts, the order of the rows and
// their time text.
#include "core/action_log.h"
#include "core/log_records.h"
#include "core/records.h"

#include <QByteArray>
#include <vector>

// One whole record of log.ini and the bytes it occupies.
struct ZapisLogIni {
    ZapisSobytiya z;
    qsizetype nachalo = 0;
    qsizetype dlina = 0;
};
// Splits a log file's bytes into whole records, in order. A record that cannot be
// read whole (the file ends in it, or a name length lies outside 1..256 or does
// not match its length byte) ends the splitting: nothing is allocated for it.
std::vector<ZapisLogIni> RazobratLogIni(const QByteArray &b);

// The event text of a code (texts 512..519, 542); empty for any other code.
QString TekstSobytiya(int kod);

// The viewer's local load: the records read while their time lies in
// 40000..50000 (a record outside, or not a number, ends the reading); of those the
// ones strictly inside with a computer name are listed. A missing or unreadable
// file lists nothing.
void ChitatLogLokal(const QString &path, Spisok<AListLog> &out);

// SravnLog: column 1 time; 2, 3, 4 computer, user, event upper-cased (ties by
// time); others equal; negated when descending.
int SravnLog(const AListLog &a, const AListLog &b, int column, bool desc);
// A column click on the list: the sort column again flips the order, another one
// sorts it ascending. Nothing when the list is empty.
void KlikKolonkiLoga(Spisok<AListLog> &list, int column);

// "dd.MM.yyyy   hh:mm:ss".
QString VremyaLoga(double v);
