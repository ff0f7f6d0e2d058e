/*
 * Reads and writes the scanner port's settings as an INI section, and decides which file they come
 * from. Tables pair each setting's file text with its Qt value, and the same tables serve the
 * dialog lists, saving and loading. Both load and save ask refusal first and touch the file only
 * when it returns an empty text. Section then opens the group and finds names whatever their
 * letter case. The path functions give one place to save to and, for reading, a search that ends
 * at that same place.
 */
#include "serialsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace Platform {

namespace {

// The list's backing array lives as long as the list itself, so the tables at namespace scope stay
// valid for the whole run. The helpers take them by reference.
template<typename T>
using Table = std::initializer_list<std::pair<const char *, T>>;

// The order of rows here and in the tables below is the order the dialog texts come out in, and
// the texts are what the file holds: changing one stops older files from matching.
const Table<QSerialPort::DataBits> kDataBits = {
    {"5", QSerialPort::Data5}, {"6", QSerialPort::Data6}, {"7", QSerialPort::Data7}, {"8", QSerialPort::Data8}};

const Table<QSerialPort::Parity> kParity = {{"None", QSerialPort::NoParity},
                                            {"Odd", QSerialPort::OddParity},
                                            {"Even", QSerialPort::EvenParity},
                                            {"Mark", QSerialPort::MarkParity},
                                            {"Space", QSerialPort::SpaceParity}};

const Table<QSerialPort::StopBits> kStopBits = {
    {"1", QSerialPort::OneStop}, {"1.5", QSerialPort::OneAndHalfStop}, {"2", QSerialPort::TwoStop}};

using Flow = SerialSettings::FlowControl;
const Table<Flow> kFlow = {
    {"Hardware", Flow::Hardware}, {"Software", Flow::Software}, {"None", Flow::None}, {"Custom", Flow::Custom}};

const char *const kCustomBaud = "Custom";
constexpr qint32 kBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                 19200, 38400, 56000, 57600, 115200, 128000, 256000};
// Used for a rate text that is not listed and for a custom rate that is missing, not a number, or
// not above zero.
constexpr qint32 kFallbackBaud = 9600;

template<typename T>
QStringList textsOf(const Table<T> &table)
{
    QStringList texts;
    for (const auto &[text, value] : table)
        texts.append(QString::fromLatin1(text));
    return texts;
}

// Gives a null text when the value has no row in the table.
template<typename T>
QString textIn(const Table<T> &table, T value)
{
    for (const auto &[text, v] : table) {
        if (v == value)
            return QString::fromLatin1(text);
    }
    return {};
}

// The whole text must match apart from case: "even" gives EvenParity, while "E" gives the
// fallback.
template<typename T>
T valueIn(const Table<T> &table, const QString &text, T fallback)
{
    for (const auto &[t, value] : table) {
        if (text.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return value;
    }
    return fallback;
}

// Names in an INI file ignore letter case, as the file's first home had it; QSettings'
// names do not, so the name is looked up among those the file really has.
QString nameIn(const QStringList &names, const QString &wanted)
{
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return wanted;
}

class Section
{
public:
    explicit Section(QSettings &file) : m_file(file)
    {
        // The group is looked up from the root, and childKeys lists only the open group, so the
        // order matters. When the section is absent the wanted name is opened: reads then find no
        // keys, and a write creates it.
        m_file.beginGroup(nameIn(m_file.childGroups(), QLatin1String(SerialSettings::kSection)));
        m_keys = m_file.childKeys();
    }
    // Closes the group opened by the constructor, so the QSettings must outlive the Section.
    ~Section() { m_file.endGroup(); }

    std::optional<QString> read(const char *key) const
    {
        const QString name = nameIn(m_keys, QLatin1String(key));
        // nameIn hands back the wanted name when nothing matches, so this test tells a missing key
        // from one that is present but empty, which yields an empty text.
        if (!m_keys.contains(name))
            return std::nullopt;
        const QVariant value = m_file.value(name);
        // An unquoted comma makes QSettings read a list; the file meant one text,
        // trimmed as any other so that what is loaded saves and loads back the same.
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QLatin1Char(',')).trimmed();
        return value.toString().trimmed();
    }

    void write(const char *key, const QString &value)
    {
        // A key the file spells "port" is overwritten under that spelling, rather than gaining a
        // second entry "Port".
        m_file.setValue(nameIn(m_keys, QLatin1String(key)), value);
    }

    void remove(const char *key) { m_file.remove(nameIn(m_keys, QLatin1String(key))); }

private:
    QSettings &m_file;
    QStringList m_keys;
};

} // namespace

