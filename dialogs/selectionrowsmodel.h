#pragma once

#include <QHash>
#include <QIdentityProxyModel>

namespace Platform {
class QueryModel;
}

// The rows of the multi-select lookup over the query's rows: the SEL column as a
// check box whose ticks stay in this copy (never written to the database), and
// rows whose active flag is not 1 drawn in red.
class SelectionRowsModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit SelectionRowsModel(Platform::QueryModel *rows, QObject *parent = nullptr);

    // -1: no such column. Ticks are forgotten whenever the rows are read again.
    void setSelColumn(int column);
    void setActiveColumn(int column);
    int selColumn() const { return m_selColumn; }

    int sel(int row) const;
    void setSel(int row, int value);
    // A column's value as text; empty for null.
    QString text(int row, int column) const;
    void fetchAll();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant value(int row, int column) const;

    Platform::QueryModel *m_rows;
    int m_selColumn = -1;
    int m_activeColumn = -1;
    QHash<int, int> m_ticks; // SEL by row, as the operator left it
};
