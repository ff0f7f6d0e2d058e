#pragma once

// The tables of a test's ERP database as a check from outside the library sees them, on
// either engine: the embedded file's tables (schema__table), or on the server every
// table of the ERP's schemas and of its users' own (schema.table). Extensions' and the
// dialect's schemas are the server's machinery, not the ERP's.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

namespace ErpTables {

struct Table
{
    QString name;       // as a statement of the engine names it
    QString definition; // its columns and their types, in order
};

inline bool onServer(const QSqlDatabase &db) { return db.driverName() == QLatin1StringView("QPSQL"); }

// Every table, by name.
inline QList<Table> all(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (onServer(db))
        q.exec(QStringLiteral(
            "SELECT quote_ident(c.table_schema) || '.' || quote_ident(c.table_name) n, "
            "string_agg(c.column_name || ' ' || c.data_type || coalesce('(' || c.character_maximum_length || ')', '') "
            "|| coalesce('(' || c.numeric_precision || ',' || c.numeric_scale || ')', ''), ', ' ORDER BY c.ordinal_position) "
            "FROM information_schema.columns c JOIN information_schema.tables t "
            "ON t.table_schema = c.table_schema AND t.table_name = c.table_name AND t.table_type = 'BASE TABLE' "
            "WHERE c.table_schema !~ '^(pg_|information_schema$|oracle$|ora$|dbms_|utl_|plv|plunit$|public$)' "
            "GROUP BY 1 ORDER BY 1"));
    else
        q.exec(QStringLiteral("SELECT '\"' || name || '\"', sql FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QList<Table> tables;
    while (q.next())
        tables.append({q.value(0).toString(), q.value(1).toString()});
    return tables;
}

// The table's own name, without its schema or quotes.
inline QString bareName(const Table &table)
{
    QString name = table.name;
    name.remove(u'"');
    return name.mid(name.lastIndexOf(u'.') + 1);
}

// Whether a table of that name (any letter case) is there.
inline bool exists(QSqlDatabase db, const QString &name)
{
    for (const Table &table : all(db))
        if (bareName(table).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "name rows" of every table: what an operation that must leave the database as it
// found it compares before and after.
inline QStringList withRowCounts(QSqlDatabase db)
{
    QStringList found;
    for (const Table &table : all(db)) {
        QSqlQuery rows(db);
        rows.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.name));
        found << table.name + u' ' + (rows.next() ? rows.value(0).toString() : QStringLiteral("?"));
    }
    return found;
}

// Every row of the table, each value as text, the rows sorted (a server keeps no order).
inline QByteArray rowsText(QSqlDatabase db, const Table &table)
{
    QList<QByteArray> lines;
    QSqlQuery rows(db);
    rows.exec(QStringLiteral("SELECT * FROM %1").arg(table.name));
    while (rows.next()) {
        QByteArray line;
        for (int c = 0; c < rows.record().count(); ++c)
            line += rows.value(c).toString().toUtf8() + '|';
        lines.append(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines.join('\n');
}

} // namespace ErpTables
