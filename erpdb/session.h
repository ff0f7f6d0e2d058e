#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "userlocks.h"

#include <memory>

struct sqlite3;

// What the server keeps per database session (package variables, the logged-on
// user, enabled roles): here per SQLite connection, never in a table that every
// workstation would share.
namespace ErpDb::Internal {

struct PendingInconsistency
{
    QVariant company;
    QVariant date;
    QVariant key;
    QVariant kind;
    QVariant document;
    QVariant description;
};

struct Session
{
    QString user;
    qlonglong userId = 0;
    QVariant company;
    QHash<QString, QString> nls;
    QStringList roles;
    QList<PendingInconsistency> inconsistencies;
    UserLocks userLocks; // SYS.DBMS_LOCK; let go when the connection closes
    // The online accounting runs at the session's next routine call (agenda_contabilizacao).
    bool accountingDue = false;
};

// The session of a connection whose routines were registered; null otherwise.
std::shared_ptr<Session> sessionOf(sqlite3 *db);
// The registry holds it weakly: the routines registered on the connection own it,
// and SQLite frees them when the connection closes.
void bindSession(sqlite3 *db, const std::shared_ptr<Session> &session);

} // namespace ErpDb::Internal
