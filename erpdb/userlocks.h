#pragma once

#include <QHash>
#include <QString>

// The server's user locks (SYS.DBMS_LOCK) for the embedded database: a lock is an
// exclusive advisory lock (flock) on a file named by its number, in a folder beside
// the database file, so that every connection to that file, in any process, sees
// it. The kernel lets go of it when its process ends, as the server does when a
// session ends.
namespace ErpDb::Internal {

class UserLocks
{
public:
    UserLocks() = default;
    ~UserLocks();
    UserLocks(const UserLocks &) = delete;
    UserLocks &operator=(const UserLocks &) = delete;

    // DBMS_LOCK.REQUEST with a timeout of whole seconds: 0 granted, 1 held by another
    // session, 4 already held by this one.
    int request(const QString &folder, qint64 id, int timeoutSeconds);
    // DBMS_LOCK.RELEASE: 0 released, 4 not held by this session.
    int release(qint64 id);

private:
    QHash<qint64, int> m_held; // lock number -> open file
};

} // namespace ErpDb::Internal
