/*
 * Opens, closes and logs on to the ERP's database, which is either an SQLite file handled here or
 * a PostgreSQL server handled by the Internal functions. open registers a Qt SQL connection, and
 * close undoes it. An embedded connection has a Session object: registerServerRoutines creates and
 * binds it, logOn changes its user and sessionInfo copies it out, so the last two raise an error
 * until it is bound. serverFromUrl and serverUrl translate between address text and ServerOptions.
 */
#include "embeddeddatabase.h"

#include "connectionsetup.h"
#include "logfiles.h"
#include "passwordhash.h"
#include "routinevalues.h"
#include "schemaloader.h"
#include "serverdatabase.h"
#include "serverroutines.h"
#include "session.h"

#include "sql/sqlite/sqlitefunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace ErpDb {

using Internal::raise;
using Platform::Sqlite::Statement;

namespace {

constexpr char kRolePasswordVariable[] = "TORVI_ROLE_PASSWORD";
// The setting's default, for a demonstration database that nobody configured.
constexpr QLatin1StringView kRolePasswordDefault("ERPEMBUTIDODEMONSTRACAO2024X1");

// Who the session is before logOn: the owner of the ERP's schemas, a name no
// password can log on as (it is no row of torvi.USUARIO_BANCO).
constexpr QLatin1StringView kOwnerUser("TORVI");
// createUser gives out USER_IDs from 1 up, which leaves 0 free for the owner.
constexpr qlonglong kOwnerUserId = 0;
// As the library's own DEFAULT COMPANY.
constexpr qlonglong kDefaultCompany = 1;

constexpr QLatin1StringView kLogonDenied("ORA-01017: invalid username/password; logon denied");

std::shared_ptr<Internal::Session> requireSession(const QSqlDatabase &database)
{
    auto session = Internal::sessionOf(Platform::Sqlite::handle(database));
    if (!session)
        raise(QStringLiteral("As rotinas do servidor não estão registradas nesta conexão."));
    return session;
}

} // namespace

int configuredBusyTimeoutMs()
{
    bool ok = false;
    // Unset or a text such as 5s leaves ok false, and -1 fails the range test: all give 10000. 0
    // passes and means no wait at all.
    const int ms = qEnvironmentVariableIntValue("ERPDB_BUSY_TIMEOUT_MS", &ok);
    return ok && ms >= 0 ? ms : 10000;
}

int busyTimeoutMs(const QSqlDatabase &database)
{
    try {
        return Internal::busyTimeoutOf(Platform::Sqlite::handle(database));
    } catch (const Platform::Error &) {
        return -1;
    }
}

QString configuredRolePassword()
{
    return qEnvironmentVariable(kRolePasswordVariable, kRolePasswordDefault);
}

