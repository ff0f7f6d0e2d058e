/*
 * Runs one SQLite statement over the C API. The constructor compiles the text, bind fills its
 * parameters, execute resets it and takes the first step, and next hands out that first row before
 * it steps further. m_active and m_rowWaiting carry the state of the run between these calls, and
 * value reads the row the engine stands on. Engine failures leave as DatabaseError, worded by the
 * dialect.
 */
#include "sqlitestatement.h"

#include "sql/errors.h"
#include "sql/sqldialect.h"
#include "sql/sqlite/sqlitefunctions.h"

#include <QSqlError>

#include <sqlite3.h>

namespace Platform {

namespace {

bool isDateType(const char *declared)
{
    // TIMESTAMP matches by its first nine letters, so TIMESTAMP(6) counts too; for an expression
    // SQLite reports no declared type, and the pointer is null.
    return declared && (qstricmp(declared, "DATE") == 0 || qstrnicmp(declared, "TIMESTAMP", 9) == 0);
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, const SqlStatement &statement, const SqlDialect &dialect)
    : PreparedStatement(statement), m_db(db), m_dialect(dialect), m_dateExpressions(statement.dateColumns)
{
    const QByteArray utf8 = statement.text.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, &tail)
        != SQLITE_OK)
        fail();
    if (!QByteArrayView(tail, utf8.constData() + utf8.size() - tail).trimmed().isEmpty()) {
        // A constructor that throws does not get its destructor run, so the statement is freed by
        // hand.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DatabaseError(QStringLiteral("Unable to execute multiple statements at a time"));
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

QString SqliteStatement::errorMessage() const
{
    return m_dialect.errorText(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void SqliteStatement::fail() const
{
    throw DatabaseError(errorMessage());
}

// Placeholders count from 0, SQLite's parameters from 1. SQLite refuses a bind in the middle of a
// run, so finish comes first when rows are left.
void SqliteStatement::bind(int placeholder, const QVariant &value)
{
    // The dialect already gave it in the engine's form (SqliteDialect::toDatabase).
    if (Sqlite::bindEngineValue(m_stmt, placeholder + 1, value) != SQLITE_OK)
        fail();
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_active = false;
    if (rc == SQLITE_DONE) {
        // Done with: its read ends now, not when it runs again.
        sqlite3_reset(m_stmt);
        return false;
    }
    const QString message = errorMessage(); // before the reset, which may change it
    sqlite3_reset(m_stmt);
    throw DatabaseError(message);
}

void SqliteStatement::execute()
{
    sqlite3_reset(m_stmt);
    m_active = true;
    m_rowWaiting = step();
    // A query leaves SQLite's change counter at an earlier statement's count, so a statement with
    // result columns reports 0.
    m_rowsAffected = sqlite3_column_count(m_stmt) > 0 ? 0 : int(sqlite3_changes64(m_db));
    describe();
}

void SqliteStatement::describe()
{
    // The engine prepares the statement again after a change of schema: its columns may change with it.
    const int count = sqlite3_column_count(m_stmt);
    if (count == columnNames().size())
        return;
    QStringList names;
    QList<bool> dates;
    for (int i = 0; i < count; ++i) {
        // As Qt's driver names them.
        names.append(QString::fromUtf8(sqlite3_column_name(m_stmt, i)).remove(u'"'));
        dates.append(isDateType(sqlite3_column_decltype(m_stmt, i)) || m_dateExpressions.value(i));
    }
    setColumns(names, dates);
}

bool SqliteStatement::next()
{
    // execute already stepped onto this row; stepping again here would skip it.
    if (m_rowWaiting) {
        m_rowWaiting = false;
        return true;
    }
    return m_active && step();
}

QVariant SqliteStatement::value(int column) const
{
    const QVariant value = Sqlite::columnValue(m_stmt, column);
    // A null typed as Qt's driver gives it.
    return value.isValid() ? value : QVariant(QMetaType::fromType<QString>());
}

bool SqliteStatement::returnsRows() const
{
    return sqlite3_column_count(m_stmt) > 0;
}

void SqliteStatement::finish()
{
    sqlite3_reset(m_stmt);
    m_active = false;
    m_rowWaiting = false;
}

} // namespace Platform
