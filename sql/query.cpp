/*
 * Runs a SQL text with named parameters and lets its caller move both ways through rows that the
 * statement beneath delivers only forwards. A new text drops the translated program and keeps the
 * values of parameters it still has. run() checks that each parameter has a value, has the text
 * translated, and passes a block to BlockRunner or a single statement to execute(). fetchRow()
 * copies rows into the flat list m_rows as they are needed, and field() reads them there at
 * m_position. Prepared statements are borrowed from the Connection and handed back to it, which
 * lets queries with the same text share the work.
 */
#include "query.h"

#include "sql/blockrunner.h"
#include "sql/preparedstatement.h"
#include "sql/connection.h"
#include "sql/daynumber.h"
#include "sql/errors.h"
#include "sql/sqltokenizer.h"

#include <QLocale>
#include <QScopeGuard>

#include <cmath>

namespace Platform {

// ---- Field

QString Field::asString() const
{
    if (m_value.isNull())
        return QString();
    switch (m_value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = m_value.toDateTime();
        // A time of exactly midnight is left out, so a pure date reads as a date.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hide the binary remainder: 0.1 + 0.2 gives 0.3.
        return QString::number(m_value.toDouble(), 'g', 15);
    default:
        return m_value.toString();
    }
}

double Field::asFloat() const
{
    if (m_value.isNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::QDateTime:
        return DayNumber::fromDateTime(m_value.toDateTime());
    case QMetaType::QString: {
        const QString text = m_value.toString().trimmed();
        bool ok = false;
        double d = text.toDouble(&ok);
        // A decimal comma is accepted on the second try: "1,5" is read as 1.5. "1.234,5" turns
        // into "1.234.5" and throws, as does an empty text.
        if (!ok)
            d = QString(text).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
        return d;
    }
    default:
        return m_value.toDouble();
    }
}

qint64 Field::asInteger() const
{
    if (m_value.isNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Whole numbers skip asFloat(), since a double is not exact beyond 2^53.
        return m_value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 v = m_value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return v;
        // Text that is no whole number is read as a decimal and rounded, halves away from zero:
        // "12,6" gives 13 and "-2,5" gives -3.
        return std::llround(asFloat());
    }
    default:
        return std::llround(asFloat());
    }
}

QDateTime Field::asDateTime() const
{
    if (m_value.isNull())
        return QDateTime();
    switch (m_value.typeId()) {
    case QMetaType::QDateTime:
        return m_value.toDateTime();
    case QMetaType::QDate:
        return m_value.toDate().startOfDay();
    case QMetaType::QString: {
        const QString text = m_value.toString().trimmed();
        // Each format must match the whole text, so the variants with and without a time are tried
        // in turn, then ISO.
        for (const char *format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
            if (dt.isValid())
                return dt;
        }
        const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
        if (iso.isValid())
            return iso;
        throw Error(QStringLiteral("'%1' não é uma data válida").arg(text));
    }
    default:
        // A number is taken as a day number, the reverse of asFloat().
        return DayNumber::toDateTime(m_value.toDouble());
    }
}

// ---- Query

Query::Query(QString alias) : m_alias(std::move(alias)) {}

Query::~Query()
{
    // Hands the prepared statement back and signs off, so the connection keeps no pointer to a
    // destroyed query.
    forgetConnection();
}

Connection &Query::connection() const
{
    return Connection::byAlias(m_alias);
}

void Query::setSql(const QStringList &lines)
{
    // The same text only closes the result. Program, prepared statement and parameter values stay,
    // which makes setting it before each run cheap.
    if (lines == m_lines) {
        close();
        return;
    }
    m_lines = lines;
    textChanged();
}

void Query::setSql(const QString &text)
{
    setSql(text.split(u'\n'));
}

void Query::addLine(const QString &line)
{
    m_lines.append(line);
    textChanged();
}

void Query::clearSql()
{
    // An empty text has no parameters, so textChanged() drops all their values; lines added
    // afterwards start without any.
    m_lines.clear();
    textChanged();
}

