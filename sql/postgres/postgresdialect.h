#pragma once

#include "sql/oracleemulation.h"
#include "sql/sqlexpressions.h"

#include <QCache>
#include <QSet>

namespace Platform {

// Lets a PostgreSQL server run the server's (Oracle's) statements unchanged
// (docs/database.md, "What the Oracle text becomes on each engine").
//
// The ERP's schemas are PostgreSQL schemas; a routine `schema.package.procedure` is
// the function `schema.package__procedure`; a sequence `owner.name` is a sequence.
// Oracle's functions are the schema ora's (installOracleFunctions), with orafce's
// DUAL beneath them. PostgreSQL aborts a whole transaction on a failed statement: a
// statement inside an open transaction runs under a savepoint of its own, so that a
// failure undoes only that statement, as on the server; the savepoint moves on only past
// statements that may change the transaction.
class PostgresDialect : public OracleEmulation
{
public:
    PostgresDialect();
    ~PostgresDialect() override;
    void attach(QSqlDatabase database, const std::shared_ptr<StatementCache> &statements) override;
    SqlProgram translate(const QString &sql) const override;
    quint64 translationGeneration() const override { return m_generation; }
    std::unique_ptr<PreparedStatement> prepare(QSqlDatabase database, const SqlStatement &statement) const override;
    // A transaction's start and end are the dialect's own (driverTransaction), which so
    // knows whether a transaction is open; a savepoint's steps are statements.
    QString transactionStatement(TransactionStep step, const QString &savepoint) const override;
    void driverTransaction(QSqlDatabase database, TransactionStep step) override;
    QString errorText(const QSqlError &error) const override;
    // An advisory lock of the transaction (sql/postgres/checklocks.h).
    Statements lockForCheck(QSqlDatabase database, const QString &subject, qlonglong key, CheckLock mode,
                             int waitMs) override;

    // Whether the translation of that text is kept for its next run.
    bool isCached(const QString &sql) const { return m_cache.contains(sql); }

    // Around a statement of the library: before it runs, once it may have changed the
    // transaction (anything but a plain query: a write, a routine, a row lock), and once it failed.
    void beforeStatement(QSqlDatabase database) const;
    void changedTransaction() const { m_changedSinceSavepoint = true; }
    void afterFailure(QSqlDatabase database) const;

private:
    void run(QSqlDatabase database, const QString &sql) const;
    void learnColumns() const;

    QSqlDatabase m_database;
    bool m_inTransaction = false;
    // Inside a transaction the savepoint ora_statement is always there, the newest; this
    // tells that something may have changed the transaction since it was taken.
    mutable bool m_changedSinceSavepoint = false;
    mutable Sql::ColumnNames m_columns;
    mutable QSet<QString> m_tables; // "schema.table", lower case
    mutable bool m_columnsStale = false;
    mutable QCache<QString, SqlProgram> m_cache{512};
    mutable quint64 m_generation = 0;
};

namespace Postgres {

// The dialect's SQL (sql/postgres/oraclefunctions.sql) as it is built in.
QByteArray oracleFunctionsScript();

// Creates orafce when the database lacks it, and the dialect's functions and operators
// (schema ora); may run again on the same database. Needs a role that may create an
// extension and casts (the database's owner as superuser). Throws DatabaseError.
void installOracleFunctions(QSqlDatabase database);

} // namespace Postgres

} // namespace Platform
