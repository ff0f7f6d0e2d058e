#pragma once

#include "sql/sqlprogram.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSqlQuery;

namespace Platform {

class SqlDialect;

// A statement prepared once on a connection and run again with new values: the query
// layer's one way to its engine. Its rows are read forward, once; whoever wants to go
// back keeps them. Failures are DatabaseError with the server's message.
class PreparedStatement
{
public:
    virtual ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // The engine's text, as the dialect translated it.
    const QString &text() const { return m_text; }
    // Its placeholders' names in upper case, in the order bind() counts them.
    const QStringList &placeholderKeys() const { return m_placeholderKeys; }

    // The value of the statement's placeholder at that place in its list, as the
    // dialect's toDatabase() gave it.
    virtual void bind(int placeholder, const QVariant &value) = 0;
    // Runs it with the values bound; a statement with rows then stands before its first.
    virtual void execute() = 0;
    // To the next row; false past the last, and then the statement is done.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    virtual bool returnsRows() const = 0;
    virtual int rowsAffected() const = 0;
    // Executed, and neither read to its end nor finished.
    virtual bool isActive() const = 0;
    // Lets its read or its lock go; it stays prepared for the next run.
    virtual void finish() = 0;

    // The result's columns, known once it was executed: names as the engine gives them,
    // the column of an upper-case name, and which hold dates the engine keeps as numbers.
    const QStringList &columnNames() const { return m_columnNames; }
    const QHash<QString, int> &columnIndex() const { return m_columnIndex; }
    const QList<bool> &dateColumns() const { return m_dateColumns; }

protected:
    explicit PreparedStatement(const SqlStatement &statement);
    void setColumns(const QStringList &names, const QList<bool> &dates);

private:
    QString m_text;
    QStringList m_placeholderKeys;
    QStringList m_columnNames;
    QHash<QString, int> m_columnIndex;
    QList<bool> m_dateColumns;
};

// Through the connection's Qt SQL driver, for an engine the library does not reach
// itself (the ERP's server).
class DriverStatement : public PreparedStatement
{
public:
    DriverStatement(QSqlDatabase database, const SqlStatement &statement, const SqlDialect &dialect);
    ~DriverStatement() override;

    void bind(int placeholder, const QVariant &value) override;
    void execute() override;
    bool next() override;
    QVariant value(int column) const override;
    bool returnsRows() const override;
    int rowsAffected() const override;
    bool isActive() const override;
    void finish() override;

private:
    std::unique_ptr<QSqlQuery> m_query;
    const SqlDialect &m_dialect;
    QStringList m_placeholders; // bound by name, unless positional
    bool m_positional;
};

} // namespace Platform
