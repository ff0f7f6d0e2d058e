#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// The workstation's database aliases: where a name such as "Data_Base" points
// (driver, database, host, port), read from the aliases file of the library, an
// INI file that never holds a password. docs/aliases.md describes it.
namespace Platform {

struct DatabaseAlias
{
    QString driver;         // Qt SQL driver name: QOCI, QERPSQLITE, QPSQL...
    QString database;       // TNS name or SID, a file path, a database name
    QString host;
    int port = -1;
    QString connectOptions; // as QSqlDatabase::setConnectOptions takes them
    // QPSQL: the server's login role of an ERP user is this prefix and the name in lower
    // case (a demo database of a shared cluster; a site's database has none).
    QString rolePrefix;
};

namespace DatabaseAliases {

inline constexpr char kFileVariable[] = "ENDERECAMENTO_ALIASES";

// The file: the one set with setFilePath, else $ENDERECAMENTO_ALIASES, else
// enderecamento/aliases.ini of the user's configuration folder ($XDG_CONFIG_HOME,
// ~/.config) or of the system's ($XDG_CONFIG_DIRS, /etc/xdg), the user's first.
QString filePath();
// An empty path goes back to the variable or the default.
void setFilePath(const QString &path);

// The alias's section (its name in any letter case); nullopt when the file has
// none. Throws DatabaseError when the file cannot be read or a value is wrong.
std::optional<DatabaseAlias> find(const QString &alias);

// Opens a connection of its own through the alias, registered with Qt SQL under
// connectionName; the password goes to the driver only. On QPSQL the user is the
// server's role of that ERP user (rolePrefix and the name in lower case) and an
// empty password is refused, so that no password file nor PGPASSWORD proves it. On failure nothing stays
// registered and DatabaseError carries the server's refusal (never the password).
QSqlDatabase openAlias(const QString &alias, const QString &user, const QString &password,
                       const QString &connectionName);

} // namespace DatabaseAliases

// A private connection through an alias under a Qt SQL name of its own, for
// proving a user's credentials: closed until open, closed and removed when freed.
class AliasConnection
{
public:
    explicit AliasConnection(QString alias);
    ~AliasConnection();
    AliasConnection(const AliasConnection &) = delete;
    AliasConnection &operator=(const AliasConnection &) = delete;

    QString alias() const { return m_alias; }
    // Closes first. Throws DatabaseError as openAlias does.
    void open(const QString &user, const QString &password);
    void close();
    bool isOpen() const;
    // Invalid while closed.
    QSqlDatabase database() const;

private:
    QString m_alias;
    QString m_connectionName;
};

} // namespace Platform
