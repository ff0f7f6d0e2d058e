// The scanner's byte stream cut into labels at CR LF, with the 1,024-character limit.
#include "platform/packetsplitter.h"

#include "support/latin1bytes.h"

#include <QtTest>

using namespace Platform;


// Feeds byte chunks to a PacketSplitter and compares the packets returned, the text still held and
// the dropped count with what is expected. The table in packets_data() fixes the exact cuts, while
// sameWhateverTheChunks() takes a single burst as its reference and repeats it in pieces. The last
// two tests follow one splitter through several calls, each starting from what the one before left
// held.
class tst_PacketSplitter : public QObject
{
    Q_OBJECT

private slots:
    void packets_data();
    void packets();
    void sameWhateverTheChunks_data();
    void sameWhateverTheChunks();
    void limitDropsAndCounts();
    void heldTextWaitsForTheStop();
};

void tst_PacketSplitter::packets_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("held");

    // Both lengths derive from kMaxHeld to stay on the boundary: overflow reaches the limit
    // without a stop, longest leaves room for the two stop characters, 1,022 + 2 = 1,024.
    const QByteArray overflow(PacketSplitter::kMaxHeld, 'X');
    const QByteArray longest(PacketSplitter::kMaxHeld - 2, 'Y');

    QTest::newRow("one label") << QList<QByteArray>{"7891000315507\r\n"} << QStringList{"7891000315507"} << "";
    QTest::newRow("two labels in one burst") << QList<QByteArray>{"A1\r\nB2\r\n"} << QStringList{"A1", "B2"} << "";
    QTest::newRow("CR LF alone") << QList<QByteArray>{"\r\n"} << QStringList{""} << "";
    // The CR ends one chunk and the LF starts the next, so the stop must be found across chunks.
    // NEXT has no stop yet and stays held.
    QTest::newRow("split across chunks")
        << QList<QByteArray>{"78910", "00315", "507\r", "\nNEXT"} << QStringList{"7891000315507"} << "NEXT";
    QTest::newRow("CR without LF") << QList<QByteArray>{"AB\rCD\r\n"} << QStringList{"AB\rCD"} << "";
    QTest::newRow("LF without CR") << QList<QByteArray>{"AB\nCD\r\n"} << QStringList{"AB\nCD"} << "";
    QTest::newRow("CR CR LF") << QList<QByteArray>{"AB\r\r\n"} << QStringList{"AB\r"} << "";
    QTest::newRow("1,024 without CR LF dropped, next label whole")
        << QList<QByteArray>{overflow, "LABEL\r\n"} << QStringList{"LABEL"} << "";
    QTest::newRow("1,024 then CR LF: the CR LF alone makes an empty packet")
        << QList<QByteArray>{overflow + "\r\nLABEL\r\n"} << QStringList{"", "LABEL"} << "";
    // A stop completed by the 1,024th character counts before the limit does: the packet is
    // returned, not dropped.
    QTest::newRow("longest packet fits the limit with its CR LF")
        << QList<QByteArray>{longest + "\r\n"} << QStringList{QString::fromLatin1(longest)} << "";
    // 1,023 Z and the CR reach the limit, so the CR is gone before its LF arrives. That LF is then
    // ordinary text at the head of the next packet.
    QTest::newRow("CR as the 1,024th character is dropped with the rest")
        << QList<QByteArray>{QByteArray(PacketSplitter::kMaxHeld - 1, 'Z') + "\r", "\nLABEL\r\n"}
        << QStringList{"\nLABEL"} << "";
    QTest::newRow("bytes 128-255 as Latin-1")
        << QList<QByteArray>{latin1High() + "\r\n"} << QStringList{latin1HighText()} << "";
    // The explicit length 5 counts A, NUL, B, CR and LF; without it the QByteArray would end at
    // the NUL.
    QTest::newRow("NUL kept") << QList<QByteArray>{QByteArray("A\0B\r\n", 5)} << QStringList{QString("A") + QChar(0) + "B"}
                              << "";
    QTest::newRow("stop text is exact") << QList<QByteArray>{"ab\n\rcd"} << QStringList{} << "ab\n\rcd";
}

