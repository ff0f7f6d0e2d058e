// The scanner settings dialog: settings in, the edited settings out, and the ports
// the system lists.
#include "dialogs/serialsettingsdialog.h"

#include <QComboBox>
#include <QSerialPortInfo>
#include <QtTest>

using Platform::SerialSettings;
using Flow = SerialSettings::FlowControl;

// Checks that the dialog gives back the settings it was opened with until a box is changed, and
// the edited ones afterwards. The tests put text straight into the combo boxes, as an operator
// would, and read the result through settings() without showing the window. The list of ports is
// compared with what Qt reports for the machine at hand, so it holds with or without serial ports.
// The macro lets the data table carry whole settings objects.
Q_DECLARE_METATYPE(Platform::SerialSettings)

namespace {

template<typename Change>
SerialSettings with(SerialSettings s, Change change)
{
    change(s);
    return s;
}

} // namespace

class tst_SerialSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void unchangedComesBackAsGiven_data();
    void unchangedComesBackAsGiven();
    void listsTheSystemPortsAndTheCurrentOne();
    void editedValuesComeOut();
};

void tst_SerialSettingsDialog::unchangedComesBackAsGiven_data()
{
    QTest::addColumn<SerialSettings>("settings");
    QTest::newRow("design") << SerialSettings();
    QTest::newRow("every setting changed") << with(SerialSettings(), [](SerialSettings &s) {
        s.portName = "ttyUSB0";
        s.baudRate = 115200;
        s.dataBits = QSerialPort::Data7;
        s.parity = QSerialPort::SpaceParity;
        s.stopBits = QSerialPort::OneAndHalfStop;
        s.flowControl = Flow::Software;
    });
    // The rate is not a usual one, so the dialog has to show it as a plain number instead of
    // replacing it with a listed rate.
    QTest::newRow("custom rate") << with(SerialSettings(), [](SerialSettings &s) { s.baudRate = 31250; });
    QTest::newRow("custom flow, port the system lacks") << with(SerialSettings(), [](SerialSettings &s) {
        s.portName = "/tmp/virtual-scanner";
        s.flowControl = Flow::Custom;
    });
}

void tst_SerialSettingsDialog::unchangedComesBackAsGiven()
{
    QFETCH(SerialSettings, settings);
    SerialSettingsDialog dialog(settings);
    QVERIFY(dialog.settings() == settings);
    // The port must be shown even when the system does not list it, as with /tmp/virtual-scanner.
    QCOMPARE(dialog.portBox->currentText(), settings.portName);
    QCOMPARE(dialog.baudRateBox->currentText(), QString::number(settings.baudRate));
}

void tst_SerialSettingsDialog::listsTheSystemPortsAndTheCurrentOne()
{
    QStringList system;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        system.append(info.portName());

    const QStringList names = SerialSettingsDialog::portNames(QStringLiteral("absent-port"));
    for (const QString &name : system)
        QVERIFY2(names.contains(name), qPrintable(name));
    QCOMPARE(names.count(QStringLiteral("absent-port")), 1);
    // The size rules out extra, lost or doubled names: two system ports and absent-port must give
    // exactly three.
    QCOMPARE(names.size(), system.size() + 1);
    // Asked with a port the system already lists, the function must not add it a second time. A
    // machine without ports has nothing to try here.
    if (!system.isEmpty())
        QCOMPARE(SerialSettingsDialog::portNames(system.first()).count(system.first()), 1);
}

void tst_SerialSettingsDialog::editedValuesComeOut()
{
    // The braces are needed: with round brackets this line would declare a function named dialog.
    SerialSettingsDialog dialog{SerialSettings()};
    dialog.portBox->setCurrentText(QStringLiteral("ttyACM0"));
    // setCurrentText accepts unlisted text only in an editable combo box; in a fixed one the old
    // choice would stay and the comparison below would fail.
    dialog.baudRateBox->setCurrentText(QStringLiteral("250000"));
    dialog.dataBitsBox->setCurrentText(QStringLiteral("5"));
    // The operator picks what the boxes show.
    dialog.parityBox->setCurrentText(QStringLiteral("Ímpar"));
    dialog.stopBitsBox->setCurrentText(QStringLiteral("2"));
    // The boxes show Portuguese words, while the INI file uses names such as None. The dialog has
    // to map the shown word back to the enum value.
    dialog.flowControlBox->setCurrentText(QStringLiteral("Nenhum"));

    const SerialSettings expected = with(SerialSettings(), [](SerialSettings &s) {
        s.portName = "ttyACM0";
        s.baudRate = 250000;
        s.dataBits = QSerialPort::Data5;
        s.parity = QSerialPort::OddParity;
        s.stopBits = QSerialPort::TwoStop;
        s.flowControl = Flow::None;
    });
    QVERIFY(dialog.settings() == expected);

    // A blank port or rate keeps what was given.
    dialog.portBox->setCurrentText(QStringLiteral("  "));
    dialog.baudRateBox->setCurrentText(QString());
    // Blank boxes fall back to the settings passed to the constructor, ttyS0 and 9600, and not to
    // the ttyACM0 and 250000 entered just before.
    QCOMPARE(dialog.settings().portName, QStringLiteral("ttyS0"));
    QCOMPARE(dialog.settings().baudRate, 9600);
}

// Widgets need an application object, which this main function creates before the tests run.
QTEST_MAIN(tst_SerialSettingsDialog)
#include "tst_serialsettingsdialog.moc"
