#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The files SQLite keeps beside erp.db in WAL mode: the log (-wal) and its index
// (-shm). docs/database.md says what is checked and how a copy is restored.
namespace ErpDb::Internal {

// Before a connection to the file opens for writing: the file, its folder and the
// log files are writable, and a log that nobody has open (left by a killed session,
// or put beside an older copy of the file) is proven to belong to the file before
// anything reads through it. The lock is held until the connection is open, so
// that two workstations starting together check the log once.
// Throws Platform::DatabaseError with what is wrong and what to do.
[[nodiscard]] std::unique_ptr<QLockFile> checkLogFiles(const QString &path, bool readOnly);

// A connection of this process opened or closed on the file: the log a process
// holds itself is in use, not left over.
void connectionOpened(const QString &path);
void connectionClosed(const QString &path);

// Before a new file is renamed into place: a log of a file that is gone would be
// applied to the new one.
void removeOrphanLog(const QString &path);

} // namespace ErpDb::Internal
