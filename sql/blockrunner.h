#pragma once

#include "sql/sqlprogram.h"

#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_map>

namespace Platform {

class Connection;
class PreparedStatement;

// Runs the steps of an anonymous block that the dialect could not hand to its
// engine whole: atomic as on the server (its own transaction, or a savepoint inside
// an open one), COMMIT inside it, FOR loops over a cursor (the row as r.column)
// or a range, IF ... ELSIF ... ELSE, variables, assignments and SELECT ... INTO.
//
// A block is often run once per label, record or box: its statements stay prepared
// from one run to the next (a bounded number, reset after each use so that none
// holds a read or a lock), until the dialect translates differently (a table
// learned). A statement carrying a role's password is never kept.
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
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>> m_prepared; // by the engine's statement text
    quint64 m_generation = 0; // the dialect's translations m_prepared came from
    bool m_keep = true;       // whether this run's statements may be kept
};

} // namespace Platform
