#pragma once

#include "sql/sqldialect.h"

namespace Platform {

// The ERP server itself (QOCI), and any driver the library does not know: the
// statements go to the driver as written, named placeholders bound by the driver.
class OracleDialect : public SqlDialect
{
public:
    SqlProgram translate(const QString &sql) const override;
    // None taken: the statements go to the ERP's own server as its screens have always
    // sent them, and with no Oracle server or driver here (Debian ships no QOCI) a lock
    // of ours could not be proven to wait and fail as the server's own do.
    Statements lockForCheck(QSqlDatabase, const QString &, qlonglong, CheckLock, int) override { return {}; }
};

} // namespace Platform
