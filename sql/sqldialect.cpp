#include "sqldialect.h"

#include "sql/errors.h"
#include "sql/preparedstatement.h"

#include <QSqlQuery>

namespace Platform {

void SqlDialect::attach(QSqlDatabase) {}

void SqlDialect::ensureOpen(QSqlDatabase database) const
{
    if (!database.isOpen())
        throw DatabaseError(closedConnectionMessage());
}

std::unique_ptr<PreparedStatement> SqlDialect::prepare(QSqlDatabase database, const SqlStatement &statement) const
{
    return std::make_unique<DriverStatement>(database, statement, *this);
}

void SqlDialect::begin(QSqlDatabase database)
{
    if (!database.transaction())
        throwDatabaseError(*this, database.lastError());
}

void SqlDialect::commit(QSqlDatabase database)
{
    if (!database.commit())
        throwDatabaseError(*this, database.lastError());
}

void SqlDialect::rollback(QSqlDatabase database)
{
    if (!database.rollback())
        throwDatabaseError(*this, database.lastError());
}

namespace {

void execute(const SqlDialect &dialect, QSqlDatabase database, const QString &sql)
{
    QSqlQuery q(database);
    if (!q.exec(sql))
        throwDatabaseError(dialect, q.lastError());
}

} // namespace

void SqlDialect::savepoint(QSqlDatabase database, const QString &name)
{
    execute(*this, database, QStringLiteral("SAVEPOINT ") + name);
}

void SqlDialect::rollbackToSavepoint(QSqlDatabase database, const QString &name)
{
    execute(*this, database, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
}

void SqlDialect::releaseSavepoint(QSqlDatabase database, const QString &name)
{
    execute(*this, database, QStringLiteral("RELEASE SAVEPOINT ") + name);
}

QVariant SqlDialect::changeMark(QSqlDatabase) const
{
    return QVariant();
}

QString SqlDialect::errorText(const QSqlError &error) const
{
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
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
