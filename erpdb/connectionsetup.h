#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// What every connection to erp.db gets, whoever opens it (ErpDb::open, the
// QERPSQLITE driver), so that no workstation sees a different database.
namespace ErpDb::Internal {

// The file as an SQLite URI: read-write (or read-only) but never created, so a
// file removed meanwhile is an error rather than a new empty database.
QString fileUri(const QString &path, bool readOnly = false);

// Before the process's first connection: SQLite counts no memory it allocates, a count
// nothing here reads, for which every allocation took a lock (a tenth of the whole
// chamber's totals). Once SQLite has started (another part of the process opened a
// connection first) it does nothing, as do later calls.
void configureEngine();

// WAL with checkpoints at quiet moments, foreign keys and the server routines
// on a connection just opened to the
// file. Throws Platform::DatabaseError.
void prepareConnection(QSqlDatabase database);

// The busy timeout prepareConnection gave the handle, in milliseconds; -1 for none.
int busyTimeoutOf(sqlite3 *db);

} // namespace ErpDb::Internal
