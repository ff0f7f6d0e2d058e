#pragma once

// A test's workstation process on the ERP database: its own connection to the file, or
// to the server's database (postgresql://..., the password in PGPASSWORD), adopted by
// the library as Data_Base, working for company 1.

#include "erpdb/embeddeddatabase.h"
#include "sql/connection.h"
#include "sql/query.h"

#include <memory>

inline std::unique_ptr<Platform::Connection> openWorkstation(const QString &folder, const QString &connectionName)
{
    ErpDb::OpenOptions options;
    if (const auto server = ErpDb::serverFromUrl(folder))
        options.server = *server;
    else
        options.folder = folder;
    options.connectionName = connectionName;
    options.createIfMissing = false;
    ErpDb::open(options);
    auto connection = std::make_unique<Platform::Connection>(QStringLiteral("Data_Base"));
    connection->adopt(options.connectionName);
    Platform::Query empresa;
    empresa.setSql(QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"));
    empresa.exec();
    return connection;
}
