#include "laidoutline.h"

namespace Platform {

LaidOutLine::LaidOutLine(const QString &line, const QFont &font) : text(line)
{
    text.setTextFormat(Qt::PlainText);
    text.setPerformanceHint(QStaticText::AggressiveCaching);
    text.prepare(QTransform(), font);
    width = text.size().width();
}

} // namespace Platform
