/*
 * Writes sample collector files from boxes that the plant database holds in stock outside the
 * chambers. writeCollectorSamples looks up one text and one binary layout of the company, fetches
 * one list of candidate boxes and splits it, so that no box lands in both files. Text lines are
 * built from the layout's own field rows, while binary records have a fixed shape of 27 bytes. The
 * result carries the layouts, the paths and the box numbers in the order they were written.
 */
#include "collectorsamples.h"

#include "sql/errors.h"
#include "plantdatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace ErpDb {

namespace {

using Statement = Internal::PlantStatement;

// The samples are the demo plant's, read straight on its file as the server's own
// routines are (not the library's work, which goes through its queries).
std::unique_ptr<Statement> run(Internal::PlantDatabase &db, const QString &sql, const QVariantList &values)
{
    // The statement is returned bound but not stepped; each caller steps it and reads the columns
    // while it holds the pointer.
    auto statement = std::make_unique<Statement>(&db, sql);
    statement->bindAll(values);
    return statement;
}

// The company's collector layout of that format (TEXTO: one box a line, by box number).
double layoutOf(Internal::PlantDatabase &db, int company, bool text)
{
    // ?2 picks the format and ?3 switches the extra test on for text: the record must break lines
    // and have a NUMERO_CAIXA field. For binary ?3 is 0 and that test is skipped. A format other
    // than TEXTO counts as binary.
    const auto q = run(db,
                      QStringLiteral("SELECT MIN(l.ID_LAYOUT_IMP) FROM torvi_ven__LAYOUT_IMP l "
                                     "JOIN torvi_ven__LAYOUT_IMP_REGISTRO r ON r.ID_LAYOUT_IMP = l.ID_LAYOUT_IMP "
                                     "WHERE l.ORIGEM = 'CO' AND l.CODIGO_EMPRESA = ?1 "
                                     "AND (CASE WHEN l.FORMATO = 'TEXTO' THEN 1 ELSE 0 END) = ?2 "
                                     "AND (?3 = 0 OR (r.QUEBRA_LINHA = 1 AND EXISTS (SELECT 1 FROM "
                                     "torvi_ven__LAYOUT_IMP_CAMPO c WHERE c.ID_LAYOUT_IMP_REGISTRO = "
                                     "r.ID_LAYOUT_IMP_REGISTRO AND c.NOME = 'NUMERO_CAIXA')))"),
                      {company, text ? 1 : 0, text ? 1 : 0});
    // MIN without GROUP BY yields a row even when nothing matches; its null converts to 0, the
    // value for no layout.
    return q->step() ? q->column(0).toDouble() : 0;
}

struct Box
{
    QString number;
    double peso = 0;
};

// Newest production first, at most count boxes. Numbers longer than 14 characters are left out
// because the binary record's label has 14 bytes and would cut them, and numbers carried by more
// than one box are left out because they would not identify one.
QList<Box> boxesInStock(Internal::PlantDatabase &db, int company, int count)
{
    const auto q = run(db,
                      QStringLiteral("SELECT l.NUMERO_CAIXA, l.PESO FROM torvi_pcp__LOTE_ENTRADA l "
                                     "JOIN torvi_mat__ALMOXARIFADO a ON a.CODIGO_ALMOXARIFADO = l.CODIGO_ALMOXARIFADO "
                                     "WHERE a.CODIGO_EMPRESA = ?1 AND l.ID_CAMARA IS NULL AND l.EXPEDIDO = 0 "
                                     "AND COALESCE(l.CANCELADO, 0) = 0 AND COALESCE(l.ESTORNO, 0) = 0 "
                                     "AND l.ID_ITEM_PEDIDO_LOTE IS NULL AND l.ID_REQUISICAO_PRODUTO_ITEM IS NULL "
                                     "AND l.ID_PALLET IS NULL AND length(l.NUMERO_CAIXA) <= 14 "
                                     "AND NOT EXISTS (SELECT 1 FROM torvi_pcp__LOTE_ENTRADA x WHERE x.NUMERO_CAIXA = "
                                     "l.NUMERO_CAIXA AND x.ID_LOTE_ENTRADA <> l.ID_LOTE_ENTRADA) "
                                     "ORDER BY l.DATA_PRODUCAO DESC, l.ID_LOTE_ENTRADA DESC LIMIT ?2"),
                      {company, count});
    QList<Box> boxes;
    while (q->step())
        boxes.append({q->column(0).toString(), q->column(1).toDouble()});
    return boxes;
}

// A line of the text layout's record, field by field: the box number, the reading
// time and the weight; blanks for any other field.
QByteArray textLine(Internal::PlantDatabase &db, double layout, const Box &box, const QDateTime &readAt)
{
    // Fields must come in order of POSICAO_INICIAL, since the line is built by appending and
    // padding to the right.
    const auto q = run(db,
                      QStringLiteral("SELECT c.NOME, c.TAMANHO, c.POSICAO_INICIAL, c.FORMATO FROM "
                                     "torvi_ven__LAYOUT_IMP_CAMPO c JOIN torvi_ven__LAYOUT_IMP_REGISTRO r ON "
                                     "r.ID_LAYOUT_IMP_REGISTRO = c.ID_LAYOUT_IMP_REGISTRO WHERE r.ID_LAYOUT_IMP = ?1 "
                                     "ORDER BY c.POSICAO_INICIAL"),
                      {layout});
    QByteArray line;
    while (q->step()) {
        const QString name = q->column(0).toString();
        const int width = q->column(1).toInt();
        // POSICAO_INICIAL counts from 1: a field starting at 21 first pads the line to 20
        // characters. A line already that long is left as it is.
        line = line.leftJustified(q->column(2).toInt() - 1, ' ');
        QString value;
        if (name == QLatin1StringView("NUMERO_CAIXA"))
            value = box.number.leftJustified(width, u' ', true);
        else if (name == QLatin1StringView("DATA_LEITURA"))
            value = readAt.toString(QStringLiteral("ddMMyyyyhhmmss"));
        else if (name == QLatin1StringView("PESO"))
            value = QString::number(qRound64(box.peso * 100)).rightJustified(width, u'0', true);
        // The value is forced to exactly width characters, so one of unexpected length cannot
        // shift later fields. Latin-1 has one byte per character, which keeps character positions
        // equal to byte positions.
        line += value.leftJustified(width, u' ', true).toLatin1();
    }
    return line + "\r\n";
}

// A short write is treated like a failed open: both throw with the file's own error text, after
// truncating whatever the path held before.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw Platform::Error(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
}

} // namespace

