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
};
QString expandText(const QString &text, const ExpandContext &c);

// Text of a field value: dates "dd.MM.yyyy", numbers with ".", the rest as text.
QString valueText(const QVariant &v);

} // namespace report