namespace {

// Root's files are the machine's: an administrator's settings, trusted as the user's own.
bool trustedOwner(const QFileInfo &info)
{
    // The effective user is compared. Callers test that the file or folder exists first, since a
    // missing one has no owner to compare.
    return info.ownerId() == ::geteuid() || info.ownerId() == 0;
}

} // namespace

QString SerialSettings::refusal(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // A folder that does not exist yet passes, so that a first run is not refused.
    if (folder.exists()
        && (!trustedOwner(folder) || folder.permissions().testFlag(QFileDevice::WriteOther)))
        return QCoreApplication::translate(
                   "Platform",
                   "A pasta \"%1\" das configurações do leitor pertence a outro usuário ou pode ser alterada "
                   "por qualquer um, e as configurações não foram usadas: quem as grava escolhe a porta de "
                   "onde vêm as etiquetas. Use uma pasta só do usuário (ENDERECAMENTO_WORK_FOLDER).")
            .arg(folder.absoluteFilePath());
    // Tested before existence, because exists() follows links: a link whose target is missing
    // would otherwise count as a missing file and pass.
    if (file.isSymLink())
        return QCoreApplication::translate(
                   "Platform", "O arquivo de configurações do leitor \"%1\" é um link simbólico e não foi usado. "
                               "Substitua-o por um arquivo comum do usuário.")
            .arg(path);
    if (file.exists() && (!file.isFile() || !trustedOwner(file)))
        return QCoreApplication::translate(
                   "Platform", "O arquivo de configurações do leitor \"%1\" pertence a outro usuário (%2) ou não é um "
                               "arquivo comum, e não foi usado: quem o grava escolhe a porta de onde vêm as etiquetas. "
                               "Substitua-o por um arquivo do usuário.")
            .arg(path, file.owner());
    return {};
}

