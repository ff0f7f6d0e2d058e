#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The ERP's database, embedded or on a server. Embedded: one SQLite file (erp.db)
// in a folder, the ERP schemas' tables named schema__table (the SQLite dialect
// adapter maps the server's schema.table onto them), the server routines
// registered on every connection as SQLite functions. On a PostgreSQL server: real
// schemas, the routines in PL/pgSQL, the users the server's login roles.
// docs/database.md describes both.
namespace ErpDb {

// How long a statement waits for another workstation's write lock: the setting
// ERPDB_BUSY_TIMEOUT_MS (milliseconds), else 10 s. A wait behind a collector import
// goes on until the import ends (docs/database.md).
int configuredBusyTimeoutMs();

// A PostgreSQL server's database (Qt's QPSQL driver). The password comes from the
// caller or, left empty, from libpq's own settings (PGPASSWORD, PGPASSFILE or
// ~/.pgpass); it is never logged nor shown.
struct ServerOptions
{
    QString host;       // a name, an address, or a socket folder
    int port = 5432;
    QString database;
    QString user;
    QString password;
    // Given to a database when its schema is built: the server's roles are the
    // cluster's, and the ERP user X of that database is the role <rolePrefix>x, so
    // that two ERP databases of one cluster (tests, demonstrations) keep their users
    // apart. Empty for a site's ERP database.
    QString rolePrefix;
    bool isSet() const { return !database.isEmpty(); }
};

// "postgresql://USER@HOST:PORT/DATABASE" (or postgresql:///DATABASE?user=USER&host=SOCKET-FOLDER&port=PORT)
// as ServerOptions, the password left to libpq's settings; nothing for any other
// text. A password in the text is refused: it would show in process lists.
std::optional<ServerOptions> serverFromUrl(const QString &url, QString *error = nullptr);
// The same as text, without any password.
QString serverUrl(const ServerOptions &server);

// What only the server's superuser may put into a database, done as that user: the
// extensions orafce, plperl and pgcrypto and the dialect's functions (schema ora),
// so that the ERP's owner can load the schema. Throws Platform::DatabaseError.
void prepareServerDatabase(const ServerOptions &superuser);

struct OpenOptions
{
    QString folder;                 // holds erp.db; created when missing (the embedded engine)
    ServerOptions server;           // set: the database is on this server, folder is unused
    QString connectionName;         // the Qt SQL connection name to register
    bool createIfMissing = true;    // a new database gets the schema of db/
    int busyTimeoutMs = configuredBusyTimeoutMs(); // how long a statement waits for another workstation's lock
    // The TORVI_USER role's password hashed into a new database; empty takes the
    // setting (configuredRolePassword).
    QString rolePassword;
};

// Opens (creating the schema when the file is new, or when the server's database
// has none) and registers the connection with Qt SQL under options.connectionName;
// server routines are registered on it (embedded) or are the server's own.
// Throws Platform::DatabaseError with a clear message when it cannot.
QSqlDatabase open(const OpenOptions &options);

// Closes a connection made by open and removes it from Qt SQL, once no
// Platform::Connection adopts it any more.
void close(const QString &connectionName);

// Registers the server routines (and USER, UID, set_role) on an open connection to
// the file, with a new session: user TORVI (uid 0) until logOn, company 1.
void registerServerRoutines(QSqlDatabase database);

// Proves a database user's password and makes it the session's user. On a server
// the server proves it (a logon of that user) and the session runs as that user
// from then on. Throws Platform::DatabaseError "ORA-01017: invalid
// username/password; logon denied", or "ORA-28000: the account is locked".
void logOn(QSqlDatabase database, const QString &user, const QString &password);

// Adds a database user (name upper-cased, password kept as a salted hash only)
// and gives its USER_ID. On a server the user is a login role of the server (one
// the cluster has already, from another ERP database, takes the password given).
// Throws Platform::DatabaseError when the name is taken.
qlonglong createUser(QSqlDatabase database, const QString &user, const QString &password);

// How long a statement of the connection waits for another workstation's write lock
// (its busy timeout, as prepared); -1 when the connection is none of the file's.
int busyTimeoutMs(const QSqlDatabase &database);

// The role password setting: the environment variable TORVI_ROLE_PASSWORD.
QString configuredRolePassword();

// What the server keeps for the connection's session.
struct SessionInfo
{
    QString user;
    qlonglong userId = 0;
    QVariant company;
    QHash<QString, QString> nlsParameters;  // empty until TORVI.SET_NLS_PARAMETERS
    QStringList enabledRoles;
    int pendingInconsistencies = 0;
};
// Throws Platform::DatabaseError when the routines are not registered on it.
SessionInfo sessionInfo(QSqlDatabase database);

// True for a connection to a server's database (QPSQL), false for the embedded file.
bool isServer(const QSqlDatabase &database);

} // namespace ErpDb
