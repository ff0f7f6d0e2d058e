/*
 * Opens the ERP's PostgreSQL database and maps ERP users to login roles of the server. openServer
 * connects, creates the database and its schema when they are missing and the options allow it,
 * then prepares the session. logOnServer proves a user's password on a separate, short-lived
 * connection and then switches the long-lived one to that user's role; createServerUser makes the
 * role, its grants, its schema and its row in torvi.usuario_banco. Failed statements become
 * exceptions in run, and failed connections in connectFailed, which words a refused logon as
 * Oracle does.
 */
#include "serverdatabase.h"

#include "passwordhash.h"
#include "routinevalues.h"
#include "schemaloader.h"

#include "sql/connection.h"
#include "sql/postgres/postgresdialect.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace ErpDb::Internal {

namespace {

constexpr QLatin1StringView kLogonDenied("ORA-01017: invalid username/password; logon denied");
constexpr QLatin1StringView kLocked("ORA-28000: the account is locked");
// The role every ERP user is a member of: its privileges are the users' (privileges.sql).
constexpr QLatin1StringView kUsersRole("torvi_user");
// Held while a database's schema is built: a second workstation waits, then finds it built.
constexpr qint64 kSchemaBuildLock = 0x746f727669736368LL;
constexpr QLatin1StringView kConnectOptions("connect_timeout=10;application_name=enderecamento");

const QStringList &erpSchemas()
{
    static const QStringList schemas{QStringLiteral("torvi"),     QStringLiteral("torvi_fis"), QStringLiteral("torvi_mat"),
                                     QStringLiteral("torvi_pcp"), QStringLiteral("torvi_rh"),  QStringLiteral("torvi_ven"),
                                     QStringLiteral("sys")};
    return schemas;
}

// Prefers the server's own message; when the driver reports none, the full error text stands in,
// so a message is not left blank.
QString serverText(const QSqlError &error)
{
    return error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed();
}

// Without values the text is sent unprepared, which CREATE DATABASE and similar statements need.
// With values it is prepared and bound by position, and a failed prepare skips exec so that
// lastError still tells of the prepare.
QSqlQuery run(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(database);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok)
        raise(serverText(q.lastError()));
    return q;
}

