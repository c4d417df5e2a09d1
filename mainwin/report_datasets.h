#pragma once
// What the report data sets return field by field, and the filling of the report
// records from a main list. Field names are matched without regard to case; a field
// that is not served gives an invalid QVariant (no value).
#include "core/log_records.h"
#include "core/records.h"
#include "core/report_rows.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Value texts shared by the data sets.
QString TekstPredela(double v);          // "-" when unset
QString TekstEdIzm(const QString &s);    // every "0" as "°"

QVariant ZnachSI(const AListSI &r, const QString &field);
QVariant ZnachIzmer(const AListIzmer &r, const QString &field);
QVariant ZnachPov(const TPov &row, const QString &field);
QVariant ZnachRem(const TRem &row, const QString &field);
QVariant ZnachLog(const AListLog &row, const QString &field);

// The declared fields of the data sets.
QStringList PolyaSI();
QStringList PolyaIzmer();
QStringList PolyaPov(bool withNext);     // withNext: the DatSl_Pov fields too
QStringList PolyaRem();
QStringList PolyaLog();

// The history rows of SpisPov / SpisRem that belong to instrument id: the first
// from index `from` on, or the row count when there is none.
int SledStrokaPov(int id, int from);
int SledStrokaRem(int id, int from);

// The master record (in SpisSI) behind row `row` of a view list; nullptr when there is none.
AListSI *MasterOtcheta(const SpisokSI &vid, int row);

// Fill SpisOtchet from a view list. collectPov / collectRem: gather the history
// rows of each instrument (the list template shows them).
void PodgotSpisok(const SpisokSI &list, bool collectPov, bool collectRem);
// The instruments due in the month of `mesyac` (year and month count); their history
// rows are gathered as for the whole list, so a detail band never shows rows left
// over from an earlier report.
void SpisokMes(const SpisokSI &list, QDate mesyac, bool collectPov = false, bool collectRem = false);
void SpisokSlMes(const SpisokSI &list, QDate segodnya, bool collectPov = false, bool collectRem = false);

// Titles of the three list reports for the day `segodnya`.
QString ZagolovokSpiska(QDate segodnya);
QString ZagolovokSpiskaMes(QDate mesyac);

// The id in an additional report's menu item name ("MenDopOtch_7", "MenDopOtchM_7"); 0 when none.
int IdDopOtcheta(const QString &name, const QString &suffix);
