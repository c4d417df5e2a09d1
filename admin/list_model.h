#pragma once
// A read-only table model over one of the window's record lists: the list is read
// on demand through the callbacks, so the view always shows the list as it is.
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

class ModelSpiska : public QAbstractTableModel {
    Q_OBJECT
public:
    using Schet = std::function<int()>;
    using Yacheika = std::function<QVariant(int row, int column, int role)>;

    ModelSpiska(QStringList zagolovki, Schet schet, Yacheika yacheika, QObject *parent = nullptr)
        : QAbstractTableModel(parent), zagolovki_(std::move(zagolovki)), schet_(std::move(schet)),
          yacheika_(std::move(yacheika))
    {
    }

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : schet_(); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(zagolovki_.size()); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || i.row() >= schet_())
            return {};
        return yacheika_(i.row(), i.column(), role);
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < zagolovki_.size())
            return zagolovki_.at(s);
        return {};
    }
    void ustZagolovok(int column, const QString &t)
    {
        if (column < 0 || column >= zagolovki_.size())
            return;
        zagolovki_[column] = t;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    // The list changed (count or contents).
    void obnovit()
    {
        beginResetModel();
        endResetModel();
    }

private:
    QStringList zagolovki_;
    Schet schet_;
    Yacheika yacheika_;
};
