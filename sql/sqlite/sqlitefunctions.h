#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

// Glue to the SQLite handle under a Qt connection: functions written in C++
// registered on it, and plain statements for code that runs inside a statement
// of that connection (a registered routine cannot reenter Qt's query classes).
namespace Platform::Sqlite {

// The connection's sqlite3 handle; throws DatabaseError when it is no open SQLite connection.
sqlite3 *handle(const QSqlDatabase &database);

// Receives the arguments (null, qlonglong, double, QString or QByteArray) and
// returns the result; a thrown Platform::Error becomes the statement's error with
// its message. argCount -1 takes any number of arguments.
using ScalarFunction = std::function<QVariant(const QVariantList &args)>;
// The commonest calls of a function answered on the engine's own values, for the
// functions a list calls on every row: sets the result and returns true, or returns
// false and leaves the call to the function.
using Shortcut = bool (*)(sqlite3_context *context, int argc, sqlite3_value **argv);
void addFunction(sqlite3 *db, const QString &name, int argCount, ScalarFunction function,
                 bool deterministic = false, Shortcut shortcut = nullptr);

// A value for SQLite: dates become day numbers, booleans 0 or 1.
QVariant toEngine(const QVariant &value);

// Binds a value (through toEngine) to a statement's parameter, counted from 1; SQLite's result code.
int bindValue(sqlite3_stmt *statement, int index, const QVariant &value);
// The same for a value already in the engine's form (toEngine's).
int bindEngineValue(sqlite3_stmt *statement, int index, const QVariant &value);
// A column of the statement's current row: qlonglong, double, QString or QByteArray; invalid for null.
QVariant columnValue(sqlite3_stmt *statement, int column);

class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &value); // index from 1
    void bindAll(const QVariantList &values);
    bool step(); // true while a row is there
    QVariant column(int index) const; // from 0
    int columnCount() const;
    void reset();
    bool isRunning() const; // stepped, and neither done nor reset

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Runs one statement to the end and gives the first column of its first row (null when none).
QVariant execute(sqlite3 *db, const QString &sql, const QVariantList &values = {});

} // namespace Platform::Sqlite
