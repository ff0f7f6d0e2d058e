/*
 * Runs SQL text on a connection found by alias and gives its rows through a dataset-style cursor,
 * with values converted by Field. A change of text closes the query and works out its parameters
 * again. run() then checks that each has a value, translates the text for the dialect and calls
 * execute(), directly for one statement or through a BlockRunner for a block. m_bof and m_eof are
 * kept beside the driver's own position. When the rows are released for reopening on demand,
 * field() answers from a held copy until the next cursor move runs the statement again.
 */
#include "query.h"

#include "blockrunner.h"
#include "connection.h"
#include "daynumber.h"
#include "errors.h"
#include "sqltokenizer.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace Platform {

// ---- Field

QString Field::asString() const
{
    if (m_value.isNull())
        return QString();
    switch (m_value.typeId()) {
    // Midnight is taken to mean a date without a time: 05/03/2024 00:00:00 shows as 05/03/2024.
    case QMetaType::QDateTime: {
        const QDateTime dt = m_value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, not
        // 0.30000000000000004.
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
        // A decimal comma is accepted at the second try, so "12,5" gives 12.5. "1.234,5" turns
        // into "1.234.5" and throws, as does empty text.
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
    // Integers do not pass through a double, which holds every whole number exactly only up to
    // 2^53.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return m_value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 v = m_value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return v;
        // Text that is not a whole number takes asFloat()'s rules and its throw. Halves round away
        // from zero: "2,5" gives 3 and "-2,5" gives -3.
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
        // The day comes first, so 03/04/2024 is 3 April. A format must match the whole text, hence
        // one format for each way of writing the time.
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
        // Other types are read as day numbers, the reverse of what asFloat() does with a
        // date-time.
        return DayNumber::toDateTime(m_value.toDouble());
    }
}

// ---- Query

Query::Query(QString alias) : m_alias(std::move(alias)) {}

Query::~Query()
{
    // run() gave the connection this object's pointer, so it must be detached before the object
    // goes.
    forgetConnection();
}

Connection &Query::connection() const
{
    return Connection::byAlias(m_alias);
}

void Query::setSql(const QStringList &lines)
{
    // Setting the same text again only closes the result: parameter values, the block runner and
    // the prepared statement all stay for the next run.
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
    // The whole text is tokenized again for each line, so a parameter can be set as soon as the
    // line naming it has been added.
    m_lines.append(line);
    textChanged();
}

void Query::clearSql()
{
    m_lines.clear();
    textChanged();
}

void Query::textChanged()
{
    close();
    // The block runner goes with the old text, but m_query stays: execute() compares its text with
    // the next statement and replaces it only if they differ.
    m_block.reset();
    m_paramNames = Sql::parameterNames(Sql::tokenize(text()));
    // Values of parameters that the new text still has are kept, as the host platform's queries did.
    QHash<QString, QVariant> kept;
    // Values are keyed by upper-case name, so :id and :ID share one value.
    for (const QString &name : std::as_const(m_paramNames)) {
        const auto it = m_values.constFind(name.toUpper());
        if (it != m_values.cend())
            kept.insert(it.key(), it.value());
    }
    m_values = kept;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // The text must be set before its parameters, since only names found in it are accepted.
    if (!m_paramNames.contains(name, Qt::CaseInsensitive))
        throw DatabaseError(QStringLiteral("Parâmetro \"%1\" não encontrado.").arg(name));
    m_values.insert(name.toUpper(), value);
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
    // finish() ends the result but leaves the statement prepared, so the next run can execute it
    // again without preparing it.
    if (m_query)
        m_query->finish();
    m_open = false;
    // With both ends set, next() and prior() stop at once on a closed query. Clearing m_released
    // keeps resume() from running the statement again.
    m_eof = m_bof = true;
    m_released = false;
    m_heldRow.clear();
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_dateColumns.clear();
}

void Query::forgetConnection()
{
    // The order matters: the result is closed first, then the statement is handed over while
    // m_attached still names its connection. One that carries a password is destroyed instead. The
    // block runner was built on that connection, so it goes too.
    close();
    if (m_attached && !m_querySecret)
        m_attached->keepPrepared(std::move(m_query));
    m_query.reset();
    m_block.reset();
    if (m_attached)
        m_attached->detachQuery(this);
    m_attached = nullptr;
}

void Query::run(bool wantRows)
{
    close();
    Connection &c = connection();
    c.ensureConnected();
    // The alias is looked up at each run and may lead to another connection. What was prepared on
    // the former one must be given up before attaching to the new one.
    if (m_attached != &c) {
        forgetConnection();
        m_attached = &c;
        c.attachQuery(this);
    }
    // Checked before the statement is executed. A parameter set to null counts as having a value,
    // because only the presence of the key is tested.
    for (const QString &name : std::as_const(m_paramNames))
        if (!m_values.contains(name.toUpper()))
            throw DatabaseError(QStringLiteral("Parâmetro \"%1\" sem valor.").arg(name));

    const SqlProgram program = c.dialect().translate(text());
    m_rowsAffected = 0;
    if (program.isBlock) {
        if (wantRows)
            throw DatabaseError(QStringLiteral("Um bloco não retorna registros."));
        // The runner is kept for later runs of the same text. It passes holders of its own to
        // execute(), so a block's statements do not displace m_query, and they are forward-only
        // because no cursor moves back over them.
        if (!m_block)
            m_block = std::make_unique<BlockRunner>(
                c, [this](const SqlStatement &statement, const Row &row, std::unique_ptr<QSqlQuery> &holder)
                       -> QSqlQuery & { return execute(*m_attached, statement, row, true, holder); });
        m_rowsAffected = m_block->run(program);
        return;
    }
    // Both the previous and the coming statement count: execute() hands a replaced statement to
    // the connection for keeping, and one with a password must not end up there.
    if (m_querySecret || program.carriesPassword) {
        m_query.reset(); // a statement with a password goes with its run
        m_querySecret = program.carriesPassword;
    }
    // Not forward-only, since prior(), first() and seek() move backwards.
    QSqlQuery &q = execute(c, program.steps.first().statement, {}, false, m_query);
    if (!wantRows) {
        // Read before finish(), because the count is available only while the statement is active.
        m_rowsAffected = q.numRowsAffected();
        q.finish();
        return;
    }
    if (!q.isSelect()) {
        q.finish();
        throw DatabaseError(QStringLiteral("A instrução não retorna registros."));
    }
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        m_fieldNames.append(record.fieldName(i));
        // When two columns share a name the later one wins here; the earlier is still reached by
        // its index.
        m_fieldIndex.insert(record.fieldName(i).toUpper(), i);
    }
    m_dateColumns = c.dialect().dateColumns(q);
    // Must be set before first(), which does nothing on a query that is not open.
    m_open = true;
    first();
}

