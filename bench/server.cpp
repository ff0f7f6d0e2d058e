/*
 * Holds the bench's PostgreSQL server for the whole process and does the administrative work on
 * it: roles, plant databases and their extensions. configureServer comes first, since the
 * functions that reach the server go through server(), which throws until then. Administration
 * runs on one named connection, opened on first use and kept until closeAdmin, while workOn hands
 * out the options under which a plant's database is used.
 */
#include "bench/server.h"

#include "erpdb/serverdatabase.h"
#include "sql/errors.h"
#include "sql/postgres/postgresdialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <optional>

namespace Bench {

namespace {

// The plants' owner on a server of ERPDB_PG*: a role of the bench, its password new each run.
constexpr auto kOwner = "bench_torvi";
constexpr auto kPrepared = "ENDERECAMENTO_BENCH_SERVER";
constexpr auto kAdminConnection = "bench-admin";

std::optional<Server> g_server;
QString g_url;

QSqlDatabase connectAs(const QString &name, const ErpDb::ServerOptions &options)
{
    if (QSqlDatabase::contains(name)) {
        // The false keeps Qt from opening the connection here. An open one is returned whatever
        // the options say, so a name must stand for one server and database. A closed one is
        // replaced by addDatabase, after this handle has gone out of scope.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(options.host);
    db.setPort(options.port);
    db.setDatabaseName(options.database);
    db.setUserName(options.user);
    if (!options.password.isEmpty())
        db.setPassword(options.password);
    if (!db.open())
        throw Platform::DatabaseError(QStringLiteral("o servidor PostgreSQL recusou %1: %2")
                                          .arg(ErpDb::serverUrl(options), db.lastError().text()));
    return db;
}

QSqlDatabase admin()
{
    return connectAs(QString::fromLatin1(kAdminConnection), server().admin);
}

QSqlQuery adminQuery(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(admin());
    bool ok = false;
    // Commands such as CREATE ROLE or CREATE DATABASE cannot be prepared on PostgreSQL, so SQL
    // without values is sent directly.
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant &value : values)
            q.addBindValue(value);
        // A failed prepare is not executed, so lastError still tells why it failed.
        ok = ok && q.exec();
    }
    if (!ok)
        throw Platform::DatabaseError(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
    return q;
}

} // namespace

QString engineName(Engine engine)
{
    return engine == Engine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

QString engineOption(Engine engine)
{
    return engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
}

// A given URL serves for both administration and work, and no role is created. Without one the
// server comes from the environment, and the process that is not a child prepares the owner role.
void configureServer(const QString &url, bool child)
{
    Server s;
    if (!url.isEmpty()) {
        QString why;
        const std::optional<ErpDb::ServerOptions> given = ErpDb::serverFromUrl(url, &why);
        if (!given)
            throw Platform::Error(why);
        s.admin = *given;
        s.work = *given;
        // The database of the URL is for administration; workOn fills in the plant's.
        s.work.database.clear();
        g_server = s;
        g_url = url;
        return;
    }
    const QString host = qEnvironmentVariable("ERPDB_PGHOST");
    const int port = qEnvironmentVariableIntValue("ERPDB_PGPORT");
    // The port reads as 0 when the variable is unset or not a number.
    if (host.isEmpty() || port == 0)
        throw Platform::Error(QStringLiteral(
            "sem servidor PostgreSQL: inicie um com scripts/pgserver start e eval \"$(scripts/pgserver env)\", "
            "dê --db postgresql://USUÁRIO@SERVIDOR:PORTA/BANCO, ou meça só o SQLite com --engine sqlite"));
    s.admin.host = host;
    s.admin.port = port;
    s.admin.user = qEnvironmentVariable("ERPDB_PGUSER", QStringLiteral("postgres"));
    s.admin.database = QStringLiteral("postgres");
    // Work goes over TCP on the loopback address, whatever the admin host is, so here the server
    // must run on this machine.
    s.work.host = QStringLiteral("127.0.0.1");
    s.work.port = port;
    s.work.user = QString::fromLatin1(kOwner);
    // Set before the role queries below, because they reach their connection through server().
    g_server = s;
    if (child) {
        g_server->work.password = qEnvironmentVariable("PGPASSWORD");
        return;
    }
    const QString password = QUuid::createUuid().toString(QUuid::Id128) + QUuid::createUuid().toString(QUuid::Id128);
    // The role outlives a run, so it is created only when absent; the ALTER below gives it this
    // run's password either way.
    if (!adminHas(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {QString::fromLatin1(kOwner)}))
        adminExec(QStringLiteral("CREATE ROLE %1").arg(QLatin1StringView(kOwner)));
    if (!adminHas(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = 'torvi_user'")))
        adminExec(QStringLiteral("CREATE ROLE torvi_user NOLOGIN"));
    // The verifier, never the password, goes to the server.
    adminExec(QStringLiteral("ALTER ROLE %1 LOGIN CREATEROLE PASSWORD '%2'")
                  .arg(QLatin1StringView(kOwner), QString::fromLatin1(ErpDb::Internal::scramVerifier(password))));
    g_server->work.password = password;
    // Child processes inherit the environment: a child's configureServer takes the password from
    // here instead of setting another, which would lock out the parent's new connections.
    qputenv("PGPASSWORD", password.toUtf8());
    qputenv(kPrepared, "1");
}

bool hasServer()
{
    return g_server.has_value();
}

QStringList serverArguments()
{
    // Empty when the server came from the environment, which a child process inherits anyway.
    return g_url.isEmpty() ? QStringList() : QStringList{QStringLiteral("--db"), g_url};
}

const Server &server()
{
    if (!g_server)
        throw Platform::Error(QStringLiteral("o servidor PostgreSQL da bancada não foi configurado"));
    return *g_server;
}

ErpDb::ServerOptions workOn(const QString &database)
{
    ErpDb::ServerOptions options = server().work;
    options.database = database;
    options.rolePrefix = QStringLiteral("bench_");
    return options;
}

void adminExec(const QString &sql)
{
    adminQuery(sql, {});
}

bool adminHas(const QString &sql, const QVariantList &values)
{
    return adminQuery(sql, values).next();
}

QStringList adminColumn(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = adminQuery(sql, values);
    QStringList column;
    while (q.next())
        column.append(q.value(0).toString());
    return column;
}

void createPlantDatabase(const QString &name)
{
    // The name goes into the SQL unquoted, and PostgreSQL folds it to lower case, while the
    // connection below uses it as given: it must be a plain lower-case identifier.
    adminExec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, server().work.user));
    ErpDb::ServerOptions options = server().admin;
    options.database = name;
    const QString connection = QStringLiteral("bench-admin-") + name;
    {
        // Extensions belong to one database, hence a connection to the new one. The block ends the
        // handle and the query before removeDatabase, which needs the connection to be out of use.
        QSqlDatabase db = connectAs(connection, options);
        QSqlQuery q(db);
        for (const char *extension : {"orafce", "plperl", "pgcrypto"}) {
            if (!q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS %1").arg(QLatin1StringView(extension))))
                throw Platform::DatabaseError(q.lastError().text());
        }
        q.finish();
        Platform::Postgres::installOracleFunctions(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void dropDatabase(const QString &name)
{
    // FORCE ends the sessions still open on the database, which would otherwise make the drop
    // fail.
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

void closeAdmin()
{
    const QString name = QString::fromLatin1(kAdminConnection);
    if (QSqlDatabase::contains(name)) {
        // A temporary handle, gone before the removal. Calling this twice does no harm, and a
        // later admin query opens the connection again.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace Bench
