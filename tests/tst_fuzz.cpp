// Bad input where the outside world writes: the scanner's bytes read as labels, the
// PORT.INI file, the lookup dialog's search text, and the collector's files (text
// files through the text route, dBASE tables through the binary route's reader).
// Hand-made nasty cases first,
// then random ones from a seed; whatever comes in, nothing crashes or hangs, nothing
// is written, and a refusal says why. FUZZ_ITERATIONS and FUZZ_SEED make longer or
// repeatable runs (docs/reliability.md); scripts/sanitize runs it under ASan and UBSan.
#include "addressing/logic/labelreading.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "import/collectorimport.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "platform/packetsplitter.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/serialsettings.h"
#include "support/erptables.h"
#include "support/erptestdatabase.h"
#include "support/scriptedimportdialogue.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <shapefil.h>

using Addressing::LabelReading;
using Addressing::ReadingResult;

namespace {

int iterations(int bounded)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("FUZZ_ITERATIONS", &ok);
    return ok && value > 0 ? value : bounded;
}

quint32 seed()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("FUZZ_SEED", &ok);
    const quint32 chosen = ok ? quint32(value) : QRandomGenerator::global()->bounded(1u << 30);
    qInfo("FUZZ_SEED=%u repeats this run", chosen);
    return chosen;
}

// Texts that have broken programs like this one: quotes and comments that would end
// a literal, statement separators, NULs, invalid UTF-8, Latin-1, control characters.
const QList<QByteArray> kNasty = {
    QByteArray(),
    QByteArray("' OR 1=1 --"),
    QByteArray("'; DELETE FROM torvi_pcp.enderecamento_caixa; --"),
    QByteArray("x'); DROP TABLE torvi_mat.camara; --"),
    QByteArray("\" OR \"\"=\""),
    QByteArray("%' OR '%'='"),
    QByteArray("/* */ UNION SELECT 1,2,3 --"),
    QByteArray("\\'; SELECT sqlite_version(); --"),
    QByteArray("12345678903\0' --", 16),
    QByteArray("\0\0\0\0\0\0\0\0\0\0\0", 11),
    QByteArray("\xff\xfe\xfd\xc3\x28\xa0\xa1\xe2\x28\xa1", 10),
    QByteArray("\xe7\xe3o \xc2\xba \xe9 \xb0" "C"),
    QByteArray("\xed\xa0\x80\xed\xbf\xbf"),
    QByteArray("1234567890\r1234567890\r"),
    QByteArray("\x1b[2J\x07\x08\x7f"),
    QByteArray(11, '9'),
    QByteArray(44, '0'),
    QByteArray(10240, '7'),
    QByteArray(":1 :id ? ?1 @a $b"),
    QByteArray("%s%n%x%p"),
};

QByteArray randomBytes(QRandomGenerator &random)
{
    // Mostly short, sometimes past the reader's limit; digits, bytes, or a nasty piece.
    const int size = random.bounded(8) == 0 ? random.bounded(12000) : random.bounded(60);
    QByteArray bytes;
    bytes.reserve(size);
    const int kind = random.bounded(4);
    while (bytes.size() < size) {
        switch (kind) {
        case 0: bytes.append(char('0' + random.bounded(10))); break;
        case 1: bytes.append(char(random.bounded(256))); break;
        case 2: bytes.append(kNasty.at(random.bounded(kNasty.size()))); break;
        default: bytes.append(random.bounded(5) ? char('0' + random.bounded(10)) : "\r\n'\0\xff"[random.bounded(5)]);
        }
    }
    return bytes;
}

QString describe(const Platform::SerialSettings &s)
{
    using S = Platform::SerialSettings;
    return QStringList{s.portName, QString::number(s.baudRate), S::textOf(s.dataBits), S::textOf(s.parity),
                       S::textOf(s.stopBits), S::textOf(s.flowControl)}
        .join(u'|');
}

