/*
 * Runs socat to hold two linked pseudo-terminals and plays the scanner on one of them. start()
 * builds things in order: the folder, the pair, the open port, then the work folder's variable and
 * the saved port settings that name the reader's end. A failure on the way goes through fail(),
 * which has stop() undo whatever exists so far. Once started, sendBurst() hands bytes to the port
 * and the event loop carries them on.
 */
#include "virtualscanner.h"

#include "platform/childenvironment.h"
#include "platform/serialsettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

namespace Host {

namespace {

// Milliseconds, granted twice: once for socat to start and again for it to report the pair.
constexpr int kStartMs = 10000;

} // namespace

VirtualScanner::~VirtualScanner()
{
    stop();
}

bool VirtualScanner::fail(const QString &text)
{
    // Callers build the text from m_dir, m_socat or m_scanner before the call, since stop()
    // destroys all three.
    m_error = text;
    stop();
    return false;
}

bool VirtualScanner::start()
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty())
        return fail(QStringLiteral("socat is not installed (scripts/setup installs it)"));
    // In the temporary folder: the library's work folder is pointed into it, so that the
    // workstation's own PORT.INI is never written.
    m_dir = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("enderecamentocaixa-host-XXXXXX")));
    if (!m_dir->isValid())
        return fail(QStringLiteral("cannot make a private folder: %1").arg(m_dir->errorString()));

    m_socat = std::make_unique<QProcess>();
    m_socat->setProgram(socat);
    m_socat->setProcessEnvironment(Platform::environmentWithoutSecrets());
    // The doubled -d makes socat log its notices, among them the line the loop below waits for.
    m_socat->setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                           QStringLiteral("pty,raw,echo=0,link=") + readerPath(),
                           QStringLiteral("pty,raw,echo=0,link=") + scannerPath()});
    // Should the host die without stopping it, socat goes too.
    m_socat->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_socat->start();
    if (!m_socat->waitForStarted(kStartMs))
        return fail(QStringLiteral("cannot start %1: %2").arg(socat, m_socat->errorString()));
    QByteArray log;
    const QDeadlineTimer deadline(kStartMs);
    // A running process is not enough: both links exist once socat logs this line. Each pass waits
    // up to 100 ms, then looks again at the deadline and at whether socat has ended.
    while (!log.contains("starting data transfer loop")) {
        if (deadline.hasExpired() || m_socat->state() != QProcess::Running)
            return fail(QStringLiteral("socat made no pseudo-terminal pair: %1").arg(QString::fromLocal8Bit(log).trimmed()));
        m_socat->waitForReadyRead(100);
        log += m_socat->readAllStandardError();
    }

    // Held open for the whole session: when the last writer closes its end, socat ends.
    m_scanner = std::make_unique<QSerialPort>(scannerPath());
    if (!m_scanner->open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(scannerPath(), m_scanner->errorString()));

    if (qEnvironmentVariableIsSet(Platform::kWorkFolderVariable))
        m_previousWorkFolder = qgetenv(Platform::kWorkFolderVariable);
    qputenv(Platform::kWorkFolderVariable, QFile::encodeName(m_dir->path()));
    // From here stop() has a variable to put back, even if one of the checks below fails.
    m_workFolderMoved = true;
    m_settingsPath = Platform::serialSettingsPath();
    if (!QFileInfo(m_settingsPath).absoluteFilePath().startsWith(m_dir->path() + u'/'))
        return fail(QStringLiteral("the library's work folder did not follow %1 (%2)")
                        .arg(QLatin1StringView(Platform::kWorkFolderVariable), m_settingsPath));
    Platform::SerialSettings settings;
    settings.portName = readerPath();
    settings.flowControl = Platform::SerialSettings::FlowControl::None; // a pseudo-terminal has no modem lines
    if (!settings.save(m_settingsPath))
        return fail(QStringLiteral("cannot write %1").arg(m_settingsPath));
    return true;
}

void VirtualScanner::stop()
{
    // The port closes before socat is ended, and the folder goes last, when nothing uses the links
    // in it any more.
    m_scanner.reset();
    if (m_socat) {
        if (m_socat->state() != QProcess::NotRunning) {
            m_socat->terminate();
            if (!m_socat->waitForFinished(5000)) {
                m_socat->kill();
                m_socat->waitForFinished(5000);
            }
        }
        m_socat.reset();
    }
    if (m_workFolderMoved) {
        if (m_previousWorkFolder)
            qputenv(Platform::kWorkFolderVariable, *m_previousWorkFolder);
        else
            qunsetenv(Platform::kWorkFolderVariable);
        // Cleared because stop() can run again, as from the destructor after a failed start(), and
        // must not touch the variable twice.
        m_workFolderMoved = false;
        m_previousWorkFolder.reset();
    }
    m_dir.reset();
}

bool VirtualScanner::isRunning() const
{
    return m_socat && m_socat->state() == QProcess::Running;
}

QString VirtualScanner::scannerPath() const
{
    return m_dir ? m_dir->filePath(QStringLiteral("scanner")) : QString();
}

QString VirtualScanner::readerPath() const
{
    return m_dir ? m_dir->filePath(QStringLiteral("leitor")) : QString();
}

bool VirtualScanner::send(const QString &label)
{
    return sendBurst({label});
}

bool VirtualScanner::sendBurst(const QStringList &labels)
{
    if (!m_scanner || !m_scanner->isOpen())
        return false;
    // Labels A1 and B2 make 8 bytes: A1, CR LF, B2, CR LF. True means the port accepted them all,
    // not that the reader has them yet.
    QByteArray bytes;
    for (const QString &label : labels)
        bytes += label.toLatin1() + "\r\n";
    // Written from the event loop as the port takes it: waiting here would stop the
    // thread that reads the other end once the pseudo-terminals' buffers are full.
    return m_scanner->write(bytes) == bytes.size();
}

} // namespace Host
