#pragma once

#include "sql/oracleemulation.h"
#include "sql/sqlite/sqlexpressions.h"

#include <QCache>
#include <QSet>

#include <memory>

struct sqlite3;

namespace Platform {

namespace Sqlite {
class StatementCache;
}

// Lets the embedded SQLite database run the server's (Oracle's) statements unchanged.
//
// The ERP's schemas live in one database file, a table `schema.table` being the
// table `schema__table`, so that every transaction is atomic and readers never
// block writers (WAL). Server routines are SQLite functions named by the routine's
// dotted name with each dot written `__`; whoever opens the connection registers
// them. A sequence `owner.name` is the row `name` of the table `owner.ORA_SEQUENCES`.
class SqliteDialect : public OracleEmulation
{
public:
    SqliteDialect();
    ~SqliteDialect() override;
    void attach(QSqlDatabase database) override;
    SqlProgram translate(const QString &sql) const override;
    quint64 translationGeneration() const override { return m_generation; }
    QVariant toDatabase(const QVariant &value) const override;
    // Statements run straight on the handle the dialect was attached to: it must still be the connection's.
    void ensureOpen(QSqlDatabase database) const override;
    // Straight on the engine, not through Qt's driver.
    std::unique_ptr<PreparedStatement> prepare(QSqlDatabase database, const SqlStatement &statement) const override;
    void begin(QSqlDatabase database) override;
    void commit(QSqlDatabase database) override;
    void rollback(QSqlDatabase database) override;
    void savepoint(QSqlDatabase database, const QString &name) override;
    void rollbackToSavepoint(QSqlDatabase database, const QString &name) override;
    void releaseSavepoint(QSqlDatabase database, const QString &name) override;
    QString errorText(const QSqlError &error) const override;
    // Other connections' commits (data_version) and this connection's changed rows.
    QVariant changeMark(QSqlDatabase database) const override;
    // WAL: BEGIN IMMEDIATE over an open statement's stale snapshot fails at once (SQLITE_BUSY).
    bool openReadsHoldSnapshot() const override { return true; }

    // The engine's name of a known table ("torvi_pcp__lote_entrada"), lower case.
    bool isKnownTable(const QString &engineName) const;
    // Whether the translation of that text is kept for its next run.
    bool isCached(const QString &sql) const { return m_cache.contains(sql); }

private:
    // A translation depends on the tables known when it was made.
    mutable QSet<QString> m_tables;
    void learnColumns() const;

    // Runs a transaction's or a savepoint's start or end on the prepared statement kept for it.
    void transactionStatement(const QString &sql) const;

    sqlite3 *m_db = nullptr;
    // Shared with the routines registered on the connection that run statements of their own.
    std::shared_ptr<Sqlite::StatementCache> m_statements;
    mutable Sql::ColumnNames m_columns;
    mutable bool m_columnsStale = false;
    mutable QCache<QString, SqlProgram> m_cache{512}; // the least recently used go first
    mutable quint64 m_generation = 0;                 // advanced whenever m_cache is emptied
};

} // namespace Platform
