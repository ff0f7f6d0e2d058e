// The scanner port's settings in "PORT.INI": keys, fallbacks, letter case, and the
// working folder the file lives in.
#include "platform/serialsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace Platform;
using Flow = SerialSettings::FlowControl;
using Values = QMap<QString, QString>;

// Checks that the scanner port's settings survive the way from an object to the [ComPortLeitor]
// section of an INI file and back, and that the file is sought in the right folder. The load tests
// write INI text by hand and the save test reads raw lines back through sectionOf, so neither
// direction is judged by the other; the round trip then joins them. The later tests point
// environment variables at temporary folders to examine the choice of path, refused files and the
// system-wide settings. Registering the type here lets addColumn and QFETCH carry whole settings
// objects in the data tables.
Q_DECLARE_METATYPE(Platform::SerialSettings)

namespace {

// Each field differs from the value designDefaults expects, such as 115200 against 9600 and Data7
// against Data8. Starting from here, a test can tell a key that was left alone from one that was
// reset, which a default object could not show.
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

// The settings come in by value, so the change works on a copy and the base object can serve the
// next row. A row then states just the fields in which it departs from its base.
template<typename Change>
SerialSettings with(SerialSettings s, Change change)
{
    change(s);
    return s;
}

// Truncating leaves nothing of an earlier text at the same path. QVERIFY returns from this helper
// alone: after a failed open the test is marked as failed, but its caller runs on. The file is
// flushed when the QFile leaves scope, before the caller lets the tested code open it.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// key=value lines of the section, as written on disk.
Values sectionOf(const QString &path, const QString &section)
{
    // The text is read without SerialSettings, so a mistake shared by load and save cannot hide.
    // Letter case counts here, and quotes or escapes stay in the value just as the file has them.
    QFile file(path);
    // A file that cannot be opened gives the same empty map as a section without keys, so the
    // callers check the result of save before they look at the contents.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Values values;
    bool inside = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each header turns the flag on or off, so keys after the next header are left out. Lines
        // are cut at the first equals sign: Port=a=b gives the key Port and the value a=b. A
        // repeated key keeps its last value.
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QLatin1Char('[') + section + QLatin1Char(']');
        else if (inside && line.contains(QLatin1Char('=')))
            values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return values;
}

// Sets variables for its lifetime; an empty value unsets one.
class Environment
{
public:
    // List a name only once. The destructor restores in list order, so a second entry for the same
    // name would end by putting back the value that the first entry had set.
    explicit Environment(const QList<std::pair<const char *, QString>> &values)
    {
        for (const auto &[name, value] : values) {
            // The old state has to be taken before the lines below overwrite the variable.
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, QFile::encodeName(value));
        }
    }
    // Being a destructor, this also runs when a failed QVERIFY or QCOMPARE returns early from the
    // test, so one failure does not leak its variables into the tests that follow.
    ~Environment()
    {
        for (const auto &[name, wasSet, value] : m_saved) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

private:
    struct Saved
    {
        // Only the pointer is kept, so the text must outlive the object, as a string literal does.
        const char *name;
        // qgetenv gives an empty array both for an unset variable and for one set to nothing; this
        // flag keeps the two apart when restoring.
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

} // namespace

namespace QTest {
// QCOMPARE uses this specialization to print both objects when they differ; without it the message
// would not show which field is wrong. Qt Test frees the returned text with delete[], hence
// qstrdup instead of a pointer into the temporary byte array.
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
    void settingsFileRefused_data();
    void settingsFileRefused();
    void machineSettings_data();
    void machineSettings();

private:
    // Shared by the load, save and round trip rows, which derive file names from their tags to
    // stay apart. The folder is removed together with the test object.
    QTemporaryDir m_dir;
};

void tst_SerialSettings::designDefaults()
{
    // Several tests take a default object as their expected result and would follow a changed
    // default without noticing. The literals here pin the values down.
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
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<SerialSettings>("before");
    QTest::addColumn<SerialSettings>("expected");

    // Rows based on this show values being set. Rows based on odd() also show whether a field was
    // kept or reset, since none of its values equals a default.
    const SerialSettings design;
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
    // An absent key is not a fallback case: baud rate 115200, even parity and the other values
    // from odd() stay, and only the port changes.
    QTest::newRow("missing keys leave settings") << QByteArray("[ComPortLeitor]\nPort=/dev/ttyACM0\n") << odd()
                                                 << with(odd(), [](SerialSettings &s) { s.portName = "/dev/ttyACM0"; });
    // The same key names under another header must not be picked up, so port ttyS9 and rate 300
    // leave no trace.
    QTest::newRow("other section only") << QByteArray("[ComPortBalanca]\nPort=ttyS9\nBaudRate=300\n") << odd() << odd();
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
    // A key that is present with an unknown value resets its field, unlike an absent key.
    // BaudRate=12345 turns 115200 into 9600, and FlowControl=Both gives Custom, which is not the
    // Hardware of a default object. The port has no key here and stays ttyUSB3.
    QTest::newRow("values outside the lists give the fallbacks")
        << QByteArray("[ComPortLeitor]\nBaudRate=12345\nStopBits=3\nDataBits=9\nParity=Sometimes\nFlowControl=Both\n")
        << odd() << with(odd(), [](SerialSettings &s) {
               s.baudRate = 9600;
               s.stopBits = QSerialPort::OneStop;
               s.dataBits = QSerialPort::Data8;
               s.parity = QSerialPort::NoParity;
               s.flowControl = Flow::Custom;
           });
    // A key with nothing after the equals sign counts as an unknown value, not as an absent key,
    // so the results match the row above.
    QTest::newRow("empty values give the fallbacks")
        << QByteArray("[ComPortLeitor]\nBaudRate=\nStopBits=\nDataBits=\nParity=\nFlowControl=\n") << odd()
        << with(odd(), [](SerialSettings &s) {
               s.baudRate = 9600;
               s.stopBits = QSerialPort::OneStop;
               s.dataBits = QSerialPort::Data8;
               s.parity = QSerialPort::NoParity;
               s.flowControl = Flow::Custom;
           });
    // Custom only says that the rate stands in CustomBaudRate. Without that key the rate becomes
    // 9600 and does not stay at the 115200 held before.
    QTest::newRow("custom without its rate") << QByteArray("[ComPortLeitor]\nBaudRate=Custom\n") << odd()
                                             << with(odd(), [](SerialSettings &s) { s.baudRate = 9600; });
    QTest::newRow("custom rate not a number") << QByteArray("[ComPortLeitor]\nBaudRate=Custom\nCustomBaudRate=fast\n")
                                              << odd() << with(odd(), [](SerialSettings &s) { s.baudRate = 9600; });
    // A leftover CustomBaudRate must not override a listed rate: 2400 is taken and 250000 is
    // passed over.
    QTest::newRow("custom rate ignored unless custom")
        << QByteArray("[ComPortLeitor]\nBaudRate=2400\nCustomBaudRate=250000\n") << design
        << with(design, [](SerialSettings &s) { s.baudRate = 2400; });
    // Quotes around a value belong to the file's notation. They have to be gone before 1.5 is
    // matched against the stop bit names and before the port name is stored.
    QTest::newRow("quoted values") << QByteArray("[ComPortLeitor]\nStopBits=\"1.5\"\nPort=\"ttyS1\"\n") << design
                                   << with(design, [](SerialSettings &s) {
                                          s.stopBits = QSerialPort::OneAndHalfStop;
                                          s.portName = "ttyS1";
                                      });
    QTest::newRow("a comma is no list") << QByteArray("[ComPortLeitor]\nParity=None,Odd\n") << odd()
                                        << with(odd(), [](SerialSettings &s) { s.parity = QSerialPort::NoParity; });
    // The quoted part and the rest form one text with the comma kept, and the spaces inside the
    // quotes are trimmed from the front: the port becomes ttyS1,2.
    QTest::newRow("a text with a comma is trimmed too") << QByteArray("[ComPortLeitor]\nPort=\"  ttyS1\",2\n") << odd()
                                                        << with(odd(), [](SerialSettings &s) { s.portName = "ttyS1,2"; });
}

void tst_SerialSettings::load()
{
    QFETCH(QByteArray, file);
    QFETCH(SerialSettings, before);
    QFETCH(SerialSettings, expected);

    // The tag names the file, so "every key" is read from every_key.INI and no row meets text left
    // by another.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".INI");
    writeFile(path, file);
    SerialSettings settings = before;
    settings.load(path);
    QCOMPARE(settings, expected);
}

void tst_SerialSettings::missingFileLeavesEverything()
{
    SerialSettings settings = odd();
    settings.load(m_dir.filePath("absent/PORT.INI"));
    QCOMPARE(settings, odd());
    // Loading must not create the folder of a file that is not there; only saving may leave
    // something on disk.
    QVERIFY(!QFileInfo::exists(m_dir.filePath("absent")));
}

void tst_SerialSettings::save_data()
{
    QTest::addColumn<SerialSettings>("settings");
    QTest::addColumn<Values>("written");

    // The comparison takes in the whole section, so this row also proves that a listed rate such
    // as 9600 is written without a CustomBaudRate key.
    QTest::newRow("design") << SerialSettings()
                            << Values{{"Port", "ttyS0"},    {"BaudRate", "9600"}, {"StopBits", "1"},
                                                      {"DataBits", "8"},    {"Parity", "None"},   {"FlowControl", "Hardware"}};
    // 250000 is written as two keys, the word Custom and the number. Flow::Custom is unrelated to
    // that and has its own text under FlowControl.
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

    // The row's folder, such as custom_rate for "custom rate", does not exist yet, so save has to
    // create it before it can write PORT.INI.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + "/PORT.INI");
    QVERIFY(settings.save(path));
    QCOMPARE(sectionOf(path, "ComPortLeitor"), written);
}

void tst_SerialSettings::roundTrip_data()
{
    QTest::addColumn<SerialSettings>("settings");
    QTest::newRow("design") << SerialSettings();
    QTest::newRow("all changed") << odd();
    QTest::newRow("custom rate") << with(odd(), [](SerialSettings &s) { s.baudRate = 31250; });
    // The space and the semicolon could be cut off or read as the start of a comment in an INI
    // file, so the name has to come back whole.
    QTest::newRow("path as port") << with(odd(), [](SerialSettings &s) { s.portName = "/tmp/virtual scanner;1"; });
    // Each flow value must have a text that load maps back to the same value. Custom matters most,
    // as it is also the result for unknown text.
    for (const Flow flow : {Flow::Hardware, Flow::Software, Flow::None, Flow::Custom})
        QTest::addRow("flow %s", qPrintable(SerialSettings::textOf(flow)))
            << with(SerialSettings(), [flow](SerialSettings &s) { s.flowControl = flow; });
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
    // The file starts with a custom rate of 31250, so the save below has to remove a key as well
    // as change one, while the first section stays in place.
    writeFile(path, "[ComPortBalanca]\nPort=ttyS7\n\n[ComPortLeitor]\nBaudRate=Custom\nCustomBaudRate=31250\n");
    QVERIFY(SerialSettings().save(path));
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator between macro arguments.
    QCOMPARE(sectionOf(path, "ComPortBalanca"), (Values{{"Port", "ttyS7"}}));
    QVERIFY(!sectionOf(path, "ComPortLeitor").contains("CustomBaudRate"));
    QCOMPARE(sectionOf(path, "ComPortLeitor").value("BaudRate"), QStringLiteral("9600"));
}

void tst_SerialSettings::workFolder_data()
{
    QTest::addColumn<QString>("dataHome");   // XDG_DATA_HOME under the test's folder
    QTest::addColumn<QString>("variable");   // ENDERECAMENTO_WORK_FOLDER under it, "" unset
    QTest::addColumn<QString>("expected");
    QTest::newRow("the user's data folder") << "data" << "" << "data/enderecamento/";
    // Neither new nor new/deeper exists beforehand, so the whole chain of folders has to be made.
    QTest::newRow("missing parents") << "new/deeper/data" << "" << "new/deeper/data/enderecamento/";
    QTest::newRow("set by the variable") << "data" << "work/here" << "work/here/";
}

// Persistent and the user's own: not under the temporary folder, which the system
// empties at boot, and readable by its user only.
void tst_SerialSettings::workFolder()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, variable);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QByteArray saved[] = {qgetenv("XDG_DATA_HOME"), qgetenv("TMPDIR"), qgetenv(kWorkFolderVariable)};
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(dataHome)));
    // The root itself lies in the real temporary folder, so TMPDIR is moved to a subfolder of it.
    // Only then can the check below tell the work folder from the temporary one.
    qputenv("TMPDIR", QFile::encodeName(root.filePath("tmp")));
    if (variable.isEmpty())
        qunsetenv(kWorkFolderVariable);
    else
        qputenv(kWorkFolderVariable, QFile::encodeName(root.filePath(variable)));
    // Both functions must be called while the test's variables are in force; the results are kept
    // and examined after the old values are back.
    const QString folder = F_PastaTemporaria();
    const QString path = serialSettingsPath();
    // Restored before the first comparison, because a failing QCOMPARE returns at once and would
    // skip these lines.
    qputenv("XDG_DATA_HOME", saved[0]);
    qputenv("TMPDIR", saved[1]);
    qputenv(kWorkFolderVariable, saved[2]);

    // The expected texts end in a slash and so must the returned folder, since the file name is
    // appended to it without a separator.
    QCOMPARE(folder, root.path() + '/' + expected);
    QCOMPARE(path, folder + "PORT.INI");
    QVERIFY(!folder.startsWith(root.filePath("tmp")));
    const QFileInfo made(folder);
    QVERIFY(made.isDir());
    // The mask picks out write access for the group and for others and read access for others;
    // comparing with an empty set demands that all three bits are off.
    QCOMPARE(made.permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther), QFile::Permissions());
}

