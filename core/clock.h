#pragma once
// TekVremya: the one clock for stamps, as a day count from 30.12.1899 with the
// time as fraction, in local wall time. Tests may replace it.
#include <QDateTime>
#include <functional>

double TekVremya();
void UstIstochnikVremeni(std::function<double()> source);   // {} restores the default
// This machine's clock on the day scale: TekVremya's default and its fallback
// when the server does not answer. VESTLN_CLOCK_SHIFT_MIN (whole minutes, for
// the tests of clients whose clocks differ) shifts it.
double MestnoeVremya();

// Conversions between QDateTime/QDate and the day scale.
double VDni(const QDateTime &dt);
int VDen(const QDate &d);
QDateTime IzDnei(double days);
QDate DenVDatu(int day);
