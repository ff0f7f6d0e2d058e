#pragma once

#include "sqlprogram.h"

#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlQuery;

namespace Platform {

class Connection;

// Runs the steps of an anonymous block that the dialect could not hand to its
// engine whole: atomic as on the server (its own transaction, or a savepoint inside
// an open one), COMMIT inside it, FOR loops over a cursor (the row as r.column)
// or a range, IF ... ELSIF ... ELSE, variables, assignments and SELECT ... INTO.
class BlockRunner
{
public:
    using Row = QHash<QString, QVariant>; // loop values by "R.COLUMN", variables by ".NAME"
    // Executes one statement with the query's parameters and the loop's row; the
    // holder keeps the statement alive while its result is read.
    using Execute = std::function<QSqlQuery &(const SqlStatement &, const Row &, std::unique_ptr<QSqlQuery> &)>;

    BlockRunner(Connection &connection, Execute execute);

    // The rows the block's statements affected.
    int run(const SqlProgram &program);

private:
    void runSteps(const QList<SqlStep> &steps, Row &row, bool ownsTransaction);
    // The first row of a statement's result; the server's errors for none and, when one is expected, for more.
    QVariantList singleRow(const SqlStatement &statement, const Row &row, bool exactlyOne);

    Connection &m_connection;
    Execute m_execute;
    int m_rowsAffected = 0;
};

} // namespace Platform
