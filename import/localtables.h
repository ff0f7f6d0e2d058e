#pragma once

#include "import/dbasetable.h"

#include <QHash>
#include <QString>

#include <memory>

namespace Platform {
class Connection;
}

namespace Import {

// The local table database DataBaseTmp (alias "Data_Base_Tmp"): the dBASE tables of
// a folder, loaded into an in-memory SQLite database that answers the server's SQL
// through the library's dialect adapter. It stays open on its folder until the next
// import points it elsewhere.
class LocalTables
{
public:
    LocalTables();
    ~LocalTables();

    // Closes, sets "DEFAULT DRIVER" and "PATH" and opens again. Only dBASE tables are
    // read: another driver is refused with the operator's message.
    void open(const QString &driver, const QString &folder);
    // Loads the table TABLE.DBF of the folder under that name.
    void loadTable(const QString &table);
    // The type of a loaded table's column; Other for an unknown one.
    Platform::DbaseTable::Type columnType(const QString &table, const QString &column) const;

    // A table or column name as the SQL of the local database takes it.
    static QString quotedName(const QString &name);

    Platform::Connection &connection() const { return *m_connection; }

private:
    std::unique_ptr<Platform::Connection> m_connection;
    QHash<QString, Platform::DbaseTable::Type> m_types; // by "TABLE.COLUMN" upper-case
};

} // namespace Import
