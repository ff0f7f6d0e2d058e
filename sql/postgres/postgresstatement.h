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
// settings) run as they are, and so does a query without placeholders. A result is read
// whole when the statement runs: the driver's forward-only mode reads row by row, but any
// other statement on the connection (the host's own too) throws the rest away, and the
// library keeps cursors open while it runs others. A statement with values of its own
// for the server ($1, ...: a role's password) goes through libpq's PQexecParams: the
// driver would write bound values into the text of an EXECUTE, which the server logs
// when it fails.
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

private:
    enum class Cast : char { None = 'n', Numeric = 'N', Timestamp = 'T', Text = 'S', Boolean = 'B', Bytes = 'X' };
    QString textFor(const QString &casts) const;
    QSqlQuery &queryFor(const QString &casts);
    [[noreturn]] void fail(const QSqlQuery &query) const;
    void executeWithServerParameters();

    QSqlDatabase m_database;
    const PostgresDialect &m_dialect;
    QStringList m_pieces;       // the text around the placeholders
    bool m_preparable = true;
    bool m_routineCall = false; // its placeholders take the routine's parameters' types
    bool m_plainQuery = false;  // it changes nothing in the transaction
    bool m_transactionControl = false; // a savepoint's step: no savepoint of its own around it
    QVariantList m_values;
    QVariantList m_serverParameters; // sent through libpq beside the text, never formatted into it
    std::map<QString, std::unique_ptr<QSqlQuery>> m_queries; // by the casts of the placeholders
    QHash<QString, QString> m_typedAs; // casts that left a type unknown, and those that tell it
    QSqlQuery *m_current = nullptr;
    QList<int> m_kinds; // per result column: 0 as given, 1 a number to narrow, 2 a date
    int m_rowsAffected = 0;
};

} // namespace Platform
