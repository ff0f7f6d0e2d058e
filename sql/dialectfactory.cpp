// The one place that knows every engine: a new engine's dialect is one more entry.
#include "sql/oracledialect.h"
#include "sql/postgres/postgresdialect.h"
#include "sql/sqldialect.h"
#include "sql/sqlite/sqlitedialect.h"

namespace Platform {

std::unique_ptr<SqlDialect> SqlDialect::forDriver(const QString &driverName)
{
    // QSQLITE and the drivers built on it (QERPSQLITE, the embedded ERP database).
    if (driverName.contains(QLatin1StringView("SQLITE")))
        return std::make_unique<SqliteDialect>();
    // QPSQL, Qt's driver for a PostgreSQL server.
    if (driverName.contains(QLatin1StringView("PSQL")))
        return std::make_unique<PostgresDialect>();
    // QOCI, the server itself, and any driver not known: the statements as written.
    return std::make_unique<OracleDialect>();
}

} // namespace Platform
