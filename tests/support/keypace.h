#pragma once

// Keys as a person or a keyboard scanner types them. Each key event carries a time
// so many milliseconds after the one before, and nothing waits: the pace is the
// test's own, never the machine's. The screens tell a scanner from a person by it.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace KeyPace {

constexpr int kPerson = 180;   // a quick typist: five or six keys a second
constexpr int kScanner = 5;    // a keyboard scanner: a label in a few dozen milliseconds

// The clock of the keys sent here; every sequence starts after a long pause.
inline quint64 &clock()
{
    static quint64 time = 100000000;
    return time;
}

// One key, press and release, to the widget with the focus (else to target).
inline void key(QWidget *target, int code, const QString &text, int afterMs)
{
    clock() += quint64(afterMs);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget *to = QApplication::focusWidget() && QApplication::focusWidget()->window() == target->window()
                          ? QApplication::focusWidget()
                          : target;
        QKeyEvent event(type, code, Qt::NoModifier, text);
        event.setTimestamp(clock());
        QApplication::sendEvent(to, &event);
    }
}

// text at gapMs a key, then Enter at the same pace when enter is true.
inline void type(QWidget *target, const QString &text, int gapMs, bool enter = false)
{
    clock() += 60000;
    for (const QChar c : text)
        key(target, c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), QString(c), gapMs);
    if (enter)
        key(target, Qt::Key_Return, QStringLiteral("\r"), gapMs);
}

} // namespace KeyPace
