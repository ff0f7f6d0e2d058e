#include "session.h"

#include <QGlobalStatic>
#include <QMutex>

namespace ErpDb::Internal {

namespace {
struct Registry
{
    QMutex mutex;
    QHash<sqlite3 *, std::weak_ptr<Session>> sessions;
};
Q_GLOBAL_STATIC(Registry, registry)
} // namespace

std::shared_ptr<Session> sessionOf(sqlite3 *db)
{
    Registry *r = registry();
    QMutexLocker locker(&r->mutex);
    return r->sessions.value(db).lock();
}

void bindSession(sqlite3 *db, const std::shared_ptr<Session> &session)
{
    Registry *r = registry();
    QMutexLocker locker(&r->mutex);
    // A closed connection's handle may be reused by a new one: drop the dead entries.
    r->sessions.removeIf(
        [](QHash<sqlite3 *, std::weak_ptr<Session>>::iterator it) { return it.value().expired(); });
    r->sessions.insert(db, session);
}

} // namespace ErpDb::Internal
