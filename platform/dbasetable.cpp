/*
 * Reads a whole dBASE table into memory through shapelib. The field descriptions come first,
 * because each cell is then converted by the type of its column; the records follow in file order,
 * without the deleted ones. A missing or unreadable file ends in an Error, while a cell that is
 * empty or cannot be converted becomes a null QVariant.
 */
#include "dbasetable.h"

#include "daynumber.h"
#include "errors.h"

#include <QDate>
#include <QFile>

#include <shapefil.h>

#include <memory>

namespace Platform {

namespace {

struct DbfCloser
{
    void operator()(DBFInfo *handle) const { DBFClose(handle); }
};

DbaseTable::Type typeOf(char nativeType)
{
    switch (nativeType) {
    case 'C':
        return DbaseTable::Type::Text;
    case 'N':
    case 'F':
        return DbaseTable::Type::Number;
    case 'D':
        return DbaseTable::Type::Date;
    default:
        return DbaseTable::Type::Other;
    }
}

// A Number such as "12.50" gives the double 12.5, and a Date "20240131" gives midnight of that
// day; "20240231" is no date and gives null. Text and Other fall through to the string as read.
QVariant valueOf(DbaseTable::Type type, const QByteArray &raw)
{
    // shapelib gives the field without its leading and trailing blanks.
    const QString text = QString::fromLatin1(raw);
    if (text.isEmpty())
        return QVariant();
    switch (type) {
    case DbaseTable::Type::Number: {
        // Parsed here rather than with atof: the process's locale may write commas.
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case DbaseTable::Type::Date: {
        const QDate day = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant();
    }
    case DbaseTable::Type::Text:
    case DbaseTable::Type::Other:
        break;
    }
    return text;
}

} // namespace

DbaseTable DbaseTable::read(const QString &path)
{
    if (!QFile::exists(path))
        throw Error(QStringLiteral("Tabela \"%1\" não encontrada.").arg(path));
    std::unique_ptr<DBFInfo, DbfCloser> handle(DBFOpen(QFile::encodeName(path).constData(), "rb"));
    if (!handle)
        throw Error(QStringLiteral("O arquivo \"%1\" não é uma tabela dBASE legível.").arg(path));

    DbaseTable table;
    const int fieldCount = DBFGetFieldCount(handle.get());
    for (int f = 0; f < fieldCount; ++f) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(handle.get(), f, name, &width, &decimals);
        table.m_columns.append({QString::fromLatin1(name).trimmed(), typeOf(DBFGetNativeFieldType(handle.get(), f)),
                                width, decimals});
    }
    const int recordCount = DBFGetRecordCount(handle.get());
    table.m_rows.reserve(recordCount);
    for (int r = 0; r < recordCount; ++r) {
        // Row numbers in the result can therefore be lower than the file's record numbers.
        if (DBFIsRecordDeleted(handle.get(), r))
            continue;
        QVariantList row;
        row.reserve(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            // The returned buffer belongs to shapelib and is reused by later reads, so its bytes
            // are copied at once; a null pointer is read as an empty field.
            const char *raw = DBFReadStringAttribute(handle.get(), r, f);
            row.append(valueOf(table.m_columns[f].type, QByteArray(raw ? raw : "")));
        }
        table.m_rows.append(row);
    }
    return table;
}

} // namespace Platform
