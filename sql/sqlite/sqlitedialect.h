#pragma once

#include "sql/oracleemulation.h"
#include "sql/sqlexpressions.h"

#include <QCache>
#include <QSet>

#include <memory>

struct sqlite3;

namespace Platform {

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
    void attach(QSqlDatabase database, const std::shared_ptr<StatementCache> &statements) override;
    SqlProgram translate(const QString &sql) const override;
    quint64 translationGeneration() const override { return m_generation; }
    QVariant toDatabase(const QVariant &value) const override;
    // Statements run straight on the handle the dialect was attached to: it must still be the connection's.
    void ensureOpen(QSqlDatabase database) const override;
    // Straight on the engine, not through Qt's driver.
    std::unique_ptr<PreparedStatement> prepare(QSqlDatabase database, const SqlStatement &statement) const override;
    // Each a statement on the engine, BEGIN IMMEDIATE for a start.
    QString transactionStatement(TransactionStep step, const QString &savepoint) const override;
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

    // The dialect's own statements, kept among the connection's; shared with the
    // functions registered on the connection that run statements of their own.
    struct Own;
    std::shared_ptr<Own> m_own;

    sqlite3 *m_db = nullptr;
    mutable Sql::ColumnNames m_columns;
    mutable bool m_columnsStale = false;
    mutable QCache<QString, SqlProgram> m_cache{512}; // the least recently used go first
    mutable quint64 m_generation = 0;                 // advanced whenever m_cache is emptied
};

} // namespace Platform