QSqlQuery &Query::execute(Connection &connection, const SqlStatement &statement, const Row &row, bool forwardOnly,
                          std::unique_ptr<QSqlQuery> &holder)
{
    const SqlDialect &dialect = connection.dialect();
    // A statement with the same text is executed again as it is. Otherwise the old one goes to the
    // connection, which is asked for one already prepared before a new one is made.
    if (!holder || holder->lastQuery() != statement.text) {
        connection.keepPrepared(std::move(holder));
        holder = connection.takePrepared(statement.text);
        if (holder) {
            holder->setForwardOnly(forwardOnly);
        } else {
            holder = std::make_unique<QSqlQuery>(connection.database());
            // Qt wants this set before the statement is prepared.
            holder->setForwardOnly(forwardOnly);
            if (!holder->prepare(statement.text)) {
                // The error is copied first because the holder that owns it is destroyed next.
                const QSqlError error = holder->lastError();
                holder.reset();
                throwDatabaseError(dialect, error);
            }
        }
    }
    QSqlQuery &q = *holder;
    Connection::Observed observed{Connection::Observed::Kind::Statement, statement.text, {}};
    for (int i = 0; i < statement.placeholders.size(); ++i) {
        const QVariant value = dialect.toDatabase(resolve(statement.placeholders.at(i), row));
        if (statement.positional)
            q.bindValue(i, value);
        else
            q.bindValue(u':' + statement.placeholders.at(i), value);
        if (connection.isObserved())
            observed.values.append(value);
    }
    // Reported before execution, so a statement that fails is seen too, with its values as
    // converted for the database.
    connection.observe(observed);
    if (!q.exec())
        throwDatabaseError(dialect, q.lastError());
    return q;
}

