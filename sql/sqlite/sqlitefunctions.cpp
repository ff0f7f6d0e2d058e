/*
 * Moves values between QVariant and SQLite's own types, and runs functions and statements directly
 * on a connection's handle. Values on their way to the engine, as function results or parameters,
 * go through toEngine first, so dates and booleans get the same form in both places. callFunction
 * is the one entry point for the functions addFunction registers: it converts the arguments, calls
 * the C++ code and turns its exceptions into the statement's error. Statement owns one prepared
 * statement, which is bound, stepped and read in that order, and execute does the whole round in
 * one call.
 */
#include "sqlitefunctions.h"

#include "sql/daynumber.h"
#include "sql/errors.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace Platform::Sqlite {

namespace {

QVariant fromValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)),
                                   sqlite3_value_bytes(value)));
    default:
        return QVariant();
    }
}

// The result may still be a date or a boolean, because toEngine is applied here and not left to
// the registered function.
void setResult(sqlite3_context *context, const QVariant &value)
{
    const QVariant v = toEngine(value);
    if (v.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        sqlite3_result_int64(context, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(context, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local array is gone as
        // soon as this block ends. The text below needs it for the same reason.
        sqlite3_result_blob64(context, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_result_text64(context, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8);
    }
    }
}

// What SQLite keeps for one registered function. addFunction allocates it, SQLite owns it from
// then on and hands it to callFunction through sqlite3_user_data.
struct Registered
{
    ScalarFunction function;
    Shortcut shortcut;
};

void callFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *registered = static_cast<Registered *>(sqlite3_user_data(context));
    // A shortcut that returns true has already set the result, so the arguments are never
    // converted to QVariants. On false the ordinary path runs as if there were no shortcut.
    if (registered->shortcut && registered->shortcut(context, argc, argv))
        return;
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args.append(fromValue(argv[i]));
    // SQLite calls this from C code, which an exception must not unwind through, so each one ends
    // here as an error result.
    try {
        setResult(context, registered->function(args));
    } catch (const Error &e) {
        const QByteArray message = e.message().toUtf8();
        sqlite3_result_error(context, message.constData(), int(message.size()));
    } catch (const std::exception &e) {
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "unknown failure in a server routine", -1);
    }
}

// SQLite calls this when the function is replaced, when the connection closes, or when the
// registration fails.
void destroyFunction(void *p)
{
    delete static_cast<Registered *>(p);
}

// The message is that of the connection's latest failed call, so call this before anything else
// runs on the same handle.
[[noreturn]] void fail(sqlite3 *db)
{
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

sqlite3 *handle(const QSqlDatabase &database)
{
    if (!database.isOpen() || !database.driverName().contains(QLatin1StringView("SQLITE")))
        throw DatabaseError(QStringLiteral("A conexão não é um banco SQLite aberto."));
    const QVariant h = database.driver()->handle();
    // The type name is checked before the cast below because data() is untyped. It points to the
    // stored pointer, hence the extra level of indirection.
    if (qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("A conexão não é um banco SQLite aberto."));
    return *static_cast<sqlite3 *const *>(h.data());
}

void addFunction(sqlite3 *db, const QString &name, int argCount, ScalarFunction function, bool deterministic,
                 Shortcut shortcut)
{
    auto *userData = new Registered{std::move(function), shortcut};
    // SQLite may reuse a deterministic function's result for equal arguments within a statement,
    // so the flag must stay off for functions that read a clock, a sequence or session state.
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    const int rc = sqlite3_create_function_v2(db, name.toUtf8().constData(), argCount, flags, userData,
                                              callFunction, nullptr, nullptr, destroyFunction);
    if (rc != SQLITE_OK) // sqlite3_create_function_v2 calls the destructor itself on failure
        fail(db);
}

QVariant toEngine(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DayNumber::fromDateTime(value.toDateTime());
    case QMetaType::QDate:
        return DayNumber::fromDate(value.toDate());
    // Without this case a boolean would reach the default branch of setResult or bindEngineValue
    // and be stored as the text "true" or "false".
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

int bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    return bindEngineValue(statement, index, toEngine(value));
}

// Expects a value that has been through toEngine: a QDate given here directly would be bound as
// text, not as a day number.
int bindEngineValue(sqlite3_stmt *statement, int index, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(statement, index);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        // The text is asked for before its size, so that the size counts the bytes of the UTF-8
        // form. The pointer lasts only until the statement moves on, and fromUtf8 copies from it.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return size == 0 ? QVariant(QString(u""_qs)) : QVariant(QString::fromUtf8(text, size)); // empty, not null
    }
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant();
    }
}

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is compiled. On failure SQLite leaves m_stmt null, so
    // throwing from the constructor leaks nothing although the destructor won't run.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// SQLite refuses to bind while the statement is running; call reset first when running it again.
void Statement::bind(int index, const QVariant &value)
{
    if (bindValue(m_stmt, index, value) != SQLITE_OK)
        fail(m_db);
}

void Statement::bindAll(const QVariantList &values)
{
    // The list counts from 0 and parameters from 1: three values go to parameters 1, 2 and 3.
    // Parameters beyond the list keep their earlier binding, or null if they had none.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Anything but a row or the end, a busy database for instance, is thrown, so false always
    // means a completed run.
    fail(m_db);
}

QVariant Statement::column(int index) const
{
    return columnValue(m_stmt, index);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

void Statement::reset()
{
    // The result code is ignored because it only repeats the failure of the last step, which step
    // has already thrown.
    sqlite3_reset(m_stmt);
}

bool Statement::isRunning() const
{
    return sqlite3_stmt_busy(m_stmt) != 0;
}

namespace {

QVariant runToEnd(Statement &statement, const QVariantList &values)
{
    statement.bindAll(values);
    QVariant first;
    if (statement.step()) {
        // The value is taken before stepping on, since the next step replaces the row. Rows 5, 6
        // and 7 give 5, and the remaining steps let the statement finish its work.
        first = statement.column(0);
        while (statement.step()) {}
    }
    return first;
}

} // namespace

QVariant execute(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    Statement statement(db, sql);
    return runToEnd(statement, values);
}

} // namespace Platform::Sqlite
