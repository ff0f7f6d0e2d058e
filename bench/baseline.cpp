#include "bench/baseline.h"

#include "erpdb/embeddeddatabase.h"
#include "sql/errors.h"
#include "sql/sqlite/sqlitefunctions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>

#include <sqlite3.h>

#include <algorithm>

namespace Bench {

// Runs what the connection saw straight through SQLite's C API: each statement
// prepared once and run again with the values it had, its rows read as far as the
// list's grid read them, no screen, no query layer.
class EngineReplay
{
public:
    explicit EngineReplay(sqlite3 *db) : m_db(db) {}
    ~EngineReplay()
    {
        for (sqlite3_stmt *statement : std::as_const(m_prepared))
            sqlite3_finalize(statement);
    }
    EngineReplay(const EngineReplay &) = delete;
    EngineReplay &operator=(const EngineReplay &) = delete;

    // firstRows: as many rows as a statement's reader takes at most. A transaction's
    // and a savepoint's steps run as the connection ran them, by their engine's text.
    void run(const Observed &what, int firstRows) { step(prepared(what.text), what.values, firstRows); }

private:
    [[noreturn]] void fail() const
    {
        throw Platform::Error(QStringLiteral("linha de base: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

    sqlite3_stmt *prepared(const QString &text)
    {
        sqlite3_stmt *&statement = m_prepared[text];
        if (!statement) {
            const QByteArray utf8 = text.toUtf8();
            if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                                   nullptr)
                != SQLITE_OK)
                fail();
        }
        return statement;
    }

    void step(sqlite3_stmt *statement, const QVariantList &values, int firstRows)
    {
        sqlite3_reset(statement);
        // The values as the connection bound them, already in the engine's form.
        for (int i = 0; i < values.size(); ++i) {
            if (Platform::Sqlite::bindEngineValue(statement, i + 1, values.at(i)) != SQLITE_OK)
                fail();
        }
        int rows = 0;
        int rc;
        while (rows < firstRows && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            ++rows;
            // Each value read as the engine holds it, as a consumer of the row would.
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                    sqlite3_column_bytes(statement, c);
            }
        }
        if (rows < firstRows && rc != SQLITE_DONE)
            fail();
        sqlite3_reset(statement);
    }

    sqlite3 *m_db;
    QHash<QString, sqlite3_stmt *> m_prepared;
};

Baseline::Baseline(const QString &folder)
{
    ErpDb::OpenOptions options;
    options.folder = folder;
    options.connectionName = kName;
    options.createIfMissing = false;
    const QSqlDatabase database = ErpDb::open(options);
    // Adopted as the screen's connection is, for the functions the dialect registers.
    m_connection = std::make_unique<Platform::Connection>(QString::fromLatin1(kName));
    m_connection->adopt(kName);
    m_replay = std::make_unique<EngineReplay>(Platform::Sqlite::handle(database));
}

Baseline::~Baseline()
{
    m_replay.reset();
    m_connection.reset();
    ErpDb::close(kName);
}

void Baseline::replay(const TraceSegment &segment, QList<KindTimes> &times, As as)
{
    QList<qint64> stepNs(segment.steps.size() + 1, 0);
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < segment.work.size(); ++i) {
        const qint64 before = timer.nsecsElapsed();
        m_replay->run(segment.work.at(i), segment.listRows);
        stepNs[std::min(segment.stepOf.at(i), segment.steps.size())] += timer.nsecsElapsed() - before;
    }
    if (segment.kind < 0)
        return;
    KindTimes &t = times[segment.kind];
    if (as == As::Isolated) {
        t.isolated.ms.append(double(timer.nsecsElapsed()) / 1e6);
        return;
    }
    t.baseline.ms.append(double(timer.nsecsElapsed()) / 1e6);
    t.statements = int(segment.work.size());
    t.transactionSteps = int(std::count_if(segment.work.cbegin(), segment.work.cend(), [](const Observed &what) {
        return what.kind != Observed::Kind::Statement;
    }));
    for (qsizetype i = 0; i < segment.steps.size(); ++i)
        t.baselineSteps[segment.steps.at(i)].ms.append(double(stepNs.at(i)) / 1e6);
}

} // namespace Bench
