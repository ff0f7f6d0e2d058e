#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>

namespace Platform {

class Query;

// The rows of an open query for a grid, fetched on demand: the view asks for more
// as it scrolls, so a list of 100,000 rows opens with its first rows only.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit QueryModel(Query *query, QObject *parent = nullptr);

    // Re-reads after the query was opened, reopened or closed. With the same columns
    // as before, only the rows that differ are removed and inserted.
    void refresh();
    void fetchAll();
    bool isAvailable() const; // the query is open
    Query *query() const { return m_query; }
    // Rows read at a time, and at least as many again on a refresh.
    void setBatchSize(int rows) { m_batch = rows; }
    int batchSize() const { return m_batch; }

    // Column titles by field name (letter case ignored); the field name otherwise.
    void setTitle(const QString &field, const QString &title);
    int columnOf(const QString &field) const;
    // A column the screen knows holds dates: numbers (SQLite's day numbers) are taken as date-times.
    void setDateField(const QString &field);
    // A field with the whole list's figure, the same on every row: its owner reads it
    // from the query. It is no column here, so a figure that changes leaves the rows be.
    void setSummaryField(const QString &field);
    QVariant value(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    static QString displayText(const QVariant &value);

private:
    // Rows of `before` from `from` found again in `now` from `from + rows` (rows < 0:
    // they moved up), `kept` of them; none when no such shift holds.
    struct Shift
    {
        qsizetype rows = 0;
        qsizetype kept = 0;
    };
    void refreshRows();
    // The query's fields that are columns here.
    QStringList shownFields(QList<int> *sourceColumns) const;
    static Shift shiftBetween(const QList<QVariantList> &before, const QList<QVariantList> &now, qsizetype from,
                              qsizetype beforeCount, qsizetype nowCount);
    // Removes `removed` rows at `at`, then inserts there `inserted` rows of source from `from`.
    void replaceRows(qsizetype at, qsizetype removed, const QList<QVariantList> &source, qsizetype from,
                     qsizetype inserted);
    QVariantList currentRow() const;
    // Puts the cursor on the first row; false when there is none, or it cannot be read.
    bool rewind();
    // Up to count rows from the cursor on, which then stands on the next one not taken.
    QList<QVariantList> readRows(qsizetype count);

    Query *m_query;
    QStringList m_fields;
    QHash<QString, QString> m_titles; // by upper-case field name
    QSet<QString> m_dateFields;       // by upper-case field name
    QSet<QString> m_summaryFields;    // by upper-case field name
    QList<int> m_sourceColumns;       // the query's column of each of ours
    QList<bool> m_dateColumns;
    QList<QVariantList> m_rows;
    bool m_atEnd = true;
    bool m_fetching = false;
    int m_batch = 256;
};

} // namespace Platform
