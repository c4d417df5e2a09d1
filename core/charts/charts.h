#pragma once
// Counting the instruments of a list into the chart counters (chart_data.h).
// Each routine clears the counters first and never changes the list.
#include "core/app_state.h"

#include <QDate>
#include <QString>

// Today's date and the current moment (day count) as the charts use them.
QDate SegodnyaDiag();
double SeichasDiag();

void DiagMes(const SpisokSI &list, const QDate &segodnya = SegodnyaDiag());
void DiagNedel(const SpisokSI &list, const QDate &segodnya = SegodnyaDiag());
void DiagNedelMes(const SpisokSI &list, const QDate &segodnya = SegodnyaDiag());
void DiagMesTG(const SpisokSI &list, const QDate &segodnya = SegodnyaDiag());
void DiagPovMest(const SpisokSI &list, double seichas = SeichasDiag());

// Week of the month (1..6) of day d in the month that begins on pervyi.
int NedelyaMesyaca(const QDate &pervyi, const QDate &d);
