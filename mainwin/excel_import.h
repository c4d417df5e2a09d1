#pragma once
// File > Import from Excel: one instrument per sheet row from row 2, in 32 fixed columns.
// Reference fields come in as texts with id 0; the save matches them to entries.
#include "core/records.h"
#include "core/workbook/excel_workbook.h"

class TAForm1;

inline constexpr int kKolonokImporta = 32;

// One record from a sheet row (1-based); the record is new and marked changed.
void ZapolnSIizStroki(AListSI &r, const ListExcel &list, int row);
// Appends rows 2.. to SpisSI while column 1 of the next row has text; row 2 always.
// Returns the number of instruments added.
int ImportExcelStroki(const ListExcel &list);

void M_ImportExcelClick(TAForm1 *w);
void PodklyuchitImportExcel(TAForm1 *w);
