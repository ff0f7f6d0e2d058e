// The scanner reader over a real pseudo-terminal pair made by socat: the reader opens
// one end, the test writes labels into the other as a scanner would.
#include "platform/serialreader.h"

#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/latin1bytes.h"

#include <QtTest>

#include <memory>

using namespace Platform;

namespace {

// Takes the first argument of each recorded packet signal, in the order of emission, so a
// comparison checks order as well as content.
QStringList texts(const QSignalSpy &spy)
{
    QStringList result;
    for (const QList<QVariant> &arguments : spy)
        result.append(arguments.at(0).toString());
    return result;
}

// Marks the end of what a test sent: once it is delivered, everything before it was.
const QByteArray kEnd = "END\r\n";

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each case
// has its own pseudo-terminal pair and no bytes left over from the case before.
class tst_SerialReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void delivers_data();
    void delivers();
    void labelsDuringDeliveryComeAfterInOrder_data();
    void labelsDuringDeliveryComeAfterInOrder();
    void labelsWaitWhileTheScreenProcesses();
    void queueSurvivesReopening();
    void portThatDoesNotOpen_data();
    void portThatDoesNotOpen();

private:
    void send(const QByteArray &bytes);
    SerialSettings readerSettings() const;

    QString m_socatProgram;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_socat;
    std::unique_ptr<QSerialPort> m_scanner;
};

void tst_SerialReader::initTestCase()
{
    // An empty path means the program was not found. A failure in initTestCase() keeps the tests
    // from running at all, instead of each one failing in init().
    m_socatProgram = QStandardPaths::findExecutable(QStringLiteral("socat"));
    QVERIFY2(!m_socatProgram.isEmpty(), "socat is not on the PATH: scripts/setup installs it");
}

void tst_SerialReader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_socat = std::make_unique<QProcess>();
    m_socat->setProgram(m_socatProgram);
    // The doubled -d makes socat log the notice awaited below. Raw mode without echo lets CR, LF
    // and NUL through unchanged and returns nothing to the sender. The links give both ends known
    // names inside the temporary directory.
    m_socat->setArguments({"-d", "-d", "pty,raw,echo=0,link=" + m_dir->filePath("reader"),
                           "pty,raw,echo=0,link=" + m_dir->filePath("scanner")});
    m_socat->setProcessChannelMode(QProcess::SeparateChannels);
    m_socat->start();
    QVERIFY2(m_socat->waitForStarted(), qPrintable(m_socat->errorString()));
    QByteArray log;
    // The condition is evaluated again on each try and appends what has arrived since, so the
    // notice is found even when it comes in pieces. Opening an end earlier could find its link not
    // yet made.
    QTRY_VERIFY2((log += m_socat->readAllStandardError()).contains("starting data transfer loop"), log.constData());

    m_scanner = std::make_unique<QSerialPort>(m_dir->filePath("scanner"));
    QVERIFY2(m_scanner->open(QIODevice::WriteOnly), qPrintable(m_scanner->errorString()));
}

void tst_SerialReader::cleanup()
{
    // Undone in the reverse order of init(): the port closes while socat still runs, and the
    // directory goes last because it holds the links. The check on m_socat covers an init() that
    // failed before creating it.
    m_scanner.reset();
    if (m_socat) {
        m_socat->terminate();
        m_socat->waitForFinished();
        m_socat.reset();
    }
    m_dir.reset();
}

void tst_SerialReader::send(const QByteArray &bytes)
{
    // A failed check here returns from send() only. The test is marked as failed, but its caller
    // carries on.
    QCOMPARE(m_scanner->write(bytes), bytes.size());
    while (m_scanner->bytesToWrite() > 0)
        QVERIFY(m_scanner->waitForBytesWritten(5000));
}

SerialSettings tst_SerialReader::readerSettings() const
{
    SerialSettings settings; // the design settings, hardware flow control included
    // Valid only after init(), which makes the directory this path lies in.
    settings.portName = m_dir->filePath("reader");
    return settings;
}

