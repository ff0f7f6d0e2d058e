#pragma once

#include <QGroupBox>
#include <QPixmap>
#include <QStyle>

namespace Platform {

// A group box that draws its frame and title once for each size and look, then copies
// them: the texts inside change on every reading, and each change drew the style's
// frame, its image and its title again beneath them.
class CachedGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look
    {
        QSize size;
        qreal pixelRatio = 0;
        QStyle::State state;
        qint64 palette = 0;
        QString font;
        QString title;
        bool operator==(const Look &) const = default;
    };

    QPixmap m_drawn;
    Look m_look;
};

} // namespace Platform
