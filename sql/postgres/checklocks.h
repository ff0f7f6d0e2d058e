#pragma once

#include "sql/sqldialect.h"

#include <QSqlDatabase>
#include <QString>

namespace Platform::Postgres {

// The first key of a check's lock: FNV-1a of the subject's name, so that every
// program keys a subject alike ("addressings" 903474882, "address" 745154899,
// "box" 1892056626, as the server's routines take them too).
qint32 subjectKey(const QString &subject);

// SqlDialect::lockForCheck on the server: a transaction-level advisory lock of two
// keys (subject, id), a space apart from the single keys of DBMS_LOCK's user locks.
// Tried without waiting first; when another session holds it, waited for up to waitMs
// (negative: the session's lock_timeout), then the statement fails as a lock timeout
// (lock_not_available), which the dialect reports as ORA-00054. Gives the statements run.
SqlDialect::Statements lockForCheck(const SqlDialect &dialect, QSqlDatabase database, const QString &subject, qlonglong key,
                  SqlDialect::CheckLock mode, int waitMs);

} // namespace Platform::Postgres