QVariant Query::resolve(const QString &placeholder, const Row &row) const
{
    const QString key = placeholder.toUpper();
    // A dotted placeholder such as r.id is a field of the block's current row, looked up as R.ID;
    // one without a dot is a parameter of the query.
    if (placeholder.contains(u'.')) {
        const auto it = row.constFind(key);
        if (it == row.cend())
            throw DatabaseError(QStringLiteral("PLS-00302: component '%1' must be declared").arg(key));
        return *it;
    }
    return m_values.value(key);
}

void Query::releaseSnapshot()
{
    if (!m_open || m_released || !m_query || !m_query->isActive())
        return;
    const int position = m_query->at();
    if (m_reopenOnDemand) {
        m_position = position;
        // Off any row m_heldRow stays empty, and isEmpty() relies on that.
        if (m_query->isValid())
            for (int i = 0; i < m_fieldNames.size(); ++i)
                m_heldRow.append(m_query->value(i));
        m_query->finish();
        m_released = true;
        return;
    }
    // The statement ends once read to its end; its rows stay with the result.
    m_query->last();
    // Reading to the end moved the cursor, so it is put back where the caller had it.
    m_query->seek(position);
}

void Query::resume()
{
    if (!m_released)
        return;
    m_released = false;
    m_heldRow.clear();
    try {
        Connection &c = connection();
        // The new run uses the parameter values of this moment, and the place is found by row
        // number: position 5 is the sixth row of the new result.
        QSqlQuery &q = execute(c, c.dialect().translate(text()).steps.first().statement, {}, false, m_query);
        if (m_position >= 0)
            q.seek(m_position);
    } catch (const Error &e) {
        // A grid asking for more rows must not fail: its rows end where they were.
        qWarning("Query: could not reopen: %s", qPrintable(e.message()));
        close();
    }
}

bool Query::first()
{
    if (!m_open)
        return false;
    resume();
    // A failed reopening closes the query instead of throwing, so m_open has to be tested again
    // after each resume().
    if (!m_open)
        return false;
    m_bof = true;
    m_eof = !m_query->first();
    return !m_eof;
}

bool Query::next()
{
    if (!m_open || m_eof)
        return false;
    resume();
    if (!m_open)
        return false;
    if (m_query->next()) {
        m_bof = false;
        return true;
    }
    // The end is set by the step beyond the last row, not by reaching it. With rows A, B and C,
    // the third next() after first() fails and leaves C current, and prior() then goes to B.
    m_eof = true;
    m_query->last(); // the last row stays current, as at the end of a dataset
    return false;
}

bool Query::prior()
{
    if (!m_open || m_bof)
        return false;
    resume();
    if (!m_open)
        return false;
    if (m_query->previous()) {
        m_eof = false;
        return true;
    }
    m_bof = true;
    // The failed step left the cursor before the first row; this brings it back onto it.
    m_query->first();
    return false;
}

bool Query::last()
{
    if (!m_open)
        return false;
    resume();
    if (!m_open)
        return false;
    const bool any = m_query->last();
    // Set although the cursor is on a row, so a next() after last() returns false at once.
    m_eof = true;
    m_bof = !any;
    return any;
}

bool Query::isEmpty() const
{
    if (!m_open)
        return true;
    // The flags alone are not enough: with a single row, first() sets m_bof and a failed next()
    // sets m_eof, yet that row is still current.
    const bool onRow = m_released ? !m_heldRow.isEmpty() : m_query->isValid();
    return m_eof && m_bof && !onRow;
}

bool Query::hasField(const QString &name) const
{
    return m_fieldIndex.contains(name.toUpper());
}

Field Query::field(const QString &name) const
{
    const auto it = m_fieldIndex.constFind(name.toUpper());
    if (it == m_fieldIndex.cend())
        throw DatabaseError(QStringLiteral("Campo \"%1\" não encontrado.").arg(name));
    return field(*it);
}

Field Query::field(int index) const
{
    if (index < 0 || index >= m_fieldNames.size())
        throw DatabaseError(QStringLiteral("Campo de índice %1 não encontrado.").arg(index));
    QVariant value;
    // Off any row the field comes back with a null value rather than an error.
    if (m_open && (m_released || m_query->isValid())) {
        value = m_released ? m_heldRow.value(index) : m_query->value(index);
        // Only numbers are converted, so a date column that already arrives as a date-time or text
        // passes unchanged.
        if (m_dateColumns.value(index) && !value.isNull()
            && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
                || value.typeId() == QMetaType::Int))
            value = DayNumber::toDateTime(value.toDouble());
    }
    return Field(m_fieldNames.at(index), value);
}

} // namespace Platform
