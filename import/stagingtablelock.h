#pragma once

#include <QString>

namespace Import {

// Holds the server's user lock of a staging table's name (DBMS_LOCK, exclusive, not
// released by a commit) while one workstation imports into that table: a second
// workstation importing the same record layout is refused instead of mixing its
// rows with the first one's. The lock goes with the holder, or with its session.
class StagingTableLock
{
public:
    // Throws Error with the operator's message when another session holds it.
    explicit StagingTableLock(const QString &tableName);
    ~StagingTableLock();
    StagingTableLock(const StagingTableLock &) = delete;
    StagingTableLock &operator=(const StagingTableLock &) = delete;

    // The lock's number for a table name: the same on every workstation.
    static qint64 lockId(const QString &tableName);

private:
    qint64 m_id = 0;
    bool m_release = false;
};

} // namespace Import
