#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QKeyEvent;
class QWidget;

namespace Platform {

// A scanner that types like a keyboard, told from a person by its rhythm, as the
// barcode readers of web pages do: a label's characters come much faster than
// anyone types, one after another, and end with Enter. Watches the key presses of
// one window wherever the focus is in it: a label so typed is taken out of the key
// stream and given as label(), so it never lands in the field that had the focus;
// a person's keys reach their field as typed, a few milliseconds later at most.
//
// Each character is held back until the next key tells which it is: a key within
// kMaxGapMs goes on a scanner's burst; a slower one, any other key, a click, or a
// pause of kMaxGapMs with nothing after it gives the held keys to their field, in
// order. Enter within kMaxGapMs of at least kMinLength held characters is a label.
// The times are the key events' own, so a test or a script sets the pace.
class KeyboardScanner : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxGapMs = 50;
    static constexpr int kMinLength = 6;

    // Watches window's keys while enabled (it starts disabled).
    explicit KeyboardScanner(QWidget *window);
    ~KeyboardScanner() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

signals:
    void label(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct HeldKey
    {
        QPointer<QWidget> target;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };

    bool keyPress(QWidget *target, const QKeyEvent &event);
    // Gives the held keys to their fields, as they were typed.
    void release();

    QWidget *m_window;
    bool m_enabled = false;
    bool m_replaying = false;
    QList<HeldKey> m_held;
    quint64 m_lastTime = 0;
    int m_swallowRelease = 0; // the key of the Enter that ended a label
    QTimer m_pause;
};

} // namespace Platform
