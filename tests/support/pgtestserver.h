#pragma once

#include "sql/errors.h"
#include "sql/postgres/postgresdialect.h"
#include "testengine.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// The tests' databases on the PostgreSQL server of scripts/pgserver: each test gets a
// fresh database copied from a template that has orafce, the dialect's functions and
// the ERP's schemas, built once per cluster (and again when the dialect's SQL changes).
// The tests' own role TESTER logs on over the socket, so that USER answers "TESTER"
// as on the embedded database.
namespace PgTestServer {

inline const QStringList kSchemas = {QStringLiteral("torvi"),     QStringLiteral("torvi_pcp"),
                                     QStringLiteral("torvi_mat"), QStringLiteral("torvi_fis"),
                                     QStringLiteral("torvi_rh"),  QStringLiteral("torvi_ven"),
                                     QStringLiteral("sys")};

// A connection registered with Qt SQL under qtName, or a fatal failure of the run.
inline QSqlDatabase connect(const QString &qtName, const QString &database, const QString &user = QString())
{
    const TestEngine::Server server = TestEngine::server();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), qtName);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(user.isEmpty() ? server.user : user);
    db.setDatabaseName(database);
    if (!db.open())
        qFatal("PostgreSQL: cannot open %s as %s: %s", qPrintable(database), qPrintable(db.userName()),
               qPrintable(db.lastError().text()));
    return db;
}

inline void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("PostgreSQL: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// Runs work on a superuser connection to the cluster's maintenance database.
template<typename Work>
void asSuperuser(Work work)
{
    const QString name = QStringLiteral("pgtest-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase admin = connect(name, QStringLiteral("postgres"));
        exec(admin, QStringLiteral("SET client_min_messages TO warning"));
        work(admin);
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The template's name, built the first time under an advisory lock of the cluster.
inline QString templateDatabase()
{
    static QString built;
    if (!built.isEmpty())
        return built;
    const QByteArray version = QCryptographicHash::hash(Platform::Postgres::oracleFunctionsScript()
                                                            + kSchemas.join(u',').toUtf8(),
                                                        QCryptographicHash::Sha1)
                                   .toHex()
                                   .left(12);
    const QString name = QStringLiteral("dialect_template_") + QString::fromLatin1(version);
    asSuperuser([&](QSqlDatabase admin) {
        exec(admin, QStringLiteral("SELECT pg_advisory_lock(hashtext('enderecamento dialect test template'))"));
        exec(admin, QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tester') THEN "
                                   "CREATE ROLE tester LOGIN SUPERUSER; END IF; END $$"));
        QSqlQuery exists(admin);
        exists.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        exists.addBindValue(name);
        exists.exec();
        if (!exists.next()) {
            const QString building = name + QStringLiteral("_building");
            exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
            exec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(building));
            const QString qtName = QStringLiteral("pgtest-template-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            {
                QSqlDatabase db = connect(qtName, building);
                try {
                    Platform::Postgres::installOracleFunctions(db);
                } catch (const Platform::DatabaseError &e) {
                    qFatal("%s", qPrintable(e.message()));
                }
                for (const QString &schema : kSchemas)
                    exec(db, QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema));
                db.close();
            }
            QSqlDatabase::removeDatabase(qtName);
            exec(admin, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
            // Templates of the dialect's earlier versions, unless a run is still copying one.
            QSqlQuery old(admin);
            old.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'dialect\\_template\\_%' "
                                    "AND datname NOT LIKE '%\\_building' AND datname <> '%1'").arg(name));
            QStringList stale;
            while (old.next())
                stale.append(old.value(0).toString());
            for (const QString &database : std::as_const(stale))
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
        }
        exec(admin, QStringLiteral("SELECT pg_advisory_unlock(hashtext('enderecamento dialect test template'))"));
    });
    built = name;
    return built;
}

// A fresh database of the tests' role, copied from the template.
inline QString createDatabase()
{
    const QString source = templateDatabase();
    const QString name = QStringLiteral("dialect_test_")
                         + QUuid::createUuid().toString(QUuid::Id128);
    asSuperuser([&](QSqlDatabase admin) {
        exec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER tester").arg(name, source));
    });
    return name;
}

inline void dropDatabase(const QString &name)
{
    asSuperuser([&](QSqlDatabase admin) { exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); });
}

} // namespace PgTestServer
