// A keyboard scanner told from a person by the rhythm of the keys, in a window with
// a text field and a date field: the keys are sent with the times a scanner or a
// person would give them, so the pace is the test's, never the machine's.
#include "platform/keyboardscanner.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using Platform::KeyboardScanner;

namespace {

// One key: its text, and the milliseconds since the key before.
struct Key
{
    // One character, or "\r" for Enter. send() takes the first character for the key code, so the
    // text must not be empty.
    QString text;
    int afterMs;
};
using Keys = QList<Key>;

// The gap goes to the first key too, so in a joined sequence it counts from the last key of the
// part before: paced("12", 200) + paced("34", 20) sends the 3 only 20 ms after the 2. A negative
// enterAfterMs leaves Enter out; 0 would send it in the same millisecond as the last character.
Keys paced(const QString &text, int gapMs, int enterAfterMs = -1)
{
    Keys keys;
    for (const QChar c : text)
        keys.append({QString(c), gapMs});
    if (enterAfterMs >= 0)
        keys.append({QStringLiteral("\r"), enterAfterMs});
    return keys;
}

Keys operator+(Keys a, const Keys &b)
{
    a.append(b);
    return a;
}

} // namespace

Q_DECLARE_METATYPE(Keys)

class tst_KeyboardScanner : public QObject
{
    Q_OBJECT

private slots:
    void rhythm_data();
    void rhythm();
    void aPersonsLastKeyArrivesAfterAPause();

private:
    void send(QWidget *target, const Keys &keys);
    // Kept between calls of send() and only moved forward, so the keys of a later sequence never
    // carry an earlier time.
    quint64 m_time = 1000000;
};

void tst_KeyboardScanner::send(QWidget *target, const Keys &keys)
{
    m_time += 10000; // a pause before every sequence
    for (const Key &k : keys) {
        m_time += k.afterMs;
        const bool enter = k.text == QLatin1String("\r");
        const int code = enter ? int(Qt::Key_Return) : int(k.text.at(0).toUpper().unicode());
        // Press and release share one time, so the gaps lie between keys alone. sendEvent()
        // delivers before it returns, so no event loop runs between two keys.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, code, Qt::NoModifier, k.text);
            event.setTimestamp(m_time);
            QApplication::sendEvent(target, &event);
        }
    }
}

void tst_KeyboardScanner::rhythm_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("typed");   // what the field shows after, besides what it held
    QTest::addColumn<int>("enters");      // Enter presses the field got

    const QString label = QStringLiteral("31000009552");
    QTest::newRow("scanner into a text field") << "text" << paced(label, 5, 5) << QStringList{label} << "" << 0;
    QTest::newRow("scanner into the date") << "date" << paced(label, 5, 5) << QStringList{label} << "" << 0;
    QTest::newRow("scanner at the slowest a scanner goes")
        << "text" << paced(label, 50, 50) << QStringList{label} << "" << 0;
    // The "3" comes 300 ms after the first label's Enter and still belongs to the second label:
    // "3" and "1000009513" make 31000009513.
    QTest::newRow("two labels one after the other")
        << "text" << paced(label, 4, 4) + Keys{{"3", 300}} + paced(QStringLiteral("1000009513"), 4, 4)
        << QStringList{label, QStringLiteral("31000009513")} << "" << 0;
    QTest::newRow("a person types and presses Enter")
        << "text" << paced(QStringLiteral("12345678"), 180, 250) << QStringList{} << "12345678" << 1;
    // Digits alone are sent; the date field moves from day to month to year by itself and shows
    // the slashes.
    QTest::newRow("a person types the date") << "date" << paced(QStringLiteral("05012027"), 150, 300)
                                            << QStringList{} << "05/01/2027" << 1;
    QTest::newRow("a fast pair of keys among slow ones")
        << "text" << paced(QStringLiteral("12"), 200) + paced(QStringLiteral("34"), 20) + paced(QStringLiteral("5"), 200, 200)
        << QStringList{} << "12345" << 1;
    QTest::newRow("quick but too short for a label") << "text" << paced(QStringLiteral("12345"), 5, 5)
                                                     << QStringList{} << "12345" << 1;
    QTest::newRow("quick, then Enter after a pause") << "text" << paced(label, 5, 200) << QStringList{} << label << 1;
    // The pause splits the eleven digits into runs of six and five ("0", then "9552"). Neither run
    // is a label, although Enter follows quickly, and the digits must still reach the field in
    // their order.
    QTest::newRow("quick, broken by a pause")
        << "text" << paced(QStringLiteral("310000"), 5) + Keys{{"0", 300}} + paced(QStringLiteral("9552"), 5, 5)
        << QStringList{} << "31000009552" << 1;
}

void tst_KeyboardScanner::rhythm()
{
    QFETCH(QString, field);
    QFETCH(Keys, keys);
    QFETCH(QStringList, labels);
    QFETCH(QString, typed);
    QFETCH(int, enters);

    QWidget window;
    // Text that was there before shows whether a label's keys leak into the field or take away
    // what it held.
    auto *text = new QLineEdit(QStringLiteral("antes "), &window);
    auto *date = new QDateEdit(QDate(2027, 1, 4), &window);
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(text);
    layout->addWidget(date);
    int enterPresses = 0;
    connect(text, &QLineEdit::returnPressed, this, [&] { ++enterPresses; });
    // The date field emits editingFinished on Enter, so both fields feed the same count.
    connect(date, &QAbstractSpinBox::editingFinished, this, [&] { ++enterPresses; });
    KeyboardScanner scanner(&window);
    scanner.setEnabled(true);
    QSignalSpy read(&scanner, &KeyboardScanner::label);

    QWidget *target = field == QLatin1String("date") ? static_cast<QWidget *>(date) : text;
    // Typing starts at the selected section, so the day must be selected for "05" to land there.
    if (field == QLatin1String("date"))
        date->setSelectedSection(QDateTimeEdit::DaySection);
    send(target, keys);

    QStringList seen;
    for (const QList<QVariant> &arguments : std::as_const(read))
        seen << arguments.at(0).toString();
    QCOMPARE(seen, labels);
    if (field == QLatin1String("date"))
        QCOMPARE(date->text(), typed.isEmpty() ? QStringLiteral("04/01/2027") : typed);
    else
        QCOMPARE(text->text(), QStringLiteral("antes ") + typed);
    QCOMPARE(enterPresses, enters);

    // Switched off, a scanner's keys are keys like any other.
    scanner.setEnabled(false);
    text->clear();
    send(text, paced(QStringLiteral("31000009552"), 5, 5));
    QCOMPARE(text->text(), QStringLiteral("31000009552"));
    // The count from before the switch-off still holds, so the second send added no label.
    QCOMPARE(read.size(), labels.size());
}

void tst_KeyboardScanner::aPersonsLastKeyArrivesAfterAPause()
{
    QWidget window;
    auto *text = new QLineEdit(&window);
    KeyboardScanner scanner(&window);
    scanner.setEnabled(true);
    send(text, paced(QStringLiteral("13"), 200));
    QCOMPARE(text->text(), QStringLiteral("1")); // the 3 might be a scanner's first
    // The retry runs the event loop, which the plain comparison above does not; the held 3 reaches
    // the field there.
    QTRY_COMPARE(text->text(), QStringLiteral("13"));
}

QTEST_MAIN(tst_KeyboardScanner)
#include "tst_keyboardscanner.moc"
