#include "checklocks.h"

#include "sql/postgres/postgresdialect.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace Platform::Postgres {

namespace {

// Numbers only go into these texts, so each runs as a plain statement: one round
// trip, no statement prepared on the server and let go again.
QVariant scalar(const SqlDialect &dialect, QSqlDatabase database, const QString &sql, SqlDialect::Statements &ran)
{
    ran.append({sql, {}});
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

SqlDialect::Statements lockForCheck(const SqlDialect &dialect, QSqlDatabase database, const QString &subject,
                                    qlonglong key, SqlDialect::CheckLock mode, int waitMs)
{
    SqlDialect::Statements ran;
    const bool shared = mode == SqlDialect::CheckLock::Shared;
    // The id as the second key: ids past 2^31 share a key with a smaller one, which
    // only makes one writer wait for another now and then.
    const QString keys = QStringLiteral("(%1, %2)").arg(subjectKey(subject)).arg(qint32(quint32(quint64(key))));
    const QString tried = (shared ? QStringLiteral("SELECT pg_try_advisory_xact_lock_shared")
                                  : QStringLiteral("SELECT pg_try_advisory_xact_lock"))
                          + keys;
    if (scalar(dialect, database, tried, ran).toBool())
        return ran;
    const QString wait = (shared ? QStringLiteral("SELECT pg_advisory_xact_lock_shared")
                                 : QStringLiteral("SELECT pg_advisory_xact_lock"))
                         + keys;
    if (waitMs < 0) {
        scalar(dialect, database, wait, ran);
        return ran;
    }
    // The wait asked for, for this lock alone: the transaction's other statements keep
    // the session's.
    const QString before =
        scalar(dialect, database, QStringLiteral("SELECT current_setting('lock_timeout')"), ran).toString();
    // 0 would be no limit at all.
    scalar(dialect, database, QStringLiteral("SELECT set_config('lock_timeout', '%1ms', true)").arg(std::max(waitMs, 1)),
           ran);
    scalar(dialect, database, wait, ran);
    // The setting's own text goes back as a value, never into the statement.
    const QString restoring = QStringLiteral("SELECT set_config('lock_timeout', ?, true)");
    ran.append({restoring, {before}});
    QSqlQuery restore(database);
    restore.prepare(restoring);
    restore.addBindValue(before);
    if (!restore.exec())
        throwDatabaseError(dialect, restore.lastError());
    return ran;
}

} // namespace Platform::Postgres

namespace Platform {

SqlDialect::Statements PostgresDialect::lockForCheck(QSqlDatabase database, const QString &subject, qlonglong key,
                                                     CheckLock mode, int waitMs)
{
    const Statements ran = Postgres::lockForCheck(*this, database, subject, key, mode, waitMs);
    changedTransaction(); // a statement failing later must not give the lock back
    return ran;
}

} // namespace Platform
