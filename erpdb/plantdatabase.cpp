/*
 * Runs the embedded engine's SQL either on the SQLite handle or, on a server connection, through
 * QSqlQuery after its names and parameters are rewritten. A PlantStatement settles which of the
 * two it is when constructed, and its later calls follow that choice. On a server, bound values
 * are only gathered; the first step sends them, turning day numbers meant for date columns into
 * date-times, and column turns dates back into day numbers.
 */
#include "plantdatabase.h"

#include "routinevalues.h"
#include "serverdatabase.h"

#include "sql/daynumber.h"

#include <QRegularExpression>
#include <QSqlError>

namespace ErpDb::Internal {

namespace {

QVariant dayNumberOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return Platform::DayNumber::fromDateTime(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return Platform::DayNumber::fromDate(value.toDate());
    return value;
}

} // namespace

// The sqlite3 handle is taken from an embedded connection only; on a server handle() stays null,
// so isServer() has to be asked first.
PlantDatabase::PlantDatabase(QSqlDatabase database)
    : m_database(database), m_server(database.driverName() == kServerDriver)
{
    if (!m_server)
        m_handle = Platform::Sqlite::handle(database);
}

QString PlantDatabase::serverText(const QString &sql)
{
    // The lazy match ends the schema at the first double underscore: torvi_mat__a__b becomes
    // torvi_mat.a__b. Parameters keep their number, so ?2 becomes :p2.
    static const QRegularExpression qualified(QStringLiteral("\\b(torvi\\w*?)__(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numbered(QStringLiteral("\\?(\\d+)"));
    QString text = sql;
    text.replace(qualified, QStringLiteral("\\1.\\2"));
    text.replace(numbered, QStringLiteral(":p\\1"));
    return text;
}

bool PlantDatabase::isDateColumn(const QString &table, const QString &column)
{
    // PostgreSQL keeps unquoted names in lower case, so table and column are lowered before they
    // are compared with the catalog.
    const QString key = table.toLower();
    auto it = m_dateColumns.find(key);
    if (it == m_dateColumns.end()) {
        QHash<QString, bool> columns;
        const QStringList name = key.split(u'.');
        QSqlQuery q(m_database);
        q.prepare(QStringLiteral("SELECT column_name, data_type LIKE 'timestamp%' OR data_type = 'date' "
                                 "FROM information_schema.columns WHERE table_schema = ? AND table_name = ?"));
        q.addBindValue(name.value(0));
        q.addBindValue(name.value(1));
        if (!q.exec())
            raise(q.lastError().text());
        while (q.next())
            columns.insert(q.value(0).toString(), q.value(1).toBool());
        // Kept even when the catalog returned no rows: an unknown table is asked for once, and its
        // columns count as no dates.
        it = m_dateColumns.insert(key, columns);
    }
    return it->value(column.toLower());
}

QVariant PlantDatabase::execute(const QString &sql, const QVariantList &values)
{
    if (!m_server)
        return Platform::Sqlite::execute(m_handle, sql, values);
    PlantStatement statement(this, sql);
    statement.bindAll(values);
    return statement.step() ? statement.column(0) : QVariant();
}

PlantStatement::PlantStatement(PlantDatabase *db, const QString &sql) : m_db(db)
{
    if (!db->isServer()) {
        m_embedded.emplace(db->handle(), sql);
        return;
    }
    const QString text = PlantDatabase::serverText(sql);
    // INSERT INTO s.t (c1, c2, ...) VALUES (:p1, :p2, ...): which parameter fills which column.
    static const QRegularExpression insert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+([\\w.]+)\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(text);
    if (m.hasMatch()) {
        const QStringList columns = m.captured(2).split(u',');
        const QStringList values = m.captured(3).split(u',');
        // Columns and values pair up by position. With (a, b) VALUES (:p2, 1), a belongs to
        // parameter 2, so m_dates grows to two entries and m_dates[1] says whether a is a date;
        // the literal 1 is skipped.
        for (int i = 0; i < columns.size() && i < values.size(); ++i) {
            const QString value = values[i].trimmed();
            if (!value.startsWith(QLatin1StringView(":p")))
                continue;
            const int index = value.mid(2).toInt();
            if (m_dates.size() < index)
                m_dates.resize(index);
            m_dates[index - 1] = db->isDateColumn(m.captured(1), columns[i].trimmed());
        }
    }
    m_query = std::make_unique<QSqlQuery>(db->database());
    // The server prepares no transaction control, DDL or ANALYZE: those run as they are.
    m_text = text;
    m_prepared = text.contains(QLatin1StringView(":p"));
    if (m_prepared && !m_query->prepare(text))
        raise(QStringLiteral("%1\n%2").arg(m_query->lastError().text(), text));
}

void PlantStatement::bind(int index, const QVariant &value)
{
    if (m_embedded) {
        m_embedded->bind(index, value);
        return;
    }
    // Parameters may come in any order: binding 3 first makes the list three long, with null
    // values in the gaps.
    if (m_values.size() < index)
        m_values.resize(index);
    m_values[index - 1] = value;
}

void PlantStatement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool PlantStatement::step()
{
    if (m_embedded)
        return m_embedded->step();
    // The values go to the server once per execution, so a bind after the first step takes effect
    // only after reset.
    if (!m_executed) {
        for (int i = 0; i < m_values.size(); ++i) {
            QVariant value = m_values.at(i);
            if (i < m_dates.size() && m_dates.at(i) && !value.isNull())
                value = Platform::DayNumber::toDateTime(value.toDouble());
            m_query->bindValue(QStringLiteral(":p%1").arg(i + 1), value);
        }
        if (!(m_prepared ? m_query->exec() : m_query->exec(m_text)))
            raise(QStringLiteral("%1\n%2").arg(m_query->lastError().text(), m_text));
        m_executed = true;
    }
    // A statement without a result set, such as a plain INSERT, ends here with false after
    // running.
    return m_query->isSelect() && m_query->next();
}

QVariant PlantStatement::column(int index) const
{
    return m_embedded ? m_embedded->column(index) : dayNumberOf(m_query->value(index));
}

void PlantStatement::reset()
{
    if (m_embedded) {
        m_embedded->reset();
        return;
    }
    // m_values is kept, so after a reset only the parameters that change need a new bind.
    m_query->finish();
    m_executed = false;
}

} // namespace ErpDb::Internal
