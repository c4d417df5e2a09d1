#pragma once
// Small routines every part of the program uses: text cleaning, number and date
// conversions with fixed failure values, money rounding, due dates, the gauge,
// the status clock and the changed-data mark.
#include "platform/shell.h"

#include <QString>
#include <QTime>
#include <cstdint>

struct AListSI;

// Texts and numbers.
QString UdalKavychki(const QString &s);
QString Probely(const QString &s);
QString Centr(const QString &s, int width);
double StrVFloat(const QString &s);              // kNetPredelChislo when no number
QString FloatVStrT(double v);                    // 15 significant digits, "."
QString ChisloSQL(double v);
QString Okrugl2(double x);                       // money text, regional separator
double Okrugl2F(double x);
int SravnFloat(double a, double b);              // 3, -5 or 0
int SravDatIzmUbyv(const AListSI &a, const AListSI &b);
void DopolnNulyami(const QString &code, uint8_t &width, QString &out);
void OchistStroku(QString &s);
void UstNetPredel();                             // NetPredel := FloatVStrT(kNetPredelChislo)

// Dates (day numbers from 30.12.1899).
QString DataVStr(double date);                   // "dd.MM.yyyy"; empty when out of range
QString DataVStrPust(double date);               // empty below 9999
// The program's own forms, whatever the system locale: "hh:mm:ss", and
// "dd.MM.yyyy hh:mm:ss" with the time left out at midnight.
QString VremyaVStr(const QTime &t);
QString DataVremyaVStr(double stamp);
double StrVDatu(const QString &s);               // 0 when no date
int StrVDen(const QString &s);
void SledDataPov(int period, QString &text, double last);
int SledDataPovDen(int period, double last);     // the day SledDataPov writes
int GodSledPov(int last, int period);
QString DataPropisyu();
QString NazvTO(int n);
QString NazvTOSkob(int n);
double DataFaila(const QString &path);           // 0 when missing
qint64 RazmerFaila(const QString &path);         // -1 when missing

// Main window state.
void Izmeneno();
QString TekstStatusa();
void ObnovStatus();
inline double GaugeStep = 0;
inline double GaugeValue = 0;
inline void SbrosGauge() { GaugeStep = 0; GaugeValue = 0; }
void GaugeStart(int n);
void GaugeShag();
void GaugeStop();
bool ProvStrih();
void PeredZaprosom();

// Keeps the Startup-folder launcher in line with the settings; never fails.
void Avtozapusk();
// The launcher's file name in the Startup folder.
inline const QString kImyaAvtozapuska = QStringLiteral("Весталон 2.3.desktop");
