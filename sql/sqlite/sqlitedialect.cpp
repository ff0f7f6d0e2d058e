/*
 * Makes an SQLite connection answer like the server: attach() registers the server's functions on
 * the handle, and translate() rewrites statement texts using the tables and columns learned from
 * the schema. attach() has to come first, as it sets the handle and the helper that runs the
 * dialect's own statements. Translations are cached; a new table or a new connection clears them
 * and raises the generation number that goes with kept statements. The registered functions share
 * the session settings and can outlive the dialect, so they hold shared state instead of the
 * dialect itself. Engine errors are reworded as the server's.
 */
#include "sqlitedialect.h"

#include "sql/daynumber.h"
#include "sql/errors.h"
#include "sql/sqlite/oraclefunctions.h"
#include "sql/sqlite/sqlitefunctions.h"
#include "sql/sqlite/sqliterewriter.h"
#include "sql/sqlite/sqlitestatement.h"
#include "sql/statementcache.h"

#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <cmath>

namespace Platform {

namespace {

using OracleFunctions::NlsSettings;

// The session's settings belong to the database connection, not to one adapter:
// a second adapter on the same handle keeps what ALTER SESSION set.
std::shared_ptr<NlsSettings> nlsSettingsOf(sqlite3 *db)
{
    // Looking up and inserting happen under one lock, so two adapters attaching to the same handle
    // at once cannot end up with separate settings.
    static QMutex mutex;
    // Weak entries: the functions that attach() registers hold the settings. Once those are gone
    // the entry expires, and a new connection that gets the same address starts from the defaults.
    static QHash<sqlite3 *, std::weak_ptr<NlsSettings>> settings;
    const QMutexLocker lock(&mutex);
    std::shared_ptr<NlsSettings> found = settings.value(db).lock();
    if (!found) {
        found = std::make_shared<NlsSettings>();
        settings.insert(db, found);
    }
    return found;
}

// '' is NULL on the server.
bool isNullOnEngine(sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(value) == 0);
}

// NVL(a, b) of numbers and texts, as OracleFunctions::nvl answers it.
bool nvlOnEngine(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // false hands the call to the full function. Blobs go there because isNullOnEngine knows only
    // NULL and empty text.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB)
        return false;
    sqlite3_value *chosen = isNullOnEngine(argv[0]) ? argv[1] : argv[0];
    if (isNullOnEngine(chosen))
        sqlite3_result_null(context);
    else
        sqlite3_result_value(context, chosen);
    return true;
}

// TRUNC(n) of a null, an integer or a double below 2^53 (a date's day number), as
// OracleFunctions::trunc answers it; anything else is the function's.
bool truncOnEngine(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1)
        return false;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return true;
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, sqlite3_value_int64(argv[0]));
        return true;
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(argv[0]);
        // Beyond this bound the full function reads the decimal digits. Below it the cast to a
        // 64-bit integer is exact, and trunc goes towards zero: -3.7 gives -3.
        if (!std::isfinite(number) || std::abs(number) >= OracleFunctions::kWholeDoubles)
            return false;
        sqlite3_result_int64(context, sqlite3_int64(std::trunc(number)));
        return true;
    }
    // Text is left to the full function, as its reading depends on the session's decimal
    // character.
    default:
        return false;
    }
}

// The functions a list calls on every row (TRUNC(e.data), NVL(e.importado,0)): turning
// each call's values into QVariants and back cost more than the call.
Sqlite::Shortcut shortcutOf(const char *name)
{
    // attach() passes the short cut along for each argument count of the name, which is why both
    // short cuts check argc themselves.
    if (qstrcmp(name, "nvl") == 0)
        return &nvlOnEngine;
    if (qstrcmp(name, "trunc") == 0)
        return &truncOnEngine;
    return nullptr;
}

} // namespace

// The connection's settings, what its schema holds, a sequence's next value and the
// change mark are statements of the dialect's own: prepared and kept as a query's
// are, among the connection's statements, the same way inside a routine's call.
struct SqliteDialect::Own
{
    sqlite3 *db = nullptr;
    // Weak, because the nextval function keeps this object for as long as the connection has it,
    // and the prepared statements must not be kept alive along with it.
    std::weak_ptr<StatementCache> kept;
    const SqliteDialect *dialect = nullptr; // null once it is gone: a function may outlive it