// m_statement is left in place on purpose: execute() compares its text with the new one and
// exchanges it when they differ.
void Query::textChanged()
{
    close();
    m_block.reset();
    m_program.reset();
    m_text = m_lines.join(u'\n');
    m_paramNames = Sql::parameterNames(Sql::tokenize(m_text));
    m_paramKeys.clear();
    // Values of parameters that the new text still has are kept, as the host platform's queries did.
    QHash<QString, QVariant> kept;
    for (const QString &name : std::as_const(m_paramNames)) {
        m_paramKeys.append(name.toUpper());
        const auto it = m_values.constFind(m_paramKeys.last());
        if (it != m_values.cend())
            kept.insert(it.key(), it.value());
    }
    m_values = kept;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // Parameters are kept under upper-case names, so :id and :ID are one parameter.
    const QString key = name.toUpper();
    if (!m_paramKeys.contains(key))
        throw DatabaseError(QStringLiteral("Parâmetro \"%1\" não encontrado.").arg(name));
    m_values.insert(key, value);
}

QVariant Query::param(const QString &name) const
{
    return m_values.value(name.toUpper());
}

void Query::open()
{
    run(true);
}

void Query::exec()
{
    run(false);
}

void Query::close()
{
    if (m_statement)
        m_statement->finish();
    m_open = false;
    // Both ends are true at once while closed, the same state as for an empty result.
    m_eof = m_bof = true;
    m_released = false;
    m_exhausted = false;
    // A long list's rows are let go; a short one's room is used again.
    constexpr qsizetype kKeptValues = 4096;
    // The limit counts values, not rows: with 10 columns, 410 rows make 4100 values and their
    // memory is freed. clear() keeps the room for the next run.
    if (m_rows.size() > kKeptValues)
        m_rows = QList<QVariant>();
    else
        m_rows.clear();
    m_rowCount = 0;
    m_position = -1;
}

void Query::forgetConnection()
{
    // Comes first, so that the statement is finished before the connection keeps it for others.
    close();
    if (m_attached)
        m_attached->keepPrepared(std::move(m_statement), m_statementSecret);
    m_statement.reset();
    m_block.reset();
    m_program.reset();
    if (m_attached)
        m_attached->detachQuery(this);
    m_attached = nullptr;
}

void Query::run(bool wantRows)
{
    close();
    Connection &c = connection();
    c.ensureConnected();
    // The alias is looked up on every run and may lead to another connection by now. Statement and
    // program belong to the old one and must be gone before the new one is used.
    if (m_attached != &c) {
        forgetConnection();
        m_attached = &c;
        c.attachQuery(this);
    }
    // A parameter set to null passes; one that was never set does not.
    for (qsizetype i = 0; i < m_paramKeys.size(); ++i)
        if (!m_values.contains(m_paramKeys.at(i)))
            throw DatabaseError(QStringLiteral("Parâmetro \"%1\" sem valor.").arg(m_paramNames.at(i)));

    const SqlProgram &program = this->program(c);
    // A role's password is not kept beyond the run that carries it.
    const auto forgetPassword = qScopeGuard([this] {
        if (m_program && m_program->carriesPassword)
            m_program.reset();
    });
    m_rowsAffected = 0;
    if (program.isBlock) {
        if (wantRows)
            throw DatabaseError(QStringLiteral("Um bloco não retorna registros."));
        // The runner is kept until the text or the connection changes. It calls back into
        // execute() with a row and a holder of its own for each statement.
        if (!m_block)
            m_block = std::make_unique<BlockRunner>(
                c, [this](const SqlStatement &statement, const Row &row, std::unique_ptr<PreparedStatement> &holder)
                       -> PreparedStatement & { return execute(*m_attached, statement, row, holder); });
        m_rowsAffected = m_block->run(program);
        return;
    }
    if (m_statementSecret || program.carriesPassword) {
        // Dropped here, because execute() would otherwise give the old statement to the
        // connection's store when the text changes. This covers the run after a password too,
        // through the flag left by the one before.
        m_statement.reset(); // a statement with a password goes with its run
        m_statementSecret = program.carriesPassword;
    }
    PreparedStatement &statement = execute(c, program.steps.first().statement, {}, m_statement);
    if (!wantRows) {
        m_rowsAffected = statement.rowsAffected();
        statement.finish();
        return;
    }
    // This is known only after the statement has run, so whatever it did has already happened when
    // this throws.
    if (!statement.returnsRows()) {
        statement.finish();
        throw DatabaseError(QStringLiteral("A instrução não retorna registros."));
    }
    // Must be set before first(), since fetchRow() refuses to read while the query is closed.
    m_open = true;
    first();
}

