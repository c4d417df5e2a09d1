#pragma once
// A data set the program feeds through callbacks: either counted (rows 0..count-1)
// or cursor style (first / next / eof). The engine asks values by field name.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace report {

// What a field holds, so that exports can write numbers and dates as such. The values
// stay texts for printing; a number or date text is read back in the program's forms
// ("," or "." as the decimal separator, dates "dd.MM.yyyy").
enum class FieldKind { Text, Number, Date, DateTime };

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
    // Kinds of the fields that are not texts (any case of the name).
    void setFieldKind(const QString &field, FieldKind kind);
    FieldKind fieldKind(const QString &field) const;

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
    QHash<QString, FieldKind> kinds_;   // key: upper-cased, trimmed name
    int recNo_ = 0;
};

using TfrxUserDataSet = DataSet;

} // namespace report
