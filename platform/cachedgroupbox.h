#pragma once

#include <QGroupBox>
#include <QPixmap>
#include <QStyle>

namespace Platform {

// A group box that draws its frame and title once for each size and look, then copies
// them: the texts inside change on every reading, and each change drew the style's
// frame, its image and its title again beneath them. Its smallest size is worked out
// again only when its title, font, style or contents change: each new text inside lays
// the window out again, and the group box measured its title every time. Its copy
// stands on its palette's window colour, the colour of the window it stands on, and
// covers it whole: a text changed inside draws the box again, not also the window and
// the panels beneath it.
class CachedGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit CachedGroupBox(QWidget *parent = nullptr);
    explicit CachedGroupBox(const QString &title, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followBackground();

    struct Look
    {
        QSize size;
        qreal pixelRatio = 0;
        QStyle::State state;
        qint64 palette = 0;
        QFont font;
        QString title;
        bool operator==(const Look &) const = default;
    };

    // What the smallest size depends on.
    struct Measure
    {
        QString title;
        QFont font;
        const QStyle *style = nullptr;
        bool checkable = false;
        bool flat = false;
        QSize contents; // the smallest size of what is inside
        bool operator==(const Measure &) const = default;
    };

    QPixmap m_drawn;
    Look m_look;
    mutable Measure m_measure;
    mutable QSize m_minimumSize;
};

} // namespace Platform