const SqlProgram &Query::program(Connection &connection)
{
    // Each run would otherwise look the whole text up in the dialect's translations.
    const SqlDialect &dialect = connection.dialect();
    // The translation depends on what the dialect knows, so a new generation makes the stored
    // program stale. The reference returned holds until m_program is reset or replaced.
    if (!m_program || m_programGeneration != dialect.translationGeneration()) {
        m_program = dialect.translate(m_text);
        m_programGeneration = dialect.translationGeneration(); // a created table moves it on
    }
    return *m_program;
}

PreparedStatement &Query::execute(Connection &connection, const SqlStatement &statement, const Row &row,
                                  std::unique_ptr<PreparedStatement> &holder)
{
    const SqlDialect &dialect = connection.dialect();
    dialect.ensureOpen(connection.database());
    // The cheapest way comes first: the statement at hand if its text matches, then one from the
    // connection's store, and only then a new preparation. The old one goes back to the store
    // before that.
    if (!holder || holder->text() != statement.text) {
        connection.keepPrepared(std::move(holder));
        holder = connection.takePrepared(statement.text);
        if (!holder)
            holder = dialect.prepare(connection.database(), statement);
    }
    PreparedStatement &prepared = *holder;
    const bool observed = connection.isObserved();
    Connection::Observed seen{Connection::Observed::Kind::Statement, statement.text, {}};
    const QStringList &keys = prepared.placeholderKeys();
    for (int i = 0; i < keys.size(); ++i) {
        const QVariant value = dialect.toDatabase(resolve(keys.at(i), row));
        prepared.bind(i, value);
        if (observed)
            seen.values.append(value);
    }
    // Told before the run, so that a failing statement is observed as well.
    if (observed)
        connection.observe(seen);
    prepared.execute();
    return prepared;
}

QVariant Query::resolve(const QString &key, const Row &row) const
{
    // A dot marks a field of the row a block is working on: R.ID is looked up in row under its
    // full name. Names without a dot are the query's own parameters.
    if (key.contains(u'.')) {
        const auto it = row.constFind(key);
        if (it == row.cend())
            throw DatabaseError(QStringLiteral("PLS-00302: component '%1' must be declared").arg(key));
        return *it;
    }
    return m_values.value(key);
}

// Frees the engine's read while the query stays open. Depending on m_reopenOnDemand, the statement
// is either finished and run again when more rows are wanted, or read to its end into memory.
void Query::releaseSnapshot()
{
    if (!m_open || m_released || !m_statement || !m_statement->isActive())
        return;
    if (m_reopenOnDemand) {
        m_statement->finish();
        m_released = true;
        return;
    }
    // The statement ends once read to its end; its rows stay here.
    while (fetchRow()) {
    }
}

bool Query::fetchRow()
{
    if (m_exhausted || !m_open)
        return false;
    if (m_released)
        resume();
    // Asked again because resume() may have found that there are no further rows.
    if (m_exhausted)
        return false;
    if (!m_statement->next()) {
        m_exhausted = true;
        return false;
    }
    // Rows lie one after another in a flat list, each with as many values as there are columns;
    // field() relies on that to find them.
    const qsizetype columns = m_statement->columnNames().size();
    for (int i = 0; i < columns; ++i)
        m_rows.append(m_statement->value(i));
    ++m_rowCount;
    return true;
}

