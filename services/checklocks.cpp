/*
 * Takes the check locks by name and id through the caller's connection, which fixes the
 * transaction they belong to.
 */
#include "checklocks.h"

#include "sql/connection.h"

namespace CheckLocks {

using Mode = Platform::SqlDialect::CheckLock;

void lockOneBox(Platform::Connection &connection, double idEndereco)
{
    connection.lockForCheck(QStringLiteral("addressings"), 0, Mode::Shared, kWaitForManyMs);
    // The address id arrives as a double and is cut to a whole number for the lock.
    if (idEndereco != 0)
        connection.lockForCheck(QStringLiteral("address"), qlonglong(idEndereco));
}

void lockBox(Platform::Connection &connection, qlonglong idLoteEntrada)
{
    connection.lockForCheck(QStringLiteral("box"), idLoteEntrada);
}

void lockManyBoxes(Platform::Connection &connection)
{
    connection.lockForCheck(QStringLiteral("addressings"), 0, Mode::Exclusive);
}

} // namespace CheckLocks