void tst_SerialSettings::settingsFileRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refused"); // in the refusal; "" when the file is used
    QTest::newRow("the user's own file") << "own" << "";
    QTest::newRow("a symbolic link") << "link" << "é um link simbólico e não foi usado";
    QTest::newRow("another user's file") << "foreign" << "pertence a outro usuário";
    QTest::newRow("a folder anyone may change") << "open folder" << "pode ser alterada por qualquer um";
}

// Whoever writes PORT.INI chooses the port the labels come from: a file that is not
// the user's own is neither read nor written, and what it points at stays as it was.
void tst_SerialSettings::settingsFileRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, refused);
    QTemporaryDir root;
    const QDir folder(root.filePath("work"));
    QVERIFY(folder.mkpath("."));
    const QString path = folder.filePath("PORT.INI");
    const QString target = root.filePath("elsewhere.ini");
    const QByteArray original = "[ComPortLeitor]\nPort=ttyUSB9\n";
    // In the link case the text goes to the file outside the work folder and PORT.INI is only a
    // link to it; in the other cases PORT.INI holds the text itself.
    writeFile(kind == "link" ? target : path, original);
    if (kind == "link")
        QVERIFY(QFile::link(target, path));
    if (kind == "foreign") {
        // Another user's file can only be made by root; the tests run as root.
        QVERIFY2(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0, "chown needs root");
    }
    // Qt's hexadecimal digits stand for owner, user, group and others, and 7 grants read, write
    // and execute to each. The file still belongs to the user; it is the open folder that must
    // cause the refusal.
    if (kind == "open folder")
        QVERIFY(QFile::setPermissions(folder.path(), QFile::Permissions(0x7777)));

    QCOMPARE(SerialSettings::refusal(path).contains(refused), true);
    // Every text contains the empty string, so the line above proves nothing for a file that may
    // be used. This one demands that the refusal is empty then, and filled in the other rows.
    QCOMPARE(SerialSettings::refusal(path).isEmpty(), refused.isEmpty());
    SerialSettings settings;
    QCOMPARE(settings.load(path), refused.isEmpty());
    // A refused load leaves the object at its defaults, so ttyUSB9 from the file must not show up.
    QCOMPARE(settings.portName, refused.isEmpty() ? QStringLiteral("ttyUSB9") : SerialSettings().portName);
    settings.portName = QStringLiteral("ttyS3");
    QCOMPARE(settings.save(path), refused.isEmpty());
    // The link must still be a link after save: writing a new file in its place would also count
    // as using the path.
    QCOMPARE(QFileInfo(path).isSymLink(), kind == "link");
    const QString written = kind == "link" ? target : path;
    if (refused.isEmpty())
        QCOMPARE(sectionOf(written, "ComPortLeitor").value("Port"), QStringLiteral("ttyS3"));
    else {
        // The bytes are compared, not the parsed keys, so even a rewrite with the same settings
        // would be noticed.
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original);
    }
}

