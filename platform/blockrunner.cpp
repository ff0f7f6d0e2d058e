#include "blockrunner.h"

#include "connection.h"
#include "errors.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Platform {

namespace {
const QString kSavepoint = QStringLiteral("ora_block");
}

BlockRunner::BlockRunner(Connection &connection, Execute execute)
    : m_connection(connection), m_execute(std::move(execute))
{
}

int BlockRunner::run(const SqlProgram &program)
{
    // The block is atomic as on the server: its work since the last COMMIT in it
    // is undone when it fails.
    SqlDialect &dialect = m_connection.dialect();
    QSqlDatabase db = m_connection.database();
    const bool owns = !m_connection.inTransaction();
    m_rowsAffected = 0;
    if (owns) {
        m_connection.releaseSnapshots();
        dialect.begin(db);
    } else
        dialect.savepoint(db, kSavepoint);
    try {
        runSteps(program.steps, {}, owns);
    } catch (...) {
        try {
            if (owns) {
                dialect.rollback(db);
            } else {
                dialect.rollbackToSavepoint(db, kSavepoint);
                dialect.releaseSavepoint(db, kSavepoint);
            }
        } catch (const DatabaseError &) {
            // the block's own failure is the one to report
        }
        throw;
    }
    if (owns)
        dialect.commit(db);
    else
        dialect.releaseSavepoint(db, kSavepoint);
    return m_rowsAffected;
}

void BlockRunner::runSteps(const QList<SqlStep> &steps, const Row &row, bool ownsTransaction)
{
    SqlDialect &dialect = m_connection.dialect();
    for (const SqlStep &step : steps) {
        switch (step.kind) {
        case SqlStep::Kind::Commit:
            if (ownsTransaction) {
                dialect.commit(m_connection.database());
                m_connection.releaseSnapshots();
                dialect.begin(m_connection.database());
            } else {
                m_connection.commitWork();
                dialect.savepoint(m_connection.database(), kSavepoint);
            }
            break;
        case SqlStep::Kind::Statement: {
            std::unique_ptr<QSqlQuery> holder;
            QSqlQuery &q = m_execute(step.statement, row, holder);
            m_rowsAffected += std::max(0, q.numRowsAffected());
            break;
        }
        case SqlStep::Kind::Loop: {
            // Rows are read before the body runs, as the server's cursor sees
            // the data as of its opening, and a COMMIT in the body may not
            // invalidate it.
            QList<Row> rows;
            {
                std::unique_ptr<QSqlQuery> holder;
                QSqlQuery &cursor = m_execute(step.statement, row, holder);
                const QSqlRecord record = cursor.record();
                const QString prefix = step.loopVariable.toUpper() + u'.';
                while (cursor.next()) {
                    Row r = row;
                    for (int i = 0; i < record.count(); ++i)
                        r.insert(prefix + record.fieldName(i).toUpper(), cursor.value(i));
                    rows.append(r);
                }
            }
            for (const Row &r : std::as_const(rows))
                runSteps(step.body, r, ownsTransaction);
            break;
        }
        }
    }
}

} // namespace Platform