void Query::resume()
{
    m_released = false;
    try {
        Connection &c = connection();
        PreparedStatement &statement = execute(c, program(c).steps.first().statement, {}, m_statement);
        // The rows read before stay as they were; the cursor goes on after them.
        for (qsizetype i = 0; i < m_rowCount; ++i) {
            if (!statement.next()) {
                m_exhausted = true;
                return;
            }
        }
    } catch (const Error &e) {
        // A grid asking for more rows must not fail: its rows end where they were.
        qWarning("Query: could not reopen: %s", qPrintable(e.message()));
        m_exhausted = true;
    }
}

bool Query::first()
{
    if (!m_open)
        return false;
    m_bof = true;
    // Reads from the statement only if no row is stored yet. An empty result leaves both ends true
    // and the position at -1.
    m_eof = !(m_rowCount > 0 || fetchRow());
    m_position = m_eof ? -1 : 0;
    return !m_eof;
}

bool Query::next()
{
    if (!m_open || m_eof)
        return false;
    // Stored rows come before new ones, so moving forward again after prior() reads nothing from
    // the engine.
    if (m_position + 1 < m_rowCount || fetchRow()) {
        ++m_position;
        m_bof = false;
        return true;
    }
    m_eof = true; // the last row stays current, as at the end of a dataset
    return false;
}

bool Query::prior()
{
    if (!m_open || m_bof)
        return false;
    if (m_position > 0) {
        --m_position;
        // Stepping back from the last row clears the end mark, and next() works again.
        m_eof = false;
        return true;
    }
    // On the first row the position stays and only the mark is set.
    m_bof = true;
    return false;
}

bool Query::last()
{
    if (!m_open)
        return false;
    // The last row is known only once every row has been read, so this brings the whole result
    // into memory.
    while (fetchRow()) {
    }
    m_position = m_rowCount - 1;
    m_eof = true;
    m_bof = m_rowCount == 0;
    return m_rowCount > 0;
}

bool Query::isEmpty() const
{
    // The marks alone do not suffice: with a single row, first() and then next() leave both set
    // while the position is still 0.
    const bool onRow = m_position >= 0 && m_position < m_rowCount;
    return !m_open || (m_eof && m_bof && !onRow);
}

QStringList Query::fieldNames() const
{
    // The open statement's columns: worked out once per statement, not per run.
    return m_open ? m_statement->columnNames() : QStringList();
}

bool Query::hasField(const QString &name) const
{
    return m_open && m_statement->columnIndex().contains(name.toUpper());
}

Field Query::field(const QString &name) const
{
    if (m_open) {
        const QHash<QString, int> &index = m_statement->columnIndex();
        const auto it = index.constFind(name.toUpper());
        if (it != index.cend())
            return field(*it);
    }
    throw DatabaseError(QStringLiteral("Campo \"%1\" não encontrado.").arg(name));
}

Field Query::field(int index) const
{
    // A closed query counts as having no columns, so every index throws.
    const qsizetype columns = m_open ? m_statement->columnNames().size() : 0;
    if (index < 0 || index >= columns)
        throw DatabaseError(QStringLiteral("Campo de índice %1 não encontrado.").arg(index));
    QVariant value;
    // Without a current row, as in an empty result, the field has its name and a null value and
    // nothing is thrown.
    if (m_position >= 0 && m_position < m_rowCount) {
        // Row 2 of a result with 5 columns starts at 10, so its column 3 is value 13.
        value = m_rows.at(m_position * columns + index);
        // Where the engine keeps dates as day numbers, they turn into date-times only here; m_rows
        // holds them as they were read.
        if (m_statement->dateColumns().value(index) && !value.isNull()
            && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
                || value.typeId() == QMetaType::Int))
            value = DayNumber::toDateTime(value.toDouble());
    }
    return Field(m_statement->columnNames().at(index), value);
}

} // namespace Platform
