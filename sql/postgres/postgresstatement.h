#pragma once

#include "sql/preparedstatement.h"

#include <QHash>
#include <QSqlDatabase>

#include <map>
#include <memory>

class QSqlQuery;

namespace Platform {

class PostgresDialect;

// Through Qt's QPSQL driver, its values as the embedded engine gives them to the library: whole numbers as qlonglong, other numbers as double, dates as
// QDateTime, column names in upper case as the server reports them.
//
// A placeholder goes to the server typed as its bound value is (a number as numeric,
// a date as timestamp), as the server takes a bound value; a text or a NULL takes the
// type its place in the statement asks for, and so does every value bound for a server
// routine's parameter. The server's statement is prepared once
// per such set of types. Statements that PostgreSQL cannot prepare (definitions,
// settings) run as they are, and so does a query without placeholders: its rows come one
// by one as they are read, and a row that fails fails when it is reached, as on the
// server (Qt 6.4's driver reads a prepared statement's whole result at once). The driver
// would throw the rest of such rows away when another statement runs on the
// connection, so the dialect has the rest read first (drain).
class PostgresStatement : public PreparedStatement
{
public:
    PostgresStatement(QSqlDatabase database, const SqlStatement &statement, const PostgresDialect &dialect);
    ~PostgresStatement() override;

    void bind(int placeholder, const QVariant &value) override;
    void execute() override;
    bool next() override;
    QVariant value(int column) const override;
    bool returnsRows() const override;
    int rowsAffected() const override { return m_rowsAffected; }
    bool isActive() const override;
    void finish() override;

    // Reads the rest of its rows now: another statement is about to run on the connection.
    void drain();

private:
    QVariant converted(int column) const;
    enum class Cast : char { None = 'n', Numeric = 'N', Timestamp = 'T', Text = 'S', Boolean = 'B', Bytes = 'X' };
    QString textFor(const QString &casts) const;
    QSqlQuery &queryFor(const QString &casts);
    [[noreturn]] void fail(const QSqlQuery &query) const;

    QSqlDatabase m_database;
    const PostgresDialect &m_dialect;
    QStringList m_pieces;       // the text around the placeholders
    bool m_preparable = true;
    bool m_streams = false; // its rows come one by one
    bool m_routineCall = false; // its placeholders take the routine's parameters' types
    bool m_transactionControl = false; // a savepoint's step: no savepoint of its own around it
    QVariantList m_values;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_queries; // by the casts of the placeholders
    QHash<QString, QString> m_typedAs; // casts that left a type unknown, and those that tell it
    QSqlQuery *m_current = nullptr;
    QList<int> m_kinds; // per result column: 0 as given, 1 a number to narrow, 2 a date
    int m_rowsAffected = 0;
    // Its rows are read one by one as the reader asks (the driver's forward-only mode),
    // until another statement runs on the connection: the rest are read then, and the
    // failure of a row that could not be read waits for the reader to reach it.
    bool m_buffered = false;
    QList<QVariantList> m_rows;
    qsizetype m_rowIndex = -1;
    QString m_failure;
};

} // namespace Platform
