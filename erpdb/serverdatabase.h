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

// The server's role of an ERP user of the database, as the server names it (the
// database's prefix and the name folded as PostgreSQL folds unquoted names), and
// quoted as an identifier.
QString roleName(const QSqlDatabase &database, const QString &user);
QString quotedIdentifier(const QString &name);

} // namespace ErpDb::Internal
