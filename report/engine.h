#pragma once
// Preparing a template with its data sets and variables into pages.
#include "report/dataset.h"
#include "report/prepared.h"

#include <QHash>
#include <vector>

namespace report {

constexpr int MaxPreparedPages = 20000;
constexpr int MaxBandRows = 2000000;

struct PrepareInput {
    const Template *tmpl = nullptr;
    std::vector<DataSet *> dataSets;
    QHash<QString, QString> variables;   // key: upper-cased name
    QString reportName;
};

// Fills out with the pages; false with a reason (out untouched) when the report cannot be
// built (a runaway data set, too many pages). Runs twice when a text shows the total pages.
bool prepareReport(const PrepareInput &in, PreparedReport *out, QString *error);

// Variables, system values and data fields inside [...] of a memo text.
struct ExpandContext {
    const PrepareInput *in = nullptr;
    int page = 0, totalPages = 0, line = 0, lineAll = 0;
    // Counted while expanding: data fields met, and those that gave a non-empty text.
    int *fields = nullptr, *filledFields = nullptr;
};
QString expandText(const QString &text, const ExpandContext &c);

// Text of a field value: dates "dd.MM.yyyy", numbers with ".", the rest as text.
QString valueText(const QVariant &v);
// A field's text read back as its kind: a double, QDate or QDateTime; invalid when the
// text is empty or not of that kind.
QVariant parseFieldText(const QString &text, FieldKind kind);
// The typed value of a memo whose whole text is one number or date field, or a line or
// page number; invalid otherwise. shown is the memo's final text.
QVariant memoValue(const QString &memoText, const QString &shown, const ExpandContext &c);

} // namespace report
