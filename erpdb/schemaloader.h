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

} // namespace ErpDb::Internal
