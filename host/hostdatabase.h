#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace Platform {
class Connection;
}

namespace Host {

// The ERP client's own connection to the embedded ERP database, registered with
// Qt SQL under a name that the plug-in adopts.
class HostDatabase
{
public:
    struct Counts
    {
        int companies = 0;
        int chambers = 0;
        int addresses = 0;
        int boxes = 0;
        int openAddressings = 0;
        int users = 0;
    };

    explicit HostDatabase(QString connectionName);
    ~HostDatabase();
    HostDatabase(const HostDatabase &) = delete;
    HostDatabase &operator=(const HostDatabase &) = delete;

    // Opens the database of the folder, or the server's of a postgresql:// address,
    // creating it when missing and filling an empty one with the demo plant; true when
    // it filled it. Throws Platform::Error.
    bool open(const QString &location);
    QString folder() const { return m_folder; }
    Counts counts();
    // Proves the password and selects the session's company. Throws Platform::DatabaseError.
    void logOn(const QString &user, const QString &password, int company);
    // Replaces any hand-over rows left behind with these (*BDE* + name, in order),
    // committed. Throws Platform::DatabaseError.
    void handOver(const QList<QPair<QString, QString>> &params);
    QString connectionName() const { return m_connectionName; }
    // The alias of the host's own queries (Platform::Query).
    static QString alias();
    QString filePath() const;
    bool isOpen() const;
    void close();

private:
    // Points the workstation's alias Data_Base at this database (a file beside it),
    // so that the library's own connections reach it.
    void describeWorkstationAlias(const QSqlDatabase &database);

    QString m_connectionName;
    QString m_folder;
    QString m_url; // the server's database, when not embedded
    std::unique_ptr<Platform::Connection> m_connection; // alias "Host"
};

} // namespace Host