std::optional<ServerOptions> serverFromUrl(const QString &text, QString *error)
{
    // libpq's socket folder as the host, percent-encoded (postgresql://%2Ftmp%2Fsock:5432/erp),
    // is no host QUrl takes: it goes into the host query item, libpq's other form.
    static const QRegularExpression socketHost(QStringLiteral("^(\\w+://(?:[^@/?#]*@)?)(%2F[^:/?#]*)(.*)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString socketFolder;
    QString plain = text;
    if (const QRegularExpressionMatch m = socketHost.match(text); m.hasMatch()) {
        socketFolder = QUrl::fromPercentEncoding(m.captured(2).toUtf8());
        plain = m.captured(1) + m.captured(3);
    }
    const QUrl url(plain, QUrl::StrictMode);
    auto fail = [error](const QString &why) -> std::optional<ServerOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!url.isValid() || (url.scheme() != u"postgresql" && url.scheme() != u"postgres"))
        return fail(QStringLiteral("Não é o endereço de um banco PostgreSQL (postgresql://USUÁRIO@SERVIDOR:PORTA/BANCO)."));
    if (!url.password().isEmpty())
        return fail(QStringLiteral("A senha não vai no endereço do banco: use PGPASSWORD ou um arquivo de senhas (PGPASSFILE)."));
    ServerOptions server;
    const QUrlQuery query(url);
    server.host = url.host(QUrl::FullyDecoded);
    if (!socketFolder.isEmpty())
        server.host = socketFolder;
    if (query.hasQueryItem(QStringLiteral("host")))
        server.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    // A port in the authority wins over the query item, the reverse of the host. With neither,
    // toInt of the empty text gives 0, which the test below turns into 5432.
    server.port = url.port(query.queryItemValue(QStringLiteral("port")).toInt());
    if (server.port <= 0)
        server.port = 5432;
    server.user = url.userName(QUrl::FullyDecoded);
    if (server.user.isEmpty())
        server.user = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
    // mid(1) drops the leading slash: /erp gives erp. An empty name is refused because isSet
    // judges ServerOptions by the database name alone.
    server.database = url.path(QUrl::FullyDecoded).mid(1);
    if (server.database.isEmpty() || server.database.contains(u'/'))
        return fail(QStringLiteral("Falta o nome do banco no endereço (postgresql://USUÁRIO@SERVIDOR:PORTA/BANCO)."));
    return server;
}

QString serverUrl(const ServerOptions &server)
{
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    // A host starting with a slash is a socket folder, which QUrl does not take as a host, so
    // user, host and port become query items that serverFromUrl reads back.
    if (server.host.startsWith(u'/')) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("user"), server.user);
        query.addQueryItem(QStringLiteral("host"), server.host);
        query.addQueryItem(QStringLiteral("port"), QString::number(server.port));
        url.setQuery(query);
    } else {
        url.setUserName(server.user);
        url.setHost(server.host);
        url.setPort(server.port);
    }
    url.setPath(u'/' + server.database);
    return url.toString(QUrl::FullyEncoded);
}

bool isServer(const QSqlDatabase &database)
{
    return database.driverName() == Internal::kServerDriver;
}

QSqlDatabase open(const OpenOptions &options)
{
    if ((options.folder.isEmpty() && !options.server.isSet()) || options.connectionName.isEmpty())
        raise(QStringLiteral("A pasta e o nome da conexão do banco de dados são obrigatórios."));
    // addDatabase would replace an existing connection of that name, pulling it from under its
    // users.
    if (QSqlDatabase::contains(options.connectionName))
        raise(QStringLiteral("A conexão \"%1\" já existe.").arg(options.connectionName));
    if (options.server.isSet())
        return Internal::openServer(options);
    if (!QDir().mkpath(options.folder))
        raise(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(options.folder));
    const QString path = QDir(options.folder).absoluteFilePath(QStringLiteral("erp.db"));
    if (!QFileInfo::exists(path)) {
        if (!options.createIfMissing)
            raise(QStringLiteral("O banco de dados \"%1\" não existe.").arg(path));
        // The role password matters only while the file is being created; for an existing erp.db
        // neither the option nor the setting is read here.
        Internal::createDatabaseFile(path, options.rolePassword.isEmpty() ? configuredRolePassword()
                                                                          : options.rolePassword);
    }

    // Runs before SQLite opens the file. Any lock returned is held by this local until open
    // returns or throws, so it also covers connectionOpened and the preparation.
    const auto checked = Internal::checkLogFiles(path, false);
    Internal::configureEngine();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), options.connectionName);
    db.setDatabaseName(Internal::fileUri(path));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs));
    try {
        if (!db.open())
            raise(QStringLiteral("Não foi possível abrir o banco de dados \"%1\": %2").arg(path, db.lastError().text()));
        Internal::connectionOpened(path);
        // connectionClosed must answer connectionOpened, so this inner try starts only after that
        // call; the outer one undoes the Qt SQL registration on any failure.
        try {
            Internal::prepareConnection(db);
        } catch (...) {
            Internal::connectionClosed(path);
            throw;
        }
    } catch (...) {
        db.close();
        // Qt SQL expects no QSqlDatabase copy to be alive when a connection is removed, so the
        // local one is emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(options.connectionName);
        throw;
    }
    return db;
}

