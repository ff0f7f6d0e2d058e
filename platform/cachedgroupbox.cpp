#include "cachedgroupbox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>

namespace Platform {

CachedGroupBox::CachedGroupBox(QWidget *parent) : CachedGroupBox(QString(), parent) {}

CachedGroupBox::CachedGroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{
    followBackground();
}

void CachedGroupBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        followBackground();
    QGroupBox::changeEvent(event);
}

void CachedGroupBox::followBackground()
{
    // A translucent colour would show what is beneath: that is drawn first, as for any box.
    setAttribute(Qt::WA_OpaquePaintEvent, palette().brush(backgroundRole()).isOpaque());
}

void CachedGroupBox::paintEvent(QPaintEvent *event)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const Look look{size(), devicePixelRatioF(), option.state, option.palette.cacheKey(), font(), title()};
    if (m_drawn.isNull() || !(look == m_look)) {
        m_drawn = QPixmap(size() * look.pixelRatio);
        m_drawn.setDevicePixelRatio(look.pixelRatio);
        const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
        if (!opaque)
            m_drawn.fill(Qt::transparent);
        QPainter painter(&m_drawn);
        if (opaque) // and copied to the screen without blending
            painter.fillRect(rect(), palette().brush(backgroundRole()));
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