void tst_PacketSplitter::packets()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, expected);
    QFETCH(QString, held);

    PacketSplitter splitter;
    QStringList packets;
    for (const QByteArray &chunk : chunks)
        packets += splitter.feed(chunk);
    QCOMPARE(packets, expected);
    QCOMPARE(splitter.held(), held);
}

// A serial port hands bytes over in whatever pieces the driver had: one byte at a
// time must give what one burst gives, the limit included.
void tst_PacketSplitter::sameWhateverTheChunks_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("labels") << QByteArray("A1\r\n\r\nB2\r\rC3\r\n");
    // The 3,000 X lose two runs of 1,024, and the 952 left join B2 in one packet. The 1,023 Y plus
    // CR are dropped next, so the last packet is LF followed by C3.
    QTest::newRow("overflow between labels")
        << QByteArray("A1\r\n") + QByteArray(3000, 'X') + "B2\r\n" + QByteArray(PacketSplitter::kMaxHeld - 1, 'Y')
               + "\r\nC3\r\n";
}

void tst_PacketSplitter::sameWhateverTheChunks()
{
    QFETCH(QByteArray, stream);
    PacketSplitter whole;
    const QStringList expected = whole.feed(stream);
    // Size 1 splits each CR LF pair; 1,023 to 1,025 cut just before, on and just past the limit.
    for (const qsizetype size : {1, 2, 3, 7, 1023, 1024, 1025}) {
        PacketSplitter pieces;
        QStringList packets;
        for (qsizetype at = 0; at < stream.size(); at += size)
            packets += pieces.feed(QByteArrayView(stream).sliced(at, qMin(size, stream.size() - at)));
        QCOMPARE(packets, expected);
        QCOMPARE(pieces.held(), whole.held());
        QCOMPARE(pieces.droppedCount(), whole.droppedCount());
    }
}

void tst_PacketSplitter::limitDropsAndCounts()
{
    PacketSplitter splitter;
    QVERIFY(splitter.feed(QByteArray(PacketSplitter::kMaxHeld - 1, 'X')).isEmpty());
    QCOMPARE(splitter.held().size(), PacketSplitter::kMaxHeld - 1);
    QCOMPARE(splitter.droppedCount(), 0);

    // The 1,024th character drops the whole held text, itself included.
    QVERIFY(splitter.feed("X").isEmpty());
    QVERIFY(splitter.held().isEmpty());
    QCOMPARE(splitter.droppedCount(), PacketSplitter::kMaxHeld);

    // 2,053 characters are two full runs and 5 over. The count is cumulative: 1,024 + 2,048 =
    // 3,072.
    QVERIFY(splitter.feed(QByteArray(2 * PacketSplitter::kMaxHeld + 5, 'X')).isEmpty());
    QCOMPARE(splitter.held().size(), 5);
    QCOMPARE(splitter.droppedCount(), 3 * PacketSplitter::kMaxHeld);
}

void tst_PacketSplitter::heldTextWaitsForTheStop()
{
    PacketSplitter splitter;
    QVERIFY(splitter.feed("HALF").isEmpty());
    // Without clear() the held HALF would lead the next packet, giving HALFLABEL.
    splitter.clear();
    QCOMPARE(splitter.feed("LABEL\r\n"), QStringList{"LABEL"});

    // With # as the stop, CR LF is plain text inside the first packet.
    splitter.setStopText(QStringLiteral("#"));
    QCOMPARE(splitter.feed("A\r\nB#C#"), (QStringList{"A\r\nB", "C"}));
}

QTEST_APPLESS_MAIN(tst_PacketSplitter)
#include "tst_packetsplitter.moc"
