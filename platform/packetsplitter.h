#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Platform {

// Cuts the scanner's byte stream into packets at the stop text (CR LF unless set
// otherwise). Each byte is one character of the same code, 0 to 255 (Latin-1). The
// stop text is compared exactly and is not part of the packet.
//
// The limit: the text held while waiting for a stop text never stays at kMaxHeld
// characters. The byte that brings it to kMaxHeld without completing a stop text
// drops all of it (that byte too), and the next packet starts with the byte after.
// A stop text completed by the byte that reaches the limit still makes a packet, so
// a packet has at most kMaxHeld minus the stop text's length characters. What comes
// out does not depend on how the bytes were cut into chunks.
class PacketSplitter
{
public:
    static constexpr qsizetype kMaxHeld = 1024;

    PacketSplitter();

    // An empty stop text completes no packet: everything is held up to the limit.
    void setStopText(const QString &stopText);
    const QString &stopText() const { return m_stop; }

    // The packets these bytes complete, in order.
    QStringList feed(QByteArrayView bytes);
    // Forgets what is held (not the count of dropped characters).
    void clear();

    const QString &held() const { return m_held; }
    // Characters dropped at the limit so far.
    qint64 droppedCount() const { return m_dropped; }

private:
    QString m_stop;
    QString m_held;
    qint64 m_dropped = 0;
};

} // namespace Platform