QStringList addressingRows()
{
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT id_enderecamento_caixa || '|' || id_lote_entrada || '|' || "
                            "nvl(to_char(data_saida, 'YYYYMMDDHH24MISS'), '0') r "
                            "FROM torvi_pcp.enderecamento_caixa ORDER BY 1"));
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << q.field(0).asString();
    return rows;
}


// Every table but the import's own result, row by row, as one digest: what an import
// must leave as it was, whatever the file held.
QByteArray digestBesides(QSqlDatabase db, const QString &own)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const ErpTables::Table &table : ErpTables::all(db)) {
        hash.addData(table.name.toUtf8() + ' ' + table.definition.toUtf8());
        if (!table.name.contains(own, Qt::CaseInsensitive))
            hash.addData(ErpTables::rowsText(db, table));
    }
    return hash.result();
}

void execute(const QString &sql)
{
    Platform::Query q;
    q.setSql(sql);
    q.exec();
}

// The import's own rows: "XLINHA" (null as "-") of each, in order.
QStringList importedRows()
{
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT nvl(to_char(xlinha), '-') x FROM torvi.resultado ORDER BY xlinha"));
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << q.field(0).asString();
    return rows;
}

bool stagingTableLeft()
{
    for (const ErpTables::Table &table : ErpTables::all(Platform::Connection::byAlias(QStringLiteral("Data_Base")).database()))
        if (table.name.contains(QLatin1StringView("TMP_FUZZ"), Qt::CaseInsensitive))
            return true;
    return false;
}

struct FuzzField
{
    const char *nome;
    const char *tipo;
    int tamanho;
    int posicao;
    const char *formato;
};

// A collector layout of the company, its one record layout inserting each record
// into torvi.resultado.
double addLayout(double id, const char *formato, bool quebra, const QString &update, const QString &criterio,
                 const QList<FuzzField> &fields)
{
    Platform::Query layout;
    layout.setSql(QStringLiteral("INSERT INTO torvi_ven.LAYOUT_IMP VALUES (:id, 'Fuzz', 'CO', 1, :formato)"));
    layout.setFloat(QStringLiteral("id"), id);
    layout.setText(QStringLiteral("formato"), QString::fromLatin1(formato));
    layout.exec();
    Platform::Query record;
    record.setSql(QStringLiteral("INSERT INTO torvi_ven.LAYOUT_IMP_REGISTRO VALUES (:id, :id, :nome, :quebra, :sql, "
                                 ":criterio)"));
    record.setFloat(QStringLiteral("id"), id);
    record.setText(QStringLiteral("nome"), formato == QByteArrayView("TEXTO") ? QStringLiteral("TMP_FUZZ")
                                                                               : QStringLiteral("COLETA"));
    record.setInteger(QStringLiteral("quebra"), quebra ? 1 : 0);
    record.setText(QStringLiteral("sql"), update);
    record.setText(QStringLiteral("criterio"), criterio);
    record.exec();
    int n = 0;
    for (const FuzzField &f : fields) {
        Platform::Query field;
        field.setSql(QStringLiteral("INSERT INTO torvi_ven.LAYOUT_IMP_CAMPO VALUES (:id, :registro, :nome, :tipo, "
                                    ":tamanho, :posicao, :formato)"));
        field.setFloat(QStringLiteral("id"), id * 100 + ++n);
        field.setFloat(QStringLiteral("registro"), id);
        field.setText(QStringLiteral("nome"), QString::fromLatin1(f.nome));
        field.setText(QStringLiteral("tipo"), QString::fromLatin1(f.tipo));
        field.setInteger(QStringLiteral("tamanho"), f.tamanho);
        field.setInteger(QStringLiteral("posicao"), f.posicao);
        field.setText(QStringLiteral("formato"), f.formato ? QString::fromLatin1(f.formato) : QString());
        field.exec();
    }
    return id;
}

