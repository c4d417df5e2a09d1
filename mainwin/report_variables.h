#pragma once
// Report templates (built in, from a file, stored per user in the database), the
// variables every report receives, and the card report's history rows.
#include "core/records.h"
#include "core/report_rows.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace report {
class ReportObject;
}

// The splash window's progress count; each template load adds one.
inline int ZagrOk = 0;
// The year of the schedule being printed and its kind (0 verification, 1 maintenance).
inline int GodGraf = 0;
inline int VidGraf = 0;

// Report variables as name -> plain text, in the order they are set.
using PeremennyeOtcheta = std::vector<std::pair<QString, QString>>;

// Every variable of the reports for the instruments of list (nullptr: none, and the
// three sums are left out). The owner variables come from the first record's owner.
PeremennyeOtcheta SostavPeremOtcheta(const SpisokSI *list);
// The same for schedule rows: no owner, sums over the rows.
PeremennyeOtcheta SostavPeremOtcheta(const Spisok<AListGP> &rows);
void UstPeremennye(report::ReportObject &report, const PeremennyeOtcheta &vars);
void UstPeremOtcheta(report::ReportObject &report, const SpisokSI *list);
void UstPeremOtcheta(report::ReportObject &report, const Spisok<AListGP> &rows);

// The shortest decimal text of a number with the regional decimal separator.
QString ChisloKratko(double v);

// Loads the template file at path into report or keeps what it holds. A file that
// exists but cannot be read as a template leaves the report's template as it was,
// tells the user and returns false.
bool ZagrShabl(const QString &name, const QString &path, report::ReportObject &report, bool skip);
// The four template columns of USERS.
bool ImyaKolonkiShablona(const QString &name);
// Network mode: stores the report's template in the column name of USERS row userId;
// false with the reason when the server refuses it (or the name is not one of the four).
bool SohrShablvBD(const QString &name, const report::ReportObject &report, int userId, QString *oshibka = nullptr);
// Network mode: loads the template stored in the column name of USERS row userId;
// false (template kept) when none is stored or it cannot be read.
bool ZagrShablIzBD(const QString &name, report::ReportObject &report, int userId);

// Verifications per printed line of the card report: the setting, kept to 1..6.
int KolPovVStroke();

// Card-report history rows.
void OchistIstor(TPov &row);
void KopirIstor(TPov &dest, const TPov &src, int destSlot, int srcSlot);
void SobratPov(const AListSI &rec);
void SobratRem(const AListSI &rec);
