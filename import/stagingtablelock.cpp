#include "stagingtablelock.h"

#include "sql/errors.h"
#include "sql/query.h"

#include <QCoreApplication>

namespace Import {

namespace {

// DBMS_LOCK.REQUEST's answers.
constexpr int kGranted = 0;
constexpr int kBusy = 1;
constexpr int kAlreadyOwned = 4;

constexpr int kExclusive = 6; // X_MODE
// User locks are numbered 0 .. 1073741823.
constexpr quint32 kLockIds = 1u << 30;

} // namespace

qint64 StagingTableLock::lockId(const QString &tableName)
{
    // FNV-1a over the upper-case name: stable across processes and machines.
    quint32 hash = 2166136261u;
    for (const char c : tableName.trimmed().toUpper().toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return hash % kLockIds;
}

StagingTableLock::StagingTableLock(const QString &tableName) : m_id(lockId(tableName))
{
    Platform::Query request;
    request.setSql(QStringLiteral("SELECT /*PRG# 6886*/ SYS.DBMS_LOCK.REQUEST(:ID, %1, 0) RESULTADO FROM DUAL")
                       .arg(kExclusive));
    request.setInteger(QStringLiteral("ID"), m_id);
    request.open();
    const qint64 answer = request.field(QStringLiteral("RESULTADO")).asInteger();
    if (answer == kBusy)
        throw Platform::Error(
            QCoreApplication::translate("Import", "Outra estação está importando na tabela %1 neste momento. "
                                                  "Aguarde o término dessa importação e importe o arquivo de novo.")
                .arg(tableName));
    if (answer != kGranted && answer != kAlreadyOwned)
        throw Platform::DatabaseError(
            QCoreApplication::translate("Import", "DBMS_LOCK.REQUEST respondeu %1 para a tabela %2.")
                .arg(answer)
                .arg(tableName));
    // Held already by this session (an import inside another): the outer one lets it go.
    m_release = answer == kGranted;
}

StagingTableLock::~StagingTableLock()
{
    if (!m_release)
        return;
    try {
        Platform::Query release;
        release.setSql(QStringLiteral("SELECT /*PRG# 6886*/ SYS.DBMS_LOCK.RELEASE(:ID) RESULTADO FROM DUAL"));
        release.setInteger(QStringLiteral("ID"), m_id);
        release.open();
    } catch (const std::exception &e) {
        // The session's end lets the lock go all the same.
        qWarning("staging table lock %lld not released: %s", m_id, e.what());
    }
}

} // namespace Import
