/*
 * Runs Oracle-worded statements on PostgreSQL and words its failures as Oracle would. attach comes
 * first: it sets up the session and learns the columns that translate hands to the rewriter, whose
 * results are cached by statement text. Inside a transaction a savepoint stands behind the
 * statements: beforeStatement moves it past earlier changes and afterFailure returns to it, so
 * that one failed statement does not cost the whole transaction. Two flags, for an open
 * transaction and for changes since the savepoint, tie these hooks to driverTransaction and
 * transactionStatement.
 */
#include "postgresdialect.h"

#include "sql/errors.h"
#include "sql/postgres/postgresrewriter.h"
#include "sql/postgres/postgresstatement.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

namespace Platform {

namespace {

const QString kStatementSavepoint = QStringLiteral("ora_statement");

// The server's words for PostgreSQL's failures that the operator's catalogue knows,
// by SQLSTATE; the rest keep PostgreSQL's own message.
QString oracleText(const QString &code, const QString &message)
{
    // Takes the first quoted name of the message: unique constraint "box_pk" becomes BOX_PK in the
    // ORA-00001 text.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    const QString name = quoted.match(message).captured(1).toUpper();
    if (code == QLatin1StringView("23505"))
        return QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(name);
    if (code == QLatin1StringView("23503")) {
        // "update or delete on table ... violates foreign key constraint ... on table ...": a child row.
        static const QRegularExpression constraint(QStringLiteral("constraint \"([^\"]+)\""));
        // The message quotes the table before the constraint, so the first quoted name would be
        // the wrong one here.
        const QString key = constraint.match(message).captured(1).toUpper();
        if (message.contains(QLatin1StringView("update or delete")))
            return QStringLiteral("ORA-02292: integrity constraint (%1) violated - child record found").arg(key);
        return QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not found").arg(key);
    }
    if (code == QLatin1StringView("23502")) {
        // The relation is optional in the pattern. With column "cod" of relation "box" the text
        // ends in ("BOX"."COD"); without the relation the table part stays empty.
        static const QRegularExpression column(QStringLiteral("column \"([^\"]+)\"(?: of relation \"([^\"]+)\")?"));
        const QRegularExpressionMatch m = column.match(message);
        return QStringLiteral("ORA-01400: cannot insert NULL into (\"%1\".\"%2\")")
            .arg(m.captured(2).toUpper(), m.captured(1).toUpper());
    }
    if (code == QLatin1StringView("23514"))
        return QStringLiteral("ORA-02290: check constraint (%1) violated").arg(name);
    if (code == QLatin1StringView("55P03"))
        return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    if (code == QLatin1StringView("40P01"))
        return QStringLiteral("ORA-00060: deadlock detected while waiting for resource");
    if (code == QLatin1StringView("22012"))
        return QStringLiteral("ORA-01476: divisor is equal to zero");
    if (code == QLatin1StringView("22P02") || code == QLatin1StringView("22003"))
        return code == QLatin1StringView("22003") ? QStringLiteral("ORA-01426: numeric overflow")
                                                   : QStringLiteral("ORA-01722: invalid number");
    if (code == QLatin1StringView("22001"))
        return QStringLiteral("ORA-12899: value too large for column");
    if (code == QLatin1StringView("42P01")) {
        if (message.contains(QLatin1StringView("sequence")) || message.contains(QLatin1StringView("nextval")))
            return QStringLiteral("ORA-02289: sequence does not exist");
        return QStringLiteral("ORA-00942: table or view does not exist");
    }
    // PostgreSQL uses 55000 for other wrong states too, so the start of the message must confirm
    // that this is currval.
    if (code == QLatin1StringView("55000") && message.startsWith(QLatin1StringView("currval")))
        return QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session").arg(name);
    if (code == QLatin1StringView("42883")) {
        static const QRegularExpression function(QStringLiteral("function ([\\w.]+)\\("));
        const QRegularExpressionMatch m = function.match(message);
        // One of Oracle's functions with arguments it does not take.
        if (m.captured(1).startsWith(QLatin1StringView("ora.")))
            return QStringLiteral("ORA-00909: invalid number of arguments");
        // A double underscore stands for the dot of a package: function pkg__proc( is reported as
        // PKG.PROC. A missing operator has the same SQLSTATE but does not match the pattern, and
        // keeps PostgreSQL's message.
        if (m.hasMatch())
            return QStringLiteral("PLS-00201: identifier '%1' must be declared")
                .arg(m.captured(1).replace(QLatin1StringView("__"), QLatin1StringView(".")).toUpper());
    }
    return message;
}

bool isConnectionLost(const QSqlError &error, const QString &message)
{
    const QString code = error.nativeErrorCode();
    // Class 08 is PostgreSQL's connection exceptions and 57P01 a shutdown by the administrator.
    // The message is searched as well because a connection that breaks may leave no SQLSTATE.
    return error.type() == QSqlError::ConnectionError || code.startsWith(QLatin1StringView("08"))
           || code == QLatin1StringView("57P01") || message.contains(QLatin1StringView("server closed the connection"))
           || message.contains(QLatin1StringView("no connection to the server"));
}

} // namespace

PostgresDialect::PostgresDialect() = default;
PostgresDialect::~PostgresDialect() = default;

// For statements without bound values. The text may hold several separated by semicolons, as the
// savepoint steps do.
void PostgresDialect::run(QSqlDatabase database, const QString &sql) const
{
    QSqlQuery query(database);
    if (!query.exec(sql))
        throwDatabaseError(*this, query.lastError());
}

void PostgresDialect::attach(QSqlDatabase database, const std::shared_ptr<StatementCache> &)
{
    m_database = database;
    m_inTransaction = false;
    m_changedSinceSavepoint = false;
    // The dialect's operators on dates (ora) before PostgreSQL's own. First the session
    // user's own schema, where it has one, as on the server: what a statement creates
    // without a schema (the collector import's staging tables) goes there.
    run(database, QStringLiteral("SET search_path TO \"$user\", ora, pg_catalog, public"));
    // SYSDATE is the workstation's wall clock, as the server's is the plant's.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // The zone is written into the statement's text, so only a name made of these characters goes
    // in; with another name the session keeps its own zone.
    static const QRegularExpression validZone(QStringLiteral("^[A-Za-z0-9_+/-]+$"));
    if (validZone.match(QString::fromLatin1(zone)).hasMatch()) {
        QSqlQuery setZone(database);
        setZone.exec(QStringLiteral("SET TimeZone TO '%1'").arg(QString::fromLatin1(zone)));
    }
    // Earlier translations rest on the columns known before, so they go before the new ones are
    // learned. The generation rises whenever the cache is emptied.
    m_cache.clear();
    ++m_generation;
    learnColumns();
}

void PostgresDialect::learnColumns() const
{
    // Facts are kept by bare lower-case column name, across tables. A name is a date if one table
    // has it so (bool_or), but a number, a text or not null only if all agree (bool_and): a column
    // numeric in one table and varchar in another is neither.
    m_columns = {};
    m_tables.clear();
    m_columnsStale = false;
    QSqlQuery q(m_database);
    if (!q.exec(QStringLiteral(
            "SELECT lower(column_name), bool_or(data_type LIKE 'timestamp%' OR data_type = 'date'), "
            "bool_and(is_nullable = 'NO'), "
            "bool_and(data_type IN ('numeric', 'integer', 'bigint', 'smallint', 'double precision', 'real')), "
            "bool_and(data_type IN ('character varying', 'text', 'character')) "
            "FROM information_schema.columns "
            "WHERE table_schema !~ '^(pg_|information_schema$|oracle$|ora$|dbms_|utl_|plv|plunit$)' "
            "GROUP BY 1 "
            "UNION ALL SELECT lower(table_schema || '.' || table_name), false, false, false, false "
            "FROM information_schema.tables "
            "WHERE table_schema !~ '^(pg_|information_schema$|oracle$|ora$|dbms_|utl_|plv|plunit$)'")))
        throwDatabaseError(*this, q.lastError());
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Both halves of the UNION arrive in one result: a dot marks a schema.table row, which
        // carries no column facts.
        if (name.contains(u'.')) {
            m_tables.insert(name);
            continue;
        }
        if (q.value(1).toBool())
            m_columns.dates.insert(name);
        if (q.value(2).toBool())
            m_columns.notNull.insert(name);
        if (q.value(3).toBool())
            m_columns.numbers.insert(name);
        if (q.value(4).toBool())
            m_columns.texts.insert(name);
    }
}

