#include "checklocks.h"

#include "sql/postgres/postgresdialect.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace Platform::Postgres {

namespace {

// Numbers only go into these texts, so each runs as a plain statement: one round
// trip, no statement prepared on the server and let go again.
QVariant scalar(const SqlDialect &dialect, QSqlDatabase database, const QString &sql)
{
    QSqlQuery q(database);
    if (!q.exec(sql))
        throwDatabaseError(dialect, q.lastError());
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

qint32 subjectKey(const QString &subject)
{
    quint32 hash = 2166136261u;
    for (const char c : subject.toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return qint32(hash);
}

void lockForCheck(const SqlDialect &dialect, QSqlDatabase database, const QString &subject, qlonglong key,
                  SqlDialect::CheckLock mode, int waitMs)
{
    const bool shared = mode == SqlDialect::CheckLock::Shared;
    // The id as the second key: ids past 2^31 share a key with a smaller one, which
    // only makes one writer wait for another now and then.
    const QString keys = QStringLiteral("(%1, %2)").arg(subjectKey(subject)).arg(qint32(quint32(quint64(key))));
    const QString tried = (shared ? QStringLiteral("SELECT pg_try_advisory_xact_lock_shared")
                                  : QStringLiteral("SELECT pg_try_advisory_xact_lock"))
                          + keys;
    if (scalar(dialect, database, tried).toBool())
        return;
    const QString wait = (shared ? QStringLiteral("SELECT pg_advisory_xact_lock_shared")
                                 : QStringLiteral("SELECT pg_advisory_xact_lock"))
                         + keys;
    if (waitMs < 0) {
        scalar(dialect, database, wait);
        return;
    }
    // The wait asked for, for this lock alone: the transaction's other statements keep
    // the session's.
    const QString before = scalar(dialect, database, QStringLiteral("SELECT current_setting('lock_timeout')")).toString();
    // 0 would be no limit at all.
    scalar(dialect, database, QStringLiteral("SELECT set_config('lock_timeout', '%1ms', true)").arg(std::max(waitMs, 1)));
    scalar(dialect, database, wait);
    QSqlQuery restore(database);
    restore.prepare(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"));
    restore.addBindValue(before);
    if (!restore.exec())
        throwDatabaseError(dialect, restore.lastError());
}

} // namespace Platform::Postgres

namespace Platform {

void PostgresDialect::lockForCheck(QSqlDatabase database, const QString &subject, qlonglong key, CheckLock mode,
                                   int waitMs)
{
    Postgres::lockForCheck(*this, database, subject, key, mode, waitMs);
}

} // namespace Platform
