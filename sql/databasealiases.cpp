/*
 * Reads database aliases from an INI file and opens Qt SQL connections by them. An alias is looked
 * up as a group of that file, its driver and login are checked, and only then is a connection
 * registered under the caller's name and opened. The password goes to the opening call and into
 * the filter for error texts, but is not set on the connection object. AliasConnection wraps this
 * with a generated connection name, through which it opens, closes and finds its connection. The
 * file path set by the program is shared by the whole process.
 */
#include "databasealiases.h"

#include "sql/errors.h"

#include <QFileInfo>
#include <QGlobalStatic>
#include <QSettings>
#include <QSqlError>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace Platform {

namespace DatabaseAliases {

namespace {

constexpr QLatin1StringView kRelativePath("enderecamento/aliases.ini");

struct State
{
    QString filePath;
};
Q_GLOBAL_STATIC(State, state)

// QSettings splits an unquoted value at its commas.
QString text(const QVariant &value)
{
    // The pieces "a" and "b" become "a,b" again.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString().trimmed();
}

// Prefers the database's message to the driver's. An empty password is left out of the search,
// since every text contains the empty string and the real message would never be shown.
QString failureText(const QString &alias, const QSqlError &error, const QString &password)
{
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    // A driver that echoes its connect string would show the password.
    if (text.isEmpty() || (!password.isEmpty() && text.contains(password)))
        return QStringLiteral("Não foi possível conectar pelo alias \"%1\".").arg(alias);
    return text;
}

} // namespace

// The path set by the program comes first, then the environment variable, then an existing file in
// the standard configuration folders. With none of these it returns where the file would be
// written, so that a message can still name a place.
QString filePath()
{
    if (!state()->filePath.isEmpty())
        return state()->filePath;
    const QString variable = qEnvironmentVariable(kFileVariable);
    if (!variable.isEmpty())
        return variable;
    const QString found = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QString(kRelativePath));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + kRelativePath;
}

void setFilePath(const QString &path)
{
    // An empty path goes back to the search in filePath().
    state()->filePath = path;
}

std::optional<DatabaseAlias> find(const QString &alias)
{
    const QString path = filePath();
    // A missing file counts as an unknown alias and not as a failure; one that exists but cannot
    // be read throws below.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw DatabaseError(QStringLiteral("O arquivo de aliases \"%1\" não pôde ser lido.").arg(path));
    const QStringList groups = settings.childGroups();
    const auto group = std::find_if(groups.cbegin(), groups.cend(), [&](const QString &g) {
        return g.compare(alias.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (group == groups.cend())
        return std::nullopt;

    settings.beginGroup(*group);
    const QStringList keys = settings.childKeys();
    // Key names are compared by hand because QSettings can be case-sensitive about them. The first
    // match is taken, and an absent key gives a null string.
    const auto value = [&](const QString &name) {
        for (const QString &key : keys)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return text(settings.value(key));
        return QString();
    };
    DatabaseAlias result;
    result.driver = value(QStringLiteral("Driver"));
    result.database = value(QStringLiteral("Database"));
    result.host = value(QStringLiteral("Host"));
    result.connectOptions = value(QStringLiteral("ConnectOptions"));
    result.rolePrefix = value(QStringLiteral("RolePrefix"));
    const QString port = value(QStringLiteral("Port"));
    // An absent port keeps the default of DatabaseAlias. Otherwise it must be a whole number from
    // 1 to 65535: "5432x" and "70000" both throw.
    if (!port.isEmpty()) {
        bool ok = false;
        result.port = port.toInt(&ok);
        if (!ok || result.port <= 0 || result.port > 65535)
            throw DatabaseError(QStringLiteral("A porta \"%1\" do alias \"%2\" em \"%3\" não é válida.")
                                    .arg(port, *group, path));
    }
    return result;
}

QSqlDatabase openAlias(const QString &alias, const QString &user, const QString &password,
                       const QString &connectionName)
{
    const std::optional<DatabaseAlias> found = find(alias);
    if (!found)
        throw DatabaseError(QStringLiteral("O alias \"%1\" não está configurado em \"%2\".").arg(alias, filePath()));
    if (found->driver.isEmpty() || !QSqlDatabase::isDriverAvailable(found->driver))
        throw DatabaseError(
            QStringLiteral("O driver \"%1\" do alias \"%2\" não está disponível.").arg(found->driver, alias));
    // addDatabase would replace a connection of the same name under those still using it.
    if (QSqlDatabase::contains(connectionName))
        throw DatabaseError(QStringLiteral("A conexão \"%1\" já existe.").arg(connectionName));

    QString login = user;
    if (found->driver.compare(QLatin1StringView("QPSQL"), Qt::CaseInsensitive) == 0) {
        // libpq would take a missing password from its own settings: the typed one proves the user.
        if (password.isEmpty())
            throw DatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        // Prefix "app_" and user " USER1 " give the role "app_user1"; the prefix itself is used as
        // written. Other drivers get the user as typed.
        login = found->rolePrefix + user.trimmed().toLower();
    }
    QString failure;
    {
        // On failure this handle must be gone before removeDatabase, so the block ends first and
        // only the error text is carried out of it. On success the connection stays registered
        // under its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(found->driver, connectionName);
        db.setDatabaseName(found->database);
        db.setHostName(found->host);
        db.setPort(found->port);
        db.setConnectOptions(found->connectOptions);
        // Given to open only, so that the connection object never holds it.
        if (db.open(login, password))
            return db;
        failure = failureText(alias, db.lastError(), password);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    throw DatabaseError(failure);
}

} // namespace DatabaseAliases

// The random part lets several objects use one alias without meeting in Qt's list of connections.
// The name is built from m_alias, as the parameter has been moved from by then, so m_alias must
// stay declared before m_connectionName.
AliasConnection::AliasConnection(QString alias)
    : m_alias(std::move(alias)),
      m_connectionName(m_alias + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

AliasConnection::~AliasConnection()
{
    close();
}

void AliasConnection::open(const QString &user, const QString &password)
{
    // Needed before opening again, because openAlias refuses a name that is still registered.
    close();
    // The returned handle can be dropped: Qt keeps the connection under its name.
    DatabaseAliases::openAlias(m_alias, user, password, m_connectionName);
}

void AliasConnection::close()
{
    // Nothing is registered before the first open, after a failed one or after an earlier close,
    // so repeated calls do nothing.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool AliasConnection::isOpen() const
{
    // For a name that is not registered Qt returns an invalid database, which reports itself as
    // not open.
    return QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase AliasConnection::database() const
{
    // Callers must let their copy go before close(), which removes the connection from Qt SQL.
    return QSqlDatabase::database(m_connectionName, false);
}

} // namespace Platform
