#pragma once

#include "sql/sqldialect.h"

namespace Platform {

// The ERP server itself (QOCI), and any driver the library does not know: the
// statements go to the driver as written, named placeholders bound by the driver.
class OracleDialect : public SqlDialect
{
public:
    SqlProgram translate(const QString &sql) const override;
};

} // namespace Platform
