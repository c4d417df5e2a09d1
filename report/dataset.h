#pragma once
// A data set the program feeds through callbacks: either counted (rows 0..count-1)
// or cursor style (first / next / eof). The engine asks values by field name.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace report {

class DataSet {
public:
    // name: the component name ("frxUserDataSet_SI"); userName: the name templates use
    // ("SI"); empty userName: the name without the "frxUserDataSet_" prefix.
    explicit DataSet(QString name = {}, QString userName = {});

    QString name() const { return name_; }
    QString userName() const { return userName_; }
    void setUserName(const QString &n) { userName_ = n; }
    bool matches(const QString &n) const;   // either name, case-insensitive

    // Declared fields: when given, a template's field name is mapped onto the declared
    // spelling (case-insensitive) and a field not declared gives an empty value.
    QStringList fields;

    // Counted mode (the default): rowCount rows.
    int rowCount = 0;
    // Cursor mode: used when checkEof is set.
    std::function<void()> onFirst;      // also called in counted mode before row 0
    std::function<void()> onNext;
    std::function<bool()> checkEof;
    // Value of a field of the current row (recNo()).
    std::function<QVariant(const QString &field)> getValue;

    // Iteration, as the engine drives it.
    void first();
    void next();
    bool eof() const;
    int recNo() const { return recNo_; }
    QVariant value(const QString &field) const;

private:
    QString name_, userName_;
    int recNo_ = 0;
};

using TfrxUserDataSet = DataSet;

} // namespace report
