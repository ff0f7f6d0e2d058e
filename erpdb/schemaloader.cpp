/*
 * Fills a database with the ERP's tables from SQL texts embedded as Qt resources, and makes new
 * database files with them. For a file, createDatabaseFile takes a lock file, clears what an
 * earlier attempt left, lets build fill a uniquely named file beside the target and renames it
 * when complete. The filling itself is loadSchema, which works on a connection already adopted
 * under the given alias; when extra scripts are passed, it loads the schemas in another order and
 * runs those scripts after them.
 */
#include "schemaloader.h"

#include "connectionsetup.h"
#include "logfiles.h"
#include "passwordhash.h"
#include "routinevalues.h"

#include "sql/connection.h"
#include "sql/query.h"
#include "sql/sqltokenizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace ErpDb::Internal {

namespace {

// 600000 ms, ten minutes: QLockFile may treat an older lock file as abandoned, so a build has to
// take less than this for the lock to keep others out.
constexpr int kStaleLockMs = 10 * 60 * 1000;
constexpr QLatin1StringView kBuildingSuffix(".building-");

QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        raise(QStringLiteral("O esquema do banco de dados (%1) não está embutido no programa.").arg(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// An exception anywhere before guard.commit() leaves the transaction uncommitted, so the tables,
// the scripts and the role's hash arrive together or not at all.
void loadSchema(const QString &alias, const QString &rolePassword, const QStringList &scripts)
{
    Platform::Connection &connection = Platform::Connection::byAlias(alias);
    Platform::TransactionGuard guard(connection);
    // A server checks a foreign key's table when the key is made: the schemas in that order.
    const QStringList files = scripts.isEmpty() ? schemaFiles()
                                                : QStringList{QStringLiteral(":/erpdb/torvi.sql"), QStringLiteral(":/erpdb/torvi_fis.sql"),
                                                              QStringLiteral(":/erpdb/torvi_mat.sql"), QStringLiteral(":/erpdb/torvi_ven.sql"),
                                                              QStringLiteral(":/erpdb/torvi_pcp.sql"), QStringLiteral(":/erpdb/torvi_rh.sql")};
    for (const QString &file : files) {
        // Running the statements one at a time lets the error carry the text of the one that
        // failed.
        for (const QString &statement : Platform::Sql::splitScript(readResource(file))) {
            try {
                Platform::Query q(alias);
                q.setSql(statement);
                q.exec();
            } catch (const Platform::DatabaseError &e) {
                raise(QStringLiteral("%1: %2\n%3").arg(QFileInfo(file).fileName(), e.message(), statement));
            }
        }
    }
    for (const QString &file : scripts) {
        // A plain QSqlQuery bypasses both splitScript and the dialect, yet uses the same
        // connection and so stays inside the guard's transaction.
        QSqlQuery script(connection.database());
        if (!script.exec(readResource(file)))
            raise(QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), script.lastError().text()));
    }
    // Comes last, since torvi.PAPEL_BANCO has to exist by now.
    const PasswordHash::Stored role = PasswordHash::make(rolePassword);
    Platform::Query q(alias);
    q.setSql(QStringLiteral("INSERT INTO torvi.PAPEL_BANCO (ROLE, SALT, HASH) VALUES ('TORVI_USER', :salt, :hash)"));
    q.setText(QStringLiteral("salt"), role.salt);
    q.setText(QStringLiteral("hash"), role.hash);
    q.exec();
    guard.commit();
}

namespace {

void build(const QString &path, const QString &rolePassword)
{
    // A fresh name for each build, so that it cannot replace another connection registered in this
    // process.
    const QString qtName = QStringLiteral("erpdb-build-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        configureEngine();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName);
        db.setDatabaseName(path);
        try {
            if (!db.open())
                raise(db.lastError().text());
            Platform::Connection connection(qtName);
            connection.adopt(qtName);
            loadSchema(qtName, rolePassword);
        } catch (...) {
            db.close();
            // removeDatabase expects no QSqlDatabase copy to be left. Here db is emptied by hand;
            // on the normal path the end of the inner block does it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(qtName);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(qtName);
}

// Leftovers of a creator that died: nobody else builds while the lock is held.
void removeUnfinished(const QFileInfo &target)
{
    // For erp.db the pattern is erp.db.building-*, which also catches the -journal file of an
    // unfinished build.
    const QString pattern = target.fileName() + kBuildingSuffix + u'*';
    for (const QFileInfo &leftover : target.dir().entryInfoList({pattern}, QDir::Files))
        QFile::remove(leftover.filePath());
}

} // namespace

QStringList schemaFiles()
{
    return {QStringLiteral(":/erpdb/torvi.sql"),     QStringLiteral(":/erpdb/torvi_fis.sql"),
            QStringLiteral(":/erpdb/torvi_mat.sql"), QStringLiteral(":/erpdb/torvi_pcp.sql"),
            QStringLiteral(":/erpdb/torvi_rh.sql"),  QStringLiteral(":/erpdb/torvi_ven.sql")};
}

QStringList serverScripts()
{
    return {QStringLiteral(":/erpdb/postgres/routines.sql"), QStringLiteral(":/erpdb/postgres/schema.sql"),
            QStringLiteral(":/erpdb/postgres/privileges.sql")};
}

void createDatabaseFile(const QString &path, const QString &rolePassword)
{
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.lock())
        raise(QStringLiteral("Não foi possível criar o banco de dados \"%1\": a pasta está bloqueada.").arg(path));
    const QFileInfo target(path);
    // Tested only under the lock: a caller that waited for another's build finds the finished file
    // and leaves it alone.
    if (target.exists())
        return;
    removeUnfinished(target);
    removeOrphanLog(path);
    // Built in the target's own folder, so that the rename stays within one file system and does
    // not have to copy the data.
    const QString building = path + kBuildingSuffix + QUuid::createUuid().toString(QUuid::Id128);
    try {
        build(building, rolePassword);
    } catch (...) {
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
        throw;
    }
    // QFile::rename does not overwrite: if a file has appeared at path meanwhile, that one stays
    // and this build is discarded.
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        raise(QStringLiteral("Não foi possível criar o banco de dados \"%1\".").arg(path));
    }
}

} // namespace ErpDb::Internal
