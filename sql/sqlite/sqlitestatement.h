#pragma once

#include "sql/preparedstatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

// Straight on SQLite: Qt's driver read every value as UTF-16, described the result
// again and set up a cache of 128 rows on every run, which cost more than the
// engine's own work for the small statements a label runs.
class SqliteStatement : public PreparedStatement
{
public:
    SqliteStatement(sqlite3 *db, const SqlStatement &statement, const SqlDialect &dialect);
    ~SqliteStatement() override;

    void bind(int placeholder, const QVariant &value) override;
    void execute() override;
    bool next() override;
    QVariant value(int column) const override;
    bool returnsRows() const override;
    int rowsAffected() const override { return m_rowsAffected; }
    bool isActive() const override { return m_active; }
    void finish() override;

private:
    // One step; true on a row. On a failure the statement is reset and the server's message raised.
    bool step();
    QString errorMessage() const; // the server's words for the engine's last failure
    [[noreturn]] void fail() const;
    void describe();

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    const SqlDialect &m_dialect;
    QList<bool> m_dateExpressions; // result columns the translation knows to be dates
    bool m_active = false;
    bool m_rowWaiting = false; // execute stepped onto the first row, next() has not taken it
    int m_rowsAffected = 0;
};

} // namespace Platform
