#pragma once

#include "sql/sqlprogram.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace Platform {

class BlockRunner;
class Connection;
class PreparedStatement;

// One column of the current row.
class Field
{
public:
    Field(QString name, QVariant value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const QString &name() const { return m_name; }
    const QVariant &value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }
    QString asString() const;      // empty for null; dates as dd/mm/yyyy[ hh:mm:ss]
    double asFloat() const;        // 0 for null
    qint64 asInteger() const;      // 0 for null; numbers rounded
    QDateTime asDateTime() const;  // invalid for null; numbers are day numbers

private:
    QString m_name;
    QVariant m_value;
};

// A statement of the server's SQL on a connection found by alias: its text as
// lines, :name parameters (every occurrence carries the value), open for rows or
// exec for none, and a cursor over the rows. A query that is freed closes itself.
// Failures are DatabaseError with the server's message.
class Query
{
public:
    explicit Query(QString alias = QStringLiteral("Data_Base"));
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    QString alias() const { return m_alias; }
    Connection &connection() const;

    // Setting the text closes the query; parameters the new text still has keep their values.
    // The text it already has stays prepared, so a statement chosen again for every run costs nothing.
    void setSql(const QStringList &lines);
    void setSql(const QString &text);
    void addLine(const QString &line);
    void clearSql();
    const QStringList &sql() const { return m_lines; }
    const QString &text() const { return m_text; }
    QStringList paramNames() const { return m_paramNames; }

    void setParam(const QString &name, const QVariant &value);
    void setText(const QString &name, const QString &value) { setParam(name, value); }
    void setInteger(const QString &name, qint64 value) { setParam(name, QVariant(qlonglong(value))); }
    void setFloat(const QString &name, double value) { setParam(name, value); }
    void setDateTime(const QString &name, const QDateTime &value) { setParam(name, value); }
    void setNull(const QString &name) { setParam(name, QVariant()); }
    QVariant param(const QString &name) const;

    void open();
    void exec();
    void close();
    bool isOpen() const { return m_open; }
    int rowsAffected() const { return m_rowsAffected; }

    bool first();
    bool next();
    bool prior();
    bool last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;

    // A grid's query, fetched as the view scrolls: to let its read snapshot go before
    // a write it drops the cursor, and reopens at the same row when it moves again.
    // Any other query reads its remaining rows instead and keeps its position.
    void setReopenOnDemand(bool on) { m_reopenOnDemand = on; }

    QStringList fieldNames() const;
    int fieldCount() const { return int(fieldNames().size()); }
    bool hasField(const QString &name) const;
    Field field(const QString &name) const;
    Field field(int index) const;

private:
    friend class Connection;
    using Row = QHash<QString, QVariant>; // loop values by "R.COLUMN"

    void textChanged();
    // The text as the connection's dialect translates it, kept from run to run.
    const SqlProgram &program(Connection &connection);
    void run(bool wantRows);
    // Prepares on the holder when it is empty or holds another text, binds and executes.
    PreparedStatement &execute(Connection &connection, const SqlStatement &statement, const Row &row,
                               std::unique_ptr<PreparedStatement> &holder);
    QVariant resolve(const QString &key, const Row &row) const;
    void forgetConnection();
    // Before its connection starts a write transaction.
    void releaseSnapshot();
    // Reads the statement's next row into m_rows; false when there is none.
    bool fetchRow();
    // Runs a released statement again and skips the rows already read.
    void resume();

    QString m_alias;
    QStringList m_lines;
    QString m_text;
    QStringList m_paramNames;
    QStringList m_paramKeys;           // m_paramNames in upper case
    QHash<QString, QVariant> m_values; // by upper-case name
    Connection *m_attached = nullptr;
    std::unique_ptr<PreparedStatement> m_statement;
    std::optional<SqlProgram> m_program; // the text's translation on m_attached
    quint64 m_programGeneration = 0;     // the dialect's translations it came from
    bool m_statementSecret = false; // it carries a role's password: never kept for another query
    std::unique_ptr<BlockRunner> m_block; // a block's runner, made once for its text
    // The rows read so far, one after another, a value per column each: the
    // statement reads forward once, the cursor goes back over these.
    QList<QVariant> m_rows;
    qsizetype m_rowCount = 0;
    qsizetype m_position = -1; // the current row; -1 before the first
    bool m_exhausted = false;  // every row is in m_rows
    bool m_open = false;
    bool m_eof = true;
    bool m_bof = true;
    int m_rowsAffected = 0;
    bool m_reopenOnDemand = false;
    bool m_released = false; // the statement was let go after m_rowCount rows
};

// Closes a query when the scope ends, on every way out: a statement prepared once
// and run again must not stay open, holding its read, between its runs.
class CloseOnExit
{
public:
    explicit CloseOnExit(Query &query) : m_query(query) {}
    ~CloseOnExit() { m_query.close(); }
    CloseOnExit(const CloseOnExit &) = delete;
    CloseOnExit &operator=(const CloseOnExit &) = delete;

private:
    Query &m_query;
};

} // namespace Platform
