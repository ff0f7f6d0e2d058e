#include "laidoutline.h"

namespace Platform {

LaidOutLine::LaidOutLine(const QString &line, const QFont &font) : text(line)
{
    text.setTextFormat(Qt::PlainText);
    text.setPerformanceHint(QStaticText::AggressiveCaching);
    text.prepare(QTransform(), font);
    width = text.size().width();
}

const LaidOutLine &LaidOutLines::line(const QString &text, const QFont &font)
{
    if (font != m_font) {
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
