#include "cachedgroupbox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>

namespace Platform {

void CachedGroupBox::paintEvent(QPaintEvent *event)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const Look look{size(), devicePixelRatioF(), option.state, option.palette.cacheKey(), font(), title()};
    if (m_drawn.isNull() || !(look == m_look)) {
        m_drawn = QPixmap(size() * look.pixelRatio);
        m_drawn.setDevicePixelRatio(look.pixelRatio);
        m_drawn.fill(Qt::transparent);
        QPainter painter(&m_drawn);
        // What a painter opened on the widget itself starts with.
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.setBrush(palette().brush(backgroundRole()));
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
        m_look = look;
    }
    // Only the parts asked for, each on its own: a copy of the whole under a clip of
    // many small parts goes through every line of the box.
    QPainter painter(this);
    for (const QRect &part : event->region())
        painter.drawPixmap(part.topLeft(), m_drawn, QRectF(QPointF(part.topLeft()) * look.pixelRatio,
                                                           QSizeF(part.size()) * look.pixelRatio));
}

QSize CachedGroupBox::minimumSizeHint() const
{
    const Measure measure{title(), font(), style(), isCheckable(), isFlat(), QWidget::minimumSizeHint()};
    if (!(measure == m_measure) || !m_minimumSize.isValid()) {
        m_minimumSize = QGroupBox::minimumSizeHint();
        m_measure = measure;
    }
    return m_minimumSize;
}

} // namespace Platform