// Imports the file with the layout; the route's message when it fails, empty when
// it went through.
QString import(ScriptedDialogue &dialogue, double layout, const QString &file)
{
    Import::CollectorImport collector(dialogue, dialogue);
    collector.v_IdLayout = layout;
    collector.v_NomeArquivo = file;
    try {
        collector.ImportarArquivos(12);
    } catch (const Platform::Error &e) {
        return e.message().trimmed().isEmpty() ? QStringLiteral("(an empty message)") : e.message();
    }
    return {};
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A line of the text layouts below: box (11), reading time (14), weight (7), quantity (5).
QByteArray collectorLine(QRandomGenerator &random)
{
    return QByteArray::number(31000000000LL + random.bounded(1000000)) + "15122026"
           + QString::asprintf("%02d%02d%02d", random.bounded(24), random.bounded(60), random.bounded(60)).toLatin1() + "0012345"
           + "00012";
}

// What a collector's file goes through on its way: cut short, bytes lost or doubled,
// NULs, end-of-file marks, line ends of every kind, Latin-1 and broken UTF-8, a line
// far too long, SQL where a number should be.
QByteArray mutatedText(QRandomGenerator &random)
{
    QByteArray file;
    const int lines = random.bounded(12);
    for (int l = 0; l < lines; ++l)
        file += collectorLine(random) + (random.bounded(4) ? "\r\n" : "\n");
    const int mutations = random.bounded(5);
    for (int m = 0; m < mutations; ++m) {
        const qsizetype at = file.isEmpty() ? 0 : random.bounded(file.size() + 1);
        switch (random.bounded(10)) {
        case 0: file.truncate(at); break;
        case 1: file.insert(at, '\0'); break;
        case 2: file.insert(at, '\x1a'); break;
        case 3: file.insert(at, random.bounded(2) ? "\r" : "\n"); break;
        case 4: file.insert(at, "\xe7\xe3\xba\xff\xc3\x28\xed\xa0\x80"); break;
        case 5: file.insert(at, QByteArray(20000 + random.bounded(30000), char('0' + random.bounded(10)))); break;
        case 6: file.insert(at, kNasty.at(random.bounded(kNasty.size())).left(200)); break;
        case 7: if (at < file.size()) file.remove(at, random.bounded(40)); break;
        case 8: if (at < file.size()) file[at] = char(random.bounded(256)); break;
        default: file.insert(at, randomBytes(random).left(500)); break;
        }
    }
    return file;
}

// A dBASE table as the converter writes it for C5,N5,N5,C14, made by shapelib itself.
QByteArray dbaseTable(const QString &folder, QRandomGenerator &random, int *records)
{
    const QString path = QDir(folder).filePath(QStringLiteral("modelo.dbf"));
    QFile::remove(path);
    DBFHandle table = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
    if (!table)
        qFatal("cannot create %s", qPrintable(path));
    DBFAddField(table, "CAMPO1", FTString, 5, 0);
    DBFAddField(table, "CAMPO2", FTInteger, 5, 0);
    DBFAddField(table, "CAMPO3", FTInteger, 5, 0);
    DBFAddField(table, "CAMPO4", FTString, 14, 0);
    *records = random.bounded(8);
    for (int r = 0; r < *records; ++r) {
        DBFWriteStringAttribute(table, r, 0, "COL01");
        DBFWriteIntegerAttribute(table, r, 1, 1000 + r);
        DBFWriteIntegerAttribute(table, r, 2, 1);
        DBFWriteStringAttribute(table, r, 3, QByteArray::number(31000000000LL + r).constData());
    }
    DBFClose(table);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void putLittleEndian(QByteArray &bytes, int at, quint32 value, int size)
{
    for (int i = 0; i < size && at + i < bytes.size(); ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A table whose header lies: record counts, header and record lengths, field widths,
// types and names that do not match what follows; cut short, or with garbage in it.
QByteArray mutatedTable(QByteArray table, QRandomGenerator &random)
{
    const int mutations = 1 + random.bounded(3);
    const int fields = 4;
    for (int m = 0; m < mutations; ++m) {
        const int field = 32 + 32 * random.bounded(fields + 1);
        const quint32 lies[] = {0, 1, 7, 255, 65535, 0x7fffffffu, 0x80000000u, 0xffffffffu,
                                quint32(random.bounded(100000))};
        const quint32 lie = lies[random.bounded(int(std::size(lies)))];
        switch (random.bounded(10)) {
        case 0: putLittleEndian(table, 4, lie, 4); break;                 // record count
        case 1: putLittleEndian(table, 8, lie, 2); break;                 // header length
        case 2: putLittleEndian(table, 10, lie, 2); break;                // record length
        case 3: putLittleEndian(table, field + 16, lie, 1); break;        // a field's width
        case 4: putLittleEndian(table, field + 17, lie, 1); break;        // its decimals
        case 5: if (field + 11 < table.size()) table[field + 11] = "CNDLMF\0?"[random.bounded(8)]; break;
        case 6: if (field + 11 <= table.size()) table.replace(field, 11, QByteArray(11, char(random.bounded(256)))); break;
        case 7: table.truncate(random.bounded(table.size() + 1)); break;
        case 8: table.append(randomBytes(random).left(300)); break;
        default:
            for (int i = random.bounded(20); i >= 0 && !table.isEmpty(); --i)
                table[random.bounded(table.size())] = char(random.bounded(256));
        }
    }
    return table;
}

} // namespace

class tst_Fuzz : public QObject
{
    Q_OBJECT

private slots:
    void scannerBytesReadAsLabels();
    void portIniFiles();
    void lookupSearchTexts();
    void collectorTextFiles();
    void collectorDbaseTables();
};

void tst_Fuzz::scannerBytesReadAsLabels()
{
    // The reader's path: bytes cut into packets at CR LF, each packet read as a label
    // into a chamber that takes any box. No junk is a box, so none may be written.
    ErpTestDatabase db;
    db.insertPlant();
    {
        Platform::Query q;
        q.setSql(QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"));
        q.exec();
    }
    const QStringList before = addressingRows();
    QRandomGenerator random(seed());
    Platform::PacketSplitter splitter;
    LabelReading reading;
    int packets = 0;
    const auto readAll = [&](QByteArrayView bytes) {
        for (const QString &label : splitter.feed(bytes)) {
            ++packets;
            const ReadingResult r = reading.read(label, 200, 2000);
            QVERIFY2(r.outcome == ReadingResult::Outcome::Refused, qPrintable(label.left(80) + u' ' + r.message));
            QVERIFY2(!r.message.trimmed().isEmpty(), qPrintable(label.left(80)));
        }
    };
    for (const QByteArray &nasty : kNasty) {
        readAll(nasty + "\r\n");
        if (QTest::currentTestFailed())
            return;
    }
    const int count = iterations(400);
    for (int i = 0; i < count; ++i) {
        QByteArray bytes = randomBytes(random);
        // Sent whole or in pieces, as a serial line delivers it, sometimes with its stop text.
        if (random.bounded(2))
            bytes += "\r\n";
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype piece = 1 + random.bounded(qMax<qsizetype>(1, bytes.size() - at));
            readAll(QByteArrayView(bytes).sliced(at, piece));
            if (QTest::currentTestFailed())
                return;
            at += piece;
        }
    }
    // Labels as text too, past what the splitter lets through: lone surrogates, NULs.
    for (int i = 0; i < count; ++i) {
        QString label(random.bounded(i % 50 ? 50 : 11000), Qt::Uninitialized);
        for (QChar &c : label)
            c = QChar(char16_t(random.bounded(i % 3 ? 0x80 : 0x10000)));
        const ReadingResult r = reading.read(label, 200, 2000);
        QVERIFY2(r.outcome == ReadingResult::Outcome::Refused && !r.message.trimmed().isEmpty(), qPrintable(r.message));
    }
    QCOMPARE(addressingRows(), before);
    QCOMPARE(reading.v_contador_caixas, 0);
    qInfo("%d packets read", packets);
}

void tst_Fuzz::portIniFiles()
{
    // Whatever the file holds, each setting is one its list offers, or the default.
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(Platform::SerialSettings::kFileName));
    QRandomGenerator random(seed());
    const QStringList keys{"Port", "BaudRate", "CustomBaudRate", "DataBits", "Parity", "StopBits", "FlowControl", "baudrate", "Bogus"};
    const int count = iterations(400);
    for (int i = 0; i < count; ++i) {
        QByteArray text;
        if (random.bounded(3))
            text += random.bounded(4) ? "[ComPortLeitor]\n" : "[comportleitor]\n";
        const int lines = random.bounded(10);
        for (int l = 0; l < lines; ++l) {
            if (random.bounded(4) == 0) {
                text += randomBytes(random) + '\n';
                continue;
            }
            const QString key = keys.at(random.bounded(keys.size()));
            QByteArray value = random.bounded(2) ? randomBytes(random) : QByteArray::number(random.bounded(-5, 300000));
            text += key.toLatin1() + (random.bounded(5) ? "=" : "") + value + (random.bounded(3) ? "\n" : "\r");
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();

        Platform::SerialSettings settings;
        settings.load(path);
        using S = Platform::SerialSettings;
        QVERIFY2(settings.baudRate > 0, text.left(200).toPercentEncoding().constData());
        QVERIFY(S::dataBitsTexts().contains(S::textOf(settings.dataBits)));
        QVERIFY(S::parityTexts().contains(S::textOf(settings.parity)));
        QVERIFY(S::stopBitsTexts().contains(S::textOf(settings.stopBits)));
        QVERIFY(S::flowControlTexts().contains(S::textOf(settings.flowControl)));
        // What was loaded saves and loads back the same.
        QVERIFY(settings.save(path));
        S again;
        again.load(path);
        if (!(again == settings))
            QCOMPARE(describe(again), describe(settings));
    }
}

void tst_Fuzz::lookupSearchTexts()
{
    // Every field and operator with nasty and random search texts, typed in one
    // open lookup: the rows shown are rows of the table, the table keeps its rows,
    // and nothing fails.
    ErpTestDatabase db;
    db.insertPlant();
    QStringList errors;
    Platform::EventGuard::setHandler([&errors](const std::exception &e) { errors << Platform::EventGuard::messageOf(e); });
    const auto chambers = [] {
        Platform::Query q;
        q.setSql(QStringLiteral("SELECT id_camara FROM torvi_mat.camara ORDER BY 1"));
        q.open();
        QList<int> ids;
        for (; !q.eof(); q.next())
            ids << int(q.field(0).asInteger());
        return ids;
    };
    const QList<int> all = chambers();
    QRandomGenerator random(seed());
    const int count = iterations(300);
    TF_PesquisaGlobal5 d;
    int searches = 0;
    // A search that finds one row chooses it and closes the lookup: it is opened again.
    while (searches < count + kNasty.size() && !QTest::currentTestFailed()) {
        QTimer::singleShot(0, &d, [&] {
            while (searches < count + kNasty.size() && !QTest::currentTestFailed()) {
                const QByteArray bytes = searches < kNasty.size() ? kNasty.at(searches) : randomBytes(random).left(300);
                d.ComboBox1->setCurrentIndex(random.bounded(d.ComboBox1->count()));
                d.ComboBox2->setCurrentIndex(random.bounded(d.ComboBox2->count()));
                d.Word_Search->setText(random.bounded(2) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
                ++searches;
                d.B_LocalizaClick();
                if (!d.isVisible())
                    return;
                for (int r = 0; r < d.DataSource1->rowCount(); ++r)
                    QVERIFY(all.contains(d.DataSource1->index(r, 0).data(Qt::EditRole).toInt()));
            }
            d.reject();
        });
        d.Open(QStringLiteral("SELECT c.id_camara \"Código\", c.descricao \"Descrição\", c.codigo_camara \"Número\" "
                              "FROM torvi_mat.camara c"),
               1, 2, 3, pgWordSearch, QStringLiteral("Código"));
    }
    Platform::EventGuard::resetHandler();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QCOMPARE(chambers(), all);
    QVERIFY(searches > 0);
}

void tst_Fuzz::collectorTextFiles()
{
    // Mutated collector files through the text route, with layouts whose masks fit and
    // one whose masks do not: each import goes through whole or fails with a message,
    // leaving none of its rows, no staging table, and every other table as it was.
    ErpTestDatabase db;
    db.insertPlant();
    execute(QStringLiteral("CREATE TABLE torvi.RESULTADO (XLINHA NUMBER, CAIXA VARCHAR2(60), LIDA DATE, PESO NUMBER, "
                           "QTDE NUMBER, CAMARA NUMBER)"));
    const QString insert = QStringLiteral("INSERT INTO torvi.resultado (xlinha, caixa, lida, peso, qtde, camara) "
                                          "VALUES (:XLINHA, :CAIXA, :LIDA, :PESO, :QTDE, :ID_CAMARA)");
    const QList<double> layouts{
        addLayout(901, "TEXTO", true, insert, {},
                  {{"CAIXA", "C", 11, 1, nullptr}, {"LIDA", "D", 14, 12, "DDMMYYYYHH24MISS"},
                   {"PESO", "N", 7, 26, "99999V99"}, {"QTDE", "N", 5, 33, "99999"}}),
        // Records one after another on a line, as many as the first line holds.
        addLayout(902, "TEXTO", false, insert, QStringLiteral("XLINHA > 0"),
                  {{"CAIXA", "C", 11, 1, nullptr}, {"LIDA", "D", 14, 12, "DDMMYYYYHH24MISS"},
                   {"PESO", "N", 7, 26, "9999.99"}, {"QTDE", "N", 5, 33, "99999"}}),
        // Masks that do not fit their fields' widths.
        addLayout(903, "TEXTO", true, insert, {},
                  {{"CAIXA", "C", 3, 1, nullptr}, {"LIDA", "D", 6, 4, "DDMMYYYYHH24MISS"},
                   {"PESO", "N", 2, 10, "99999V99"}, {"QTDE", "N", 9, 12, "9"}}),
    };
    const QByteArray before = digestBesides(db.database(), QStringLiteral("RESULTADO"));
    QRandomGenerator random(seed());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("COLETA.TXT"));
    const int count = iterations(150);
    int imported = 0;
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        execute(QStringLiteral("DELETE FROM torvi.resultado"));
        const QByteArray bytes = i < kNasty.size() ? kNasty.at(i) + "\r\n" : mutatedText(random);
        writeBytes(path, bytes);
        ScriptedDialogue dialogue;
        const QString message = import(dialogue, layouts.at(i % layouts.size()), path);
        const QStringList rows = importedRows();
        const QByteArray where = bytes.left(300).toPercentEncoding() + "\n" + message.toUtf8();
        QVERIFY2(!stagingTableLeft(), where.constData());
        if (message.isEmpty()) {
            ++imported;
            // Every record staged once, in order, and nothing else.
            for (qsizetype r = 0; r < rows.size(); ++r)
                QVERIFY2(rows.at(r) == QString::number(r + 1), where.constData());
        } else {
            ++refused;
            QVERIFY2(rows.isEmpty(), where.constData());
        }
    }
    QVERIFY(digestBesides(db.database(), QStringLiteral("RESULTADO")) == before);
    qInfo("%d collector text files: %d imported, %d refused with a message", count, imported, refused);
}

void tst_Fuzz::collectorDbaseTables()
{
    // Tables whose headers lie, cut short or with garbage, through the binary route:
    // the converter's part is played by a copy (the collector's file is the table itself),
    // so that the route reads exactly these bytes. Each import goes through whole or
    // fails with a message, leaving none of its rows and every other table as it was.
    ErpTestDatabase db;
    db.insertPlant();
    execute(QStringLiteral("CREATE TABLE torvi.RESULTADO (XLINHA NUMBER, CAIXA VARCHAR2(60), LIDA DATE, PESO NUMBER, "
                           "QTDE NUMBER, CAMARA NUMBER)"));
    const double layout = addLayout(911, "DBASE", false,
                                    QStringLiteral("INSERT INTO torvi.resultado (caixa, peso, qtde, camara) "
                                                   "VALUES (:CAMPO4, :CAMPO2, :CAMPO3, :ID_CAMARA)"),
                                    {}, {});
    QTemporaryDir dir;
    const QDir bin(dir.filePath(QStringLiteral("bin")));
    QVERIFY(bin.mkpath(QStringLiteral(".")) && bin.mkpath(QStringLiteral("../coletor")));
    writeBytes(bin.filePath(QStringLiteral("CONVXPF")), "#!/bin/sh\nexec cp -- \"$2\" \"$3\"\n");
    QFile::setPermissions(bin.filePath(QStringLiteral("CONVXPF")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray configured = qgetenv("ENDERECAMENTO_CONVXPF");
    qputenv("ENDERECAMENTO_CONVXPF", QFile::encodeName(bin.filePath(QStringLiteral("CONVXPF"))));
    const auto restore = qScopeGuard([&configured] { qputenv("ENDERECAMENTO_CONVXPF", configured); });

    const QByteArray before = digestBesides(db.database(), QStringLiteral("RESULTADO"));
    QRandomGenerator random(seed());
    const QDir coletor(dir.filePath(QStringLiteral("coletor")));
    const QString file = coletor.filePath(QStringLiteral("COLETA.BIN"));
    const int count = iterations(200);
    int imported = 0;
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        execute(QStringLiteral("DELETE FROM torvi.resultado"));
        int records = 0;
        const QByteArray table = dbaseTable(dir.path(), random, &records);
        const bool whole = i % 8 == 0;
        // Every eighth but one claims more records than it holds: refused whole, never
        // imported with empty rows for the records missing.
        const bool countPastTheEnd = i % 8 == 4;
        QByteArray bytes = whole ? table : mutatedTable(table, random);
        if (countPastTheEnd) {
            bytes = table;
            putLittleEndian(bytes, 4, records + 1 + random.bounded(3), 4);
        }
        writeBytes(file, bytes);
        ScriptedDialogue dialogue;
        const QString message = import(dialogue, layout, file);
        const QStringList rows = importedRows();
        const QByteArray where = bytes.left(200).toHex() + "\n" + message.toUtf8();
        QVERIFY2(!coletor.exists(QStringLiteral("BatZip.bat")), where.constData());
        if (message.isEmpty()) {
            ++imported;
            QVERIFY2(!coletor.exists(QStringLiteral("COLETA.DBF")), where.constData());
            if (whole)
                QVERIFY2(rows.size() == records, where.constData());
            QVERIFY2(!countPastTheEnd, where.constData());
        } else {
            ++refused;
            QVERIFY2(!whole && rows.isEmpty(), where.constData());
        }
    }
    QVERIFY(digestBesides(db.database(), QStringLiteral("RESULTADO")) == before);
    qInfo("%d dBASE tables: %d imported, %d refused with a message", count, imported, refused);
}

QTEST_MAIN(tst_Fuzz)
#include "tst_fuzz.moc"
