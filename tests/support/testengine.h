#pragma once

#include <QByteArray>
#include <QString>
#include <QtTest>

// The engine a test runs on: ERPDB_TEST_ENGINE "sqlite" (the default) or "postgresql",
// the server of scripts/pgserver (its variables ERPDB_PGHOST, ERPDB_PGPORT, ERPDB_PGUSER).
// The dialect's suites run both engines in one process through QTest's global data
// (addEngineRows in initTestCase_data, select in init); the others are registered once per engine.
namespace TestEngine {

inline const QString kSqlite = QStringLiteral("sqlite");
inline const QString kPostgresql = QStringLiteral("postgresql");

inline QString fromEnvironment()
{
    const QString engine = qEnvironmentVariable("ERPDB_TEST_ENGINE", kSqlite).toLower();
    if (engine != kSqlite && engine != kPostgresql)
        qFatal("ERPDB_TEST_ENGINE=%s: not an engine (sqlite, postgresql)", qPrintable(engine));
    return engine;
}

// The engine a suite with global data chose for the running test (select, in its init
// after QFETCH_GLOBAL: Qt 6.4 has no QTest::currentGlobalDataTag).
inline QString &selected()
{
    static QString engine;
    return engine;
}

inline void select(const QString &engine) { selected() = engine; }

// The engine of the running test: the global data's row where the suite has one.
inline QString current()
{
    return selected().isEmpty() ? fromEnvironment() : selected();
}

inline bool isPostgresql() { return current() == kPostgresql; }

// One global row per engine: each test function runs on both.
inline void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << kSqlite;
    QTest::newRow("postgresql") << kPostgresql;
}

struct Server
{
    QString host; // the socket folder, or a host name
    int port = 0;
    QString user;
};

// The server the tests use; a missing one is a failure of the run, never a skip.
inline Server server()
{
    const QString host = qEnvironmentVariable("ERPDB_PGHOST");
    const int port = qEnvironmentVariableIntValue("ERPDB_PGPORT");
    if (host.isEmpty() || port == 0)
        qFatal("No PostgreSQL server for the tests: start one with scripts/pgserver start and "
               "eval \"$(scripts/pgserver env)\" (scripts/test does both)");
    return {host, port, qEnvironmentVariable("ERPDB_PGUSER", QStringLiteral("postgres"))};
}

} // namespace TestEngine
