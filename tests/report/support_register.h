#pragma once
// A small register of instruments with Cyrillic texts, a long note, numbers and dates,
// fed to the built-in templates through data sets declared as the program declares them.
#include "report/report.h"

#include <QDate>
#include <QJsonObject>
#include <memory>
#include <vector>

struct RegRange {
    QString lower, upper, unit;
};

struct RegInstrument {
    QString name, type, serial, inventory, passport, maker, note, unit;
    QDate made, verified, repaired, inService;
    int period = 0;
    QString cost;                   // money as the program prints it, "1234.50"
    std::vector<RegRange> ranges;   // none: the range column prints nothing
};

struct RegLogLine {
    QString time, computer, user, action;
};

class Register {
public:
    // count instruments (the first four are fixed, the rest vary them), three log lines.
    explicit Register(int count);

    std::vector<RegInstrument> instruments;
    std::vector<RegLogLine> log;
    static QString longNote();   // 299 characters, one of them outside Windows-1251

    // The report named like the program's component, with its data sets and variables.
    std::unique_ptr<report::ReportObject> report(const QString &component);
    // What the readers must find: the instruments' values with their kinds.
    QJsonObject expectations() const;

    report::DataSet si{QStringLiteral("frxUserDataSet_SI")}, izmer{QStringLiteral("frxUserDataSet_Izmer")},
        pov{QStringLiteral("frxUserDataSet_Pov")}, rem{QStringLiteral("frxUserDataSet_Rem")},
        povSpis{QStringLiteral("frxUserDataSet_PovSpis")}, remSpis{QStringLiteral("frxUserDataSet_RemSpis")},
        graf{QStringLiteral("frxUserDataSet_GrafPov")}, logSet{QStringLiteral("frxUserDataSet_Log")};

private:
    QVariant siValue(const RegInstrument &r, const QString &field) const;
    bool card_ = false;
};

QString regDate(const QDate &d);   // "dd.MM.yyyy", empty for an invalid date
