/*
 * Lays out text lines once and caches them by text, for one font at a time, so that a repeated
 * draw skips the shaping.
 */
#include "laidoutline.h"

#include <QPainter>

namespace Platform {

LaidOutLine::LaidOutLine(const QString &line, const QFont &font) : m_text(line)
{
    m_text.setTextFormat(Qt::PlainText);
    m_text.setPerformanceHint(QStaticText::AggressiveCaching);
    m_text.prepare(QTransform(), font);
    width = m_text.size().width();
}

// The painter must hold the font given to the constructor, or QStaticText lays the text out again.
void LaidOutLine::draw(QPainter &painter, const QPointF &topLeft) const
{
    painter.drawStaticText(topLeft, m_text);
}

const LaidOutLine &LaidOutLines::line(const QString &text, const QFont &font)
{
    if (!m_font || *m_font != font) {
        m_lines.clear();
        m_font = font;
    }
    if (const LaidOutLine *kept = m_lines.object(text))
        return *kept;
    auto *line = new LaidOutLine(text, font);
    m_lines.insert(text, line);
    return *line;
}

} // namespace Platform
