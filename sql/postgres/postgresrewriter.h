#pragma once

#include "sql/sqlexpressions.h"
#include "sql/sqlprogram.h"

#include <QSet>
#include <QString>

namespace Platform {

// A statement of the server's (Oracle's) SQL as PostgreSQL runs it, with the functions
// of the schema ora (oraclefunctions.sql). columns tells which column names are dates,
// numbers and texts, for the server's implicit conversions. The program lists the tables
// and views a definition creates or changes, and marks a statement that carries a
// role's password.
// tables ("schema.table", lower case) tells a column schema.table.column from a
// function of a package called without parentheses.
SqlProgram rewriteForPostgres(const QString &sql, const Sql::ColumnNames &columns = {},
                              const QSet<QString> &tables = {});

} // namespace Platform
