/*
 * Filters the whole application's events to catch bursts of keys in one window. A character is
 * swallowed and put in m_held; from there it leaves either joined into a label, when Enter comes
 * in time, or through release, which sends it back to its widget. The pause timer, restarted by
 * each character, covers the case where no further key comes. m_replaying lets the resent keys
 * past the filter.
 */
#include "keyboardscanner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace Platform {

namespace {

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A character a label can hold: printable, typed without Ctrl, Alt or Meta.
bool isCharacter(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return text.size() == 1 && text.at(0).isPrint();
}

} // namespace

KeyboardScanner::KeyboardScanner(QWidget *window) : QObject(window), m_window(window)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(int(kMaxGapMs));
    connect(&m_pause, &QTimer::timeout, this, &KeyboardScanner::release);
    qApp->installEventFilter(this);
}

KeyboardScanner::~KeyboardScanner()
{
    qApp->removeEventFilter(this);
}

void KeyboardScanner::setEnabled(bool enabled)
{
    if (!enabled)
        release();
    m_enabled = enabled;
}

bool KeyboardScanner::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_enabled || m_replaying)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    case QEvent::MouseButtonPress:
    case QEvent::FocusAboutToChange:
    case QEvent::WindowDeactivate:
        // Whatever the operator does next happens after the keys typed before it.
        if (!m_held.isEmpty())
            release();
        return false;
    default:
        return false;
    }
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (event->type() == QEvent::KeyRelease) {
        // The Enter's press never reached the field, so its release is kept from it too; 0 means
        // none is awaited.
        if (m_swallowRelease != 0 && key.key() == m_swallowRelease) {
            m_swallowRelease = 0;
            return true;
        }
        return false;
    }
    return keyPress(static_cast<QWidget *>(watched), key);
}

// Characters at 0, 10, 20, 30, 40 and 50 ms and Enter at 60 ms make a label of 6. With Enter at
// 120 ms, or after only 5 characters, the held keys are released first and Enter then goes on to
// the field by itself.
bool KeyboardScanner::keyPress(QWidget *target, const QKeyEvent &event)
{
    // A clock that went back (another source of events) counts as a pause.
    const bool quick = !m_held.isEmpty() && event.timestamp() >= m_lastTime
                       && event.timestamp() - m_lastTime <= quint64(kMaxGapMs) && m_held.constLast().target == target;
    if (isCharacter(event) && !event.isAutoRepeat()) {
        if (!m_held.isEmpty() && !quick)
            release();
        m_held.append({target, event.key(), event.modifiers(), event.text()});
        m_lastTime = event.timestamp();
        m_pause.start();
        return true;
    }
    if (isEnter(event.key()) && quick && m_held.size() >= kMinLength) {
        QString text;
        for (const HeldKey &held : std::as_const(m_held))
            text += held.text;
        m_held.clear();
        m_pause.stop();
        m_swallowRelease = event.key();
        emit label(text);
        return true;
    }
    if (!m_held.isEmpty())
        release();
    return false;
}

void KeyboardScanner::release()
{
    m_pause.stop();
    // The list is emptied before anything is sent, so a call of release from a handler of these
    // keys finds nothing to send twice. A target destroyed meanwhile reads as null, and its keys
    // are dropped.
    const QList<HeldKey> held = std::exchange(m_held, {});
    m_replaying = true;
    for (const HeldKey &key : held) {
        if (!key.target)
            continue;
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        press.setTimestamp(m_lastTime);
        QApplication::sendEvent(key.target, &press);
    }
    m_replaying = false;
}

} // namespace Platform
