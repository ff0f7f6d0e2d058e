#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace Platform {

// A dBASE table (.DBF) read whole, through shapelib's DBF API. Character fields come
// as text without leading and trailing blanks, numeric fields as floating-point numbers,
// dates as date-times; logical and memo fields as their text. A blank field is null.
class DbaseTable
{
public:
    enum class Type { Text, Number, Date, Other };

    struct Column
    {
        QString name;
        Type type = Type::Other;
        int width = 0;
        int decimals = 0;
    };

    // Throws Error naming the file when it cannot be read as a dBASE table.
    static DbaseTable read(const QString &path);

    const QList<Column> &columns() const { return m_columns; }
    const QList<QVariantList> &rows() const { return m_rows; }

private:
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
};

} // namespace Platform
