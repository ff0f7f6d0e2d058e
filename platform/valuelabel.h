#pragma once

#include "laidoutline.h"

#include <QLabel>

namespace Platform {

// A label for a value that changes on every reading. Its size is that of the widest
// value it must show, not of its text, so a new value is not measured again, and the
// window's layout, which QLabel still works out again around it, keeps its sizes
// (nothing moves beside it). Its text is laid out once for each value and font and
// drawn where a label draws it: labels are drawn again whenever a neighbour changes,
// and shaping their text each time was most of their drawing. The values it showed
// last are kept laid out: a plant's boxes come back to the same products, lots, dates
// and tares.
class ValueLabel : public QLabel
{
    Q_OBJECT

public:
    // widest: a text as wide as the values this label shows.
    ValueLabel(const QString &widest, QWidget *parent = nullptr);

    // Shows a new value. QLabel's own setText has the layout it sits in worked out again,
    // the window's with it, for a size that never follows the text: a ValueLayout
    // holding the label is left as it is.
    void setText(const QString &text);
    // True while a value label is being given its value.
    static bool isShowingValue();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // True when the text was drawn laid out; false leaves it to the label.
    bool drawLaidOut();

    QString m_widest;
    mutable QSize m_widestSize; // measured once for each font
    LaidOutLines m_laidOut{64};
};

// The layout of the widget that value labels are children of (QGridLayout, QVBoxLayout...):
// a new value does not invalidate it, anything else does.
template <class Layout>
class ValueLayout : public Layout
{
public:
    using Layout::Layout;

    void invalidate() override
    {
        if (!ValueLabel::isShowingValue())
            Layout::invalidate();
    }
};

} // namespace Platform