// No row and a null in the first column both read as isNull(), which is why the existence checks
// select the constant 1: there, null can only mean that no row matched.
QVariant scalar(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = run(database, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

QString where(const ServerOptions &server)
{
    return server.host.isEmpty() ? QStringLiteral("localhost:%1").arg(server.port)
                                 : QStringLiteral("%1:%2").arg(server.host).arg(server.port);
}

void configure(QSqlDatabase &db, const ServerOptions &server, const QString &database)
{
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(database);
    db.setUserName(server.user);
    db.setPassword(server.password);
    db.setConnectOptions(kConnectOptions);
}

// The server's refusal of a logon as Oracle words it; empty for any other failure.
QString logonRefusal(const QString &why)
{
    // These are PostgreSQL's English wordings; a text that matches none of them is reported by
    // connectFailed as an ordinary connection failure, with host and database.
    if (why.contains(QLatin1StringView("is not permitted to log in")))
        return kLocked;
    // A role that does not exist gets the same answer as a wrong password, so the message does not
    // tell which of the two was wrong. The 'role "' part is needed because a missing database is
    // also reported with "does not exist".
    if (why.contains(QLatin1StringView("password authentication failed"))
        || why.contains(QLatin1StringView("no password supplied"))
        || (why.contains(QLatin1StringView("role \"")) && why.contains(QLatin1StringView("does not exist"))))
        return kLogonDenied;
    return QString();
}

[[noreturn]] void connectFailed(const ServerOptions &server, const QString &why)
{
    const QString refusal = logonRefusal(why);
    if (!refusal.isEmpty())
        raise(refusal);
    raise(QStringLiteral("Não foi possível conectar ao banco de dados \"%1\" em %2: %3")
              .arg(server.database, where(server), why.trimmed()));
}

// A connection of its own, closed and removed from Qt SQL whatever happens.
class SideConnection
{
public:
    // Only registers and configures the connection. Nothing is contacted until open(), so a caller
    // can still change the options in between, as logOnServer does.
    SideConnection(const ServerOptions &server, const QString &database)
        : m_name(QStringLiteral("erpdb-server-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QString(kServerDriver), m_name);
        configure(db, server, database);
    }
    ~SideConnection()
    {
        {
            // The false keeps Qt from opening the connection merely to hand it out. The inner
            // block ends this copy before removeDatabase, which expects none to be in use.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    SideConnection(const SideConnection &) = delete;
    SideConnection &operator=(const SideConnection &) = delete;

    QString name() const { return m_name; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    bool open(QString *why)
    {
        // Copies of a QSqlDatabase share one connection, so opening this local copy also opens
        // what database() returns later.
        QSqlDatabase db = database();
        if (db.open())
            return true;
        *why = db.lastError().text();
        return false;
    }

private:
    QString m_name;
};

// Looks for both parts, as in: database "erp" does not exist. The second part alone would also
// match a missing role.
bool missingDatabase(const QString &why)
{
    return why.contains(QLatin1StringView("database \"")) && why.contains(QLatin1StringView("does not exist"));
}

void createDatabase(const ServerOptions &server)
{
    // CREATE DATABASE has to be sent from a database that already exists, so this connects to the
    // server's postgres database with the same user.
    SideConnection maintenance(server, QStringLiteral("postgres"));
    QString why;
    if (!maintenance.open(&why))
        connectFailed(server, why);
    QSqlDatabase db = maintenance.database();
    // A name cannot be a bound parameter, so it goes into the text as a quoted identifier, which
    // also preserves its upper-case letters.
    run(db, QStringLiteral("CREATE DATABASE %1").arg(db.driver()->escapeIdentifier(server.database, QSqlDriver::TableName)));
}

bool hasSchema(const QSqlDatabase &db)
{
    // to_regclass gives null for a missing table instead of an error. loadSchema commits this
    // table together with the rest of the schema, so seeing it from another connection means that
    // the whole load was committed.
    return scalar(db, QStringLiteral("SELECT to_regclass('torvi.papel_banco') IS NOT NULL")).toBool();
}

void ensureUsersRole(const QSqlDatabase &db)
{
    // Roles belong to the whole server, while the advisory lock in buildSchema counts within one
    // database. The role can therefore exist before this build, or appear while it runs.
    if (!scalar(db, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {QString(kUsersRole)}).isNull())
        return;
    try {
        run(db, QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(kUsersRole));
    } catch (const Platform::DatabaseError &) {
        // Another database's build of the same cluster may have made it meanwhile.
        if (scalar(db, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {QString(kUsersRole)}).isNull())
            throw;
    }
}

void buildSchema(const ServerOptions &server, const QString &rolePassword)
{
    SideConnection builder(server, server.database);
    QString why;
    if (!builder.open(&why))
        connectFailed(server, why);
    QSqlDatabase db = builder.database();
    // This form of the lock belongs to the session, not to a transaction, so it outlasts the
    // commit in loadSchema and covers the statements after it too.
    run(db, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kSchemaBuildLock));
    // openServer asked the same question without the lock; whoever waited here has to ask again,
    // or it would load the schema a second time.
    if (hasSchema(db))
        return; // the lock goes with the connection
    try {
        for (const char *extension : {"plperl", "pgcrypto"})
            run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS %1").arg(QLatin1StringView(extension)));
        // The dialect's functions need the superuser; a database made from a template has them.
        if (scalar(db, QStringLiteral("SELECT to_regprocedure('ora.usuario()') IS NULL")).toBool())
            Platform::Postgres::installOracleFunctions(db);
    } catch (const Platform::Error &e) {
        raise(QStringLiteral("O banco de dados \"%1\" precisa das extensões orafce, plperl e pgcrypto, que só o "
                             "administrador do servidor pode criar (docs/database.md): %2")
                  .arg(server.database, e.message()));
    }
    ensureUsersRole(db);
    // These statements commit one by one, outside loadSchema's transaction. IF NOT EXISTS lets a
    // later attempt pass over the schemas left by a build that stopped after this point.
    for (const QString &schema : erpSchemas())
        run(db, QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema));
    // loadSchema finds its connection by alias, so the side connection has to be adopted under its
    // own name first.
    Platform::Connection connection(builder.name());
    connection.adopt(builder.name());
    loadSchema(builder.name(), rolePassword, serverScripts());
    if (!server.rolePrefix.isEmpty()) {
        // Lowered because roleName also lowers the user's part: the prefix Demo_ and the user ANA
        // give the role demo_ana. A function body takes no bound parameters, so the prefix is
        // written in as a literal with its single quotes doubled.
        QString literal = server.rolePrefix.toLower();
        literal.replace(u'\'', QLatin1StringView("''"));
        run(db, QStringLiteral("CREATE OR REPLACE FUNCTION torvi.prefixo_papel() RETURNS text LANGUAGE sql IMMUTABLE "
                               "AS $$ SELECT '%1'::text $$").arg(literal));
    }
}

// What the session starts with: the key lists of sessions that ended, and any left
// under this session's number by an earlier one, are gone.
void prepareSession(const QSqlDatabase &db, int busyTimeoutMs)
{
    // A statement waits for another workstation's lock as long as on the embedded
    // database, then fails as the server's "resource busy" (ORA-00054).
    run(db, QStringLiteral("SET lock_timeout = %1").arg(std::max(busyTimeoutMs, 1)));
    // As on Oracle, the login's own schema: what the session creates without a schema (the
    // collector import's staging tables) goes there, first in the dialect's search path. An
    // ERP user has it from createUser, the owner named torvi has the ERP's; another owner
    // gets it here.
    run(db, QStringLiteral("DO $$ BEGIN IF to_regnamespace(quote_ident(session_user)) IS NULL "
                           "AND has_database_privilege(current_database(), 'CREATE') THEN "
                           "EXECUTE format('CREATE SCHEMA %I', session_user); END IF; END $$"));
    // The filter on null pids matters: with a null in the list, NOT IN is never true, and the rows
    // of ended sessions would stay.
    run(db, QStringLiteral("DELETE FROM torvi.clausula_in_sessao WHERE sessao = pg_backend_pid() "
                           "OR sessao NOT IN (SELECT pid FROM pg_stat_activity WHERE pid IS NOT NULL)"));
}

// A null or a text that is no JSON array gives an empty list; an element that is no string gives
// an empty text.
QStringList jsonTexts(const QVariant &value)
{
    QStringList texts;
    for (const QJsonValue &v : QJsonDocument::fromJson(value.toString().toUtf8()).array())
        texts.append(v.toString());
    return texts;
}

} // namespace

// Doubles the quotes inside the name, so that they cannot end the identifier early: a"b becomes
// "a""b". Quoting also makes the name case-sensitive, so it has to arrive in the case the role
// has.
QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QLatin1StringView("\"\""));
    return u'"' + quoted + u'"';
}

// The prefix is asked of the database, not taken from the options, so every caller gets the role
// name this database was built with. It needs the ERP's schema in place.
QString roleName(const QSqlDatabase &database, const QString &user)
{
    return scalar(database, QStringLiteral("SELECT torvi.prefixo_papel()")).toString() + user.trimmed().toLower();
}

// Builds the verifier in the form in which PostgreSQL stores a SCRAM password. The server
// recognises that form and keeps it as it is, so the password itself does not appear in the
// statement that sets it.
QByteArray scramVerifier(const QString &password)
{
    constexpr int kIterations = 4096; // the server's own default
    QByteArray salt(16, Qt::Uninitialized);
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    // The normalization makes an accented letter typed as one character or as letter plus accent
    // give the same bytes. A client normalizes likewise at logon, and without this step such a
    // password would not match. 32 is the length of a SHA-256 digest.
    const QByteArray salted = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.normalized(QString::NormalizationForm_KC).toUtf8(), salt, kIterations, 32);
    const QByteArray clientKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Client Key"), salted, QCryptographicHash::Sha256);
    // Only the digest of the client key goes into the verifier: it is enough to check a client's
    // proof, but does not yield the key needed to make one.
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Server Key"), salted, QCryptographicHash::Sha256);
    return QByteArrayLiteral("SCRAM-SHA-256$") + QByteArray::number(kIterations) + ':' + salt.toBase64() + '$'
           + storedKey.toBase64() + ':' + serverKey.toBase64();
}

} // namespace ErpDb::Internal

