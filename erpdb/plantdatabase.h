#pragma once

#include "sql/sqlite/sqlitefunctions.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// Where the demo plant's rows go, embedded or on a server, written with the
// embedded engine's statements (schema__table, ?N, dates as day numbers) on either:
// on a server the names become schema.table, and a day number bound to a date
// column, or read from one, is a date.
namespace ErpDb::Internal {

class PlantDatabase
{
public:
    explicit PlantDatabase(QSqlDatabase database);

    bool isServer() const { return m_server; }
    sqlite3 *handle() const { return m_handle; }
    QSqlDatabase database() const { return m_database; }

    // Runs one statement and gives the first column of its first row (null when none).
    QVariant execute(const QString &sql, const QVariantList &values = {});

    // The server's text of an embedded statement.
    static QString serverText(const QString &sql);
    bool isDateColumn(const QString &table, const QString &column);

private:
    QSqlDatabase m_database;
    bool m_server = false;
    sqlite3 *m_handle = nullptr;
    QHash<QString, QHash<QString, bool>> m_dateColumns; // table -> column -> is a date
};

class PlantStatement
{
public:
    PlantStatement(PlantDatabase *db, const QString &sql);
    PlantStatement(const PlantStatement &) = delete;
    PlantStatement &operator=(const PlantStatement &) = delete;

    void bind(int index, const QVariant &value); // index from 1
    void bindAll(const QVariantList &values);
    bool step(); // true while a row is there
    QVariant column(int index) const; // from 0
    void reset();

private:
    PlantDatabase *m_db;
    std::optional<Platform::Sqlite::Statement> m_embedded;
    // On a server:
    std::unique_ptr<QSqlQuery> m_query;
    QVariantList m_values;
    QList<bool> m_dates; // which parameters go to date columns
    QString m_text;
    bool m_prepared = false;
    bool m_executed = false;
};

} // namespace ErpDb::Internal