void tst_SerialSettings::machineSettings_data()
{
    // Where PORT.INI lies before the user runs the screen: "" nowhere, else the port it names.
    QTest::addColumn<QString>("systemConfig"); // $XDG_CONFIG_DIRS/enderecamento/PORT.INI
    QTest::addColumn<QString>("systemData");   // $XDG_DATA_DIRS/enderecamento/PORT.INI
    QTest::addColumn<QString>("own");          // the user's work folder
    QTest::addColumn<QString>("read");         // the port the user's screen opens
    QTest::newRow("the administrator's, in /etc/xdg") << "ttyUSB7" << "" << "" << "ttyUSB7";
    QTest::newRow("the administrator's, in the data folders") << "" << "ttyACM2" << "" << "ttyACM2";
    QTest::newRow("configuration before data") << "ttyUSB7" << "ttyACM2" << "" << "ttyUSB7";
    QTest::newRow("the user's own wins") << "ttyUSB7" << "ttyACM2" << "ttyS4" << "ttyS4";
    QTest::newRow("none anywhere") << "" << "" << "" << SerialSettings().portName;
}

// An administrator sets the machine once: a second user, who never ran the screen,
// reads the system's settings; what that user saves is their own, and the system's
// file stays as the administrator left it. The work folder is not the temporary one.
void tst_SerialSettings::machineSettings()
{
    QFETCH(QString, systemConfig);
    QFETCH(QString, systemData);
    QFETCH(QString, own);
    QFETCH(QString, read);
    QTemporaryDir root;
    const QString home = root.filePath("home/segundo");
    // HOME and the XDG folders all lie under the test's root, so settings on the real machine
    // cannot decide a row. The work folder variable is unset, as it would otherwise take the place
    // of the user's data folder.
    const Environment environment({{"HOME", home},
                                   {"XDG_CONFIG_HOME", home + "/.config"},
                                   {"XDG_DATA_HOME", home + "/.local/share"},
                                   {"XDG_CONFIG_DIRS", root.filePath("etc/xdg")},
                                   {"XDG_DATA_DIRS",
                                    root.filePath("usr/local/share") + ':' + root.filePath("usr/share")},
                                   {"TMPDIR", root.filePath("tmp")},
                                   {kWorkFolderVariable, QString()}});
    // An empty port means that no file is placed, not a file with an empty port. The rate 19200
    // differs from the default 9600 and so shows later whether a file was really read.
    const auto place = [](const QString &folder, const QString &port) {
        if (port.isEmpty())
            return;
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + "/PORT.INI", "[ComPortLeitor]\nPort=" + port.toUtf8() + "\nBaudRate=19200\n");
    };
    place(root.filePath("etc/xdg/enderecamento"), systemConfig);
    // This is the second folder in XDG_DATA_DIRS. The first, usr/local/share, stays empty, so the
    // search has to go on past it.
    place(root.filePath("usr/share/enderecamento"), systemData);
    place(home + "/.local/share/enderecamento", own);
    const QByteArray before = [&] {
        QFile file(root.filePath("etc/xdg/enderecamento/PORT.INI"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    QVERIFY2(!F_PastaTemporaria().startsWith(root.filePath("tmp")), qPrintable(F_PastaTemporaria()));
    SerialSettings settings;
    // Load has to report success in the last row too, where no settings exist anywhere: an absent
    // file is not a refused one.
    QVERIFY(settings.load(serialSettingsReadPath()));
    QCOMPARE(settings.portName, read);
    // The port tells whether a file was found: the default ttyS0 goes with rate 9600, and each
    // placed file goes with 19200.
    QCOMPARE(settings.baudRate, read == SerialSettings().portName ? 9600 : 19200);

    settings.portName = QStringLiteral("ttyUSB0");
    QVERIFY(settings.save(serialSettingsPath()));
    // The read path is asked for again after saving: the user's new file now comes before the
    // system's, even in rows where the system's file was read a moment ago.
    QCOMPARE(serialSettingsReadPath(), home + "/.local/share/enderecamento/PORT.INI");
    SerialSettings again;
    QVERIFY(again.load(serialSettingsReadPath()));
    QCOMPARE(again, settings);
    QFile system(root.filePath("etc/xdg/enderecamento/PORT.INI"));
    // A file that cannot be opened counts as empty both before and after, so in rows without an
    // administrator's file this also fails if save wrote settings there.
    QCOMPARE(system.open(QIODevice::ReadOnly) ? system.readAll() : QByteArray(), before);
}

// No application object is created, so the tested functions have to work without one.
QTEST_APPLESS_MAIN(tst_SerialSettings)
#include "tst_serialsettings.moc"
