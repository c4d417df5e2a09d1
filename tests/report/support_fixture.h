#pragma once
// A small report: instruments (master) with their verifications (detail, cursor style).
#include "report/report.h"

#include <QStringList>
#include <vector>

struct FixtureRow {
    QString name, serial;
    std::vector<QString> checks;   // verification dates of the instrument
};

struct Fixture {
    std::vector<FixtureRow> rows;
    report::DataSet si{QStringLiteral("frxUserDataSet_SI")};
    report::DataSet pov{QStringLiteral("frxUserDataSet_PovSpis")};
    int cursor = 0;

    explicit Fixture(int n, int checksEach = 2);
    void attach(report::ReportObject &r);
};

// Master/detail template with title, column header, page footer and summary.
report::Template fixtureTemplate();
QStringList pageTexts(const report::PreparedPage &p);
