#pragma once

#include <QLabel>

namespace Platform {

// A label for a value that changes on every reading. Its size is that of the widest
// value it must show, not of its text: a new value moves nothing beside it.
class ValueLabel : public QLabel
{
    Q_OBJECT

public:
    // widest: a text as wide as the values this label shows.
    ValueLabel(const QString &widest, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QString m_widest;
    mutable QSize m_widestSize; // measured once for each font
};

} // namespace Platform
