/*
 * Supplies what a dialect inherits when it overrides nothing: transactions run by the driver,
 * plain savepoint SQL, no change mark and no locks. Begin, Commit and Rollback give an empty
 * statement, which sends the caller to driverTransaction; savepoints come back as text to run.
 * Driver failures end in throwDatabaseError, which words them through the virtual errorText, so an
 * override there changes what is raised here too.
 */
#include "sqldialect.h"

#include "sql/errors.h"
#include "sql/preparedstatement.h"

namespace Platform {

void SqlDialect::attach(QSqlDatabase, const std::shared_ptr<StatementCache> &) {}

void SqlDialect::ensureOpen(QSqlDatabase database) const
{
    if (!database.isOpen())
        throw DatabaseError(closedConnectionMessage());
}

std::unique_ptr<PreparedStatement> SqlDialect::prepare(QSqlDatabase database, const SqlStatement &statement) const
{
    return std::make_unique<DriverStatement>(database, statement, *this);
}

QString SqlDialect::transactionStatement(TransactionStep step, const QString &savepoint) const
{
    // Qt's driver keeps the transaction itself (OCI's calls, not statements).
    switch (step) {
    case TransactionStep::Begin:
    case TransactionStep::Commit:
    case TransactionStep::Rollback:
        return QString();
    case TransactionStep::Savepoint:
        return QStringLiteral("SAVEPOINT ") + savepoint;
    case TransactionStep::RollbackToSavepoint:
        return QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint;
    case TransactionStep::ReleaseSavepoint:
        return QStringLiteral("RELEASE SAVEPOINT ") + savepoint;
    }
    // Reached only by a value outside the enumeration; every named step has returned above.
    return QString();
}

void SqlDialect::driverTransaction(QSqlDatabase database, TransactionStep step)
{
    bool done = false;
    switch (step) {
    case TransactionStep::Begin:
        done = database.transaction();
        break;
    case TransactionStep::Commit:
        done = database.commit();
        break;
    case TransactionStep::Rollback:
        done = database.rollback();
        break;
    // Savepoint steps have no driver call, so done stays false and the call throws; they belong to
    // transactionStatement.
    default:
        break;
    }
    if (!done)
        throwDatabaseError(*this, database.lastError());
}

QVariant SqlDialect::changeMark(QSqlDatabase) const
{
    return QVariant();
}

QString SqlDialect::errorText(const QSqlError &error) const
{
    // The driver's text is the fallback for failures that carry no message from the database
    // itself.
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

SqlDialect::Statements SqlDialect::lockForCheck(QSqlDatabase, const QString &, qlonglong, CheckLock, int)
{
    return {};
}

QString closedConnectionMessage()
{
    return QStringLiteral("A conexão com o banco de dados está fechada. Saia do sistema e entre novamente.");
}

void throwDatabaseError(const SqlDialect &dialect, const QSqlError &error)
{
    throw DatabaseError(dialect.errorText(error));
}

} // namespace Platform
