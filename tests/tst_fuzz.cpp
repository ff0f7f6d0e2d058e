// Bad input where the outside world writes: the scanner's bytes read as labels, the
// PORT.INI file, and the lookup dialog's search text. Hand-made nasty cases first,
// then random ones from a seed; whatever comes in, nothing crashes or hangs, nothing
// is written, and a refusal says why. FUZZ_ITERATIONS and FUZZ_SEED make longer or
// repeatable runs (docs/reliability.md); scripts/sanitize runs it under ASan and UBSan.
#include "addressing/labelreading.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "platform/eventguard.h"
#include "platform/packetsplitter.h"
#include "platform/query.h"
#include "platform/querymodel.h"
#include "platform/serialsettings.h"
#include "support/erptestdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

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
    q.setSql(QStringLiteral("SELECT id_enderecamento_caixa || '|' || id_lote_entrada || '|' || nvl(data_saida, 0) r "
                            "FROM torvi_pcp.enderecamento_caixa ORDER BY 1"));
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << q.field(0).asString();
    return rows;
}

} // namespace

class tst_Fuzz : public QObject
{
    Q_OBJECT

private slots:
    void scannerBytesReadAsLabels();
    void portIniFiles();
    void lookupSearchTexts();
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

QTEST_MAIN(tst_Fuzz)
#include "tst_fuzz.moc"
