/*
 * Runs a block's steps in order on one connection and makes them succeed or be undone together.
 * The run opens a transaction, or a savepoint inside one already open, and hands the steps to a
 * walker that calls itself for the bodies of loops and IF branches. The levels share one Row, so a
 * value assigned in an inner body is seen by the steps after it. Each statement is borrowed from
 * the connection's cache for one execution and then given back; values, conditions and ranges are
 * read as single rows on top of that.
 */
#include "blockrunner.h"

#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/preparedstatement.h"

#include <QScopeGuard>

#include <cmath>

namespace Platform {

namespace {
// One name for the savepoint set at the start and again after a COMMIT step, so that the undo
// finds whichever was set last.
const QString kSavepoint = QStringLiteral("ora_block");
}

BlockRunner::BlockRunner(Connection &connection, Execute execute)
    : m_connection(connection), m_execute(std::move(execute))
{
}

BlockRunner::~BlockRunner() = default;

void BlockRunner::execute(const SqlStatement &statement, const Row &row,
                          const std::function<void(PreparedStatement &)> &read)
{
    // Taken out while in use: an outer use of the same text still being read keeps its own.
    std::unique_ptr<PreparedStatement> holder = m_connection.takePrepared(statement.text);
    // Captures the holder by reference, so whatever m_execute prepared into it is kept, also when
    // reading throws, as singleRow does on an empty result.
    const auto keep = qScopeGuard([&] { m_connection.keepPrepared(std::move(holder), m_secret); });
    read(m_execute(statement, row, holder));
}

int BlockRunner::run(const SqlProgram &program)
{
    // Set before the first statement, because each one given back to the cache carries this mark.
    m_secret = program.carriesPassword;
    // The block is atomic as on the server: its work since the last COMMIT in it
    // is undone when it fails.
    const bool owns = !m_connection.inTransaction();
    m_rowsAffected = 0;
    if (owns)
        m_connection.startTransaction();
    else
        m_connection.savepoint(kSavepoint);
    try {
        Row variables;
        runSteps(program.steps, variables, owns);
    } catch (...) {
        try {
            if (owns) {
                m_connection.rollback();
            } else {
                // Rolling back to a savepoint leaves it standing; the release removes it, and the
                // outer transaction goes on without it.
                m_connection.rollbackToSavepoint(kSavepoint);
                m_connection.releaseSavepoint(kSavepoint);
            }
        } catch (const DatabaseError &) {
            // the block's own failure is the one to report
        }
        throw;
    }
    if (owns)
        m_connection.commit();
    else
        m_connection.releaseSavepoint(kSavepoint);
    return m_rowsAffected;
}

QVariantList BlockRunner::singleRow(const SqlStatement &statement, const Row &row, bool exactlyOne)
{
    QVariantList values;
    execute(statement, row, [&](PreparedStatement &q) {
        if (!q.next())
            throw DatabaseError(QStringLiteral("ORA-01403: no data found"));
        for (int i = 0; i < q.columnNames().size(); ++i)
            values.append(q.value(i));
        // The values are already copied, so this second next() only asks whether another row
        // exists. Without exactlyOne further rows are ignored.
        if (exactlyOne && q.next())
            throw DatabaseError(QStringLiteral("ORA-01422: exact fetch returns more than requested number of rows"));
    });
    return values;
}

void BlockRunner::runSteps(const QList<SqlStep> &steps, Row &row, bool ownsTransaction)
{
    for (const SqlStep &step : steps) {
        switch (step.kind) {
        case SqlStep::Kind::Commit:
            m_connection.commitWork();
            // The COMMIT ended the old transaction and the savepoint in it. A new one is needed,
            // since run later releases or rolls back to that name.
            if (!ownsTransaction)
                m_connection.savepoint(kSavepoint);
            break;
        case SqlStep::Kind::Statement:
            // A negative count adds nothing: -1 is taken as 0.
            execute(step.statement, row, [this](PreparedStatement &q) { m_rowsAffected += std::max(0, q.rowsAffected()); });
            break;
        case SqlStep::Kind::Loop: {
            // Rows are read before the body runs, as the server's cursor sees
            // the data as of its opening, and a COMMIT in the body may not
            // invalidate it.
            QList<Row> rows;
            execute(step.statement, row, [&](PreparedStatement &cursor) {
                // Loop variable r with column id gives the key "R.ID".
                const QString prefix = step.loopVariable.toUpper() + u'.';
                const QStringList &columns = cursor.columnNames();
                while (cursor.next()) {
                    Row r;
                    for (int i = 0; i < columns.size(); ++i)
                        r.insert(prefix + columns.at(i).toUpper(), cursor.value(i));
                    rows.append(r);
                }
            });
            for (const Row &r : std::as_const(rows)) {
                // Merged into the shared row instead of replacing it, so what the body assigned in
                // one pass is still there in the next.
                for (auto it = r.cbegin(); it != r.cend(); ++it)
                    row.insert(it.key(), it.value());
                runSteps(step.body, row, ownsTransaction);
            }
            break;
        }
        case SqlStep::Kind::NumericLoop: {
            const QVariantList bounds = singleRow(step.statement, row, false);
            // value() gives an invalid QVariant for a missing position, so a result with fewer
            // than two columns fails here too.
            if (bounds.value(0).isNull() || bounds.value(1).isNull())
                throw DatabaseError(QStringLiteral("ORA-06502: PL/SQL: numeric or value error"));
            // Bounds are rounded to whole numbers, halves away from zero: 2.5 becomes 3.
            const qlonglong low = std::llround(bounds.value(0).toDouble());
            const qlonglong high = std::llround(bounds.value(1).toDouble());
            const QString key = u'.' + step.loopVariable;
            // The counter hides a variable of the same name while the loop runs; its value is put
            // back afterwards.
            const QVariant outer = row.value(key);
            // Counts passes, not counter values, so an assignment to the counter in the body
            // changes neither their number nor the next value. With 3 and 5 the counter takes 3,
            // 4, 5, or 5, 4, 3 in reverse; with 5 and 3 the body never runs.
            for (qlonglong i = 0; i <= high - low; ++i) {
                row.insert(key, step.reverse ? high - i : low + i);
                runSteps(step.body, row, ownsTransaction);
            }
            row.insert(key, outer);
            break;
        }
        case SqlStep::Kind::If:
            for (const SqlStep &branch : step.body) {
                // An empty text is the ELSE branch and needs no query. The break below leaves the
                // loop over branches, so later conditions are not evaluated.
                if (branch.statement.text.isEmpty() || singleRow(branch.statement, row, false).value(0).toInt() == 1) {
                    runSteps(branch.body, row, ownsTransaction);
                    break;
                }
            }
            break;
        case SqlStep::Kind::Branch:
            break; // run by its If
        case SqlStep::Kind::Assign:
        case SqlStep::Kind::SelectInto: {
            const QVariantList values = singleRow(step.statement, row, step.kind == SqlStep::Kind::SelectInto);
            if (values.size() != step.targets.size())
                throw DatabaseError(QStringLiteral("PLS-00394: wrong number of values in the INTO list"));
            // The whole result is read before the first target is written, so no value depends on
            // another target of the same step.
            for (int i = 0; i < values.size(); ++i)
                row.insert(u'.' + step.targets.at(i), values.at(i));
            break;
        }
        }
    }
}

} // namespace Platform