// The record is 5 + 4 + 4 + 14 = 27 bytes with no separator. Both numbers go out lowest byte first
// whatever the machine's byte order: 1011 is 0x3F3 and becomes F3 03 00 00. Collector and label
// are padded with blanks or cut, so that the length stays fixed.
QByteArray binaryCollectorRecord(const QByteArray &collector, qint32 address, qint32 quantity, const QByteArray &label)
{
    QByteArray record = collector.leftJustified(5, ' ', true);
    for (const qint32 n : {address, quantity})
        for (int b = 0; b < 4; ++b)
            record.append(char((quint32(n) >> (8 * b)) & 0xff));
    record.append(label.leftJustified(14, ' ', true));
    return record;
}

CollectorSamples writeCollectorSamples(QSqlDatabase database, const QString &folder, int company, int boxesPerFile,
                                       const QStringList &skip)
{
    Internal::PlantDatabase db(database);
    if (!QDir().mkpath(folder))
        throw Platform::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    CollectorSamples samples;
    samples.textLayout = layoutOf(db, company, true);
    samples.binaryLayout = layoutOf(db, company, false);
    // Asks for extra boxes to make up for those that skip removes: with 3 per file and 2 to skip
    // it requests 8, which leaves at least 6 if the stock has that many.
    QList<Box> boxes = boxesInStock(db, company, 2 * boxesPerFile + int(skip.size()));
    boxes.removeIf([&skip](const Box &box) { return skip.contains(box.number); });
    const QList<Box> forText = boxes.mid(0, boxesPerFile);
    const QList<Box> forBinary = boxes.mid(boxesPerFile);

    if (samples.textLayout != 0 && !forText.isEmpty()) {
        QByteArray content;
        // Reading times start ten minutes ago and advance 7 seconds a box, so a small file looks
        // like a recent round through the stock.
        QDateTime readAt = QDateTime::currentDateTime().addSecs(-600);
        for (const Box &box : forText) {
            content += textLine(db, samples.textLayout, box, readAt);
            readAt = readAt.addSecs(7);
            samples.boxes << box.number;
        }
        samples.textFile = QDir(folder).filePath(QStringLiteral("CAIXAS.TXT"));
        // 0x1A is the end-of-file mark of DOS text files; it follows the last line's CR LF.
        writeFile(samples.textFile, content + "\x1a");
    }
    if (samples.binaryLayout != 0 && !forBinary.isEmpty()) {
        QByteArray content;
        // Address 1011 (A-01-01) exists in every ordinary chamber of the plant.
        for (const Box &box : forBinary) {
            content += binaryCollectorRecord("COL01", 1011, 1, box.number.toLatin1());
            samples.boxes << box.number;
        }
        samples.binaryFile = QDir(folder).filePath(QStringLiteral("COLETA.BIN"));
        writeFile(samples.binaryFile, content);
    }
    return samples;
}

} // namespace ErpDb
