#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

#include "erpdb/embeddeddatabase.h"

namespace Platform {
class Connection;
}

namespace Host {

// The ERP client's own connection to the ERP database, embedded or on a server,
// registered with Qt SQL under a name that the plug-in adopts.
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

    // Opens the database of the folder, creating it when missing and filling an
    // empty one with the demo plant; true when it filled it. Throws Platform::Error.
    bool open(const QString &folder);
    // Opens the ERP database on the server, as it is: a site's database and its schema
    // are its administrator's (docs/administration.md). workFolder holds the host's own
    // files (the demo session's collector files). The workstation's alias Data_Base is
    // pointed at the server unless describeAlias is false (the alias chose it). Throws
    // Platform::Error.
    void openServer(const ErpDb::ServerOptions &server, const QString &workFolder, bool describeAlias);
    bool isServer() const { return m_server.has_value(); }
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
    // The file, or the server's address (never a password).
    QString filePath() const;
    bool isOpen() const;
    void close();

private:
    // Points the workstation's alias Data_Base at this database (a file in the folder,
    // the alias's keys as given), so that the library's own connections reach it.
    void describeWorkstationAlias(const QList<QPair<QString, QString>> &values);

    QString m_connectionName;
    QString m_folder;
    std::optional<ErpDb::ServerOptions> m_server;
    std::unique_ptr<Platform::Connection> m_connection; // alias "Host"
};

} // namespace Host
