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
    void setBatchSize(int rows) { m_batch = rows; }

    // Column titles by field name (letter case ignored); the field name otherwise.
    void setTitle(const QString &field, const QString &title);
    int columnOf(const QString &field) const;
    // A column the screen knows holds dates: numbers (SQLite's day numbers) are taken as date-times.
    void setDateField(const QString &field);
    QVariant value(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    static QString displayText(const QVariant &value);

private:
    void refreshRows();
    QVariantList currentRow() const;

    Query *m_query;
    QStringList m_fields;
    QHash<QString, QString> m_titles; // by upper-case field name
    QSet<QString> m_dateFields;       // by upper-case field name
    QList<bool> m_dateColumns;
    QList<QVariantList> m_rows;
    bool m_atEnd = true;
    bool m_fetching = false;
    int m_batch = 256;
};

} // namespace Platform