void tst_SerialReader::delivers_data()
{
    // Each element of "writes" is sent by its own send() call. "logged" is part of the warning the
    // row must produce, or empty when none is expected.
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("logged");

    QTest::newRow("one label") << QList<QByteArray>{"7891000315507\r\n"} << QStringList{"7891000315507"} << "";
    QTest::newRow("burst of two") << QList<QByteArray>{"A1\r\nB2\r\n"} << QStringList{"A1", "B2"} << "";
    QTest::newRow("CR LF alone") << QList<QByteArray>{"\r\n"} << QStringList{""} << "";
    // The second cut falls inside the stop text, between CR and LF, so the reader must recognise
    // it across writes.
    QTest::newRow("split across writes")
        << QList<QByteArray>{"78910", "00315507\r", "\n"} << QStringList{"7891000315507"} << "";
    QTest::newRow("bytes 128-255 as Latin-1")
        << QList<QByteArray>{latin1High() + "\r\n"} << QStringList{latin1HighText()} << "";
    // The held characters reach the limit without a stop text and are dropped, so the next label
    // comes out as "LABEL" with no X before it.
    QTest::newRow("1,024 without CR LF dropped, next label whole")
        << QList<QByteArray>{QByteArray(PacketSplitter::kMaxHeld, 'X'), "LABEL\r\n"} << QStringList{"LABEL"}
        << "1024 characters without a stop text dropped";
    // The length is given because a plain literal would end at the NUL: A, NUL, B, CR and LF make
    // 5 bytes.
    QTest::newRow("NUL kept outside processing")
        << QList<QByteArray>{QByteArray("A\0B\r\n", 5)} << QStringList{QString("A") + QChar(0) + "B"} << "";
}

void tst_SerialReader::delivers()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QStringList, expected);
    QFETCH(QString, logged);
    // Must be registered before the bytes are sent. A registered message that never appears also
    // fails the test.
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(logged)));

    SerialReader reader;
    QVERIFY2(reader.open(readerSettings()), qPrintable(reader.errorText()));
    QVERIFY(reader.isOpen());
    QVERIFY(reader.errorText().isEmpty());
    QSignalSpy spy(&reader, &SerialReader::packet);

    for (const QByteArray &bytes : writes)
        send(bytes);
    // Waiting for the marker rather than for a count also exposes surplus labels: "A1\r\nB2\r\n"
    // must give exactly A1, B2, END.
    send(kEnd);
    QTRY_VERIFY(!spy.isEmpty() && spy.last().at(0) == "END");
    QCOMPARE(texts(spy), expected + QStringList{"END"});
}

// Labels read while one is being processed, through a nested loop as a modal message
// runs one, wait and follow it in order. With or without the consumer's bracketing:
// a delivery alone already holds the next one back.
void tst_SerialReader::labelsDuringDeliveryComeAfterInOrder_data()
{
    QTest::addColumn<bool>("bracketed");
    QTest::newRow("consumer brackets its processing") << true;
    QTest::newRow("delivery alone") << false;
}

void tst_SerialReader::labelsDuringDeliveryComeAfterInOrder()
{
    QFETCH(bool, bracketed);

    SerialReader reader;
    QVERIFY2(reader.open(readerSettings()), qPrintable(reader.errorText()));
    QStringList seen;
    int depth = 0;
    int deepest = 0;
    bool bothHeldDuringFirst = false;
    connect(&reader, &SerialReader::packet, this, [&](const QString &text) {
        SerialReader::ProcessingScope processing(bracketed ? &reader : nullptr);
        // Stays at 1 as long as no packet arrives inside another's slot. A delivery from the
        // nested loop would raise it to 2.
        deepest = qMax(deepest, ++depth);
        seen.append(text);
        if (text == "FIRST") {
            // THIRD is cut across two sends, so the reader must also join a label while a delivery
            // is in progress.
            send("SECOND\r\nTH");
            send("IRD\r\n");
            // The nested loop of a modal message: the reader takes both in meanwhile.
            bothHeldDuringFirst = QTest::qWaitFor([&] { return reader.pendingCount() == 2; });
        }
        --depth;
    });

    send("FIRST\r\n");
    QTRY_COMPARE(seen.size(), 3);
    // Checked out here because a failing QVERIFY inside the lambda would leave only the lambda,
    // not the test.
    QVERIFY(bothHeldDuringFirst);
    QCOMPARE(seen, (QStringList{"FIRST", "SECOND", "THIRD"}));
    QCOMPARE(deepest, 1);
    QCOMPARE(reader.pendingCount(), 0);
}

