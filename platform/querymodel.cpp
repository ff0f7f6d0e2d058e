/*
 * Copies the rows of a query into memory in batches and shows them as a table, so that scrolling
 * back never moves the query's cursor. refresh() must follow each opening or closing of the query:
 * it resets the model, puts the cursor on the first row and takes the first batch. Later batches
 * go on from where the cursor stands, so nothing else may move it between them. The query is not
 * owned, and without one the model is empty.
 */
#include "querymodel.h"

#include "query.h"


namespace Platform {

QueryModel::QueryModel(Query *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    // Lets the query give up its cursor between batches; the next batch makes it run the statement
    // again and return to its place.
    if (m_query)
        m_query->setReopenOnDemand(true);
}

bool QueryModel::isAvailable() const
{
    return m_query && m_query->isOpen();
}

void QueryModel::refresh()
{
    beginResetModel();
    m_rows.clear();
    m_fields = isAvailable() ? m_query->fieldNames() : QStringList();
    m_dateColumns.clear();
    // Worked out only here, so a field added by setDateField() takes effect at the next refresh.
    for (const QString &field : std::as_const(m_fields))
        m_dateColumns.append(m_dateFields.contains(field.toUpper()));
    m_atEnd = !isAvailable() || m_query->isEmpty();
    if (!m_atEnd)
        m_query->first();
    m_fetching = true; // the reset's listeners must not fetch before the first batch
    endResetModel();
    m_fetching = false;
    if (canFetchMore())
        fetchMore();
}

QVariantList QueryModel::currentRow() const
{
    QVariantList row;
    row.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field field = m_query->field(i);
        // A null date stays null instead of turning into an invalid date-time.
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
    QList<QVariantList> batch;
    // The cursor stands on the next row not yet taken.
    while (batch.size() < m_batch && !m_atEnd) {
        batch.append(currentRow());
        // The end is known as soon as the last row is taken: 600 rows in batches of 256 come as
        // 256, 256 and 88, and exactly 256 rows need no further, empty batch.
        m_atEnd = !m_query->next();
    }
    if (!batch.isEmpty()) {
        // The last index is inclusive: with 256 rows held, 256 more are announced as 256 to 511.
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + batch.size() - 1));
        m_rows += batch;
        endInsertRows();
    }
    m_fetching = false;
}

void QueryModel::fetchAll()
{
    // Each pass must take at least one row for this to end, so the batch size has to be above
    // zero.
    while (canFetchMore())
        fetchMore();
}

void QueryModel::setTitle(const QString &field, const QString &title)
{
    m_titles.insert(field.toUpper(), title);
    // Without columns the last section would be -1, so nothing is announced; a title set early is
    // found once the columns exist.
    if (!m_fields.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
}

void QueryModel::setDateField(const QString &field)
{
    m_dateFields.insert(field.toUpper());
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
    // Counts the rows fetched so far, not those of the query. A valid parent has no children in a
    // table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QString QueryModel::displayText(const QVariant &value)
{
    // A nameless Field lends its formatting, so the grid shows the same text as asString().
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
    // Row numbers and roles other than the text are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles.value(m_fields.at(section).toUpper(), m_fields.at(section));
}

} // namespace Platform
