#include "logfiles.h"

#include "routinevalues.h"

#include "sql/sqlite/sqlitefunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace ErpDb::Internal {

namespace {

constexpr int kStaleLockMs = 10 * 60 * 1000;
// A log holds its 32-byte header and frames; a header alone commits nothing.
constexpr qint64 kLogHeaderBytes = 32;
// Every connection to a WAL file holds a read lock on this byte of the -shm file
// for as long as it is open (SQLite's "DMS" slot of the unix VFS).
constexpr off_t kShmInUseByte = 128;

QMutex registryMutex;
QHash<QString, int> &openHere()
{
    static QHash<QString, int> counts;
    return counts;
}

QString keyOf(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool openInThisProcess(const QString &path)
{
    const QMutexLocker locker(&registryMutex);
    return openHere().value(keyOf(path)) > 0;
}

// Only asked when this process holds no connection to the file: closing a
// descriptor drops every fcntl lock the process has on it.
bool openInAnotherProcess(const QString &shmPath)
{
    const int fd = ::open(QFile::encodeName(shmPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kShmInUseByte;
    probe.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

void requireWritable(const QString &path, const QString &databasePath)
{
    if (!QFileInfo::exists(path) || ::access(QFile::encodeName(path).constData(), W_OK) == 0)
        return;
    if (path == databasePath)
        raise(QStringLiteral("O banco de dados \"%1\" não aceita gravação (direitos do arquivo). Dê ao usuário das "
                             "estações o direito de gravar nele e inicie de novo.")
                  .arg(path));
    raise(QStringLiteral("O arquivo \"%1\" do registro de transações do banco de dados não aceita gravação (direitos "
                         "do arquivo). Dê a ele o dono e os direitos de \"%2\" e inicie de novo.")
              .arg(path, databasePath));
}

QString foreignLogMessage(const QString &path, const QString &found)
{
    return QStringLiteral("O registro de transações \"%1-wal\" não pertence ao banco de dados \"%1\" (%2): nada foi "
                          "lido nem gravado. Com todas as estações paradas, restaure a cópia de segurança do banco e "
                          "remova \"%1-wal\" e \"%1-shm\" (docs/database.md, cópia e restauração).")
        .arg(path, found);
}

// A log applied to a file it was not written for gives pages of two states of the
// database: the check reads every page through the log, writes nothing, and only
// a log proven whole is folded into the file.
void proveLogBelongs(const QString &path)
{
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const auto closed = qScopeGuard([&db] { sqlite3_close_v2(db); });
    if (opened != SQLITE_OK)
        raise(QStringLiteral("Não foi possível abrir o banco de dados \"%1\": %2")
                  .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    // Closing the last connection would otherwise copy the log into the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 10000);
    QString found;
    try {
        Platform::Sqlite::Statement check(db, QStringLiteral("PRAGMA integrity_check(1)"));
        found = check.step() ? check.column(0).toString() : QStringLiteral("sem resposta");
    } catch (const Platform::Error &e) {
        found = e.message();
    }
    if (found != QLatin1StringView("ok"))
        raise(foreignLogMessage(path, found));
    // The file alone is whole from now on: a copy of it is a copy of the database.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

} // namespace

std::unique_ptr<QLockFile> checkLogFiles(const QString &path, bool readOnly)
{
    if (readOnly)
        return {};
    const QString wal = path + QStringLiteral("-wal");
    const QString shm = path + QStringLiteral("-shm");
    const QString folder = QFileInfo(path).absolutePath();
    requireWritable(path, path);
    requireWritable(wal, path);
    requireWritable(shm, path);
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        raise(QStringLiteral("A pasta \"%1\" do banco de dados não aceita gravação: o registro de transações é criado "
                             "nela. Dê ao usuário das estações o direito de gravar nela e inicie de novo.")
                  .arg(folder));

    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(kStaleLockMs);
    if (!lock->lock())
        raise(QStringLiteral("Não foi possível abrir o banco de dados \"%1\": a pasta está bloqueada.").arg(path));
    if (QFileInfo(wal).size() > kLogHeaderBytes && !openInThisProcess(path) && !openInAnotherProcess(shm))
        proveLogBelongs(path);
    return lock;
}

void connectionOpened(const QString &path)
{
    const QMutexLocker locker(&registryMutex);
    ++openHere()[keyOf(path)];
}

void connectionClosed(const QString &path)
{
    const QMutexLocker locker(&registryMutex);
    const QString key = keyOf(path);
    if (--openHere()[key] <= 0)
        openHere().remove(key);
}

void removeOrphanLog(const QString &path)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1StringView(suffix));
}

} // namespace ErpDb::Internal
