#pragma once

#include <QString>
#include <QStringList>

namespace ErpDb::Internal {

// The schema files in the order they load, as resource paths.
QStringList schemaFiles();

// Makes the database file at path when no file is there: built under a temporary
// name and renamed into place, under a lock file, so that two workstations opening
// a new folder at once fill it once and nobody ever sees a half-built database.
// Does nothing when the file exists.
void createDatabaseFile(const QString &path, const QString &rolePassword);

// The server's own scripts, loaded after db/*.sql: its routines, what it has beyond
// the embedded schema, the privileges of its users' role.
QStringList serverScripts();

// Loads db/*.sql through the connection's dialect, then each of scripts as the
// server takes it (whole, unparsed), and the TORVI_USER role's hash, in one
// transaction. Throws Platform::DatabaseError naming the file and statement that failed.
void loadSchema(const QString &alias, const QString &rolePassword, const QStringList &scripts = {});

} // namespace ErpDb::Internal
