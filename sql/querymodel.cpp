#include "querymodel.h"

#include "sql/errors.h"
#include "sql/query.h"

#include <algorithm>

namespace Platform {

QueryModel::QueryModel(Query *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    if (m_query)
        m_query->setReopenOnDemand(true);
}

bool QueryModel::isAvailable() const
{
    return m_query && m_query->isOpen();
}

QStringList QueryModel::shownFields(QList<int> *sourceColumns) const
{
    QStringList fields;
    if (!isAvailable())
        return fields;
    const QStringList all = m_query->fieldNames();
    for (int i = 0; i < all.size(); ++i) {
        if (m_summaryFields.contains(all.at(i).toUpper()))
            continue;
        fields.append(all.at(i));
        sourceColumns->append(i);
    }
    return fields;
}

void QueryModel::refresh()
{
    QList<int> sourceColumns;
    const QStringList fields = shownFields(&sourceColumns);
    if (!fields.isEmpty() && fields == m_fields && sourceColumns == m_sourceColumns) {
        refreshRows();
        return;
    }
    beginResetModel();
    m_rows.clear();
    m_fields = fields;
    m_sourceColumns = sourceColumns;
    m_dateColumns.clear();
    for (const QString &field : std::as_const(m_fields))
        m_dateColumns.append(m_dateFields.contains(field.toUpper()));
    m_atEnd = !rewind();
    m_fetching = true; // the reset's listeners must not fetch before the first batch
    endResetModel();
    m_fetching = false;
    if (canFetchMore())
        fetchMore();
}

void QueryModel::refreshRows()
{
    // As many rows as were fetched, at least a batch: a view keeps its place.
    m_atEnd = !rewind();
    const QList<QVariantList> rows = readRows(std::max<qsizetype>(m_batch, m_rows.size()));
    // The rows before and after the first difference stay: a view keeps them, with
    // their selection, and draws only what moved. Between them, rows that only moved
    // (a few added or gone above them, as a label's row does in a list cut at a batch)
    // stay too; the rest are replaced.
    const qsizetype common = std::min(rows.size(), m_rows.size());
    qsizetype head = 0;
    while (head < common && rows.at(head) == m_rows.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && rows.at(rows.size() - 1 - tail) == m_rows.at(m_rows.size() - 1 - tail))
        ++tail;
    const qsizetype oldMiddle = m_rows.size() - head - tail;
    const qsizetype newMiddle = rows.size() - head - tail;
    const Shift shift = shiftBetween(m_rows, rows, head, oldMiddle, newMiddle);
    m_fetching = true; // views and testers may ask for rows while these signals run
    // The moved rows' new place: before them `added` rows come, `gone` go.
    const qsizetype added = std::max<qsizetype>(0, shift.rows);
    const qsizetype gone = std::max<qsizetype>(0, -shift.rows);
    replaceRows(head, gone, rows, head, added);
    const qsizetype after = head + added + shift.kept;
    replaceRows(after, oldMiddle - gone - shift.kept, rows, after, newMiddle - added - shift.kept);
    m_fetching = false;
}

QueryModel::Shift QueryModel::shiftBetween(const QList<QVariantList> &before, const QList<QVariantList> &now,
                                           qsizetype from, qsizetype beforeCount, qsizetype nowCount)
{
    // A handful of rows either way: beyond that a refresh is a new list anyway.
    constexpr qsizetype kWidest = 16;
    for (qsizetype moved = 1; moved <= kWidest; ++moved) {
        for (const qsizetype shift : {moved, -moved}) {
            const qsizetype skipBefore = std::max<qsizetype>(0, -shift);
            const qsizetype skipNow = std::max<qsizetype>(0, shift);
            const qsizetype kept = std::min(beforeCount - skipBefore, nowCount - skipNow);
            if (kept <= 0)
                continue;
            bool same = true;
            for (qsizetype i = 0; same && i < kept; ++i)
                same = before.at(from + skipBefore + i) == now.at(from + skipNow + i);
            if (same)
                return {shift, kept};
        }
    }
    return {};
}

void QueryModel::replaceRows(qsizetype at, qsizetype removed, const QList<QVariantList> &source, qsizetype from,
                             qsizetype inserted)
{
    if (removed > 0) {
        beginRemoveRows(QModelIndex(), int(at), int(at + removed - 1));
        m_rows.remove(at, removed);
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows(QModelIndex(), int(at), int(at + inserted - 1));
        m_rows.insert(at, inserted, QVariantList());
        std::copy(source.cbegin() + from, source.cbegin() + from + inserted, m_rows.begin() + at);
        endInsertRows();
    }
}

// A view asking for rows must not fail, nor a refresh run from a view's signal: a row
// the engine cannot give ends the rows where they were.
namespace {
void warnRowsEnd(const Error &failure)
{
    qWarning("QueryModel: could not read more rows: %s", qPrintable(failure.message()));
}
} // namespace

bool QueryModel::rewind()
{
    try {
        return isAvailable() && m_query->first();
    } catch (const Error &e) {
        warnRowsEnd(e);
        return false;
    }
}

QList<QVariantList> QueryModel::readRows(qsizetype count)
{
    QList<QVariantList> rows;
    try {
        while (rows.size() < count && !m_atEnd) {
            rows.append(currentRow());
            m_atEnd = !m_query->next();
        }
    } catch (const Error &e) {
        warnRowsEnd(e);
        m_atEnd = true;
    }
    return rows;
}

QVariantList QueryModel::currentRow() const
{
    QVariantList row;
    row.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field field = m_query->field(m_sourceColumns.at(i));
        row.append(m_dateColumns.at(i) && !field.isNull() ? QVariant(field.asDateTime()) : field.value());
    }
    return row;
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd && !m_fetching && isAvailable();
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_fetching = true; // views and testers may ask again while rows are being inserted
    const QList<QVariantList> batch = readRows(m_batch); // from the next row not yet taken
    if (!batch.isEmpty()) {
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + batch.size() - 1));
        m_rows += batch;
        endInsertRows();
    }
    m_fetching = false;
}

void QueryModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

void QueryModel::setTitle(const QString &field, const QString &title)
{
    m_titles.insert(field.toUpper(), title);
    if (!m_fields.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
}

void QueryModel::setDateField(const QString &field)
{
    m_dateFields.insert(field.toUpper());
}

void QueryModel::setSummaryField(const QString &field)
{
    m_summaryFields.insert(field.toUpper());
}

int QueryModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QueryModel::value(int row, const QString &field) const
{
    const int column = columnOf(field);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return QVariant();
    return m_rows.at(row).at(column);
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QString QueryModel::displayText(const QVariant &value)
{
    return Field(QString(), value).asString();
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const QVariant &v = m_rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v);
    case Qt::EditRole:
        return v; // sorting and filtering compare the values themselves
    default:
        return QVariant();
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles.value(m_fields.at(section).toUpper(), m_fields.at(section));
}

} // namespace Platform
