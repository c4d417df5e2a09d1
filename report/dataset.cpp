/*
 * Walks the rows of a data set and hands out field values. first() and next() move the row number
 * and call the program's callbacks, eof() tells when the rows end, and value() asks the program
 * for a field of the current row.
 */
#include "report/dataset.h"

namespace report {

DataSet::DataSet(QString name, QString userName) : name_(std::move(name)), userName_(std::move(userName))
{
    if (userName_.isEmpty()) {
        userName_ = name_;
        static const QString prefix = QStringLiteral("frxUserDataSet_");
        // A name that is just the prefix stays whole, so the user name does not become empty.
        if (userName_.startsWith(prefix, Qt::CaseInsensitive) && userName_.size() > prefix.size())
            userName_ = userName_.mid(prefix.size());
    }
}

bool DataSet::matches(const QString &n) const
{
    QString t = n.trimmed();
    return (!name_.isEmpty() && t.compare(name_, Qt::CaseInsensitive) == 0)
        || (!userName_.isEmpty() && t.compare(userName_, Qt::CaseInsensitive) == 0);
}

void DataSet::setFieldKind(const QString &field, FieldKind kind)
{
    if (kind == FieldKind::Text) kinds_.remove(field.trimmed().toUpper());
    else kinds_.insert(field.trimmed().toUpper(), kind);
}

FieldKind DataSet::fieldKind(const QString &field) const { return kinds_.value(field.trimmed().toUpper(), FieldKind::Text); }

void DataSet::first()
{
    // Set before the callback, which thus already sees row 0.
    recNo_ = 0;
    if (onFirst) onFirst();
}

void DataSet::next()
{
    ++recNo_;
    if (onNext) onNext();
}

bool DataSet::eof() const
{
    // Cursor mode: the callback decides alone and rowCount is ignored.
    if (checkEof) return checkEof();
    return recNo_ >= rowCount;
}

QVariant DataSet::value(const QString &field) const
{
    QString f = field.trimmed();
    if (!fields.isEmpty()) {
        bool found = false;
        for (const QString &d : fields)
            if (d.compare(f, Qt::CaseInsensitive) == 0) {
                f = d;
                found = true;
                break;
            }
        if (!found) return {};
    }
    // Past the last row the program is not asked.
    if (!getValue || eof()) return {};
    return getValue(f);
}

} // namespace report
