#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringList>

namespace Platform {

// The scanner port's settings as the "PORT.INI" file keeps them, in the section
// named after the port component. Only the basic group is stored.
struct SerialSettings
{
    // Custom leaves the port's own flow setting as it is (hardware until changed).
    enum class FlowControl { Hardware, Software, None, Custom };

    static constexpr char kSection[] = "ComPortLeitor";
    static constexpr char kFileName[] = "PORT.INI";

    QString portName = QStringLiteral("ttyS0");
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    FlowControl flowControl = FlowControl::Hardware;

    // A missing file or key leaves the setting as it is; a value outside its list
    // gives that key's fallback. Values are matched ignoring case. False, and nothing
    // read, when the file is refused (refusal).
    bool load(const QString &path);
    // False when the file is refused or could not be written. The file is replaced
    // whole (QSettings writes through QSaveFile): a reader never sees half of it.
    bool save(const QString &path) const;
    // Why the settings file is not read nor written, in the operator's words; empty
    // when it is fine (missing included). Whoever can write the file chooses the port
    // the labels come from: a file that is a symbolic link, or that belongs to another
    // user than this one or root, or lies in a folder that others may change, is refused.
    static QString refusal(const QString &path);

    bool operator==(const SerialSettings &) const = default;

    // The texts the file holds, in the order a settings dialog lists them.
    static QStringList baudRateTexts(); // "Custom" first, then the standard rates
    static QStringList dataBitsTexts();
    static QStringList parityTexts();
    static QStringList stopBitsTexts();
    static QStringList flowControlTexts();

    static QString textOf(QSerialPort::DataBits value);
    static QString textOf(QSerialPort::Parity value);
    static QString textOf(QSerialPort::StopBits value);
    static QString textOf(FlowControl value);
    // The rate as the file writes it, or "Custom" when it is not a listed one.
    static QString baudRateText(qint32 rate);

    // A text of the lists above, ignoring case; fallback when it is none of them.
    static QSerialPort::DataBits dataBitsFrom(const QString &text, QSerialPort::DataBits fallback);
    static QSerialPort::Parity parityFrom(const QString &text, QSerialPort::Parity fallback);
    static QSerialPort::StopBits stopBitsFrom(const QString &text, QSerialPort::StopBits fallback);
    static FlowControl flowControlFrom(const QString &text, FlowControl fallback);
};

// The library's work folder, persistent and the user's own: $ENDERECAMENTO_WORK_FOLDER
// when set (the host points it at a private folder), else the user's data folder
// (QStandardPaths::GenericDataLocation, ~/.local/share) + "enderecamento/". Created
// with its parents, the last one readable by its user only. Ends with the separator.
// (The collector's temporary files lie beside the collector file, not here.)
QString F_PastaTemporaria();
// F_PastaTemporaria() + "PORT.INI": the user's own file, the one settings are saved to.
QString serialSettingsPath();
// The file settings are read from: the user's own when it exists, else the machine's,
// which an administrator sets once for every user: "enderecamento/PORT.INI" in the
// system's configuration folders ($XDG_CONFIG_DIRS, /etc/xdg), then in its data
// folders ($XDG_DATA_DIRS, /usr/local/share, /usr/share). The user's path when none exists.
QString serialSettingsReadPath();

inline constexpr char kWorkFolderVariable[] = "ENDERECAMENTO_WORK_FOLDER";

} // namespace Platform
