/*
 * Loads a dBASE file into memory as typed columns and rows of variants. The header is checked
 * against the file's size first, then shapelib opens the file and delivers the columns, and after
 * them the records field by field. The column types found on the way decide how each field's raw
 * text is converted, so the columns must be complete before the first record. A failure throws an
 * Error worded for the operator, and no half-read table is returned.
 */
#include "import/dbasetable.h"

#include "sql/daynumber.h"
#include "sql/errors.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <shapefil.h>

#include <limits>
#include <memory>

namespace Platform {

namespace {

// Lets unique_ptr own the shapelib handle, so the file is closed also when reading a record
// throws. unique_ptr does not call it for a null handle.
struct DbfCloser
{
    void operator()(DBFInfo *handle) const { DBFClose(handle); }
};

// F fields hold their number as text just as N fields do, so both are parsed alike. Letters not
// listed become Other, whose content is passed on as text.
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

QVariant valueOf(DbaseTable::Type type, const QByteArray &raw)
{
    // shapelib gives the field without its leading and trailing blanks.
    const QString text = QString::fromLatin1(raw);
    // Tested before the type, so a blank field is null in a text column too, not an empty string.
    if (text.isEmpty())
        return QVariant();
    switch (type) {
    case DbaseTable::Type::Number: {
        // Parsed here rather than with atof: the process's locale may write commas.
        bool ok = false;
        // Text that is no number, such as the asterisks some programs write for an overflow,
        // becomes null instead of stopping the read. A day that does not exist, like 31 February,
        // is treated the same way below.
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

// Starts from the last byte, the most significant one: bytes 0x10 0x27 give 0x27 = 39, then 39 *
// 256 + 16 = 10000. The size may be at most 4, and the caller must have checked that the bytes are
// there.
quint32 littleEndian(const QByteArray &bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// shapelib trusts the header: a record count past the file's end has it read (and us
// keep) records that are not there, up to two thousand million of them. The header is
// checked against the file first, so that a table cut short or lying about its sizes
// is refused whole rather than imported in part.
void checkHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("Import", "Não foi possível ler a tabela \"%1\": %2.")
                        .arg(path, file.errorString()));
    // The header's length is stored in two bytes, so this read covers the longest header a file
    // can declare.
    const QByteArray header = file.read(0xFFFF);
    const auto unreadable = [&path](const QString &why) {
        return Error(QStringLiteral("O arquivo \"%1\" não é uma tabela dBASE legível (%2). Converta o arquivo do "
                                    "coletor de novo e importe outra vez.")
                         .arg(path, why));
    };
    constexpr int kFileHeader = 32;
    constexpr int kFieldDescriptor = 32;
    if (header.size() < kFileHeader + 1)
        throw unreadable(QCoreApplication::translate("Import", "cabeçalho incompleto"));
    const quint32 records = littleEndian(header, 4, 4);
    const int headerLength = int(littleEndian(header, 8, 2));
    const int recordLength = int(littleEndian(header, 10, 2));
    // A header longer than the bytes read means that the file ends inside it. Past this test, the
    // loop over the field descriptors stays within the buffer.
    if (headerLength < kFileHeader + 1 || headerLength > header.size() || recordLength < 1)
        throw unreadable(QCoreApplication::translate("Import", "cabeçalho de %1 bytes, registros de %2 bytes")
                             .arg(headerLength)
                             .arg(recordLength));
    // Each field's width as shapelib takes it: within the record, after the deletion mark.
    qint64 width = 1;
    for (int at = kFileHeader; at + kFieldDescriptor <= headerLength && header.at(at) != '\x0D'; at += kFieldDescriptor)
        width += quint8(header.at(at + 16));
    // Records may be wider than their fields but not narrower. Fields of 14, 6 and 3 make 24 with
    // the deletion mark, so a record length of 23 is refused; the message leaves the mark out of
    // both figures.
    if (width > recordLength)
        throw unreadable(QCoreApplication::translate("Import", "campos de %1 bytes em registros de %2")
                             .arg(width - 1)
                             .arg(recordLength - 1));
    // Computed in 64 bits, because a four-byte count times a two-byte length overflows 32. A
    // header of 129 bytes and 1000 records of 24 need 24129 bytes; a longer file is accepted, as
    // an end mark may follow the records. The count must also fit the int in which shapelib
    // returns it.
    const qint64 needed = headerLength + qint64(records) * recordLength;
    if (records > quint32(std::numeric_limits<int>::max()) || needed > file.size())
        throw Error(QCoreApplication::translate(
                        "Import", "A tabela \"%1\" está incompleta: o cabeçalho diz %2 registros de %3 bytes e o "
                                  "arquivo tem %4 bytes. Converta o arquivo do coletor de novo e importe outra vez.")
                        .arg(path)
                        .arg(records)
                        .arg(recordLength)
                        .arg(file.size()));
}

} // namespace

DbaseTable DbaseTable::read(const QString &path)
{
    if (!QFile::exists(path))
        throw Error(QCoreApplication::translate("Import", "Tabela \"%1\" não encontrada.").arg(path));
    checkHeader(path);
    std::unique_ptr<DBFInfo, DbfCloser> handle(DBFOpen(QFile::encodeName(path).constData(), "rb"));
    if (!handle)
        throw Error(
            QCoreApplication::translate("Import", "O arquivo \"%1\" não é uma tabela dBASE legível.").arg(path));

    DbaseTable table;
    const int fieldCount = DBFGetFieldCount(handle.get());
    for (int f = 0; f < fieldCount; ++f) {
        // Room for the longest name shapelib writes plus its closing zero.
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
        // Deleted records stay in the file with a mark. Skipping them means that a row's index can
        // differ from its record number, which is why the error below counts by r.
        if (DBFIsRecordDeleted(handle.get(), r))
            continue;
        QVariantList row;
        row.reserve(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            // shapelib reuses the returned buffer on its next call, so the text is copied into a
            // QByteArray before another field is read.
            const char *raw = DBFReadStringAttribute(handle.get(), r, f);
            if (!raw)
                throw Error(QCoreApplication::translate(
                                "Import", "Não foi possível ler o registro %1 da tabela \"%2\". Converta o arquivo do "
                                          "coletor de novo e importe outra vez.")
                                .arg(r + 1)
                                .arg(path));
            row.append(valueOf(table.m_columns[f].type, QByteArray(raw)));
        }
        table.m_rows.append(row);
    }
    return table;
}

} // namespace Platform
