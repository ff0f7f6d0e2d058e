#pragma once

#include "sql/sqlprogram.h"

#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>

namespace Platform {

class Connection;
class PreparedStatement;

// Runs the steps of an anonymous block that the dialect could not hand to its
// engine whole: atomic as on the server (its own transaction, or a savepoint inside
// an open one), COMMIT inside it, FOR loops over a cursor (the row as r.column)
// or a range, IF ... ELSIF ... ELSE, variables, assignments and SELECT ... INTO.
//
// Its transaction and savepoints are the connection's (Connection::startTransaction,
// savepoint, ...). A block is often run once per label, record or box: its statements
// are kept prepared from one run to the next among the connection's (StatementCache).
class BlockRunner
{
public:
    using Row = QHash<QString, QVariant>; // loop values by "R.COLUMN", variables by ".NAME"
    // Executes one statement with the query's parameters and the loop's row on the
    // holder's statement, preparing it first when the holder is empty or was prepared
    // with another text.
    using Execute = std::function<PreparedStatement &(const SqlStatement &, const Row &,
                                                      std::unique_ptr<PreparedStatement> &)>;

    BlockRunner(Connection &connection, Execute execute);
    ~BlockRunner();

    // The rows the block's statements affected.
    int run(const SqlProgram &program);

private:
    void runSteps(const QList<SqlStep> &steps, Row &row, bool ownsTransaction);
    // The first row of a statement's result; the server's errors for none and, when one is expected, for more.
    QVariantList singleRow(const SqlStatement &statement, const Row &row, bool exactlyOne);
    // Executes the statement, hands its result to read, then resets it.
    void execute(const SqlStatement &statement, const Row &row, const std::function<void(PreparedStatement &)> &read);

    Connection &m_connection;
    Execute m_execute;
    int m_rowsAffected = 0;
    bool m_secret = false; // this run's statements carry a role's password
};

} // namespace Platform
