/*
 * Keeps a label's size tied to a sample text and paints simple values from a cache of laid-out
 * lines. Setting a value raises a flag that ValueLayout reads to ignore the invalidation it
 * causes. Painting first tries the cached line and hands the label back to QLabel when a condition
 * fails.
 */
#include "valuelabel.h"

#include <QEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

namespace Platform {

namespace {
thread_local bool showingValue = false;
} // namespace

ValueLabel::ValueLabel(const QString &widest, QWidget *parent) : QLabel(parent), m_widest(widest) {}

void ValueLabel::setText(const QString &text)
{
    // The previous flag value comes back on leaving, even by an exception. QLabel's setText is not
    // virtual, so a call through a QLabel pointer does not raise the flag.
    const QScopedValueRollback showing(showingValue, true);
    QLabel::setText(text);
}

bool ValueLabel::isShowingValue()
{
    return showingValue;
}

QSize ValueLabel::sizeHint() const
{
    if (!m_widestSize.isValid()) {
        const QFontMetrics metrics = fontMetrics();
        m_widestSize = QSize(metrics.horizontalAdvance(m_widest), metrics.height());
    }
    const QMargins margins = contentsMargins();
    // A sample of 80 by 16 with contents margins of 2 and a margin of 1 gives 86 by 22.
    return m_widestSize
        + QSize(margins.left() + margins.right() + 2 * margin(), margins.top() + margins.bottom() + 2 * margin());
}

QSize ValueLabel::minimumSizeHint() const
{
    return sizeHint();
}

void ValueLabel::changeEvent(QEvent *event)
{
    // Cleared before the base class reacts, so a size asked for from there is measured with the
    // new font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_widestSize = QSize();
    QLabel::changeEvent(event);
}

void ValueLabel::paintEvent(QPaintEvent *event)
{
    if (!drawLaidOut())
        QLabel::paintEvent(event);
}

bool ValueLabel::drawLaidOut()
{
    // One plain line of left-to-right text, enabled, with nothing else in the label:
    // anything else is the label's.
    const QString shown = text();
    const bool plainLine = !shown.isEmpty() && !shown.isRightToLeft() && !shown.contains(u'\n')
                        && textFormat() != Qt::RichText
                        && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(shown));
    // A negative indent adds no space only while the frame width is 0, so the two are tested
    // together.
    const bool nothingElse = pixmap().isNull() && isEnabled() && !wordWrap() && indent() < 0 && frameWidth() == 0
                          && !buddy()
                          && !(textInteractionFlags()
                               & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable));
    if (!plainLine || !nothingElse)
        return false;
    const QFont shownFont = font();
    const LaidOutLine &line = m_laidOut.line(shown, shownFont);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Tested before a painter exists, so QLabel starts on an untouched label.
    if (line.width > area.width())
        return false; // the label cuts it
    // Placed as the style's text drawing places one line in the area.
    const QFontMetricsF metrics(shownFont);
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment()); // the text's direction
    qreal x = area.x();
    if (align & Qt::AlignRight)
        x += area.width() - line.width;
    else if (align & Qt::AlignHCenter)
        x += (area.width() - line.width) / 2;
    qreal y = area.y();
    const qreal height = metrics.ascent() + metrics.descent();
    if (align & Qt::AlignBottom)
        y += area.height() - height;
    else if (align & Qt::AlignVCenter)
        y += (area.height() - height) / 2;
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // The brush comes from the palette for the label's foreground role, so palette changes show
    // without a new layout.
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    painter.setFont(shownFont);
    line.draw(painter, QPointF(x, y));
    return true;
}

} // namespace Platform
