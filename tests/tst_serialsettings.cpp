// The scanner port's settings in "PORT.INI": keys, fallbacks, letter case, and the
// working folder the file lives in.
#include "platform/serialsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Platform;
using Flow = SerialSettings::FlowControl;
using Values = QMap<QString, QString>;

// Lets the settings travel as a test data column. It has to stand outside any namespace.
Q_DECLARE_METATYPE(Platform::SerialSettings)

namespace {

// Differs from the design settings in every field, for instance 115200 against 9600 and Software
// against Hardware. A test starting from it can tell a value left alone from one replaced by a
// fallback.
SerialSettings odd()
{
    SerialSettings s;
    s.portName = QStringLiteral("ttyUSB3");
    s.baudRate = 115200;
    s.dataBits = QSerialPort::Data7;
    s.parity = QSerialPort::EvenParity;
    s.stopBits = QSerialPort::TwoStop;
    s.flowControl = Flow::Software;
    return s;
}

// Takes the settings by value, so the caller's copy stays as it was and a row can state just its
// difference from a base.
template<typename Change>
SerialSettings with(SerialSettings s, Change change)
{
    change(s);
    return s;
}

// The file is replaced if it exists, and its content is complete on disk when the function
// returns, because the destructor closes it. A failed check ends this helper, not the test that
// called it.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// key=value lines of the section, as written on disk.
Values sectionOf(const QString &path, const QString &section)
{
    // Reads the plain text and not through a settings class, so the checks see the keys and values
    // as they really stand in the file.
    QFile file(path);
    // A file that cannot be opened gives an empty map, which then fails the comparison with the
    // expected keys.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Values values;
    bool inside = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Trimming also removes the CR of a CR LF line ending.
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each heading decides anew whether the lines after it count. The name must match exactly,
        // letter case included.
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QLatin1Char('[') + section + QLatin1Char(']');
        else if (inside && line.contains(QLatin1Char('=')))
            values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return values;
}

} // namespace

