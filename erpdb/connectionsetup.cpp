#include "connectionsetup.h"

#include "embeddeddatabase.h"
#include "routinevalues.h"

#include "sql/sqlite/sqlitefunctions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QSqlDriver>
#include <QTimer>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ErpDb::Internal {

namespace {

// The server's side of the connection, on the raw handle as its routines are,
// before the library's dialect attaches to it.
void pragma(QSqlDatabase database, const QString &statement, const QString &expected = QString())
{
    QVariant answer;
    try {
        answer = Platform::Sqlite::execute(Platform::Sqlite::handle(database), statement);
    } catch (const Platform::Error &e) {
        raise(e.message());
    }
    if (!expected.isEmpty() && answer.toString().compare(expected, Qt::CaseInsensitive) != 0)
        raise(QStringLiteral("O banco de dados não aceitou \"%1\".").arg(statement));
}

// A checkpoint copies the log back into the file and syncs it: tens of
// milliseconds on a large plant. SQLite's own runs inside the commit that
// crosses its threshold, so one label in a few hundred waited for it. Here it
// runs once the workstation has been quiet for a moment, and inside a commit
// only when the log has grown past what quiet moments should ever let it.
namespace IdleCheckpoint {

constexpr int kQuietMs = 200;
constexpr int kLogPages = 1000;    // SQLite's own threshold
constexpr int kMostLogPages = 8000;
const char *const kTimerName = "erpdb_idle_checkpoint";

// False when the log is in use (a transaction of this connection, another
// checkpoint): the next quiet moment tries again.
bool checkpoint(sqlite3 *db)
{
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return false;
    if (rc != SQLITE_OK)
        qWarning("Checkpoint of the database log failed: %s", sqlite3_errmsg(db));
    return true;
}

int committed(void *timer, sqlite3 *db, const char *, int logPages)
{
    if (logPages >= kMostLogPages)
        checkpoint(db);
    else if (logPages >= kLogPages)
        static_cast<QTimer *>(timer)->start();
    return SQLITE_OK;
}

void install(QSqlDatabase database)
{
    QSqlDriver *driver = database.driver();
    sqlite3 *db = Platform::Sqlite::handle(database);
    auto *timer = driver->findChild<QTimer *>(QLatin1StringView(kTimerName), Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(driver);
        timer->setObjectName(QLatin1StringView(kTimerName));
        timer->setSingleShot(true);
        timer->setInterval(kQuietMs);
    }
    timer->disconnect();
    QObject::connect(timer, &QTimer::timeout, driver, [driver, timer, db] {
        // The connection may have been closed or reopened since the commit.
        const QVariant current = driver->isOpen() ? driver->handle() : QVariant();
        if (qstrcmp(current.typeName(), "sqlite3*") != 0 || *static_cast<sqlite3 *const *>(current.data()) != db)
            return;
        if (!checkpoint(db))
            timer->start();
    });
    sqlite3_wal_hook(db, &committed, timer);
}

} // namespace IdleCheckpoint

// A statement waits for another workstation's write lock up to the connection's busy
// timeout, as SQLite's own handler does; past it, it goes on waiting while another
// process holds a user lock of the file: the collector import holds its staging lock
// for the whole import, whose update statements hold the write lock in one transaction
// (100,000 records: about 12 s), and a label read meanwhile waits for it instead of
// failing with "database is locked".
namespace BusyWait {

constexpr int kLongestImportWaitMs = 10 * 60 * 1000;
const char *const kObjectName = "erpdb_busy_wait";

class State;
QMutex registryMutex;
QHash<sqlite3 *, State *> &registry()
{
    static QHash<sqlite3 *, State *> states;
    return states;
}

class State : public QObject
{
public:
    State(QObject *parent, sqlite3 *db) : QObject(parent), m_db(db)
    {
        const QMutexLocker locker(&registryMutex);
        registry().insert(db, this);
    }
    ~State() override
    {
        const QMutexLocker locker(&registryMutex);
        if (registry().value(m_db) == this)
            registry().remove(m_db);
    }
    void attach(sqlite3 *db)
    {
        const QMutexLocker locker(&registryMutex);
        if (registry().value(m_db) == this)
            registry().remove(m_db);
        m_db = db;
        registry().insert(db, this);
    }
    int timeoutMs = 10000;
    QString lockFolder;
    QElapsedTimer waiting;

private:
    sqlite3 *m_db;
};

bool userLockHeldElsewhere(const QString &folder)
{
    const QDir locks(folder);
    for (const QString &name : locks.entryList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(locks.filePath(name)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // flock belongs to the open file: this probe never disturbs a lock held here.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        if (held)
            return true;
    }
    return false;
}

int busy(void *context, int count)
{
    auto *state = static_cast<State *>(context);
    if (count == 0)
        state->waiting.start();
    const qint64 waited = state->waiting.elapsed();
    if (waited >= state->timeoutMs
        && (waited >= kLongestImportWaitMs || !userLockHeldElsewhere(state->lockFolder)))
        return 0;
    QThread::msleep(count < 10 ? 2 : 20);
    return 1;
}

int connectOption(const QString &options, const QString &name, int fallback)
{
    for (const QString &option : options.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = option.trimmed();
        if (trimmed.startsWith(name + u'=')) {
            bool ok = false;
            const int value = trimmed.mid(name.size() + 1).toInt(&ok);
            return ok ? value : fallback;
        }
    }
    return fallback;
}

void install(QSqlDatabase database)
{
    QSqlDriver *driver = database.driver();
    sqlite3 *db = Platform::Sqlite::handle(database);
    auto *state = driver->findChild<State *>(QLatin1StringView(kObjectName), Qt::FindDirectChildrenOnly);
    if (!state) {
        state = new State(driver, db);
        state->setObjectName(QLatin1StringView(kObjectName));
    } else {
        state->attach(db);
    }
    state->timeoutMs = connectOption(database.connectOptions(), QStringLiteral("QSQLITE_BUSY_TIMEOUT"), 5000);
    const char *file = sqlite3_db_filename(db, "main");
    state->lockFolder = file && *file ? QFile::decodeName(file) + QStringLiteral(".locks") : QString();
    sqlite3_busy_handler(db, &busy, state);
}

} // namespace BusyWait

} // namespace

int busyTimeoutOf(sqlite3 *db)
{
    const QMutexLocker locker(&BusyWait::registryMutex);
    const BusyWait::State *state = BusyWait::registry().value(db);
    return state ? state->timeoutMs : -1;
}

QString fileUri(const QString &path, bool readOnly)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

void configureEngine()
{
    static const bool configured = [] {
        // SQLITE_MISUSE once SQLite has started: then it keeps its count, and nothing is lost.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
}

void prepareConnection(QSqlDatabase database)
{
    // Readers never wait for a writer, and a transaction over several schemas
    // is atomic: they are tables of one file.
    pragma(database, QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("wal"));
    pragma(database, QStringLiteral("PRAGMA foreign_keys = ON"));
    // A list of a full chamber touches tens of megabytes of index pages; with the
    // default 2 MB cache each reopening reads them again from the file.
    pragma(database, QStringLiteral("PRAGMA cache_size = -65536"));
    // Pages read straight from the file's mapping: a list opened on a new connection
    // is not first copied, page by page, into that cache.
    pragma(database, QStringLiteral("PRAGMA mmap_size = 1073741824"));
    // Each statement inside a transaction (a routine's savepoint, every box of a
    // transfer) keeps its undo pages in a journal of its own: in memory, not a
    // temporary file opened, written and closed per statement.
    pragma(database, QStringLiteral("PRAGMA temp_store = MEMORY"));
    IdleCheckpoint::install(database);
    BusyWait::install(database);
    registerServerRoutines(database);
}

} // namespace ErpDb::Internal
