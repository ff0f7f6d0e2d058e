#pragma once

#include "platform/packetsplitter.h"
#include "platform/serialsettings.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

class QSerialPort;

namespace Platform {

// The barcode scanner on a serial port: the port, its packet splitter and the
// queue of complete labels. Lives on the user-interface thread, where Qt reads the
// port as bytes arrive.
//
// Delivery contract: every complete label is emitted by packet(), one at a time, in
// arrival order, always from the event loop (never from inside a call the consumer
// made). While one label is being delivered, or while the consumer is processing
// (between beginProcessing() and endProcessing(), counted, so they nest), newly
// complete labels wait in the queue, also through any nested modal loop; they are
// delivered after the processing ends. Nothing is purged: closing and reopening the
// port keeps the queue. Only bytes that never completed a label are lost (the
// splitter's limit, or a reopen), and a drop is logged.
class SerialReader : public QObject
{
    Q_OBJECT

public:
    explicit SerialReader(QObject *parent = nullptr);
    ~SerialReader() override;

    // Closes the port first, sets the stop text (CR LF) and forgets a half-received
    // label, then opens the port with these settings. False with errorText() when the
    // port cannot be opened.
    bool open(const SerialSettings &settings);
    // Takes in the labels that already arrived, then closes. Harmless when closed.
    void close();
    bool isOpen() const;
    // Why the port last failed (it did not open, or the device went away), naming
    // the port, in the system's words; empty after a successful open. Logged.
    QString errorText() const { return m_errorText; }
    // The same for the operator, in Portuguese: what happened and what to do, the
    // system's words in parentheses; empty after a successful open.
    QString failureReason() const { return m_failureReason; }
    // What the last open was given.
    const SerialSettings &settings() const { return m_settings; }

    // Pr_PreparaLeitor: NUL bytes read from now on are discarded, and labels wait.
    // A screen also brackets its own modal dialogs with it, so that a label read
    // meanwhile is processed after the operator closes the dialog.
    void beginProcessing();
    // Pr_LiberaLeitor: when the outermost processing ends, NUL bytes are kept again
    // and the waiting labels are delivered. Never purges.
    void endProcessing();
    bool isProcessing() const { return m_processing > 0; }
    // Complete labels waiting to be delivered.
    qsizetype pendingCount() const { return m_pending.size(); }
    // For a consumer about to go away: takes in what the port holds and what is still
    // arriving (until a short pause, at most 2 s), closes it, and delivers every
    // waiting label now, in order, whatever processing is under way.
    void drain();

    // beginProcessing() for the life of the scope; a null reader does nothing.
    class ProcessingScope
    {
    public:
        explicit ProcessingScope(SerialReader *reader);
        ~ProcessingScope();
        ProcessingScope(const ProcessingScope &) = delete;
        ProcessingScope &operator=(const ProcessingScope &) = delete;

    private:
        QPointer<SerialReader> m_reader;
    };

signals:
    void packet(const QString &text);

private:
    void readAvailable();
    void portFailed();
    void noteFailure();
    void scheduleDelivery();
    void deliverNext();

    QSerialPort *m_port = nullptr;
    SerialSettings m_settings;
    PacketSplitter m_splitter;
    QQueue<QString> m_pending;
    QString m_errorText;
    QString m_failureReason;
    int m_processing = 0;
    bool m_delivering = false;
    bool m_scheduled = false;
};

} // namespace Platform
