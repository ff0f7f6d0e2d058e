/*
 * Measures the widest text on the first size request and keeps the result for both hints. A font
 * or style change empties it, so the next request measures again.
 */
#include "valuelabel.h"

#include <QEvent>

namespace Platform {

ValueLabel::ValueLabel(const QString &widest, QWidget *parent) : QLabel(parent), m_widest(widest) {}

QSize ValueLabel::sizeHint() const
{
    if (!m_widestSize.isValid()) {
        const QFontMetrics metrics = fontMetrics();
        m_widestSize = QSize(metrics.horizontalAdvance(m_widest), metrics.height());
    }
    const QMargins margins = contentsMargins();
    // Margins are read on every call, so changing them needs no new measurement.
    return m_widestSize
        + QSize(margins.left() + margins.right() + 2 * margin(), margins.top() + margins.bottom() + 2 * margin());
}

QSize ValueLabel::minimumSizeHint() const
{
    return sizeHint();
}

void ValueLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_widestSize = QSize();
    QLabel::changeEvent(event);
}

} // namespace Platform
