#pragma once

#include "sql/sqlexpressions.h"
#include "sql/sqlprogram.h"

#include <QSet>
#include <QString>

namespace Platform {

// A statement of the server's (Oracle's) SQL as the embedded SQLite database runs
// it (docs/architecture.md, "The SQLite dialect"). `schema.table` becomes the
// table `schema__table` when it is among knownTables (engine names, lower case) or
// is created earlier in the same statement; the program lists the tables the
// statement creates, and marks a statement that carries a role's password.
// columns tells which column names are dates (a date expression over them reads
// back as a date) and which hold no NULLs.
SqlProgram rewriteForSqlite(const QString &sql, const QSet<QString> &knownTables,
                            const Sql::ColumnNames &columns = {});

} // namespace Platform
