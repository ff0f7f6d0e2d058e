#pragma once

#include "sql/connection.h"
#include "sql/sqlite/sqlitefunctions.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

// A throw-away SQLite database file registered with Qt SQL as a host would, and
// the library's connection "Data_Base" adopting it.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &alias = QStringLiteral("Data_Base"))
        : m_qtName(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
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
        connection = std::make_unique<Platform::Connection>(alias);
        connection->adopt(m_qtName);
    }

    ~TestDatabase()
    {
        connection.reset();
        QSqlDatabase::database(m_qtName, false).close();
        QSqlDatabase::removeDatabase(m_qtName);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("erp.db")); }
    QString qtName() const { return m_qtName; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_qtName, false); }

    // Re-adopts so that the dialect learns tables created outside the library.
    void readopt() { connection->adopt(m_qtName); }

    std::unique_ptr<Platform::Connection> connection;

private:
    QTemporaryDir m_dir;
    QString m_qtName;
};
