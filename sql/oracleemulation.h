#pragma once

#include "sql/sqldialect.h"

namespace Platform {

// A dialect of an engine that is not the server but gives the server's (Oracle's)
// semantics to its statements. What every such engine must do alike lives here;
// what its SQL lacks, each rewrites in its own way (the shared block reader,
// sql/blockreader.h, reads the anonymous blocks).
class OracleEmulation : public SqlDialect
{
public:
    // The server takes a bound empty text for NULL.
    QVariant toDatabase(const QVariant &value) const override;
};

} // namespace Platform
