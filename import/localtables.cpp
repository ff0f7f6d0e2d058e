/*
 * Makes the dBASE files of a folder available to SQL by copying them into an in-memory SQLite
 * database. open() has to come first, because loadTable() finds the folder in the connection's
 * PATH parameter. Each table loaded also leaves its column types in a map, from which columnType()
 * answers without touching the database. Opening again empties that map and starts a new database,
 * so tables must then be loaded anew.
 */
#include "localtables.h"

#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QUuid>

namespace Import {

namespace {

QString sqlType(Platform::DbaseTable::Type type)
{
    switch (type) {
    case Platform::DbaseTable::Type::Number:
        return QStringLiteral("NUMBER");
    case Platform::DbaseTable::Type::Date:
        return QStringLiteral("DATE");
    case Platform::DbaseTable::Type::Text:
    // Logical, memo and other fields arrive from DbaseTable as text, so they share the text column
    // type.
    case Platform::DbaseTable::Type::Other:
        break;
    }
    return QStringLiteral("VARCHAR2(254)");
}

// Both the storing and the lookup build their key here, so column types are found in any letter
// case: Coleta and qtd give COLETA.QTD.
QString key(const QString &table, const QString &column)
{
    return (table + u'.' + column).toUpper();
}

} // namespace

LocalTables::LocalTables()
    : m_connection(std::make_unique<Platform::Connection>(QStringLiteral("Data_Base_Tmp")))
{
    m_connection->setParams({QStringLiteral("PATH="), QStringLiteral("DEFAULT DRIVER=PARADOX"),
                             QStringLiteral("ENABLE BCD=FALSE")});
    m_connection->setOpener([](Platform::Connection &) {
        // Qt keeps connection names for the whole process, and adding one that exists replaces the
        // former. The unique suffix keeps several LocalTables apart.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("Data_Base_Tmp-")
                                                        + QUuid::createUuid().toString(QUuid::WithoutBraces));
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        return db;
    });
}

// Defined here because unique_ptr needs the complete Connection type to delete it, and the header
// only declares that type.
LocalTables::~LocalTables() = default;

void LocalTables::open(const QString &driver, const QString &folder)
{
    // Closing and clearing come before the driver test, so a refused driver also leaves no column
    // types of the previous folder behind.
    m_connection->close();
    m_types.clear();
    if (driver.compare(QLatin1StringView("DBASE"), Qt::CaseInsensitive) != 0)
        throw Platform::Error(
            QCoreApplication::translate("Import", "O formato \"%1\" do layout não é um driver de tabela local que esta "
                                                  "estação leia. Use DBASE no layout ou TEXTO para arquivos texto.")
                .arg(driver));
    m_connection->setParams({QStringLiteral("PATH=") + folder, QStringLiteral("DEFAULT DRIVER=") + driver,
                             QStringLiteral("ENABLE BCD=FALSE")});
    m_connection->open();
}

void LocalTables::loadTable(const QString &table)
{
    const QString path = QDir(m_connection->param(QStringLiteral("PATH"))).filePath(table + QStringLiteral(".DBF"));
    // Read in full before anything is created, so an unreadable file leaves neither a table nor
    // column types.
    const Platform::DbaseTable dbf = Platform::DbaseTable::read(path);

    QStringList columns;
    for (const Platform::DbaseTable::Column &c : dbf.columns()) {
        columns << quotedName(c.name) + u' ' + sqlType(c.type);
        m_types.insert(key(table, c.name), c.type);
    }
    Platform::Query create(m_connection->alias());
    create.setSql(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName(table), columns.join(QStringLiteral(", "))));
    create.exec();

    // Parameters are numbered rather than named after the columns, whose names may not be valid in
    // a parameter. The INSERT lists no columns, so the order must be that of CREATE TABLE: three
    // columns give :C0, :C1, :C2.
    QStringList marks;
    for (qsizetype i = 0; i < dbf.columns().size(); ++i)
        marks << QStringLiteral(":C%1").arg(i);
    Platform::TransactionGuard transaction(*m_connection);
    Platform::Query insert(m_connection->alias());
    insert.setSql(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quotedName(table), marks.join(QStringLiteral(", "))));
    for (const QVariantList &row : dbf.rows()) {
        for (qsizetype i = 0; i < row.size(); ++i)
            insert.setParam(QStringLiteral("C%1").arg(i), row[i]);
        insert.exec();
    }
    transaction.commit();
}

Platform::DbaseTable::Type LocalTables::columnType(const QString &table, const QString &column) const
{
    // Other is also the type of real logical and memo columns, so this answer alone does not show
    // that a column is unknown.
    return m_types.value(key(table, column), Platform::DbaseTable::Type::Other);
}

// Quoting lets a name contain blanks or be an SQL keyword; a quote inside it is doubled, so a"b
// becomes "a""b".
QString LocalTables::quotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QLatin1StringView("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace Import