namespace QTest {
// Makes a failed comparison print both settings field by field. The text is duplicated because the
// test framework frees the returned pointer with delete[].
template<>
char *toString(const SerialSettings &s)
{
    return qstrdup(QStringLiteral("%1 %2 data=%3 parity=%4 stop=%5 flow=%6")
                       .arg(s.portName)
                       .arg(s.baudRate)
                       .arg(SerialSettings::textOf(s.dataBits), SerialSettings::textOf(s.parity),
                            SerialSettings::textOf(s.stopBits), SerialSettings::textOf(s.flowControl))
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// The load rows write a file by hand and read it, the save rows save and inspect the raw text, and
// the round trips join the two, so a mistake shared by loading and saving cannot hide. The folder
// tests use temporary roots of their own.
class tst_SerialSettings : public QObject
{
    Q_OBJECT

private slots:
    void designDefaults();
    void load_data();
    void load();
    void missingFileLeavesEverything();
    void save_data();
    void save();
    void roundTrip_data();
    void roundTrip();
    void saveKeepsOtherSections();
    void workFolder_data();
    void workFolder();
    void workFolderFollowsTheTemporaryFolder();

private:
    // Shared by all the tests of this class and kept between them, so each test or row must use a
    // path of its own.
    QTemporaryDir m_dir;
};

void tst_SerialSettings::designDefaults()
{
    const SerialSettings s;
    QCOMPARE(s.portName, QStringLiteral("ttyS0"));
    QCOMPARE(s.baudRate, 9600);
    QCOMPARE(s.dataBits, QSerialPort::Data8);
    QCOMPARE(s.parity, QSerialPort::NoParity);
    QCOMPARE(s.stopBits, QSerialPort::OneStop);
    QCOMPARE(s.flowControl, Flow::Hardware);
}

void tst_SerialSettings::load_data()
{
    // The file text is loaded over the settings in before. Rows starting from odd() show what is
    // kept or replaced; rows starting from the design show what is read.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<SerialSettings>("before");
    QTest::addColumn<SerialSettings>("expected");

    const SerialSettings design;
    // StopBits=1.5 is a text from a list, not a number to be rounded.
    QTest::newRow("every key") << QByteArray("[ComPortLeitor]\nPort=ttyUSB0\nBaudRate=19200\nStopBits=1.5\n"
                                             "DataBits=7\nParity=Odd\nFlowControl=None\n")
                               << design << with(design, [](SerialSettings &s) {
                                      s.portName = "ttyUSB0";
                                      s.baudRate = 19200;
                                      s.stopBits = QSerialPort::OneAndHalfStop;
                                      s.dataBits = QSerialPort::Data7;
                                      s.parity = QSerialPort::OddParity;
                                      s.flowControl = Flow::None;
                                  });
    // An absent key keeps the value already held: only the port changes, and 115200, Even and the
    // rest of odd() remain.
    QTest::newRow("missing keys leave settings") << QByteArray("[ComPortLeitor]\nPort=/dev/ttyACM0\n") << odd()
                                                 << with(odd(), [](SerialSettings &s) { s.portName = "/dev/ttyACM0"; });
    // Same key names under another heading must not be picked up, so nothing changes.
    QTest::newRow("other section only") << QByteArray("[ComPortBalanca]\nPort=ttyS9\nBaudRate=300\n") << odd() << odd();
    // CUSTOM must be recognised in capitals too, since that is what causes the rate to be taken
    // from CustomBaudRate.
    QTest::newRow("values ignore case")
        << QByteArray("[ComPortLeitor]\nParity=sPaCe\nFlowControl=software\nBaudRate=CUSTOM\nCustomBaudRate=250000\n")
        << design << with(design, [](SerialSettings &s) {
               s.parity = QSerialPort::SpaceParity;
               s.flowControl = Flow::Software;
               s.baudRate = 250000;
           });
    QTest::newRow("section and key names ignore case")
        << QByteArray("[COMPORTLEITOR]\nport=ttyUSB1\nBAUDRATE=4800\nparity=MARK\n") << design
        << with(design, [](SerialSettings &s) {
               s.portName = "ttyUSB1";
               s.baudRate = 4800;
               s.parity = QSerialPort::MarkParity;
           });
    // A key that is present with an unknown value does not keep the old setting, unlike an absent
    // key. Four of the fallbacks equal the design settings, but flow control falls back to Custom
    // and not to the design's Hardware.
    QTest::newRow("values outside the lists give the fallbacks")
        << QByteArray("[ComPortLeitor]\nBaudRate=12345\nStopBits=3\nDataBits=9\nParity=Sometimes\nFlowControl=Both\n")
        << odd() << with(odd(), [](SerialSettings &s) {
               s.baudRate = 9600;
               s.stopBits = QSerialPort::OneStop;
               s.dataBits = QSerialPort::Data8;
               s.parity = QSerialPort::NoParity;
               s.flowControl = Flow::Custom;
           });
    // Present but empty counts as an unknown value, not as a missing key, so the outcome is the
    // same as in the row above.
    QTest::newRow("empty values give the fallbacks")
        << QByteArray("[ComPortLeitor]\nBaudRate=\nStopBits=\nDataBits=\nParity=\nFlowControl=\n") << odd()
        << with(odd(), [](SerialSettings &s) {
               s.baudRate = 9600;
               s.stopBits = QSerialPort::OneStop;
               s.dataBits = QSerialPort::Data8;
               s.parity = QSerialPort::NoParity;
               s.flowControl = Flow::Custom;
           });
    // Custom without a usable rate gives 9600, not the 115200 held before. The next row expects
    // the same when the rate is a word.
    QTest::newRow("custom without its rate") << QByteArray("[ComPortLeitor]\nBaudRate=Custom\n") << odd()
                                             << with(odd(), [](SerialSettings &s) { s.baudRate = 9600; });
    QTest::newRow("custom rate not a number") << QByteArray("[ComPortLeitor]\nBaudRate=Custom\nCustomBaudRate=fast\n")
                                              << odd() << with(odd(), [](SerialSettings &s) { s.baudRate = 9600; });
    // The leftover 250000 has no effect because BaudRate names a listed rate.
    QTest::newRow("custom rate ignored unless custom")
        << QByteArray("[ComPortLeitor]\nBaudRate=2400\nCustomBaudRate=250000\n") << design
        << with(design, [](SerialSettings &s) { s.baudRate = 2400; });
    // The quotes belong to the file format and must not reach the values, or "1.5" would match no
    // entry of the list.
    QTest::newRow("quoted values") << QByteArray("[ComPortLeitor]\nStopBits=\"1.5\"\nPort=\"ttyS1\"\n") << design
                                   << with(design, [](SerialSettings &s) {
                                          s.stopBits = QSerialPort::OneAndHalfStop;
                                          s.portName = "ttyS1";
                                      });
    // An INI reader may turn a comma into a list of values. Here the setting must still come out
    // as one valid parity, and the Even of odd() must not stay.
    QTest::newRow("a comma is no list") << QByteArray("[ComPortLeitor]\nParity=None,Odd\n") << odd()
                                        << with(odd(), [](SerialSettings &s) { s.parity = QSerialPort::NoParity; });
    // The quoted part and the rest are joined into one text again: the quotes and the leading
    // spaces go, the comma stays, giving ttyS1,2.
    QTest::newRow("a text with a comma is trimmed too") << QByteArray("[ComPortLeitor]\nPort=\"  ttyS1\",2\n") << odd()
                                                        << with(odd(), [](SerialSettings &s) { s.portName = "ttyS1,2"; });
}

void tst_SerialSettings::load()
{
    QFETCH(QByteArray, file);
    QFETCH(SerialSettings, before);
    QFETCH(SerialSettings, expected);

    // The row name becomes the file name, for example every_key.INI, so no row reads a file left
    // by another.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".INI");
    writeFile(path, file);
    SerialSettings settings = before;
    settings.load(path);
    QCOMPARE(settings, expected);
}

// Loading must neither change the settings nor create anything on disk, not even the folder of the
// missing file.
void tst_SerialSettings::missingFileLeavesEverything()
{
    SerialSettings settings = odd();
    settings.load(m_dir.filePath("absent/PORT.INI"));
    QCOMPARE(settings, odd());
    QVERIFY(!QFileInfo::exists(m_dir.filePath("absent")));
}

void tst_SerialSettings::save_data()
{
    QTest::addColumn<SerialSettings>("settings");
    // The complete contents of the section: the comparison is between whole maps, so a surplus key
    // fails as surely as a missing one.
    QTest::addColumn<Values>("written");

    // 9600 is a listed rate, so no CustomBaudRate key may appear.
    QTest::newRow("design") << SerialSettings()
                            << Values{{"Port", "ttyS0"},    {"BaudRate", "9600"}, {"StopBits", "1"},
                                                      {"DataBits", "8"},    {"Parity", "None"},   {"FlowControl", "Hardware"}};
    // 250000 is not in the list, so it takes two keys: BaudRate says Custom and CustomBaudRate
    // holds the number.
    QTest::newRow("custom rate") << with(SerialSettings(), [](SerialSettings &s) {
        s.baudRate = 250000;
        s.stopBits = QSerialPort::OneAndHalfStop;
        s.parity = QSerialPort::MarkParity;
        s.flowControl = Flow::Custom;
    }) << Values{{"Port", "ttyS0"},    {"BaudRate", "Custom"}, {"CustomBaudRate", "250000"},
                                 {"StopBits", "1.5"},  {"DataBits", "8"},      {"Parity", "Mark"},
                                 {"FlowControl", "Custom"}};
}

void tst_SerialSettings::save()
{
    QFETCH(SerialSettings, settings);
    QFETCH(Values, written);

    // The row name is used as a folder that does not exist yet, so save has to create it before
    // writing.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + "/PORT.INI");
    QVERIFY(settings.save(path));
    QCOMPARE(sectionOf(path, "ComPortLeitor"), written);
}

void tst_SerialSettings::roundTrip_data()
{
    QTest::addColumn<SerialSettings>("settings");
    QTest::newRow("design") << SerialSettings();
    QTest::newRow("all changed") << odd();
    // 31250 has to survive the detour through the Custom keyword and its second key.
    QTest::newRow("custom rate") << with(odd(), [](SerialSettings &s) { s.baudRate = 31250; });
    // In an INI file an unquoted semicolon can begin a comment, so this name is cut short unless
    // saving protects it.
    QTest::newRow("path as port") << with(odd(), [](SerialSettings &s) { s.portName = "/tmp/virtual scanner;1"; });
    // Every flow control value gets a row, because Custom is also the fallback for unknown text
    // and a misspelt keyword would otherwise pass unnoticed.
    for (const Flow flow : {Flow::Hardware, Flow::Software, Flow::None, Flow::Custom})
        QTest::addRow("flow %s", qPrintable(SerialSettings::textOf(flow)))
            << with(SerialSettings(), [flow](SerialSettings &s) { s.flowControl = flow; });
    // None and Even are already covered by the design and odd() rows.
    for (const auto parity : {QSerialPort::OddParity, QSerialPort::SpaceParity})
        QTest::addRow("parity %s", qPrintable(SerialSettings::textOf(parity)))
            << with(SerialSettings(), [parity](SerialSettings &s) { s.parity = parity; });
}

void tst_SerialSettings::roundTrip()
{
    QFETCH(SerialSettings, settings);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".INI");
    QVERIFY(settings.save(path));
    // Loaded into settings that differ everywhere, so that nothing passes by default.
    SerialSettings loaded = with(odd(), [](SerialSettings &s) {
        s.portName = "elsewhere";
        s.baudRate = 300;
        s.parity = QSerialPort::OddParity;
        s.flowControl = Flow::None;
        s.dataBits = QSerialPort::Data5;
        s.stopBits = QSerialPort::OneAndHalfStop;
    });
    loaded.load(path);
    QCOMPARE(loaded, settings);
}

// The file may hold other ports' sections; a rate no longer custom leaves no stale key.
void tst_SerialSettings::saveKeepsOtherSections()
{
    const QString path = m_dir.filePath("shared.INI");
    // The section to be saved starts out with a custom rate, and a neighbouring section has a Port
    // key that must not be overwritten.
    writeFile(path, "[ComPortBalanca]\nPort=ttyS7\n\n[ComPortLeitor]\nBaudRate=Custom\nCustomBaudRate=31250\n");
    QVERIFY(SerialSettings().save(path));
    QCOMPARE(sectionOf(path, "ComPortBalanca"), (Values{{"Port", "ttyS7"}}));
    // The design rate is 9600, so the old 31250 must go. Left behind, it would contradict the rate
    // now saved.
    QVERIFY(!sectionOf(path, "ComPortLeitor").contains("CustomBaudRate"));
    QCOMPARE(sectionOf(path, "ComPortLeitor").value("BaudRate"), QStringLiteral("9600"));
}

void tst_SerialSettings::workFolder_data()
{
    // Both columns are relative to the root made for the row. Each expected folder ends in a
    // separator.
    QTest::addColumn<QString>("temporary");
    QTest::addColumn<QString>("expected");
    QTest::newRow("existing") << "tmp" << "tmp/QUENMAR/";
    // The whole chain new, deeper and tmp has to be created, not just the last folder.
    QTest::newRow("missing parents") << "new/deeper/tmp" << "new/deeper/tmp/QUENMAR/";
    // The separator already present must not be doubled.
    QTest::newRow("trailing separator") << "tmp/" << "tmp/QUENMAR/";
    QTest::newRow("no temporary folder") << "" << "fallback/TORVI/";
    // The parent is an ordinary file, so no folder can be made below it and the fallback has to be
    // used.
    QTest::newRow("temporary folder unusable") << "afile/tmp" << "fallback/TORVI/";
}

void tst_SerialSettings::workFolder()
{
    QFETCH(QString, temporary);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QDir(root.path()).mkdir("tmp");
    writeFile(root.filePath("afile"), "not a folder");
    // An empty name must stay empty. Resolved against the root, it would name the root itself and
    // the row would no longer test a missing temporary folder.
    const QString temp = temporary.isEmpty() ? QString() : root.filePath(temporary);

    const QString folder = Internal::workFolderIn(temp, root.filePath("fallback/TORVI"));
    // Compared as text, so a doubled or missing separator fails. The check after it shows that the
    // folder was also created, the fallback included.
    QCOMPARE(folder, root.path() + '/' + expected);
    QVERIFY(QFileInfo(folder).isDir());
}

void tst_SerialSettings::workFolderFollowsTheTemporaryFolder()
{
    QTemporaryDir root;
    // Whether the variable existed is remembered separately, because its saved value looks equally
    // empty when it was unset and when it was set to nothing.
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", root.path().toLocal8Bit());
    // Both results are taken while TMPDIR points to the root, but checked after it is restored. A
    // failed check leaves the test function at once and would otherwise leave the variable changed
    // for the rest of the process.
    const QString folder = F_PastaTemporaria();
    const QString path = serialSettingsPath();
    if (wasSet)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");

    QCOMPARE(folder, root.path() + "/QUENMAR/");
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(path, root.path() + "/QUENMAR/PORT.INI");
}

// Runs without an application object, so the settings and folder functions tested here have to
// work without one.
QTEST_APPLESS_MAIN(tst_SerialSettings)
#include "tst_serialsettings.moc"
