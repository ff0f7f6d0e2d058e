#pragma once

#include <QVariant>

#include <memory>

struct sqlite3;

namespace ErpDb::Internal {

struct Session;

// Registers every server routine on the connection, bound to that session.
void registerRoutines(sqlite3 *db, const std::shared_ptr<Session> &session);

// torvi.pkg_erro.mensagem_erro: the catalogue's text for a raw error, or the raw text.
QVariant operatorMessage(sqlite3 *db, const QVariant &rawText);

// The role's password against its stored hash; throws ORA-01919 or ORA-01979.
void proveRolePassword(sqlite3 *db, const QString &role, const QString &password);

} // namespace ErpDb::Internal
