#pragma once

#include "sql/sqlexpressions.h"
#include "sql/sqlprogram.h"

#include <QString>

namespace Platform {

// A statement of the server's (Oracle's) SQL as PostgreSQL runs it, with the functions
// of the schema ora (oraclefunctions.sql). columns tells which column names are dates,
// numbers and texts, for the server's implicit conversions. The program lists the tables
// and views a definition creates or changes, and marks a statement that carries a
// role's password.
SqlProgram rewriteForPostgres(const QString &sql, const Sql::ColumnNames &columns = {});

} // namespace Platform