SqlProgram PostgresDialect::translate(const QString &sql) const
{
    // A copy is returned because the cache owns its entries and may drop them at a later insert.
    if (const SqlProgram *cached = m_cache.object(sql))
        return *cached;
    if (m_columnsStale)
        learnColumns();
    SqlProgram program = rewriteForPostgres(sql, m_columns, m_tables);
    // A program that creates tables is not cached itself, so translating it again clears the cache
    // and marks the columns stale again. The columns are read at the next uncached translation,
    // since this statement has not run yet.
    if (!program.createdTables.isEmpty()) {
        m_cache.clear();
        ++m_generation;
        m_columnsStale = true; // the new table's columns, once it exists
    }
    // A role's password is not kept beyond the statement that carries it.
    if (!program.carriesPassword && program.createdTables.isEmpty())
        m_cache.insert(sql, new SqlProgram(program));
    return program;
}

std::unique_ptr<PreparedStatement> PostgresDialect::prepare(QSqlDatabase database, const SqlStatement &statement) const
{
    return std::make_unique<PostgresStatement>(database, statement, *this);
}

QString PostgresDialect::transactionStatement(TransactionStep step, const QString &savepoint) const
{
    // Inside a transaction the statements' savepoint is always the newest: an explicit
    // savepoint's step takes it away and puts it back after itself.
    const QString own = QStringLiteral("SAVEPOINT ") + kStatementSavepoint;
    // Each step handled here leaves a fresh savepoint behind it, so nothing has changed since.
    m_changedSinceSavepoint = false;
    switch (step) {
    case TransactionStep::Begin:
    case TransactionStep::Commit:
    case TransactionStep::Rollback:
        return QString(); // driverTransaction, which knows the transaction is open
    case TransactionStep::Savepoint:
        // The order matters: PostgreSQL destroys savepoints set after the one rolled back to. Were
        // the statements' own older than the explicit one, a failed statement would take the
        // explicit one with it.
        return QStringLiteral("RELEASE SAVEPOINT %1; SAVEPOINT %2; %3").arg(kStatementSavepoint, savepoint, own);
    default:
        // Back to (or past) an older savepoint: the statements' own goes with it.
        return SqlDialect::transactionStatement(step, savepoint) + QStringLiteral("; ") + own;
    }
}

