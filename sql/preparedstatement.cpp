/*
 * Holds what the kinds of statement share, namely text, upper-case placeholder names and result
 * columns, and implements the kind that runs on a plain QSqlQuery. DriverStatement prepares in its
 * constructor, so a bad text throws there. After bind(), execute() publishes the column names
 * through setColumns(), and next() and value() read directly from the query.
 */
#include "preparedstatement.h"

#include "sql/sqldialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Platform {

PreparedStatement::PreparedStatement(const SqlStatement &statement) : m_text(statement.text)
{
    for (const QString &placeholder : statement.placeholders)
        m_placeholderKeys.append(placeholder.toUpper());
}

PreparedStatement::~PreparedStatement() = default;

void PreparedStatement::setColumns(const QStringList &names, const QList<bool> &dates)
{
    // A statement run again mostly has the same columns, and its index then need not be built
    // anew.
    if (names == m_columnNames && dates == m_dateColumns)
        return;
    m_columnNames = names;
    m_dateColumns = dates;
    m_columnIndex.clear();
    // Of several columns with one name, the last wins: for A, B, a the key A leads to column 2.
    for (int i = 0; i < names.size(); ++i)
        m_columnIndex.insert(names.at(i).toUpper(), i);
}

// ---- DriverStatement

DriverStatement::DriverStatement(QSqlDatabase database, const SqlStatement &statement, const SqlDialect &dialect)
    : PreparedStatement(statement),
      m_query(std::make_unique<QSqlQuery>(database)),
      m_dialect(dialect),
      m_placeholders(statement.placeholders),
      m_positional(statement.positional)
{
    // Has to be set before prepare(). The driver need not keep rows already passed, so a caller
    // that goes back must store them.
    m_query->setForwardOnly(true);
    if (!m_query->prepare(statement.text))
        throwDatabaseError(m_dialect, m_query->lastError());
}

DriverStatement::~DriverStatement() = default;

void DriverStatement::bind(int placeholder, const QVariant &value)
{
    if (m_positional)
        m_query->bindValue(placeholder, value);
    else
        m_query->bindValue(u':' + m_placeholders.at(placeholder), value);
}

void DriverStatement::execute()
{
    if (!m_query->exec())
        throwDatabaseError(m_dialect, m_query->lastError());
    const QSqlRecord record = m_query->record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    setColumns(names, QList<bool>(names.size(), false)); // the driver gives dates as dates
}

bool DriverStatement::next()
{
    return m_query->next();
}

QVariant DriverStatement::value(int column) const
{
    return m_query->value(column);
}

bool DriverStatement::returnsRows() const
{
    return m_query->isSelect();
}

int DriverStatement::rowsAffected() const
{
    return m_query->numRowsAffected();
}

bool DriverStatement::isActive() const
{
    return m_query->isActive();
}

void DriverStatement::finish()
{
    m_query->finish();
}

} // namespace Platform