// A typed or manual label is being processed: serial labels wait for its end, and
// NUL bytes read meanwhile are discarded.
void tst_SerialReader::labelsWaitWhileTheScreenProcesses()
{
    SerialReader reader;
    QVERIFY2(reader.open(readerSettings()), qPrintable(reader.errorText()));
    QSignalSpy spy(&reader, &SerialReader::packet);

    reader.beginProcessing();
    // Begun twice on purpose: processing nests, and one endProcessing() must not release the
    // labels.
    reader.beginProcessing();
    // Seven bytes: A, NUL, CR, LF, B, CR, LF. The NUL is discarded during processing, so the first
    // label is expected as plain "A".
    send(QByteArray("A\0\r\nB\r\n", 7));
    QTRY_COMPARE(reader.pendingCount(), 2);
    reader.endProcessing();
    // Gives a delivery wrongly queued by the first endProcessing() the chance to show itself
    // before the spy is checked.
    QCoreApplication::processEvents();
    QVERIFY(spy.isEmpty());
    QVERIFY(reader.isProcessing());

    reader.endProcessing();
    QVERIFY(spy.isEmpty()); // delivered from the event loop, not from inside the call
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(texts(spy), (QStringList{"A", "B"}));
}

// The settings button closes and reopens the port: complete labels are not lost.
void tst_SerialReader::queueSurvivesReopening()
{
    SerialReader reader;
    QVERIFY2(reader.open(readerSettings()), qPrintable(reader.errorText()));
    QSignalSpy spy(&reader, &SerialReader::packet);

    // Keeps "A" in the queue, undelivered, while the port is closed and opened again.
    reader.beginProcessing();
    // HALF has no stop text, so it is not a complete label. The list expected at the end has "B"
    // and not "HALFB": the fragment must not run into what follows the reopening.
    send("A\r\nHALF");
    QTRY_COMPARE(reader.pendingCount(), 1);
    reader.close();
    QVERIFY(!reader.isOpen());
    // The second close() and the second open() in a row check that repeating either is accepted,
    // and that opening an open reader reports success.
    reader.close();
    QVERIFY2(reader.open(readerSettings()), qPrintable(reader.errorText()));
    QVERIFY(reader.open(readerSettings()));
    reader.endProcessing();

    send("B\r\n");
    send(kEnd);
    QTRY_VERIFY(!spy.isEmpty() && spy.last().at(0) == "END");
    QCOMPARE(texts(spy), (QStringList{"A", "B", "END"}));
}

void tst_SerialReader::portThatDoesNotOpen_data()
{
    // "port" is a bare name that the test may turn into a path. "reason" is only the start of the
    // expected text, since the system's words follow it.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing path") << "missing" << "A porta não existe neste computador";
    QTest::newRow("name of another system") << "COM1" << "A porta não existe neste computador";
    QTest::newRow("held by another reader") << "reader" << "A porta está em uso por outro programa";
}

void tst_SerialReader::portThatDoesNotOpen()
{
    QFETCH(QString, port);
    QFETCH(QString, reason);
    // COM1 is passed as it stands. The others become paths in the temporary directory, where
    // "reader" is socat's link and nothing creates "missing".
    if (port != "COM1")
        port = m_dir->filePath(port);
    // Opened only in the "held by another reader" row, and kept open so that the second reader
    // finds the port taken.
    SerialReader holder;
    if (port == readerSettings().portName)
        QVERIFY2(holder.open(readerSettings()), qPrintable(holder.errorText()));

    // The system's own words are logged and shown after the operator's reason.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^port %1: .+").arg(QRegularExpression::escape(port))));
    SerialReader reader;
    SerialSettings settings;
    settings.portName = port;
    QVERIFY(!reader.open(settings));
    QVERIFY(!reader.isOpen());
    QVERIFY2(reader.errorText().startsWith(port + QStringLiteral(": ")), qPrintable(reader.errorText()));
    // Skips the port name and the ": " after it: for COM1 that is 4 + 2, so the system's words
    // start at index 6.
    const QString systemWords = reader.errorText().mid(port.size() + 2);
    QVERIFY(!systemWords.isEmpty());
    QVERIFY2(reader.failureReason().startsWith(reason), qPrintable(reader.failureReason()));
    QVERIFY2(reader.failureReason().endsWith(QStringLiteral(" (%1)").arg(systemWords)), qPrintable(reader.failureReason()));

    // Harmless on a closed port.
    reader.beginProcessing();
    reader.endProcessing();
    reader.close();

    // Frees the port for the row that held it. The same reader must then open a working port and
    // clear both texts left by the failure.
    holder.close();
    QVERIFY2(reader.open(readerSettings()), qPrintable(reader.errorText()));
    QVERIFY(reader.errorText().isEmpty());
    QVERIFY(reader.failureReason().isEmpty());
}

// Needs no display: a core application is enough for the event loop that the ports, the process
// and the deliveries rely on.
QTEST_GUILESS_MAIN(tst_SerialReader)
#include "tst_serialreader.moc"