namespace ErpDb {

// Does, under a login that may create extensions, what buildSchema otherwise attempts itself. Run
// beforehand, it lets buildSchema find the extensions present, so that an owner without those
// rights can build the schema.
void prepareServerDatabase(const ServerOptions &superuser)
{
    using namespace Internal;
    SideConnection admin(superuser, superuser.database);
    QString why;
    if (!admin.open(&why))
        connectFailed(superuser, why);
    QSqlDatabase db = admin.database();
    for (const char *extension : {"orafce", "plperl", "pgcrypto"})
        run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS %1").arg(QLatin1StringView(extension)));
    Platform::Postgres::installOracleFunctions(db);
}

} // namespace ErpDb

namespace ErpDb::Internal {

QSqlDatabase openServer(const OpenOptions &options)
{
    const ServerOptions &server = options.server;
    QSqlDatabase db = QSqlDatabase::addDatabase(QString(kServerDriver), options.connectionName);
    configure(db, server, server.database);
    try {
        if (!db.open()) {
            const QString why = db.lastError().text();
            // Creation follows only from a database reported as missing; a refused logon or an
            // unreachable server is raised even when createIfMissing is set.
            if (!options.createIfMissing || !missingDatabase(why))
                connectFailed(server, why);
            createDatabase(server);
            if (!db.open())
                connectFailed(server, db.lastError().text());
        }
        if (!hasSchema(db)) {
            if (!options.createIfMissing)
                raise(QStringLiteral("O banco de dados \"%1\" em %2 não tem o esquema do ERP.")
                          .arg(server.database, where(server)));
            // The schema is built on a connection of its own, whose end releases the build lock.
            // This connection then sees the committed result.
            buildSchema(server, options.rolePassword.isEmpty() ? configuredRolePassword() : options.rolePassword);
        }
        prepareSession(db, options.busyTimeoutMs);
    } catch (...) {
        // Closed, emptied and removed in this order, so that the connection name is free again
        // when the caller retries after the exception.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(options.connectionName);
        throw;
    }
    return db;
}

void logOnServer(QSqlDatabase database, const QString &user, const QString &password)
{
    const QString name = user.trimmed().toUpper();
    // An empty password would let libpq take one from its settings instead.
    if (name.isEmpty() || password.isEmpty())
        raise(QString(kLogonDenied));
    // Asked on the connection already open, since the prefix is stored in the database; the proof
    // below then logs on under the complete role name.
    const QString role = roleName(database, name);
    ServerOptions server;
    server.host = database.hostName();
    server.port = database.port();
    server.database = database.databaseName();
    server.user = role;
    server.password = password;
    {
        // Opening is the whole proof: the server compares the password, and the connection is
        // closed at the end of the block.
        SideConnection proof(server, server.database);
        // setConnectOptions replaces what configure set, so kConnectOptions is repeated in front
        // of the passfile option, and this has to happen before open.
        QSqlDatabase db = proof.database();
        // The password given, never one from a password file.
        db.setConnectOptions(QString(kConnectOptions) + QStringLiteral(";passfile=/dev/null"));
        QString why;
        if (!proof.open(&why))
            connectFailed(server, why);
    }
    // SET ROLE asks for no password, so it may run only after the proof. It changes the current
    // user but not session_user, and the connection's login has to be a superuser or a member of
    // the role, which createServerUser sees to.
    run(database, QStringLiteral("SET ROLE %1").arg(quotedIdentifier(role)));
}

qlonglong createServerUser(QSqlDatabase database, const QString &user, const QString &password)
{
    const QString name = user.trimmed().toUpper();
    if (name.isEmpty())
        raise(QStringLiteral("ORA-01935: missing user or role name"));
    if (password.isEmpty())
        raise(QStringLiteral("ORA-00988: missing or invalid password(s)"));
    // Three clashes count: a user already listed, the login of this connection, and the shared
    // group role. Without a prefix, a user named TORVI_USER would otherwise turn the group role
    // itself into a login.
    const bool taken =
        !scalar(database, QStringLiteral("SELECT 1 FROM torvi.usuario_banco WHERE username = ?"), {name}).isNull()
        || roleName(database, name) == scalar(database, QStringLiteral("SELECT session_user::text")).toString()
        || roleName(database, name) == kUsersRole;
    if (taken)
        raise(QStringLiteral("ORA-01920: user name '%1' conflicts with another user or role name").arg(name));
    const QString roleText = roleName(database, name);
    const QString role = quotedIdentifier(roleText);
    // A role can exist on the server without a row in this database, since dropping a database
    // leaves its roles behind. It then gets the new password through ALTER, where CREATE would
    // fail.
    const bool known = !scalar(database, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {roleText}).isNull();
    // The verifier holds only base64 and SCRAM's separators: a safe literal.
    const QString verifier = QString::fromLatin1(scramVerifier(password));
    // Role statements take no bound parameters. The call with three arguments fills the places in
    // one pass, so a %3 inside a role name is not taken for a place to fill.
    run(database, QStringLiteral("%1 ROLE %2 LOGIN PASSWORD '%3'")
                      .arg(known ? QStringLiteral("ALTER") : QStringLiteral("CREATE"), role, verifier));
    run(database, QStringLiteral("GRANT %1 TO %2").arg(kUsersRole, role));

    // The connection logs its users on by taking their role (logOnServer).
    if (!scalar(database, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = session_user")).toBool())
        run(database, QStringLiteral("GRANT %1 TO %2").arg(role, quotedIdentifier(scalar(
                                                                    database, QStringLiteral("SELECT session_user::text")).toString())));
    // As on Oracle, the user's own schema: what its statements create without a schema
    // (the collector import's staging tables) goes there.
    run(database, QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1 AUTHORIZATION %1").arg(role));
    // The table gets a hash of its own, with a different salt and format from the verifier the
    // server holds for the role.
    const PasswordHash::Stored hashed = PasswordHash::make(password);
    // The first user gets number 1, because max over no rows is null and counts as 0; after a
    // highest number of 7 the next is 8. RETURNING hands the new number back through scalar.
    return scalar(database,
                  QStringLiteral("INSERT INTO torvi.usuario_banco (user_id, username, password_salt, password_hash) "
                                 "SELECT coalesce(max(user_id), 0) + 1, ?, ?, ? FROM torvi.usuario_banco "
                                 "RETURNING user_id"),
                  {name, hashed.salt, hashed.hash})
        .toLongLong();
}

SessionInfo serverSessionInfo(QSqlDatabase database)
{
    // The defaults are part of the query: user id 0 when the current name has no row in
    // usuario_banco, and company 1 when the session has set none.
    QSqlQuery q = run(database,
                      QStringLiteral("SELECT torvi.nome_usuario(), coalesce((SELECT u.user_id FROM torvi.usuario_banco u "
                                     "WHERE u.username = torvi.nome_usuario()), 0), "
                                     "coalesce(torvi.sessao__valor('empresa'), '1'), torvi.sessao__valor('nls'), "
                                     "torvi.sessao__valor('papeis'), torvi.sessao__valor('inconsistencias')"));
    if (!q.next())
        raise(QStringLiteral("As rotinas do servidor não estão neste banco de dados."));
    SessionInfo info;
    info.user = q.value(0).toString();
    info.userId = q.value(1).toLongLong();
    const double company = q.value(2).toString().toDouble();
    // A whole company number is handed on as an integer and other numbers as a double: '3' gives
    // 3, '2.5' stays 2.5.
    info.company = company == qlonglong(company) ? QVariant(qlonglong(company)) : QVariant(company);
    // A session value that is null parses to an empty object, so nlsParameters gets no entries
    // from it.
    const QJsonObject nls = QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object();
    for (auto it = nls.begin(); it != nls.end(); ++it)
        info.nlsParameters.insert(it.key(), it.value().toString());
    info.enabledRoles = jsonTexts(q.value(4));
    // Only the number of entries is kept; a null value counts as 0.
    info.pendingInconsistencies = int(QJsonDocument::fromJson(q.value(5).toString().toUtf8()).array().size());
    return info;
}

} // namespace ErpDb::Internal