    // Runs the statement with its values and hands it to read, at its first row.
    void run(const QString &sql, const QVariantList &values = {},
             const std::function<void(PreparedStatement &)> &read = {}) const
    {
        // Static, so the reference handed to a statement stays valid after this call.
        static const SqliteDialect unattached; // words the failures once the dialect is gone
        const std::shared_ptr<StatementCache> statements = dialect ? kept.lock() : nullptr;
        // Taking a statement moves its ownership here, so a nested call with the same text cannot
        // get the one that is running. The generation tells the cache which translation state the
        // caller is in.
        std::unique_ptr<PreparedStatement> statement =
            statements ? statements->take(sql, dialect->translationGeneration()) : nullptr;
        if (!statement) {
            SqlStatement text;
            text.text = sql;
            statement = std::make_unique<SqliteStatement>(db, text, dialect ? *dialect : unattached);
        }
        // Gives the statement back even when binding, executing or reading throws. The guard is
        // declared after the statement, so it runs before the statement's own destructor; with no
        // cache left, the statement is simply destroyed.
        const auto keep = qScopeGuard([&] {
            if (statements)
                statements->keep(std::move(statement));
        });
        // Indexes start at 0, so the first value fills ?1.
        for (int i = 0; i < values.size(); ++i)
            statement->bind(i, Sqlite::toEngine(values.at(i)));
        statement->execute();
        if (read)
            read(*statement);
    }
    // The first column of the first row; null when none.
    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        // No row and a NULL in the first column look the same to the caller; nextval relies on
        // that and treats both as a missing sequence.
        QVariant first;
        run(sql, values, [&first](PreparedStatement &statement) {
            if (statement.next())
                first = statement.value(0);
        });
        return first;
    }
    void eachRow(const QString &sql, const std::function<void(const PreparedStatement &)> &row) const
    {
        run(sql, {}, [&row](PreparedStatement &statement) {
            while (statement.next())
                row(statement);
        });
    }
};

SqliteDialect::SqliteDialect() = default;

SqliteDialect::~SqliteDialect()
{
    // The nextval function may still hold this object; with the pointer cleared, run() prepares
    // its statements without the cache and without touching the destroyed dialect.
    if (m_own)
        m_own->dialect = nullptr;
}

