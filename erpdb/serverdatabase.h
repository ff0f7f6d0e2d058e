#pragma once

#include "embeddeddatabase.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// The ERP database on a PostgreSQL server (QPSQL): ErpDb's functions hand a
// server's connection to these. The routines are the server's own (db/postgres/);
// the users are the server's login roles, members of the role torvi_user.
namespace ErpDb::Internal {

inline constexpr QLatin1StringView kServerDriver("QPSQL");

QSqlDatabase openServer(const OpenOptions &options);
void logOnServer(QSqlDatabase database, const QString &user, const QString &password);
qlonglong createServerUser(QSqlDatabase database, const QString &user, const QString &password);
SessionInfo serverSessionInfo(QSqlDatabase database);

// The password as the server stores it (SCRAM-SHA-256, RFC 5802/7677), so that the
// statement that sets it carries no password a server log could keep.
QByteArray scramVerifier(const QString &password);

// A role name as the server quotes it: the ERP's upper-case name, folded as
// PostgreSQL folds unquoted names.
QString roleIdentifier(const QString &user);

} // namespace ErpDb::Internal
