// CONVXPF: turns a binary collector file into a dBASE III table, one row per record.
//
//   CONVXPF /FD:C5,N5,N5,C14 INPUT OUTPUT
//
// The record layout (docs/import.md): the fields of the descriptor one after the
// other, no header, no separators. "Cw": w bytes of Latin-1 text, padded on the
// right with blanks or NULs. "Nw" (w up to 18): a signed little-endian integer of
// 4 bytes when w <= 9, of 8 bytes otherwise, whose decimal form fits in w
// characters. The table's columns are CAMPO1, CAMPO2, ... as C(w) and N(w,0).
// Exit codes: 0 done, 1 a file cannot be read or written, 2 a bad command line or
// descriptor, 3 the file does not hold whole records of that descriptor.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QList>
#include <QString>

#include <shapefil.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

struct Field
{
    char type = 'C';
    int width = 0;
    int bytes = 0; // in the collector's record
};

std::optional<QList<Field>> parseDescriptor(const QString &argument)
{
    if (!argument.startsWith(QLatin1StringView("/FD:"), Qt::CaseInsensitive))
        return std::nullopt;
    QList<Field> fields;
    for (const QString &item : argument.mid(4).split(u',')) {
        if (item.size() < 2)
            return std::nullopt;
        Field field;
        field.type = item.at(0).toUpper().toLatin1();
        bool ok = false;
        field.width = item.mid(1).toInt(&ok);
        if (!ok || field.width < 1)
            return std::nullopt;
        if (field.type == 'C' && field.width <= 254)
            field.bytes = field.width;
        else if (field.type == 'N' && field.width <= 18)
            field.bytes = field.width <= 9 ? 4 : 8;
        else
            return std::nullopt;
        fields.append(field);
    }
    return fields;
}

qint64 littleEndian(const char *data, int bytes)
{
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data[i]);
    if (bytes == 4)
        return qint32(quint32(value));
    return qint64(value);
}

int fail(int code, const QString &text)
{
    std::fprintf(stderr, "CONVXPF: %s\n", text.toLocal8Bit().constData());
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    const char *const usage = "uso: CONVXPF /FD:C5,N5,N5,C14 ENTRADA SAIDA";
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("CONVXPF %s\n", ENDERECAMENTO_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s\nConverte um arquivo binário do coletor em uma tabela dBASE III, um registro por linha.\n"
                    "Campos: Cw texto de w bytes, Nw inteiro (4 bytes até 9 dígitos, 8 até 18).\n"
                    "Saída: 0 feito, 1 arquivo ilegível ou não gravado, 2 linha de comando ou descritor inválido,\n"
                    "3 o arquivo não tem registros inteiros do descritor.\n",
                    usage);
        return 0;
    }
    if (argc != 4)
        return fail(2, QString::fromLatin1(usage));
    const std::optional<QList<Field>> fields = parseDescriptor(QString::fromLocal8Bit(argv[1]));
    if (!fields)
        return fail(2, QStringLiteral("descritor de campos inválido: %1").arg(QString::fromLocal8Bit(argv[1])));
    const QString input = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);

    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        return fail(1, QStringLiteral("não foi possível ler %1: %2").arg(input, file.errorString()));
    const QByteArray data = file.readAll();
    int recordBytes = 0;
    for (const Field &field : *fields)
        recordBytes += field.bytes;
    if (data.size() % recordBytes != 0)
        return fail(3, QStringLiteral("%1 termina no meio de um registro (%2 bytes, registros de %3)")
                           .arg(input)
                           .arg(data.size())
                           .arg(recordBytes));

    // A failed conversion leaves no table at the output, not even an older one.
    QFile::remove(output);
    // shapelib names what it creates *.dbf in lower case: the table is written beside
    // the output under a name of its own, then takes the output's name whole.
    const QFileInfo target(output);
    const QString working = target.absoluteDir().filePath(QStringLiteral(".%1.convxpf-%2.dbf")
                                                              .arg(target.completeBaseName())
                                                              .arg(QCoreApplication::applicationPid()));
    DBFHandle table = DBFCreateEx(QFile::encodeName(working).constData(), "LDID/87"); // Latin-1 (code page 1252)
    if (!table)
        return fail(1, QStringLiteral("não foi possível criar %1").arg(output));
    for (int f = 0; f < fields->size(); ++f) {
        const Field &field = fields->at(f);
        const QByteArray name = QByteArray("CAMPO") + QByteArray::number(f + 1);
        if (DBFAddField(table, name.constData(), field.type == 'C' ? FTString : FTInteger, field.width, 0) < 0) {
            DBFClose(table);
            QFile::remove(working);
            return fail(1, QStringLiteral("não foi possível criar o campo %1 em %2").arg(QString::fromLatin1(name), output));
        }
    }

    const int records = int(data.size() / recordBytes);
    QString error;
    for (int r = 0; r < records && error.isEmpty(); ++r) {
        const char *at = data.constData() + qsizetype(r) * recordBytes;
        for (int f = 0; f < fields->size() && error.isEmpty(); ++f) {
            const Field &field = fields->at(f);
            QByteArray value;
            if (field.type == 'C') {
                value = QByteArray(at, field.width);
                value.replace('\0', ' ');
                while (value.endsWith(' '))
                    value.chop(1);
                // Padded on the right to the width, as dBASE keeps texts.
                value = value.leftJustified(field.width, ' ');
            } else {
                value = QByteArray::number(littleEndian(at, field.bytes));
                if (value.size() > field.width)
                    error = QStringLiteral("registro %1, campo %2: %3 não cabe em %4 posições")
                                .arg(r + 1)
                                .arg(f + 1)
                                .arg(QString::fromLatin1(value))
                                .arg(field.width);
                // Written as text, right-aligned: exact for every width up to 18 digits.
                value = value.rightJustified(field.width, ' ');
            }
            if (error.isEmpty() && !DBFWriteAttributeDirectly(table, r, f, value.data()))
                error = QStringLiteral("não foi possível gravar o registro %1 em %2").arg(r + 1).arg(output);
            at += field.bytes;
        }
    }
    DBFClose(table);
    if (!error.isEmpty()) {
        QFile::remove(working);
        return fail(error.startsWith(QLatin1StringView("registro")) ? 3 : 1, error);
    }
    QFile::remove(output);
    if (!QFile::rename(working, output)) {
        QFile::remove(working);
        return fail(1, QStringLiteral("não foi possível gravar %1").arg(output));
    }
    return 0;
}
