#pragma once

#include "sql/sqlprogram.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

#include <memory>
#include <utility>

namespace Platform {

class PreparedStatement;
class StatementCache;

// What differs between database servers, behind an interface that knows no engine.
// The statements of the system are written in the ERP server's SQL (Oracle); an
// engine's dialect says what its engine runs for them (OracleDialect: the text as
// written; an OracleEmulation rewrites what its engine lacks). What a dialect
// leaves alone goes through the connection's Qt driver.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // Chosen by the Qt driver name of the connection ("QSQLITE", "QERPSQLITE", "QOCI",
    // ...): the one place that knows every engine (dialectfactory.cpp).
    static std::unique_ptr<SqlDialect> forDriver(const QString &driverName);

    // Prepares a connection that the library starts to use (functions, settings); the
    // dialect's own statements are kept among the connection's.
    virtual void attach(QSqlDatabase database, const std::shared_ptr<StatementCache> &statements);

    virtual SqlProgram translate(const QString &sql) const = 0;
    // Changes whenever a text may translate differently than before (a table learned),
    // so that statements kept prepared from earlier translations are let go.
    virtual quint64 translationGeneration() const { return 0; }

    // A bound value as the engine should receive it.
    virtual QVariant toDatabase(const QVariant &value) const { return value; }
    // Before a statement runs: raises the operator's message when the connection was
    // closed (or opened again) under the library, e.g. by the host.
    virtual void ensureOpen(QSqlDatabase database) const;
    // The statement prepared on the connection, to be run again and again.
    virtual std::unique_ptr<PreparedStatement> prepare(QSqlDatabase database, const SqlStatement &statement) const;

    // A transaction's start or end, or a mark inside the open one that its later work
    // can be undone to; the connection runs each (Connection::startTransaction, ...).
    enum class TransactionStep { Begin, Commit, Rollback, Savepoint, RollbackToSavepoint, ReleaseSavepoint };
    // The engine's statement for the step, prepared and run as any other; empty where
    // the driver's own calls do it (driverTransaction).
    virtual QString transactionStatement(TransactionStep step, const QString &savepoint) const;
    virtual void driverTransaction(QSqlDatabase database, TransactionStep step);

    // Whether an open read cursor keeps a snapshot that a later write transaction
    // of the same connection cannot start from once another connection commits.
    virtual bool openReadsHoldSnapshot() const { return false; }

    // A mark that differs once anything was written to the database since it was taken,
    // by this connection or another; null where the engine cannot tell, so that what
    // was read is read again.
    virtual QVariant changeMark(QSqlDatabase database) const;

    // The server's message for a failure, as the operator's catalogue expects it.
    virtual QString errorText(const QSqlError &error) const;

    // Keeps a check of the open write transaction true until its commit (the mixing rule
    // of an address, the open addressings of a box): before the check its writer takes the
    // lock of the subject ("address", "box", ...) and key (the row's id). Another
    // connection's lock on the same subject and key is waited for up to waitMs (negative:
    // the connection's own wait for another workstation's lock), then the call fails as the
    // server's "resource busy" (ORA-00054). A shared lock lets other shared ones in and
    // keeps an exclusive one out. Held until the transaction ends. Gives the engine's
    // statements it ran, in their order, with their values, for the connection's observer.
    // Nothing here: an engine whose write transaction shuts every other writer out from
    // its start (the embedded database begins IMMEDIATE) needs none.
    enum class CheckLock { Exclusive, Shared };
    using Statements = QList<std::pair<QString, QVariantList>>;
    virtual Statements lockForCheck(QSqlDatabase database, const QString &subject, qlonglong key, CheckLock mode,
                                     int waitMs);
};

// What the operator reads when the connection was closed under the library.
QString closedConnectionMessage();

// Raises the database's own message when a call on the connection failed.
[[noreturn]] void throwDatabaseError(const SqlDialect &dialect, const QSqlError &error);

} // namespace Platform