bool SerialSettings::load(const QString &path)
{
    if (!refusal(path).isEmpty())
        return false;
    // No file is a success: the object keeps the values it already had.
    if (!QFileInfo::exists(path))
        return true;
    QSettings file(path, QSettings::IniFormat);
    const Section section(file);

    // Taken without a check, an empty name included.
    if (const auto port = section.read("Port"))
        portName = *port;
    if (const auto baud = section.read("BaudRate")) {
        if (baud->compare(QLatin1String(kCustomBaud), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            // A missing key becomes an empty text, which toInt reports as not ok. With
            // BaudRate=Custom, "250000" gives 250000, while "0", "abc" or no key gives 9600.
            const qint32 custom = section.read("CustomBaudRate").value_or(QString()).toInt(&ok);
            baudRate = ok && custom > 0 ? custom : kFallbackBaud;
        } else {
            baudRate = kFallbackBaud;
            // The digits must match exactly: "115200" is found, but "0115200" stays at 9600, and
            // so does an unlisted number such as "250000" written without Custom.
            for (const qint32 rate : kBaudRates) {
                if (*baud == QString::number(rate))
                    baudRate = rate;
            }
        }
    }
    if (const auto stop = section.read("StopBits"))
        stopBits = stopBitsFrom(*stop, QSerialPort::OneStop);
    if (const auto bits = section.read("DataBits"))
        dataBits = dataBitsFrom(*bits, QSerialPort::Data8);
    if (const auto par = section.read("Parity"))
        parity = parityFrom(*par, QSerialPort::NoParity);
    // An unknown text gives Custom, not the Hardware default, so the port's own flow setting is
    // left alone.
    if (const auto flow = section.read("FlowControl"))
        flowControl = flowControlFrom(*flow, Flow::Custom);
    return true;
}

bool SerialSettings::save(const QString &path) const
{
    if (!refusal(path).isEmpty())
        return false;
    QSettings file(path, QSettings::IniFormat);
    // Makes sync fail instead of writing in place when the file cannot be replaced in one step.
    file.setAtomicSyncRequired(true);
    {
        Section section(file);
        section.write("Port", portName);
        const QString baud = baudRateText(baudRate);
        section.write("BaudRate", baud);
        // 115200 is written as itself and any old CustomBaudRate is removed; 250000 is written as
        // BaudRate=Custom with CustomBaudRate=250000.
        if (baud == QLatin1String(kCustomBaud))
            section.write("CustomBaudRate", QString::number(baudRate));
        else
            section.remove("CustomBaudRate");
        section.write("StopBits", textOf(stopBits));
        section.write("DataBits", textOf(dataBits));
        section.write("Parity", textOf(parity));
        section.write("FlowControl", textOf(flowControl));
    }
    // Writes now, after the block above has closed the group, so that status() tells the outcome.
    // Left to the destructor, a failed write would go unreported.
    file.sync();
    return file.status() == QSettings::NoError;
}

QStringList SerialSettings::baudRateTexts()
{
    QStringList texts{QLatin1String(kCustomBaud)};
    for (const qint32 rate : kBaudRates)
        texts.append(QString::number(rate));
    return texts;
}

QStringList SerialSettings::dataBitsTexts() { return textsOf(kDataBits); }
QStringList SerialSettings::parityTexts() { return textsOf(kParity); }
QStringList SerialSettings::stopBitsTexts() { return textsOf(kStopBits); }
QStringList SerialSettings::flowControlTexts() { return textsOf(kFlow); }

QString SerialSettings::textOf(QSerialPort::DataBits value) { return textIn(kDataBits, value); }
QString SerialSettings::textOf(QSerialPort::Parity value) { return textIn(kParity, value); }
QString SerialSettings::textOf(QSerialPort::StopBits value) { return textIn(kStopBits, value); }
QString SerialSettings::textOf(FlowControl value) { return textIn(kFlow, value); }

QString SerialSettings::baudRateText(qint32 rate)
{
    for (const qint32 listed : kBaudRates) {
        if (listed == rate)
            return QString::number(rate);
    }
    return QLatin1String(kCustomBaud);
}

QSerialPort::DataBits SerialSettings::dataBitsFrom(const QString &text, QSerialPort::DataBits fallback)
{
    return valueIn(kDataBits, text, fallback);
}

QSerialPort::Parity SerialSettings::parityFrom(const QString &text, QSerialPort::Parity fallback)
{
    return valueIn(kParity, text, fallback);
}

QSerialPort::StopBits SerialSettings::stopBitsFrom(const QString &text, QSerialPort::StopBits fallback)
{
    return valueIn(kStopBits, text, fallback);
}

SerialSettings::FlowControl SerialSettings::flowControlFrom(const QString &text, FlowControl fallback)
{
    return valueIn(kFlow, text, fallback);
}

QString F_PastaTemporaria()
{
    // A variable that is set but empty counts as unset.
    QString folder = qEnvironmentVariable(kWorkFolderVariable);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/enderecamento");
    // Cleaning drops a trailing slash: "/srv/work/" becomes "/srv/work". The parent is then really
    // "/srv" below, and the separator added at the end is not doubled.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QFileInfo::exists(folder)) {
        // Parents get the usual permissions. The last folder is made by mkdir with mode 0700, so
        // it is private from the moment it exists. A folder already there keeps its permissions.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    return folder + QLatin1Char('/');
}

QString serialSettingsPath()
{
    return F_PastaTemporaria() + QLatin1String(SerialSettings::kFileName);
}

QString serialSettingsReadPath()
{
    // This creates the work folder when it is missing, even though the caller only wants to read.
    const QString own = serialSettingsPath();
    // A dangling link also stops the search, so that load refuses it instead of quietly using the
    // machine's file.
    if (QFileInfo::exists(own) || QFileInfo(own).isSymLink())
        return own;
    const QString relative = QLatin1String("enderecamento/") + QLatin1String(SerialSettings::kFileName);
    // Configuration folders come before data folders, and the first hit wins.
    for (const auto type : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
        // The first location is the user's own (~/.config, ~/.local/share), not the machine's.
        const QStringList folders = QStandardPaths::standardLocations(type).mid(1);
        for (const QString &folder : folders) {
            const QString path = folder + u'/' + relative;
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                return path;
        }
    }
    // load accepts this missing path and leaves the defaults in place.
    return own;
}

} // namespace Platform
