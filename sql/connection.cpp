/*
 * Holds one Qt SQL connection, adopted from the host or opened through the opener, together with
 * its dialect, statement cache and transaction state. Objects enter themselves in a process-wide
 * registry under their alias. Adopting and opening both begin by closing what was there and then
 * attach a new dialect and cache; closing drops queries, transaction, cache, database handle and
 * dialect in that order. Transaction and savepoint steps meet in one method that runs the
 * dialect's text or the driver's own call and then tells the observer. TransactionGuard ties a
 * transaction to a scope on top of these calls.
 */
#include "connection.h"

#include "sql/errors.h"
#include "sql/query.h"

#include <QGlobalStatic>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QUuid>

#include <exception>

namespace Platform {

namespace {
using Registry = QHash<QString, Connection *>;
Q_GLOBAL_STATIC(Registry, registry)

QString key(const QString &alias)
{
    return alias.trimmed().toUpper();
}
} // namespace

// The dialect for an empty driver name stands in until a connection is attached, so dialect() has
// an object to refer to before that.
Connection::Connection(const QString &alias, QObject *parent)
    : QObject(parent), m_alias(alias), m_dialect(SqlDialect::forDriver(QString()))
{
    setObjectName(alias);
    // A second connection with the same alias takes over the entry; the first lives on but is no
    // longer found by name.
    registry()->insert(key(alias), this);
}

Connection::~Connection()
{
    close();
    // The registry may already be destroyed at program exit, and the entry may belong to a newer
    // connection with this alias, which must stay findable.
    if (registry.exists() && registry()->value(key(m_alias)) == this)
        registry()->remove(key(m_alias));
}

Connection *Connection::find(const QString &alias)
{
    return registry()->value(key(alias), nullptr);
}

Connection &Connection::byAlias(const QString &alias)
{
    if (Connection *c = find(alias))
        return *c;
    throw DatabaseError(QStringLiteral("Conexão \"%1\" não encontrada.").arg(alias));
}

void Connection::setParams(const QStringList &lines)
{
    if (m_connected)
        throw DatabaseError(QStringLiteral("Não é possível alterar os parâmetros de uma conexão aberta."));
    m_params = lines;
}

QString Connection::param(const QString &name) const
{
    for (const QString &line : m_params) {
        // Only the first '=' separates: "A=b=c" gives "b=c". A line without one counts as a name
        // with an empty, non-null value, which callers can tell from the null of an absent name.
        const qsizetype eq = line.indexOf(u'=');
        const QString lineName = eq < 0 ? line : line.left(eq);
        if (lineName.compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString(u""_qs) : line.mid(eq + 1);
    }
    return QString();
}

void Connection::adopt(const QString &qtConnectionName)
{
    close();
    // The false keeps Qt from opening the connection itself; a closed one is refused below.
    QSqlDatabase database = QSqlDatabase::database(qtConnectionName, false);
    if (!database.isValid() || !database.isOpen())
        throw DatabaseError(
            QStringLiteral("A conexão \"%1\" do programa hospedeiro não existe ou não está aberta.").arg(qtConnectionName));
    attachDialect(database);
    m_database = database;
    m_adopted = true;
    m_connected = true;
}

void Connection::open()
{
    close();
    if (!m_opener)
        throw DatabaseError(QStringLiteral("A conexão \"%1\" não tem servidor nem usuário definidos.").arg(m_alias));
    {
        // No copy of the new connection may outlive a failure: closing removes it from Qt SQL.
        QSqlDatabase database = m_opener(*this);
        // Noted before the check, so that close() can remove the registration when opening failed.
        m_ownConnectionName = database.connectionName();
        if (!database.isOpen()) {
            // The text is copied out first, because the next line gives up the handle that close()
            // needs gone before it removes the connection.
            const QString failure = database.lastError().text();
            database = QSqlDatabase();
            close();
            throw DatabaseError(failure);
        }
        attachDialect(database);
        m_database = database;
        m_adopted = false;
        m_connected = true;
    }
    if (m_afterConnect) {
        // The connection already counts as open here, so the step can run statements on it; if it
        // throws, everything is taken down again.
        try {
            m_afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Connection::attachDialect(QSqlDatabase database)
{
    auto dialect = SqlDialect::forDriver(database.driverName());
    auto statements = std::make_shared<StatementCache>();
    // Both objects are stored only after attach returns; if it throws, the members keep their
    // previous values.
    dialect->attach(database, statements);
    m_dialect = std::move(dialect);
    m_statements = std::move(statements);
}

void Connection::ensureConnected()
{
    if (!m_connected)
        open();
}

void Connection::close()
{
    // Forgotten, not only closed: a statement prepared on this connection must not
    // outlive it, and a query must not point at a connection that is freed.
    const auto queries = m_queries;
    // Walks the copy, so that a query detaching itself on the way cannot change the set being
    // iterated.
    for (Query *q : queries)
        q->forgetConnection();
    m_queries.clear();
    // An adopted connection gets no rollback here, as its session goes on in the host.
    if (m_connected && !m_adopted && m_inTransaction && m_database.isOpen()) {
        try {
            rollback();
        } catch (const DatabaseError &) {
            // closing discards the work anyway
        }
    }
    m_inTransaction = false;
    m_connected = false;
    m_adopted = false;
    // Every statement finalized before the connection closes, and none kept for the
    // next one; the kept statements go before the dialect they were prepared by.
    m_statements.reset();
    m_database = QSqlDatabase();
    m_dialect = SqlDialect::forDriver(QString());
    if (!m_ownConnectionName.isEmpty()) {
        {
            // The inner scope ends this handle before removeDatabase, which expects no copy of the
            // connection in use; m_database was reset above for the same reason.
            QSqlDatabase own = QSqlDatabase::database(m_ownConnectionName, false);
            own.close();
        }
        QSqlDatabase::removeDatabase(m_ownConnectionName);
        m_ownConnectionName.clear();
    }
}

SqlDialect &Connection::dialect() const
{
    return *m_dialect;
}

void Connection::startTransaction()
{
    ensureConnected();
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("Já existe uma transação em andamento na conexão \"%1\".").arg(m_alias));
    releaseSnapshots();
    transactionStep(SqlDialect::TransactionStep::Begin);
    // Set only once the step succeeded, so a failed begin leaves the connection outside a
    // transaction.
    m_inTransaction = true;
}

void Connection::lockForCheck(const QString &subject, qlonglong key, SqlDialect::CheckLock mode, int waitMs)
{
    if (!m_inTransaction)
        throw DatabaseError(
            QStringLiteral("O bloqueio de \"%1\" só vale dentro de uma transação (conexão \"%2\").").arg(subject, m_alias));
    m_dialect->ensureOpen(m_database);
    for (const auto &[text, values] : m_dialect->lockForCheck(m_database, subject, key, mode, waitMs))
        observe({Observed::Kind::Statement, text, values});
}

void Connection::commit()
{
    if (!m_inTransaction)
        return;
    // Thrown with the transaction still open, so the trial can go on to its rollback.
    if (!m_commitRefusal.isEmpty())
        throw DatabaseError(m_commitRefusal);
    transactionStep(SqlDialect::TransactionStep::Commit);
    // Cleared after the step, unlike in rollback: a commit that throws leaves the transaction
    // marked open, and it can still be rolled back.
    m_inTransaction = false;
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    // Cleared first, so a rollback that throws does not leave the connection marked as inside a
    // transaction.
    m_inTransaction = false;
    transactionStep(SqlDialect::TransactionStep::Rollback);
}

void Connection::commitWork()
{
    if (!m_inTransaction)
        return;
    // If the commit throws, no new transaction is started and the old one stays marked open.
    commit();
    startTransaction();
}

void Connection::savepoint(const QString &name)
{
    transactionStep(SqlDialect::TransactionStep::Savepoint, name);
}

void Connection::rollbackToSavepoint(const QString &name)
{
    transactionStep(SqlDialect::TransactionStep::RollbackToSavepoint, name);
}

void Connection::releaseSavepoint(const QString &name)
{
    transactionStep(SqlDialect::TransactionStep::ReleaseSavepoint, name);
}

void Connection::transactionStep(SqlDialect::TransactionStep step, const QString &savepoint)
{
    using Step = SqlDialect::TransactionStep;
    // Statement comes first in Observed::Kind, so each kind lies one above its step: Begin is 1
    // for step 0, ReleaseSavepoint 6 for step 5. Only the two ends are checked at compile time;
    // the order between them must be kept equal by hand.
    static_assert(int(Observed::Kind::Begin) == int(Step::Begin) + 1
                  && int(Observed::Kind::ReleaseSavepoint) == int(Step::ReleaseSavepoint) + 1);
    const auto kind = Observed::Kind(int(step) + 1);
    const QString text = m_dialect->transactionStatement(step, savepoint);
    // An empty text means that the dialect leaves this step to the driver.
    if (text.isEmpty()) {
        m_dialect->driverTransaction(m_database, step);
        static const QString named[] = {QStringLiteral("BEGIN"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK")};
        // Only the first three steps have a name to report; a savepoint step done by the driver is
        // observed with a null text.
        observe({kind, int(step) < 3 ? named[int(step)] : QString(), {}});
        return;
    }
    m_dialect->ensureOpen(m_database);
    SqlStatement statement;
    statement.text = text;
    std::unique_ptr<PreparedStatement> prepared = takePrepared(text);
    if (!prepared)
        prepared = m_dialect->prepare(m_database, statement);
    const auto keep = qScopeGuard([&] { keepPrepared(std::move(prepared)); });
    prepared->execute();
    // Reached only when the execution succeeded, so the observer does not see a failed step.
    observe({kind, text, {}});
}

std::unique_ptr<PreparedStatement> Connection::takePrepared(const QString &text)
{
    return m_statements ? m_statements->take(text, m_dialect->translationGeneration()) : nullptr;
}

void Connection::keepPrepared(std::unique_ptr<PreparedStatement> statement, bool carriesPassword)
{
    // After close() there is no cache to take it, and the statement is destroyed on return.
    if (m_connected && m_statements)
        m_statements->keep(std::move(statement), carriesPassword);
}

QStringList Connection::preparedTexts() const
{
    return m_statements ? m_statements->texts() : QStringList();
}

void Connection::releaseSnapshots()
{
    if (!m_connected || !m_dialect->openReadsHoldSnapshot())
        return;
    for (Query *query : std::as_const(m_queries))
        query->releaseSnapshot();
}

// The count of exceptions in flight is remembered because a guard may be made while one is already
// unwinding. If it was 1 here, only a count of 2 in the destructor means that this guard's own
// scope failed.
TransactionGuard::TransactionGuard(Connection &connection, Joined joined)
    : m_connection(connection), m_uncaught(std::uncaught_exceptions())
{
    if (!connection.inTransaction()) {
        connection.startTransaction();
        m_owns = true;
    } else {
        m_endsJoined = joined == Joined::EndHere;
    }
}

TransactionGuard::~TransactionGuard()
{
    const bool failing = std::uncaught_exceptions() > m_uncaught;
    // An owned transaction is undone on any exit without commit, a plain return included; a joined
    // one only under EndHere and only when an exception passes through.
    if (!m_done && (m_owns || (m_endsJoined && failing))) {
        try {
            m_connection.rollback();
        } catch (...) {
            // a destructor never throws; the connection reports the state on its next use
        }
    }
}

void TransactionGuard::commit()
{
    if ((m_owns || m_endsJoined) && !m_done)
        m_connection.commit();
    // Not reached when the commit throws, so the destructor still rolls back. For a guard that
    // leaves the outcome to the outer one, this is all that commit() does.
    m_done = true;
}

} // namespace Platform