void PostgresDialect::driverTransaction(QSqlDatabase database, TransactionStep step)
{
    ensureOpen(database);
    m_changedSinceSavepoint = false;
    if (step == TransactionStep::Begin) {
        run(database, QStringLiteral("BEGIN; SAVEPOINT ") + kStatementSavepoint);
        // Set only once BEGIN has succeeded, since run throws on failure; otherwise later
        // statements would look for a savepoint that does not exist.
        m_inTransaction = true;
        return;
    }
    // The transaction is over even when its end fails.
    m_inTransaction = false;
    run(database, step == TransactionStep::Commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
}

QString PostgresDialect::errorText(const QSqlError &error) const
{
    QString message = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    // PostgreSQL puts DETAIL and HINT on further lines; only the first is kept. Removing the
    // severity then lets oracleText test how the message starts, as it does for currval.
    message = message.section(u'\n', 0, 0).trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    message.remove(severity);
    if (isConnectionLost(error, message))
        return closedConnectionMessage();
    return oracleText(error.nativeErrorCode(), message);
}

void PostgresDialect::beforeStatement(QSqlDatabase database) const
{
    // A failure goes back to the state before the statement: the savepoint moves on only
    // past what may have changed the transaction (a read that changes nothing keeps it).
    if (!m_inTransaction || !m_changedSinceSavepoint)
        return;
    // Releasing keeps the changes made so far and stops savepoints of the same name from piling
    // up. After an INSERT, a failing statement is thus undone alone and the INSERT stays.
    run(database, QStringLiteral("RELEASE SAVEPOINT %1; SAVEPOINT %1").arg(kStatementSavepoint));
    m_changedSinceSavepoint = false;
}

void PostgresDialect::afterFailure(QSqlDatabase database) const
{
    if (!m_inTransaction)
        return;
    QSqlQuery undo(database);
    // PostgreSQL refuses further statements in a failed transaction until this rollback. The
    // savepoint survives it, so the next failure can return to it as well.
    undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kStatementSavepoint);
}

namespace Postgres {

QByteArray oracleFunctionsScript()
{
    // A Qt resource path: the script is read from the program itself, not from an installed file.
    QFile file(QStringLiteral(":/sql/postgres/oraclefunctions.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("The PostgreSQL dialect's functions are not built into the program."));
    return file.readAll();
}

void installOracleFunctions(QSqlDatabase database)
{
    const QString script = QString::fromUtf8(oracleFunctionsScript());
    QSqlQuery query(database);
    // Silences notices, such as the one for an extension that already exists.
    query.exec(QStringLiteral("SET client_min_messages TO warning"));
    // The script runs only once the extension is in place. Both go through one query object, so
    // lastError belongs to whichever failed.
    if (!query.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS orafce")) || !query.exec(script)) {
        const QSqlError error = query.lastError();
        throw DatabaseError(QStringLiteral("The PostgreSQL dialect's functions could not be installed: %1")
                                .arg(error.databaseText().trimmed()));
    }
}

} // namespace Postgres

} // namespace Platform
