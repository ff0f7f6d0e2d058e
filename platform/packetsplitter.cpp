#include "packetsplitter.h"

namespace Platform {

PacketSplitter::PacketSplitter() : m_stop(QStringLiteral("\r\n"))
{
    m_held.reserve(kMaxHeld);
}

void PacketSplitter::setStopText(const QString &stopText)
{
    m_stop = stopText;
}

QStringList PacketSplitter::feed(QByteArrayView bytes)
{
    QStringList packets;
    // Byte by byte, so that the limit falls at the same byte whatever the chunks.
    for (const char byte : bytes) {
        m_held.append(QChar(static_cast<uchar>(byte)));
        if (!m_stop.isEmpty() && m_held.endsWith(m_stop)) {
            packets.append(m_held.first(m_held.size() - m_stop.size()));
            m_held.truncate(0);
        } else if (m_held.size() >= kMaxHeld) {
            m_dropped += m_held.size();
            m_held.truncate(0);
        }
    }
    return packets;
}

void PacketSplitter::clear()
{
    m_held.truncate(0);
}

} // namespace Platform
