#include "selectionrowsmodel.h"

#include "sql/querymodel.h"

#include <QColor>

SelectionRowsModel::SelectionRowsModel(Platform::QueryModel *rows, QObject *parent)
    : QIdentityProxyModel(parent), m_rows(rows)
{
    setSourceModel(rows);
    // After a reset row 3 may be another record, and a tick kept for it would land on the wrong
    // one.
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_ticks.clear(); });
}

void SelectionRowsModel::setSelColumn(int column)
{
    // A full reset, since check boxes, flags and the header all move with the column; ticks
    // belonged to the former one.
    beginResetModel();
    m_selColumn = column;
    m_ticks.clear();
    endResetModel();
}

void SelectionRowsModel::setActiveColumn(int column)
{
    // Resetting this proxy does not raise the source's reset signal, so the ticks survive a change
    // of active column.
    beginResetModel();
    m_activeColumn = column;
    endResetModel();
}

QVariant SelectionRowsModel::value(int row, int column) const
{
    // If the query says 1 and setSel(4, 0) was called, row 4 reads 0 here.
    if (column == m_selColumn && m_ticks.contains(row))
        return m_ticks.value(row);
    return m_rows->index(row, column).data(Qt::EditRole);
}

int SelectionRowsModel::sel(int row) const
{
    // Null or non-numeric values count as 0.
    return m_selColumn < 0 ? 0 : value(row, m_selColumn).toInt();
}

void SelectionRowsModel::setSel(int row, int value)
{
    if (m_selColumn < 0 || row < 0 || row >= rowCount())
        return;
    m_ticks.insert(row, value);
    const QModelIndex cell = index(row, m_selColumn);
    emit dataChanged(cell, cell);
}

QString SelectionRowsModel::text(int row, int column) const
{
    return Platform::QueryModel::displayText(value(row, column));
}

void SelectionRowsModel::fetchAll()
{
    m_rows->fetchAll();
}

QVariant SelectionRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // A valid index never has column -1, so without a tick column this branch is never taken.
    if (index.column() == m_selColumn) {
        switch (role) {
        case Qt::CheckStateRole:
            return sel(index.row()) == 1 ? Qt::Checked : Qt::Unchecked;
        case Qt::EditRole:
            return value(index.row(), m_selColumn);
        case Qt::DisplayRole:
            return QVariant(); // the check box only
        default:
            break;
        }
    }
    if (role == Qt::ForegroundRole) {
        // A flag of 0 or null gives red; without an active column every row is black.
        const bool inactive = m_activeColumn >= 0 && text(index.row(), m_activeColumn) != QLatin1String("1");
        return QColor(inactive ? Qt::red : Qt::black);
    }
    if (role == Qt::TextAlignmentRole && index.column() == m_selColumn)
        return Qt::AlignCenter;
    return QIdentityProxyModel::data(index, role);
}

bool SelectionRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != m_selColumn || role != Qt::CheckStateRole)
        return false;
    // Qt::Checked is 2 but SEL stores 1; a partial check, Qt's 1, becomes 0.
    setSel(index.row(), value.toInt() == Qt::Checked ? 1 : 0);
    return true;
}

Qt::ItemFlags SelectionRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    // Without this flag the view would draw the box but ignore clicks on it.
    if (index.isValid() && index.column() == m_selColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant SelectionRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == m_selColumn && role == Qt::DisplayRole)
        return QString(); // the check column has no title
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return Qt::AlignCenter;
    return QIdentityProxyModel::headerData(section, orientation, role);
}
