#pragma once

#include "sql/preparedstatement.h"
#include "sql/sqldialect.h"
#include "sql/statementcache.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace Platform {

class BlockRunner;
class Query;

// A database connection of the library, found by its alias (letter case ignored).
// It either adopts a connection that the host registered with Qt SQL, sharing it
// and never closing it, or opens one of its own through an opener from its
// parameter list (NAME=VALUE lines).
class Connection : public QObject
{
    Q_OBJECT

public:
    using Opener = std::function<QSqlDatabase(Connection &)>;

    explicit Connection(const QString &alias, QObject *parent = nullptr);
    ~Connection() override;

    static Connection *find(const QString &alias);
    // Throws DatabaseError naming the alias when no connection has it.
    static Connection &byAlias(const QString &alias);

    QString alias() const { return m_alias; }

    QStringList params() const { return m_params; }
    // Refused while connected, as the connection component of the host platform does.
    void setParams(const QStringList &lines);
    // The value of the first line NAME=..., letter case of NAME ignored; null when absent.
    QString param(const QString &name) const;

    // Shares the host's open connection registered with Qt SQL under that name.
    void adopt(const QString &qtConnectionName);
    // Opens a connection of its own with the opener, then runs afterConnect.
    void open();
    // Closes the queries on it; lets go of an adopted connection, closes an own one.
    void close();
    bool isConnected() const { return m_connected; }
    bool isAdopted() const { return m_adopted; }
    // Opens through the opener when not connected.
    void ensureConnected();

    // Sees every statement that the queries on this connection hand to the driver, with
    // the values bound, and every transaction's and savepoint's start and end, a block's
    // too; the bench replays what it saw straight on the engine to know what the work
    // itself costs.
    struct Observed
    {
        enum class Kind { Statement, Begin, Commit, Rollback, Savepoint, RollbackToSavepoint, ReleaseSavepoint };
        Kind kind = Kind::Statement;
        QString text;        // the engine's text of the statement or of the transaction's step
        QVariantList values; // in the order of its placeholders, as the engine takes them
    };
    using Observer = std::function<void(const Observed &)>;
    void setObserver(Observer observer) { m_observer = std::move(observer); }
    bool isObserved() const { return bool(m_observer); }
    void observe(const Observed &what) const
    {
        if (m_observer)
            m_observer(what);
    }

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setAfterConnect(std::function<void(Connection &)> step) { m_afterConnect = std::move(step); }

    QSqlDatabase database() const { return m_database; }
    SqlDialect &dialect() const;

    void startTransaction();
    // Inside the open write transaction, before a check that its writes rely on: the
    // dialect's lock of the subject and key, kept until the transaction ends
    // (SqlDialect::lockForCheck; waitMs negative: the connection's own wait).
    void lockForCheck(const QString &subject, qlonglong key,
                      SqlDialect::CheckLock mode = SqlDialect::CheckLock::Exclusive, int waitMs = -1);
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // Before a write transaction starts: every open query on the connection lets its
    // read snapshot go, where the dialect says an open read keeps one.
    void releaseSnapshots();
    // A COMMIT inside a server block: ends the open work; a transaction of the
    // library carries on in a new one, as on the server.
    void commitWork();
    // A mark inside the open transaction that its later work can be undone to.
    void savepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);
    void releaseSavepoint(const QString &name);
    // While a trial's transaction is open (it only ever ends in a rollback), a commit,
    // a block's COMMIT too, fails with this message instead; empty lets commits go again.
    void refuseCommits(const QString &message) { m_commitRefusal = message; }

    // The engine's texts of the statements let go by queries, blocks and the dialect,
    // kept prepared for the next use of the same text.
    QStringList preparedTexts() const;

private:
    friend class BlockRunner;
    friend class Query;
    void attachQuery(Query *query) { m_queries.insert(query); }
    void detachQuery(Query *query) { m_queries.remove(query); }
    // The connection's one statement cache (a routine's query is made and dropped on
    // every call, a block runs once per label). Null when none of that text is kept.
    std::unique_ptr<PreparedStatement> takePrepared(const QString &text);
    void keepPrepared(std::unique_ptr<PreparedStatement> statement, bool carriesPassword = false);
    // Every transaction's and savepoint's step runs here, seen by the observer.
    void transactionStep(SqlDialect::TransactionStep step, const QString &savepoint = QString());
    // The dialect of a newly opened or adopted connection, attached with a cache of its own.
    void attachDialect(QSqlDatabase database);

    QString m_alias;
    QStringList m_params;
    QSqlDatabase m_database;
    std::unique_ptr<SqlDialect> m_dialect;
    QString m_ownConnectionName;
    bool m_connected = false;
    bool m_adopted = false;
    bool m_inTransaction = false;
    QString m_commitRefusal;
    Opener m_opener;
    std::function<void(Connection &)> m_afterConnect;
    Observer m_observer;
    QSet<Query *> m_queries;
    // Shared with the dialect's functions on the connection, which may outlive it on an
    // adopted connection; null while not connected.
    std::shared_ptr<StatementCache> m_statements;
};

// Rolls back unless committed; a guard on a connection already in a transaction
// joins it and, by default, leaves the outcome to the outer one.
class TransactionGuard
{
public:
    // EndHere: the joined transaction is ended by this guard as if it were its own:
    // committed by commit(), rolled back when a failure unwinds through the guard.
    // Leaving the guard without either keeps a joined transaction open.
    enum class Joined { LeaveToOuter, EndHere };

    explicit TransactionGuard(Connection &connection, Joined joined = Joined::LeaveToOuter);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();
    bool owns() const { return m_owns; }

private:
    Connection &m_connection;
    bool m_owns = false;
    bool m_endsJoined = false;
    bool m_done = false;
    int m_uncaught = 0;
};

} // namespace Platform
