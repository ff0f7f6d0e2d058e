#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace Host {

// A barcode scanner without hardware: socat makes a pseudo-terminal pair in a
// private folder, the library's reader opens one end and labels are written into
// the other. The library finds the port through PORT.INI in its work folder, so
// for this process the work folder moves into the private folder too
// (ENDERECAMENTO_WORK_FOLDER), and a real workstation's PORT.INI is never touched.
class VirtualScanner
{
public:
    VirtualScanner() = default;
    ~VirtualScanner();
    VirtualScanner(const VirtualScanner &) = delete;
    VirtualScanner &operator=(const VirtualScanner &) = delete;

    // False with errorText() when socat is missing or the pair cannot be made.
    bool start();
    // Ends socat and puts the work folder's variable back. Harmless when not started.
    void stop();
    bool isRunning() const;
    QString errorText() const { return m_error; }

    // The end a scanner writes into (a person may write there too).
    QString scannerPath() const;
    // The end the library's reader opens, as PORT.INI names it.
    QString readerPath() const;
    QString settingsPath() const { return m_settingsPath; }

    // The label and CR LF, as a scanner sends them (Latin-1). False when not written.
    bool send(const QString &label);
    // Every label with its CR LF in one write, as fast as a port can take them. Returns
    // at once: the event loop writes them on.
    bool sendBurst(const QStringList &labels);

private:
    bool fail(const QString &text);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_socat;
    std::unique_ptr<QSerialPort> m_scanner;
    QString m_settingsPath;
    QString m_error;
    std::optional<QByteArray> m_previousWorkFolder; // nullopt: the variable was not set
    bool m_workFolderMoved = false;
};

} // namespace Host
