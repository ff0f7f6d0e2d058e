#include "serialreader.h"

#include "platform/eventguard.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QDeadlineTimer>
#include <QSerialPort>

namespace Platform {

namespace {
// A scanner sends a label in a few milliseconds; a pause this long ends a burst.
constexpr int kQuietMs = 100;
constexpr int kDrainBoundMs = 2000;
} // namespace

namespace {

Q_LOGGING_CATEGORY(lcSerial, "enderecamentocaixa.serial", QtWarningMsg)

QSerialPort::FlowControl portFlow(SerialSettings::FlowControl flow)
{
    switch (flow) {
    case SerialSettings::FlowControl::Software: return QSerialPort::SoftwareControl;
    case SerialSettings::FlowControl::None: return QSerialPort::NoFlowControl;
    default: return QSerialPort::HardwareControl;
    }
}

} // namespace

SerialReader::SerialReader(QObject *parent) : QObject(parent), m_port(new QSerialPort(this))
{
    // The individual flow settings at design; "Custom" keeps whatever they are.
    m_port->setFlowControl(QSerialPort::HardwareControl);
    connect(m_port, &QSerialPort::readyRead, this, &SerialReader::readAvailable);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError)
            portFailed();
    });
}

SerialReader::~SerialReader()
{
    if (!m_pending.isEmpty())
        qCWarning(lcSerial) << m_pending.size() << "label(s) read but never processed:" << m_pending;
}

bool SerialReader::open(const SerialSettings &settings)
{
    close();
    m_settings = settings;
    // ComPortLeitorBeforeOpen; a label half-received before a close cannot be completed.
    m_splitter.setStopText(QStringLiteral("\r\n"));
    m_splitter.clear();

    m_port->setPortName(settings.portName);
    m_port->setBaudRate(settings.baudRate);
    m_port->setDataBits(settings.dataBits);
    m_port->setParity(settings.parity);
    m_port->setStopBits(settings.stopBits);
    if (settings.flowControl != SerialSettings::FlowControl::Custom)
        m_port->setFlowControl(portFlow(settings.flowControl));

    if (!m_port->open(QIODevice::ReadOnly)) {
        noteFailure();
        m_port->clearError();
        return false;
    }
    m_errorText.clear();
    m_failureReason.clear();
    // DTR is held off at design. Lines a pseudo-terminal lacks are no failure.
    m_port->setDataTerminalReady(false);
    m_port->clearError();
    return true;
}

void SerialReader::close()
{
    if (!m_port->isOpen())
        return;
    // Bytes already at the port are taken in before it closes: they may end a label.
    m_port->waitForReadyRead(0);
    readAvailable();
    m_port->close();
    m_port->clearError();
}

void SerialReader::drain()
{
    // Labels already on the line are taken in too: the port is read until it has been
    // quiet for a moment, within a bound, so a scanner that never stops cannot hold it.
    if (m_port->isOpen()) {
        const QDeadlineTimer bound(kDrainBoundMs);
        while (!bound.hasExpired() && m_port->waitForReadyRead(kQuietMs))
            readAvailable();
    }
    close();
    const QPointer<SerialReader> self(this);
    while (self && !m_pending.isEmpty()) {
        const QString text = m_pending.dequeue();
        EventGuard::run([&] { emit packet(text); });
    }
}

bool SerialReader::isOpen() const
{
    return m_port->isOpen();
}

void SerialReader::beginProcessing()
{
    ++m_processing;
}

void SerialReader::endProcessing()
{
    if (m_processing == 0)
        return;
    if (--m_processing == 0)
        scheduleDelivery();
}

void SerialReader::readAvailable()
{
    QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty())
        return;
    if (m_processing > 0)
        bytes.removeIf([](char byte) { return byte == '\0'; });
    const qint64 droppedBefore = m_splitter.droppedCount();
    const QStringList packets = m_splitter.feed(bytes);
    if (const qint64 dropped = m_splitter.droppedCount() - droppedBefore) {
        qCWarning(lcSerial).nospace() << "port " << m_settings.portName << ": " << dropped
                                      << " characters without a stop text dropped";
    }
    for (const QString &text : packets)
        m_pending.enqueue(text);
    scheduleDelivery();
}

void SerialReader::portFailed()
{
    noteFailure();
    // The device is gone; nothing more can come from it until it is opened again.
    m_port->close();
}

void SerialReader::noteFailure()
{
    m_errorText = QStringLiteral("%1: %2").arg(m_settings.portName, m_port->errorString());
    qCWarning(lcSerial).noquote() << "port" << m_errorText;
    // Qt tells a lock held by another program from a refused device only in its text.
    QString reason;
    switch (m_port->error()) {
    case QSerialPort::DeviceNotFoundError:
        reason = QCoreApplication::translate("Platform",
                                             "A porta não existe neste computador: verifique se o leitor está ligado e "
                                             "escolha a porta dele em Scanner.");
        break;
    case QSerialPort::PermissionError:
        reason = QCoreApplication::translate(
            "Platform", "A porta está em uso por outro programa ou o usuário não tem acesso a ela: "
                        "feche o outro programa ou peça ao suporte o acesso à porta (grupo dialout).");
        break;
    case QSerialPort::OpenError:
        reason = QCoreApplication::translate("Platform", "A porta já está aberta por este programa.");
        break;
    case QSerialPort::ResourceError:
        reason = QCoreApplication::translate("Platform",
                                             "O leitor foi desligado ou desconectado: ligue-o e abra a tela de novo.");
        break;
    default:
        reason = QCoreApplication::translate(
            "Platform", "Erro do sistema ao abrir a porta: verifique o leitor e a porta em Scanner.");
        break;
    }
    m_failureReason = QStringLiteral("%1 (%2)").arg(reason, m_port->errorString());
}

void SerialReader::scheduleDelivery()
{
    if (m_scheduled || m_pending.isEmpty())
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &SerialReader::deliverNext, Qt::QueuedConnection);
}

void SerialReader::deliverNext()
{
    m_scheduled = false;
    // Inside a delivery or a processing, a nested loop must not start the next label;
    // the end of either schedules it again.
    if (m_delivering || m_processing > 0 || m_pending.isEmpty())
        return;
    const QString text = m_pending.dequeue();
    const QPointer<SerialReader> self(this);
    m_delivering = true;
    EventGuard::run([&] { emit packet(text); });
    if (!self)
        return;
    m_delivering = false;
    scheduleDelivery();
}

SerialReader::ProcessingScope::ProcessingScope(SerialReader *reader) : m_reader(reader)
{
    if (m_reader)
        m_reader->beginProcessing();
}

SerialReader::ProcessingScope::~ProcessingScope()
{
    if (m_reader)
        m_reader->endProcessing();
}

} // namespace Platform