void close(const QString &connectionName)
{
    {
        // false keeps the lookup from opening a closed connection. The enclosing block destroys
        // this copy before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen() && isServer(db)) {
            db.close();
        } else if (db.isOpen()) {
            db.close();
            // The stored name is the URI made by fileUri; turned back into a path, it names the
            // file that open passed to connectionOpened.
            Internal::connectionClosed(QUrl(db.databaseName()).toLocalFile());
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void registerServerRoutines(QSqlDatabase database)
{
    sqlite3 *db = Platform::Sqlite::handle(database);
    auto session = std::make_shared<Internal::Session>();
    session->user = kOwnerUser;
    session->userId = kOwnerUserId;
    session->company = kDefaultCompany;
    // Both calls receive the same shared object, so the user that logOn later sets through the
    // handle is set for the routines too.
    Internal::registerRoutines(db, session);
    Internal::bindSession(db, session);
}

void logOn(QSqlDatabase database, const QString &user, const QString &password)
{
    if (isServer(database))
        return Internal::logOnServer(database, user, password);
    const auto session = requireSession(database);
    const QString name = user.trimmed().toUpper();
    Statement stored(Platform::Sqlite::handle(database),
                     QStringLiteral("SELECT USER_ID, PASSWORD_SALT, PASSWORD_HASH, ACCOUNT_STATUS "
                                    "FROM torvi__USUARIO_BANCO WHERE USERNAME = ?1"));
    stored.bind(1, name);
    if (!stored.step()) {
        // As slow as a wrong password, so that timing tells no user names.
        PasswordHash::make(password);
        raise(QString(kLogonDenied));
    }
    if (!PasswordHash::matches(password, stored.column(1).toString(), stored.column(2).toString()))
        raise(QString(kLogonDenied));
    // Tested after the password, so only someone who knows it learns that the account is locked.
    if (stored.column(3).toString() != QLatin1StringView("OPEN"))
        raise(QStringLiteral("ORA-28000: the account is locked"));
    // Written last, so a refused logon leaves the session with the user it had.
    session->user = name;
    session->userId = stored.column(0).toLongLong();
}

qlonglong createUser(QSqlDatabase database, const QString &user, const QString &password)
{
    if (isServer(database))
        return Internal::createServerUser(database, user, password);
    const QString name = user.trimmed().toUpper();
    if (name.isEmpty())
        raise(QStringLiteral("ORA-01935: missing user or role name"));
    if (password.isEmpty())
        raise(QStringLiteral("ORA-00988: missing or invalid password(s)"));
    sqlite3 *db = Platform::Sqlite::handle(database);
    // A non-null result means a row with the name exists. The owner has no row, so TORVI needs its
    // own test.
    if (!Platform::Sqlite::execute(db, QStringLiteral("SELECT 1 FROM torvi__USUARIO_BANCO WHERE USERNAME = ?1"), {name})
             .isNull()
        || name == kOwnerUser)
        raise(QStringLiteral("ORA-01920: user name '%1' conflicts with another user or role name").arg(name));
    const PasswordHash::Stored hashed = PasswordHash::make(password);
    // With IDs 1, 2 and 5 the new one is 6; on an empty table MAX is null, COALESCE makes it 0,
    // and the first user gets 1. ACCOUNT_STATUS is not named, so the column's default decides
    // whether logOn accepts the user.
    const QVariant id = Platform::Sqlite::execute(
        db,
        QStringLiteral("INSERT INTO torvi__USUARIO_BANCO (USER_ID, USERNAME, PASSWORD_SALT, PASSWORD_HASH) "
                       "SELECT COALESCE(MAX(USER_ID), 0) + 1, ?1, ?2, ?3 FROM torvi__USUARIO_BANCO RETURNING USER_ID"),
        {name, hashed.salt, hashed.hash});
    return id.toLongLong();
}

SessionInfo sessionInfo(QSqlDatabase database)
{
    if (isServer(database))
        return Internal::serverSessionInfo(database);
    const auto session = requireSession(database);
    // A copy: later changes to the session do not reach an info already returned.
    SessionInfo info;
    info.user = session->user;
    info.userId = session->userId;
    info.company = session->company;
    info.nlsParameters = session->nls;
    info.enabledRoles = session->roles;
    info.pendingInconsistencies = int(session->inconsistencies.size());
    return info;
}

} // namespace ErpDb
