#pragma once
// The yearly verification and maintenance schedules: rows built from instruments,
// the filters and the merging of similar instruments, the schedule data set's
// fields and the schedule's own report variables.
#include "core/records.h"
#include "core/report_rows.h"
#include "mainwin/report_variables.h"

#include <QVariant>
#include <array>
#include <vector>

QString Dopoln2(const QString &text);
void SIvGP(AListGP &row, const AListSI &rec);
void SostavDopIzm(AListGP &row);
// The separator of the additional ranges and merged serial numbers.
QString RazdelitelGP();

// The schedules for the year god over the instruments recs (masters, in list order),
// with the settings PokVseIzmrB, PokVseIzmr1, UdalNePovGod, UdalNeTOGod, ObedShozSI.
Spisok<AListGP> StroitGrafikPov(const std::vector<const AListSI *> &recs, int god);
// kolTO receives the number of maintenance events per slot in the year.
Spisok<AListGP> StroitGrafikTO(const std::vector<const AListSI *> &recs, int god, std::array<int, kSlotovTO> &kolTO);

// The schedule's own variables after the common ones.
PeremennyeOtcheta PeremGrafikaPov(const Spisok<AListGP> &rows);
PeremennyeOtcheta PeremGrafikaTO(const Spisok<AListGP> &rows, const std::array<int, kSlotovTO> &kolTO);

// A field of a schedule row; vidGraf 0 verification, 1 maintenance.
QVariant ZnachGP(const AListGP &row, const QString &field, int vidGraf, int godGraf);
QStringList PolyaGP();
