/*
 * Runs one statement on a PostgreSQL connection by one of three routes: a prepared query with a
 * CAST per placeholder, the plain text, or libpq with parameters of the statement's own. The
 * constructor reads the tokens once, sets the flags that choose the route and cuts the text at its
 * placeholders. bind() just stores values, and execute() derives the casts from their types and
 * picks the query prepared for that set. Around the run execute() calls the dialect's hooks,
 * except for transaction control. Reading goes through m_current, and value() converts by the
 * column kinds the last execute() worked out, so it needs a next() that returned true.
 */
#include "postgresstatement.h"

#include "sql/errors.h"
#include "sql/postgres/postgresdialect.h"
#include "sql/sqltokenizer.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

namespace Platform {

namespace {

// What PostgreSQL prepares: the rest runs as it is.
bool isPreparable(const Sql::Tokens &tokens)
{
    const int first = Sql::nextSignificant(tokens, 0);
    if (first >= tokens.size())
        return false;
    const Sql::Token &t = tokens[first];
    // An opening parenthesis counts because a query may start with one, as in (SELECT ...) UNION
    // (SELECT ...).
    return t.isPunct(QLatin1StringView("(")) || t.isWordOf({"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "VALUES"});
}

// SELECT schema.routine(...): a call of a server routine, whose parameters give the
// placeholders their types (a number bound for a VARCHAR2 parameter is converted).
bool isRoutineCall(const Sql::Tokens &tokens)
{
    int k = Sql::nextSignificant(tokens, 0);
    if (k >= tokens.size() || !tokens[k].isWord(QLatin1StringView("SELECT")))
        return false;
    k = Sql::nextSignificant(tokens, k + 1);
    // Collects the dotted name and leaves k on the token right after it. For SELECT app.f(?) the
    // loop takes app, jumps over the dot to f, and stops with k on the parenthesis.
    QStringList name;
    while (k < tokens.size() && tokens[k].kind == Sql::TokenKind::Word) {
        name.append(tokens[k].text.toLower());
        if (k + 2 < tokens.size() && tokens[k + 1].isPunct(QLatin1StringView(".")))
            k += 2;
        else {
            ++k;
            break;
        }
    }
    // A name without a schema, or one in ora, is no routine call here, so its values keep the
    // casts their types ask for.
    if (name.size() < 2 || name.first() == QLatin1StringView("ora") || k >= tokens.size()
        || !tokens[k].isPunct(QLatin1StringView("(")))
        return false;
    // Finds the parenthesis that closes the argument list; nested ones raise the depth. Whatever
    // follows it, such as a FROM or a second column, makes this an ordinary query, hence the check
    // for an end of tokens.
    int depth = 0;
    for (; k < tokens.size(); ++k) {
        if (tokens[k].isPunct(QLatin1StringView("(")))
            ++depth;
        else if (tokens[k].isPunct(QLatin1StringView(")")) && --depth == 0)
            break;
    }
    return Sql::nextSignificant(tokens, k + 1) >= tokens.size();
}

// A query that changes nothing in the transaction: no write, no routine of the server,
// no sequence, no row lock.
bool isPlainQuery(const Sql::Tokens &tokens)
{
    const int first = Sql::nextSignificant(tokens, 0);
    if (first >= tokens.size() || !tokens[first].isWordOf({"SELECT", "WITH", "VALUES"}))
        return false;
    // The whole statement is scanned, not just its head, because WITH x AS (DELETE ...) SELECT ...
    // starts like a query and still writes. The test leans towards a change: the FOR of a row lock
    // counts, and so does the one in substring(a FOR 3).
    for (int k = 0; k < tokens.size(); ++k) {
        const Sql::Token &t = tokens[k];
        if (t.isWordOf({"INSERT", "UPDATE", "DELETE", "FOR", "NOWAIT", "LOCK"}))
            return false;
        // schema.function(...): only the dialect's own and PostgreSQL's change nothing.
        if (t.kind == Sql::TokenKind::Word && k + 2 < tokens.size() && tokens[k + 1].isPunct(QLatin1StringView("."))) {
            // Looks past the function's name for the parenthesis, so that a column written
            // table.column is not taken for a call.
            const int open = Sql::nextSignificant(tokens, k + 3);
            const bool call = open < tokens.size() && tokens[open].isPunct(QLatin1StringView("("));
            if (call && !t.isWordOf({"ora", "pg_catalog", "oracle"}))
                return false;
            // Even in the schemas let through above, these functions move a sequence or alter the
            // session.
            if (call && tokens[k + 2].isWordOf({"nextval", "currval", "alter_session", "setval"}))
                return false;
        }
        if (t.isWordOf({"nextval", "setval", "set_config", "pg_advisory_lock", "pg_advisory_xact_lock",
                        "pg_try_advisory_xact_lock"}))
            return false;
    }
    return true;
}

// Judges by the first word alone, before anything has run. INSERT ... RETURNING is therefore not
// counted, while each statement that starts with WITH is.
bool returnsRowsByText(const Sql::Tokens &tokens)
{
    const int first = Sql::nextSignificant(tokens, 0);
    return first < tokens.size() && (tokens[first].isPunct(QLatin1StringView("(")) || tokens[first].isWordOf({"SELECT", "WITH", "VALUES"}));
}

// A numeric's text as the engine's value: a whole number within 18 digits as qlonglong.
QVariant narrowNumber(const QVariant &value)
{
    // Each null becomes a null of type QString, whatever the column's type was.
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    if (value.typeId() != QMetaType::QString)
        return value.typeId() == QMetaType::Int ? QVariant(value.toLongLong()) : value;
    QString text = value.toString();
    // Zeros are cut only behind a decimal point: 12.00 becomes 12 and then an integer, 12.50
    // becomes 12.5 and then a double, and 100 keeps its zeros.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    bool whole = false;
    // The limit counts characters, a minus sign included. A text of 19 digits can still be too
    // large for qlonglong; toLongLong() then leaves whole false and the value goes on as a double.
    const qlonglong integer = text.size() <= 19 ? text.toLongLong(&whole) : 0;
    if (whole)
        return integer;
    // A double holds about 15 to 17 significant digits, so longer numbers are rounded here.
    return text.toDouble();
}

} // namespace

// The dialect is kept by reference and must outlive the statement. A statement without
// placeholders that stays preparable is prepared in here, so its construction can throw.
PostgresStatement::PostgresStatement(QSqlDatabase database, const SqlStatement &statement,
                                     const PostgresDialect &dialect)
    : PreparedStatement(statement), m_database(database), m_dialect(dialect),
      m_serverParameters(statement.serverParameters)
{
    const Sql::Tokens tokens = Sql::tokenize(statement.text);
    m_preparable = isPreparable(tokens);
    // A query without placeholders runs as it is: nothing to prepare it for.
    bool placeholders = false;
    for (const Sql::Token &t : tokens)
        placeholders = placeholders || t.isPunct(QLatin1StringView("?"));
    m_routineCall = isRoutineCall(tokens);
    m_plainQuery = isPlainQuery(tokens);
    // SELECT 1 loses the flag here, while an INSERT without placeholders keeps it and is prepared
    // below.
    m_preparable = m_preparable && !(!placeholders && returnsRowsByText(tokens));
    const int first = Sql::nextSignificant(tokens, 0);
    // For these words execute() leaves out the dialect's hooks, which are there for ordinary
    // statements.
    m_transactionControl = first < tokens.size() && tokens[first].isWordOf({"SAVEPOINT", "ROLLBACK", "RELEASE", "BEGIN", "COMMIT"});
    // Cuts the text at each placeholder: "a = ? AND b = ?" gives the pieces "a = ", " AND b = "
    // and an empty last one. The last piece is appended even when empty, so there is one more
    // piece than there are values, and m_pieces.first() exists for an empty text too.
    QString piece;
    for (const Sql::Token &t : tokens) {
        if (t.isPunct(QLatin1StringView("?"))) {
            m_pieces.append(piece);
            piece.clear();
            continue;
        }
        // The token's text comes without its colon, which has to be put back for the server to see
        // the same statement.
        if (t.kind == Sql::TokenKind::Parameter)
            piece += u':';
        piece += t.text;
    }
    m_pieces.append(piece);
    m_values.resize(m_pieces.size() - 1);
    if (!m_serverParameters.isEmpty())
        m_preparable = false;
    // Without values the empty string is the sole possible set of casts, so the query can be
    // prepared at once and an error shows up here. With placeholders the types are known only in
    // execute().
    if (m_preparable && m_values.isEmpty())
        queryFor(QString());
}

// Defined here because the header only declares QSqlQuery, and unique_ptr needs the full type to
// delete it.
PostgresStatement::~PostgresStatement() = default;

void PostgresStatement::bind(int placeholder, const QVariant &value)
{
    // The index counts from zero and must lie below the number of placeholders. A value stays for
    // later runs until it is bound anew.
    m_values[placeholder] = value;
}

// Joins the pieces again, with one letter of casts per placeholder. For "a = ? AND b = ?" the
// casts "nN" give "a = ? AND b = CAST(? AS numeric)". There must be no more letters than
// placeholders, or m_pieces.at() runs past the end.
QString PostgresStatement::textFor(const QString &casts) const
{
    QString text = m_pieces.first();
    for (int i = 0; i < casts.size(); ++i) {
        switch (Cast(casts.at(i).toLatin1())) {
        case Cast::None: text += u'?'; break;
        case Cast::Numeric: text += QStringLiteral("CAST(? AS numeric)"); break;
        case Cast::Timestamp: text += QStringLiteral("CAST(? AS timestamp)"); break;
        case Cast::Text: text += QStringLiteral("CAST(? AS text)"); break;
        case Cast::Boolean: text += QStringLiteral("CAST(? AS boolean)"); break;
        case Cast::Bytes: text += QStringLiteral("CAST(? AS bytea)"); break;
        }
        text += m_pieces.at(i + 1);
    }
    return text;
}

QSqlQuery &PostgresStatement::queryFor(const QString &casts)
{
    // A set that once could not be prepared goes straight to the set that replaced it, without
    // failing again on each run.
    const QString key = m_typedAs.value(casts, casts);
    auto it = m_queries.find(key);
    if (it != m_queries.end())
        return *it->second;
    auto query = std::make_unique<QSqlQuery>(m_database);
    // With this policy the driver hands numerics over as text, and narrowNumber() can choose
    // between integer and double without losing digits first.
    query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query->prepare(textFor(key))) {
        // A text or a NULL where nothing tells its type (":x IS NULL"): a text.
        if (query->lastError().nativeErrorCode() == QLatin1StringView("42P18") && key.contains(u'n')) {
            // Case matters: n is a placeholder without a cast and N a numeric, so "nN" becomes
            // "SN". The second call finds no n left, which ends the recursion; if that text fails
            // as well, fail() throws.
            QString typed = key;
            typed.replace(u'n', u'S');
            m_typedAs.insert(casts, typed);
            return queryFor(typed);
        }
        fail(*query);
    }
    // Stored only once prepared, so a failed query is never found again. The map owns it through a
    // pointer, and m_current stays valid while further sets are added.
    return *m_queries.emplace(key, std::move(query)).first->second;
}

void PostgresStatement::executeWithServerParameters()
{
    // Rows of this route are not kept. Without a current query next() returns false and
    // returnsRows() says no.
    m_current = nullptr;
    m_rowsAffected = 0;
    const QVariant handle = m_database.driver() ? m_database.driver()->handle() : QVariant();
    // The variant holds the connection pointer itself, so constData() points to that pointer. The
    // type name is compared first because the cast would take any other driver's handle as well.
    PGconn *connection = handle.isValid() && qstrcmp(handle.typeName(), "pg_conn*") == 0
                             ? *static_cast<PGconn *const *>(handle.constData())
                             : nullptr;
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        throw DatabaseError(closedConnectionMessage());
    // values only points into texts, so texts has to live until PQexecParams() has returned. Null
    // is decided by the variant and not by the bytes: libpq reads a null pointer as NULL, while an
    // empty text must stay an empty string.
    QList<QByteArray> texts;
    QList<const char *> values;
    for (const QVariant &v : std::as_const(m_serverParameters))
        texts.append(v.isNull() ? QByteArray() : v.toString().toUtf8());
    for (int i = 0; i < texts.size(); ++i)
        values.append(m_serverParameters.at(i).isNull() ? nullptr : texts.at(i).constData());
    // The null arrays leave the parameter types to the server and mark the values as text; the
    // final 0 asks for text results.
    PGresult *result = PQexecParams(connection, text().toUtf8().constData(), int(values.size()), nullptr,
                                    values.constData(), nullptr, nullptr, 0);
    const auto clear = qScopeGuard([result] { PQclear(result); });
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return;
    // These pointers belong to the result, which the guard frees on leaving, so the texts are
    // copied into QStrings before the throw. Without a result the message comes from the
    // connection.
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char *code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString message = QString::fromUtf8(primary ? primary : PQerrorMessage(connection));
    throwDatabaseError(m_dialect, QSqlError(QString(), message,
                                            PQstatus(connection) == CONNECTION_OK ? QSqlError::StatementError
                                                                                   : QSqlError::ConnectionError,
                                            QString::fromLatin1(code)));
}

void PostgresStatement::execute()
{
    // The order around each statement is beforeStatement(), the run, then afterFailure() if it
    // failed. Every failure path below has to call the last one before it throws.
    if (!m_transactionControl)
        m_dialect.beforeStatement(m_database);
    if (!m_serverParameters.isEmpty()) {
        try {
            executeWithServerParameters();
        } catch (...) {
            if (!m_transactionControl)
                m_dialect.afterFailure(m_database);
            throw;
        }
        // Clears the column names of an earlier result.
        setColumns({}, {});
        return;
    }
    QSqlQuery *query = nullptr;
    bool ok = false;
    try {
        if (!m_preparable) {
            // Text that runs unprepared has nowhere to put values, so a placeholder in it is an
            // error, reported with the server's own code.
            if (!m_values.isEmpty())
                throw DatabaseError(QStringLiteral("ORA-01036: illegal variable name/number"));
            // Such a statement needs a single query, made on the first run and used again
            // afterwards. Without placeholders the first piece is the whole text.
            if (!m_current) {
                m_queries.emplace(QString(), std::make_unique<QSqlQuery>(m_database));
                m_current = m_queries.begin()->second.get();
                m_current->setNumericalPrecisionPolicy(QSql::HighPrecision);
            }
            query = m_current;
            ok = query->exec(m_pieces.first());
        } else {
            // One letter per value forms the key of the prepared query: 5, a null and a text give
            // "Nnn". Nulls, texts and values for a routine keep n, so the server takes the type
            // from their place in the statement.
            QString casts;
            for (const QVariant &v : std::as_const(m_values)) {
                Cast cast = Cast::None;
                if (!v.isNull() && !m_routineCall) {
                    switch (v.typeId()) {
                    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
                    case QMetaType::Double: case QMetaType::Float:
                        cast = Cast::Numeric;
                        break;
                    case QMetaType::QDateTime: case QMetaType::QDate:
                        cast = Cast::Timestamp;
                        break;
                    case QMetaType::Bool: cast = Cast::Boolean; break;
                    case QMetaType::QByteArray: cast = Cast::Bytes; break;
                    default: break;
                    }
                }
                casts += QChar(char(cast));
            }
            // Preparing can throw too, which is why it happens inside the try block.
            query = &queryFor(casts);
            for (int i = 0; i < m_values.size(); ++i) {
                const QVariant &v = m_values.at(i);
                // Dates as the wall-clock time they are, as the server keeps them.
                if (v.typeId() == QMetaType::QDateTime)
                    query->bindValue(i, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
                else if (v.typeId() == QMetaType::QDate)
                    query->bindValue(i, v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
                // PostgreSQL's texts hold no NUL, and the driver would cut the text there
                // ("12345678903\0junk" would find box 12345678903): the replacement
                // character instead, which no stored text equals either.
                else if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
                    query->bindValue(i, QString(v.toString()).replace(QChar(0), QChar::ReplacementCharacter));
                else
                    query->bindValue(i, v);
            }
            ok = query->exec();
        }
    } catch (...) {
        if (!m_transactionControl)
            m_dialect.afterFailure(m_database);
        throw;
    }
    if (!ok) {
        const QSqlError error = query->lastError();
        if (!m_transactionControl)
            m_dialect.afterFailure(m_database);
        throwDatabaseError(m_dialect, error);
    }
    // Reached only after a successful run, and told to the dialect for everything isPlainQuery()
    // could not rule out.
    if (!m_plainQuery && !m_transactionControl)
        m_dialect.changedTransaction();
    m_current = query;
    // The driver reports -1 when it does not know the number, which becomes 0.
    m_rowsAffected = query->isSelect() ? 0 : std::max(0, query->numRowsAffected());
    const QSqlRecord record = query->record();
    QStringList names;
    m_kinds.clear();
    for (int i = 0; i < record.count(); ++i) {
        // An unquoted name as the server reports it: PostgreSQL folded it to lower case.
        const QString name = record.fieldName(i);
        // A name with a capital in it must have been quoted and stays as it is: nome is reported
        // as NOME, Nome as Nome.
        names.append(name == name.toLower() ? name.toUpper() : name);
        const int type = record.field(i).metaType().id();
        m_kinds.append(type == QMetaType::QDateTime || type == QMetaType::QDate ? 2
                       : type == QMetaType::QString || type == QMetaType::QByteArray ? 0 : 1);
    }
    // No column is marked as a date kept as a number, since value() already returns date-times;
    // Query::field() then leaves them alone.
    setColumns(names, QList<bool>(names.size(), false));
}

void PostgresStatement::fail(const QSqlQuery &query) const
{
    throwDatabaseError(m_dialect, query.lastError());
}

bool PostgresStatement::next()
{
    if (!m_current || !m_current->isActive())
        return false;
    if (m_current->next())
        return true;
    // Past the last row the result is let go. The query becomes inactive, so further calls return
    // false, but it stays prepared.
    m_current->finish();
    return false;
}

QVariant PostgresStatement::value(int column) const
{
    const QVariant v = m_current->value(column);
    switch (m_kinds.value(column)) {
    case 1:
        // A boolean column reads as a number, true as 1 and false as 0.
        if (v.typeId() == QMetaType::Bool)
            return QVariant(qlonglong(v.toBool()));
        return narrowNumber(v);
    case 2:
        if (v.isNull())
            return QVariant(QMetaType::fromType<QString>());
        // The wall-clock time the server keeps, as a local date-time.
        if (v.typeId() == QMetaType::QDate)
            return QVariant(v.toDate().startOfDay());
        // Rebuilt from its date and time parts, without the driver's time zone: 14:30 in UTC reads
        // as 14:30 local time and is not shifted.
        return QVariant(QDateTime(v.toDateTime().date(), v.toDateTime().time()));
    default:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : v;
    }
}

bool PostgresStatement::returnsRows() const
{
    return m_current && m_current->isSelect();
}

bool PostgresStatement::isActive() const
{
    return m_current && m_current->isActive();
}

void PostgresStatement::finish()
{
    if (m_current)
        m_current->finish();
}

} // namespace Platform
