#pragma once

#include "sql/connection.h"
#include "sql/sqlite/sqlitefunctions.h"
#include "pgtestserver.h"
#include "testengine.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

// A throw-away database registered with Qt SQL as a host would, and the library's
// connection "Data_Base" adopting it: on the engine of the running test
// (TestEngine::current()), a SQLite file or a fresh PostgreSQL database whose
// schemas are the ERP's. USER answers "TESTER" on both.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &alias = QStringLiteral("Data_Base"))
        : m_qtName(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_postgresql(TestEngine::isPostgresql())
    {
        if (m_postgresql) {
            m_database = PgTestServer::createDatabase();
            PgTestServer::connect(m_qtName, m_database, QStringLiteral("tester"));
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_qtName);
            db.setDatabaseName(path());
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            db.open();
            QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            // The server's USER and UID, for the tests' own session.
            sqlite3 *handle = Platform::Sqlite::handle(db);
            Platform::Sqlite::addFunction(handle, QStringLiteral("user"), 0,
                                          [](const QVariantList &) { return QVariant(QStringLiteral("TESTER")); });
            Platform::Sqlite::addFunction(handle, QStringLiteral("uid"), 0,
                                          [](const QVariantList &) { return QVariant(7); });
        }
        connection = std::make_unique<Platform::Connection>(alias);
        connection->adopt(m_qtName);
    }

    ~TestDatabase()
    {
        connection.reset();
        QSqlDatabase::database(m_qtName, false).close();
        QSqlDatabase::removeDatabase(m_qtName);
        for (const QString &other : std::as_const(m_others)) {
            QSqlDatabase::database(other, false).close();
            QSqlDatabase::removeDatabase(other);
        }
        if (m_postgresql)
            PgTestServer::dropDatabase(m_database);
    }

    bool isPostgresql() const { return m_postgresql; }
    QString path() const { return m_dir.filePath(QStringLiteral("erp.db")); }
    QString qtName() const { return m_qtName; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_qtName, false); }

    // Another connection to the same database, as another workstation's, registered
    // with Qt SQL under qtName; closed with this database.
    QSqlDatabase openOther(const QString &qtName)
    {
        m_others.append(qtName);
        if (m_postgresql)
            return PgTestServer::connect(qtName, m_database, QStringLiteral("tester"));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName);
        other.setDatabaseName(path());
        other.open();
        return other;
    }

    // Re-adopts so that the dialect learns tables created outside the library.
    void readopt() { connection->adopt(m_qtName); }

    std::unique_ptr<Platform::Connection> connection;

private:
    QTemporaryDir m_dir;
    QString m_qtName;
    bool m_postgresql;
    QString m_database; // PostgreSQL's
    QStringList m_others;
};
