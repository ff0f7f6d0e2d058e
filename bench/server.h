#pragma once

// The PostgreSQL server of the bench's plants: where it is, who creates the plants'
// databases on it, and how the screens reach them (TCP over loopback).

#include "erpdb/embeddeddatabase.h"

#include <QString>
#include <QStringList>

namespace Bench {

enum class Engine { Sqlite, Postgresql };
QString engineName(Engine engine);
// "sqlite" or "postgresql", as --engine takes it.
QString engineOption(Engine engine);

struct Server
{
    // Creates, copies and drops the plants' databases and their extensions: the
    // server's superuser over its socket (ERPDB_PG*), or the role of --db.
    ErpDb::ServerOptions admin;
    // The plants' owner as the screens log on, over TCP; database left empty.
    ErpDb::ServerOptions work;
};

// The server from --db (empty: ERPDB_PGHOST, ERPDB_PGPORT, ERPDB_PGUSER). The bench's
// own run prepares the owner's role and its password (PGPASSWORD, inherited by its child
// processes); a child process takes what its parent prepared.
void configureServer(const QString &url, bool child);
bool hasServer();
// What a child process of the bench is given to find the same server.
QStringList serverArguments();
const Server &server();

// The work options for a database of the server.
ErpDb::ServerOptions workOn(const QString &database);

// A statement of the admin, on the admin's database.
void adminExec(const QString &sql);
bool adminHas(const QString &sql, const QVariantList &values = {});
QStringList adminColumn(const QString &sql, const QVariantList &values = {});
// Creates the database for the plants' owner with the extensions only an administrator
// may create and the dialect's functions.
void createPlantDatabase(const QString &name);
void dropDatabase(const QString &name);
// Leaves the admin's database, which a copy's template must not be connected to.
void closeAdmin();

} // namespace Bench
