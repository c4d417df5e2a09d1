#pragma once
// TEMPORARY: replaced by the common routines.
#include <QString>
QString Probely(const QString &s);
double DenSledPov(int period, int last);
void ObnovStatus();
void Avtozapusk();
void UstNetPredel();