void SqliteDialect::attach(QSqlDatabase database, const std::shared_ptr<StatementCache> &statements)
{
    sqlite3 *db = Sqlite::handle(database);
    // On a second attach(), functions registered for the earlier connection keep the old object,
    // so it must stop pointing here.
    if (m_own)
        m_own->dialect = nullptr;
    m_own = std::make_shared<Own>();
    m_own->db = db;
    m_own->kept = statements;
    m_own->dialect = this;
    // Held for the whole of attach(): on a handle attached before, registering replaces the
    // functions that held the settings, and they must not expire halfway.
    const std::shared_ptr<NlsSettings> nls = nlsSettingsOf(db);
    for (const OracleFunctions::Entry &entry : OracleFunctions::all()) {
        // The settings are read at call time, so an ALTER SESSION takes effect from the next call
        // without registering again.
        Sqlite::ScalarFunction call = [function = entry.function, nls](const QVariantList &args) {
            return function(args, *nls);
        };
        const Sqlite::Shortcut shortcut = shortcutOf(entry.name);
        // -1 tells SQLite to accept any number of arguments, leaving the count to the function.
        // Shorter signatures are registered once per allowed count, so SQLite itself refuses the
        // others.
        if (entry.maxArgs > 8) {
            Sqlite::addFunction(db, QString::fromLatin1(entry.name), -1, call, entry.deterministic, shortcut);
            continue;
        }
        for (int n = entry.minArgs; n <= entry.maxArgs; ++n)
            Sqlite::addFunction(db, QString::fromLatin1(entry.name), n, call, entry.deterministic, shortcut);
    }
    Sqlite::addFunction(db, QStringLiteral("alter_session"), 2, [nls](const QVariantList &args) {
        OracleFunctions::alterSession(*nls, args.value(0).toString(), args.value(1).toString());
        return QVariant();
    });
    // The local time of this machine's clock, as a day number.
    Sqlite::addFunction(db, QStringLiteral("sysdate"), 0, [](const QVariantList &) {
        return QVariant(DayNumber::fromDateTime(QDateTime::currentDateTime()));
    });

    // Shared by nextval and currval alone and created anew by each attach(), so CURRVAL is
    // undefined until NEXTVAL has run after it.
    auto lastValues = std::make_shared<QHash<QString, QVariant>>();
    Sqlite::addFunction(db, QStringLiteral("nextval"), 1, [own = m_own, lastValues](const QVariantList &args) {
        const QString name = args.value(0).toString().toUpper();
        // The schema becomes part of a table name, which cannot be bound as a value, so the
        // pattern admits no quotes. 'stock.order_seq' leads to the table STOCK__ORA_SEQUENCES,
        // with ORDER_SEQ bound as ?1.
        static const QRegularExpression valid(QStringLiteral("^(?:([A-Z_][A-Z0-9_$#]*)\\.)?([A-Z_][A-Z0-9_$#]*)$"));
        const QRegularExpressionMatch m = valid.match(name);
        const QString missing = QStringLiteral("ORA-02289: sequence does not exist");
        if (!m.hasMatch())
            throw DatabaseError(missing);
        const QString table = m.captured(1).isEmpty() ? QStringLiteral("ORA_SEQUENCES")
                                                      : m.captured(1) + QStringLiteral("__ORA_SEQUENCES");
        QVariant value;
        try {
            // Increments and reads in one statement, so no other connection can take the same
            // number in between. With LAST_NUMBER 100 and INCREMENT_BY 5 the answer is 105, which
            // is also what is stored.
            value = own->value(QStringLiteral("UPDATE \"%1\" SET LAST_NUMBER = LAST_NUMBER + INCREMENT_BY "
                                              "WHERE SEQUENCE_NAME = ?1 RETURNING LAST_NUMBER")
                                   .arg(table),
                               {m.captured(2)});
        } catch (const DatabaseError &) {
            throw DatabaseError(missing);
        }
        // The UPDATE matched no row.
        if (value.isNull())
            throw DatabaseError(missing);
        lastValues->insert(name, value);
        return value;
    });
    Sqlite::addFunction(db, QStringLiteral("currval"), 1, [lastValues](const QVariantList &args) {
        const QString name = args.value(0).toString().toUpper();
        if (!lastValues->contains(name))
            throw DatabaseError(
                QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session").arg(name));
        return lastValues->value(name);
    });

    // SQLite's LIKE ignores the case of ASCII letters by default; the server's does not.
    m_own->run(QStringLiteral("PRAGMA case_sensitive_like = ON"));

    // Names and translations learned from an earlier connection do not hold for this one. The
    // higher generation marks statements prepared before this point as belonging to the old state.
    m_tables.clear();
    m_cache.clear();
    ++m_generation;
    m_db = db;
    learnColumns();
    // Collects the tables and views named schema__table, in lower case. The underscores are
    // escaped because a bare one is a wildcard in LIKE and would match any character.
    m_own->eachRow(QStringLiteral("SELECT lower(name) FROM sqlite_master "
                                  "WHERE type IN ('table', 'view') AND name LIKE '%\\_\\_%' ESCAPE '\\' "
                                  "UNION SELECT lower(name) FROM sqlite_temp_master "
                                  "WHERE type IN ('table', 'view') AND name LIKE '%\\_\\_%' ESCAPE '\\'"),
                   [this](const PreparedStatement &table) { m_tables.insert(table.value(0).toString()); });
}

void SqliteDialect::learnColumns() const
{
    m_columns = {};
    m_columnsStale = false;
    // Columns are known by name alone, merged over all tables. max() makes a name a date if one
    // table declares it DATE; min() makes it not null, a number or a text only if all tables
    // having it agree. A name that is DATE in one table and VARCHAR in another therefore counts as
    // a date, not as a text.
    m_own->eachRow(
        QStringLiteral("SELECT lower(c.name), max(upper(c.type) = 'DATE'), min(c.\"notnull\" OR c.pk > 0), "
                             "min(upper(c.type) GLOB 'NUMBER*' OR upper(c.type) GLOB '*INT*' "
                             "OR upper(c.type) GLOB 'DECIMAL*' OR upper(c.type) GLOB 'NUMERIC*' "
                             "OR upper(c.type) GLOB 'FLOAT*' OR upper(c.type) GLOB 'REAL*' "
                             "OR upper(c.type) GLOB 'DOUBLE*'), "
                             "min(upper(c.type) GLOB '*CHAR*' OR upper(c.type) GLOB '*CLOB*' "
                             "OR upper(c.type) GLOB '*TEXT*') "
                             "FROM sqlite_master t, pragma_table_info(t.name) c "
                             "WHERE t.type = 'table' GROUP BY lower(c.name)"),
        [this](const PreparedStatement &column) {
            const QString name = column.value(0).toString();
            if (column.value(1).toLongLong() == 1)
                m_columns.dates.insert(name);
            if (column.value(2).toLongLong() == 1)
                m_columns.notNull.insert(name);
            if (column.value(3).toLongLong() == 1)
                m_columns.numbers.insert(name);
            if (column.value(4).toLongLong() == 1)
                m_columns.texts.insert(name);
        });
}

SqlProgram SqliteDialect::translate(const QString &sql) const
{
    // Returned as a copy, because the cache owns its entry and may delete it at a later insert.
    if (const SqlProgram *cached = m_cache.object(sql))
        return *cached;
    // Has to precede the rewriting, which depends on the column sets; a table announced by an
    // earlier translation can be read by now.
    if (m_columnsStale)
        learnColumns();
    SqlProgram program = rewriteForSqlite(sql, m_tables, m_columns);
    // Texts translated before the table was known may have to come out differently now, so they
    // are dropped and the generation moves on. The CREATE statement's own program is cached after
    // that.
    if (!program.createdTables.isEmpty()) {
        for (const QString &table : std::as_const(program.createdTables))
            m_tables.insert(table);
        m_cache.clear();
        ++m_generation;
        m_columnsStale = true; // the new table's columns, once it exists
    }
    // A role's password is not kept beyond the statement that carries it.
    if (!program.carriesPassword)
        m_cache.insert(sql, new SqlProgram(program));
    return program;
}

bool SqliteDialect::isKnownTable(const QString &engineName) const
{
    return m_tables.contains(engineName);
}

QVariant SqliteDialect::toDatabase(const QVariant &value) const
{
    return Sqlite::toEngine(OracleEmulation::toDatabase(value));
}

void SqliteDialect::ensureOpen(QSqlDatabase database) const
{
    SqlDialect::ensureOpen(database);
    // A connection that was closed and reopened has another handle, without the functions
    // registered by attach(), while prepare() would still use the old m_db.
    if (Sqlite::handle(database) != m_db)
        throw DatabaseError(closedConnectionMessage());
}

std::unique_ptr<PreparedStatement> SqliteDialect::prepare(QSqlDatabase, const SqlStatement &statement) const
{
    // Uses the attached handle and not the database passed in, which is why ensureOpen() compares
    // the two.
    return std::make_unique<SqliteStatement>(m_db, statement, *this);
}

QString SqliteDialect::transactionStatement(TransactionStep step, const QString &savepoint) const
{
    switch (step) {
    case TransactionStep::Begin:
        // Take the write lock at once: a deferred transaction that reads first and
        // writes later can fail on another workstation's lock with no retry.
        return QStringLiteral("BEGIN IMMEDIATE");
    case TransactionStep::Commit:
        return QStringLiteral("COMMIT");
    case TransactionStep::Rollback:
        return QStringLiteral("ROLLBACK");
    default:
        return SqlDialect::transactionStatement(step, savepoint);
    }
}

QVariant SqliteDialect::changeMark(QSqlDatabase database) const
{
    sqlite3 *db = Sqlite::handle(database);
    // data_version moves only when another connection commits a change; this connection's own row
    // changes are counted by sqlite3_total_changes64. The pair is needed to notice both, and equal
    // pairs mean that neither has moved.
    const qint64 others = m_own->value(QStringLiteral("PRAGMA data_version")).toLongLong();
    return QVariantList{others, qint64(sqlite3_total_changes64(db))};
}

QString SqliteDialect::errorText(const QSqlError &error) const
{
    QString text = SqlDialect::errorText(error);
    // Anchored at both ends, so only the bare engine message matches: "no such function:
    // stock__add" becomes PLS-00201 for STOCK.ADD. It has to be tested before the final
    // replacement, which rewrites the double underscores.
    static const QRegularExpression missingRoutine(QStringLiteral("^no such function: (\\w+)$"));
    const QRegularExpressionMatch m = missingRoutine.match(text);
    if (m.hasMatch())
        return QStringLiteral("PLS-00201: identifier '%1' must be declared")
            .arg(m.captured(1).replace(QLatin1StringView("__"), QLatin1StringView(".")).toUpper());
    if (text.startsWith(QLatin1StringView("no such table: ")))
        return QStringLiteral("ORA-00942: table or view does not exist");
    // Name tables as the server does: schema.table.
    return text.replace(QLatin1StringView("__"), QLatin1StringView("."));
}

} // namespace Platform
